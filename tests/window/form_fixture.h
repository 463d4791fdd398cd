// A fresh window as a new start of the program makes it, with its settings file
// in a folder of its own so that the file of one test never meets another. The
// error messages it would show are kept in messages() instead.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    FormFixture() {
        setErrorDisplay([this](const QString& text) { m_messages << text; });
    }
    ~FormFixture() {
        m_form.reset();
        setErrorDisplay({});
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
    // A socket in place of the settings file: it is there, but opens for nobody,
    // not even root.
    bool putSocket() const {
        const QByteArray path = QFile::encodeName(settingsPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
        qstrcpy(address.sun_path, path.constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        return bound;
    }

    TForm1* start() {
        m_form.reset();
        Language = 0;
        m_form = std::make_unique<TForm1>(settingsPath());
        return m_form.get();
    }
    TForm1* form() const { return m_form.get(); }
    // Ends the window as the program's end does.
    void stop() { m_form.reset(); }
    QStringList& messages() { return m_messages; }

private:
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
