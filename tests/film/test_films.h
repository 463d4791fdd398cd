// Films the tests make with ffmpeg from its own sources, and a file that is no film.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>

// ffmpeg with these inputs and encodings, writing `path`; whether it made it.
inline bool makeFilm(const QString& path, const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// Text that only looks like a film by its name.
inline bool writeNotAFilm(const QString& path) {
    QFile notes(path);
    return notes.open(QIODevice::WriteOnly) && notes.write("Spielfilm, 90 Minuten, AC-3 448\n") > 0;
}
