// A fresh window as a new start of the program makes it, in a working folder of
// its own so that the settings file of one test never meets another. The error
// messages it would show are kept in messages() instead.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "errorbox.h"
#include "main.h"

class FormFixture {
public:
    FormFixture() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_folder.path());
        setErrorDisplay([this](const QString& text) { m_messages << text; });
    }
    ~FormFixture() {
        m_form.reset();
        setErrorDisplay({});
        QDir::setCurrent(m_previous);
    }
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    // Puts a settings file with exactly these bytes into the working folder.
    void writeSettings(const QByteArray& bytes) const {
        QFile file(settingsPath());
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    QByteArray settings() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("Mirandel.ini")); }
    QString folder() const { return m_folder.path(); }

    TForm1* start() {
        m_form.reset();
        Language = 0;
        m_form = std::make_unique<TForm1>();
        return m_form.get();
    }
    TForm1* form() const { return m_form.get(); }
    QStringList& messages() { return m_messages; }

private:
    QString m_previous;
    QTemporaryDir m_folder;
    std::unique_ptr<TForm1> m_form;
    QStringList m_messages;
};

// Records what the program asks the desktop to open (QDesktopServices::setUrlHandler).
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};
