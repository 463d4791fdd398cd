// A fresh window as a new start of the program makes it, in a working folder of
// its own so that the settings file of one test never meets another.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main.h"

class FormFixture {
public:
    FormFixture() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    ~FormFixture() {
        form_.reset();
        QDir::setCurrent(previous_);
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
    QString settingsPath() const { return folder_.filePath(QStringLiteral("Mirandel.ini")); }
    QString folder() const { return folder_.path(); }

    TForm1* start() {
        form_.reset();
        Language = 0;
        form_ = std::make_unique<TForm1>();
        return form_.get();
    }
    TForm1* form() const { return form_.get(); }

private:
    QString previous_;
    QTemporaryDir folder_;
    std::unique_ptr<TForm1> form_;
};
