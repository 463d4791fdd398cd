// What a long answer costs the window: a stand-in for ffprobe answers with
// tiny items, 256 KiB on the streams and 32 MiB of packets, and the reader takes
// it in the program's event loop. Printed: how long the loop went without
// turning (a 2 ms timer's longest gap, as input would wait), the growth of the
// process's peak memory, and the reading's time.
//
//   bench_film_answer [stand-in]   (the tests' answers_at_length unless given)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "film_reader.h"

namespace {

// VmHWM or VmRSS of this process, in kB.
long memoryKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString standIn =
        QFileInfo(argc > 1 ? QFile::decodeName(argv[1]) : QStringLiteral(STAND_IN))
            .absoluteFilePath();
    QTemporaryDir folder;
    const QString film = folder.filePath(QStringLiteral("film.mkv"));
    QFile(film).open(QIODevice::WriteOnly);  // the stand-in reads no file

    FilmReader reader(standIn);
    QElapsedTimer sinceTick, reading;
    qint64 longestGapNs = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QString told;
    QObject::connect(&reader, &FilmReader::finished, [&](const QString&, const FilmFacts& facts) {
        told = facts.audio ? QStringLiteral("%1 x %2 kbps")
                                 .arg(facts.audio->at(0).count)
                                 .arg(facts.audio->at(0).kbps)
                           : QStringLiteral("no audio");
        app.quit();
    });
    // The peak so far forgotten, so that only the reading's shows.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long before = memoryKb("VmRSS:");
    ticks.start(2);
    sinceTick.start();
    reading.start();
    reader.read(film);
    app.exec();
    std::printf("read: %s in %.0f ms\n", qPrintable(told), reading.nsecsElapsed() / 1e6);
    std::printf("longest the event loop did not turn: %.1f ms\n", longestGapNs / 1e6);
    std::printf("peak memory: %.1f MB over %.1f MB before the reading\n",
                (memoryKb("VmHWM:") - before) / 1024.0, before / 1024.0);
    return 0;
}
