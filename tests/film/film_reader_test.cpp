// The reader process: only a whole answer counts, a reading never reports
// inside the call that starts it, and a reading given up ends at once, without
// a word and without anybody waiting for it.
#include "film_reader.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "test_films.h"

Q_DECLARE_METATYPE(FilmFacts)

namespace {

QString standIn(const QString& mode) {
    return QStringLiteral(STAND_INS_DIR "/film_stand_in_") + mode;
}

// The children of this test still there, zombies included.
QStringList childProcesses() {
    QStringList found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1] == self.toLatin1()) found << pid;
    }
    return found;
}

}  // namespace

class FilmReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qRegisterMetaType<FilmFacts>();
        QVERIFY2(!FilmReader::findFfprobe().isEmpty(), "ffprobe (Debian's ffmpeg) is missing");
        // 20 s of a still picture with one AC-3 track at 448 kbps.
        m_film = m_folder.filePath("film.mkv");
        QVERIFY(makeFilm(m_film, {"-f", "lavfi", "-i", "color=size=64x48:rate=1", "-f", "lavfi",
                                  "-i", "sine=sample_rate=48000", "-c:v", "mpeg4", "-c:a", "ac3",
                                  "-b:a", "448k", "-t", "20"}));
        m_notAFilm = m_folder.filePath("notes.mkv");
        QVERIFY(writeNotAFilm(m_notAFilm));
    }

    void readings_data() {
        QTest::addColumn<QString>("program");  // a stand-in's mode; empty: ffprobe
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");  // minutes and first group, "-" for either unknown
        QTest::newRow("a film") << ""
                                << "film"
                                << "1 1x448";
        QTest::newRow("not a film") << ""
                                    << "notes"
                                    << "-";
        QTest::newRow("no such file") << ""
                                      << "missing"
                                      << "-";
        QTest::newRow("a pipe that never ends") << ""
                                                << "fifo"
                                                << "-";
        QTest::newRow("answering") << "answers"
                                   << "film"
                                   << "90 1x448";
        QTest::newRow("answering only when confined") << "answers_when_confined"
                                                      << "film"
                                                      << "90 1x448";
        QTest::newRow("crashes after answering") << "answers_then_crashes"
                                                 << "film"
                                                 << "-";
        QTest::newRow("fails after answering") << "answers_then_fails"
                                               << "film"
                                               << "-";
        QTest::newRow("runs past the limit") << "sleeps"
                                             << "film"
                                             << "-";
        QTest::newRow("answers without end") << "answers_without_end"
                                             << "film"
                                             << "-";
        QTest::newRow("states no rate, packets unmeasurable") << "states_no_rate"
                                                              << "film"
                                                              << "90 -";
    }
    void readings() {
        QFETCH(QString, program);
        QFETCH(QString, file);
        QFETCH(QString, told);
        QString path = m_folder.filePath(file);
        if (file == "film") path = m_film;
        if (file == "notes") path = m_notAFilm;
        if (file == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        FilmReader reader(program.isEmpty() ? FilmReader::findFfprobe() : standIn(program), 1500);
        QSignalSpy finished(&reader, &FilmReader::finished);
        reader.read(path);
        QCOMPARE(finished.size(), 0);  // never inside the call
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toString(), path);
        const auto facts = finished.first().at(1).value<FilmFacts>();
        QString text = facts.minutes ? QString::number(*facts.minutes) : "-";
        if (facts.audio)
            text +=
                QStringLiteral(" %1x%2").arg(facts.audio->at(0).count).arg(facts.audio->at(0).kbps);
        else if (facts.minutes)
            text += " -";
        QCOMPARE(text, told);
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        if (file == "fifo") QFile::remove(path);
    }

    // A DVD, however it comes, is read by the DVD reader: its main title's 75 s
    // and its four tracks (448, 192, 1536 and 192 kbps); a scrambled one tells its
    // running time and that its audio could not be read. A folder without a DVD
    // is no film, and a reader that answers anything else tells nothing.
    void readsDvds_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("program");  // a stand-in's mode; empty: the DVD reader
        QTest::addColumn<QString>("told");
        const QString made = QStringLiteral(MADE_DVDS "/");
        const QString whole = "2 2x192 2x992";
        QTest::newRow("the folder holding VIDEO_TS") << made + "folder"
                                                     << "" << whole;
        QTest::newRow("VIDEO_TS") << made + "folder/VIDEO_TS"
                                  << "" << whole;
        QTest::newRow("VIDEO_TS.IFO") << made + "folder/VIDEO_TS/VIDEO_TS.IFO"
                                      << "" << whole;
        QTest::newRow("the image") << made + "dvd.iso"
                                   << "" << whole;
        QTest::newRow("scrambled") << made + "scrambled"
                                   << ""
                                   << "2 audio unread";
        QTest::newRow("no DVD in the folder") << made + "folder/AUDIO_TS"
                                              << ""
                                              << "-";
        QTest::newRow("another answer") << made + "folder"
                                        << "answers"
                                        << "-";
    }
    void readsDvds() {
        QFETCH(QString, path);
        QFETCH(QString, program);
        QFETCH(QString, told);
        FilmReader reader(FilmReader::findFfprobe(), 5000);
        reader.setDvdReader(program.isEmpty() ? QStringLiteral(DVD_READER) : standIn(program));
        QSignalSpy finished(&reader, &FilmReader::finished);
        reader.read(path);
        QVERIFY(finished.wait(8000));
        const auto facts = finished.first().at(1).value<FilmFacts>();
        QString text = facts.minutes ? QString::number(*facts.minutes) : "-";
        if (facts.audio) {
            for (const AudioGroup& group : *facts.audio)
                text += QStringLiteral(" %1x%2").arg(group.count).arg(group.kbps);
        }
        if (facts.audioUnread) text += " audio unread";
        QCOMPARE(text, told);
    }

    // Tracks that state no rate are measured from windows of their packets,
    // within -2 % / +5 % of the mean over every packet, also where silent
    // scenes fall in some of the windows; and group with those that state one.
    void tracksWithoutAStatedRateAreMeasured_data() {
        QTest::addColumn<QStringList>("making");  // ffmpeg's arguments before the film's name
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minutes");
        // 2 min 30 s of two tones, longer than the whole film that is read at once.
        const QStringList twoTones = {
            "-f",   "lavfi", "-i",   "sine=frequency=440:sample_rate=48000",
            "-f",   "lavfi", "-i",   "anoisesrc=colour=pink:sample_rate=48000",
            "-map", "0:a",   "-map", "1:a",
            "-t",   "150"};
        QTest::newRow("WebM, two Opus tracks")
            << twoTones + QStringList{"-c:a", "libopus", "-b:a:0", "64k", "-b:a:1", "128k"}
            << "film.webm" << 3;
        QTest::newRow("Matroska, AC-3 beside AAC")
            << twoTones +
                   QStringList{"-c:a:0", "ac3", "-b:a:0", "448k", "-c:a:1", "aac", "-b:a:1", "96k"}
            << "film.mkv" << 3;
        // Noise with digital silence, which the encoder spends next to nothing on,
        // where a few long windows would fall (20 seconds in the middle of each
        // fifth of the film); a few milliseconds more than 5 and 10 minutes, which
        // count as those minutes.
        const auto silentAt = [](int seconds, const QString& silence, const QString& video,
                                 const QString& audio) {
            return QStringList{"-f",   "lavfi",
                               "-i",   "color=size=64x48:rate=1",
                               "-f",   "lavfi",
                               "-i",   "anoisesrc=colour=pink:amplitude=0.3:sample_rate=48000",
                               "-af",  "volume=enable='" + silence + "':volume=0",
                               "-c:v", video,
                               "-c:a", audio,
                               "-t",   QString::number(seconds)};
        };
        QTest::newRow("WebM, Opus, a silent opening")
            << silentAt(300, "lt(t,40)", "libvpx", "libopus") << "opening.webm" << 5;
        QTest::newRow("WebM, Vorbis, one silent scene")
            << silentAt(300, "between(t,140,160)", "libvpx", "libvorbis") << "scene.webm" << 5;
        QTest::newRow("Matroska, AAC, a quiet stretch every other minute")
            << silentAt(600, "between(mod(t,120),50,70)", "mpeg4", "aac") << "stretches.mkv" << 10;
    }
    void tracksWithoutAStatedRateAreMeasured() {
        QFETCH(QStringList, making);
        QFETCH(QString, name);
        QFETCH(int, minutes);
        const QString film = m_folder.filePath("measured-" + name);
        QVERIFY(makeFilm(film, making));
        // The mean over every packet, as ffprobe lists them.
        QProcess everyPacket;
        everyPacket.start(FilmReader::findFfprobe(),
                          {"-v", "error", "-select_streams", "a", "-show_entries",
                           "packet=stream_index,duration_time,size", "-of", "csv=p=0", film});
        QVERIFY(everyPacket.waitForFinished(60000));
        std::map<int, std::pair<double, double>> sums;  // bytes and seconds by stream
        for (const QByteArray& line : everyPacket.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() < 3 || fields[1] == "N/A") continue;
            auto& [bytes, seconds] = sums[fields[0].toInt()];
            bytes += fields[2].toDouble();
            seconds += fields[1].toDouble();
        }
        QList<double> mean;
        for (const auto& [index, sum] : sums) mean << sum.first * 8 / sum.second / 1000;
        std::sort(mean.rbegin(), mean.rend());

        FilmReader reader(FilmReader::findFfprobe());
        QSignalSpy finished(&reader, &FilmReader::finished);
        QElapsedTimer timer;
        timer.start();
        reader.read(film);
        QVERIFY(finished.wait(15000));
        const qint64 took = timer.elapsed();
        const auto facts = finished.first().at(1).value<FilmFacts>();
        QCOMPARE(facts.minutes, std::optional<int>(minutes));
        QVERIFY(facts.audio.has_value());
        QList<int> told;
        for (const AudioGroup& group : *facts.audio) {
            if (group.count > 0) told << group.kbps;
        }
        QCOMPARE(told.size(), mean.size());
        for (int i = 0; i < told.size(); ++i) {
            qInfo("every packet: %.2f kbps, measured: %d kbps (%+.1f %%) in %lld ms", mean[i],
                  told[i], (told[i] / mean[i] - 1) * 100, took);
            QVERIFY(told[i] >= mean[i] * 0.98 && told[i] <= mean[i] * 1.05);
        }
    }

    // An answer of any length is summed as it comes: only what it says counts.
    void aLongAnswerIsSummedAsItComes() {
        FilmReader reader(standIn("answers_at_length"));
        QSignalSpy finished(&reader, &FilmReader::finished);
        reader.read(m_film);
        QVERIFY(finished.wait(15000));
        const auto facts = finished.first().at(1).value<FilmFacts>();
        QCOMPARE(facts.minutes, std::optional<int>(90));
        QVERIFY(facts.audio.has_value());
        QCOMPARE(facts.audio->at(0).count, 1);
        QCOMPARE(facts.audio->at(0).kbps, 40);
    }

    // Ending a reader ends its reading: the answer it may already have given is
    // never told, its process is killed, and nothing waits for it to go.
    void aReaderEndsItsReadingAtOnce_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("still reading") << "sleeps";
        QTest::newRow("answered, not yet heard") << "answers";
    }
    void aReaderEndsItsReadingAtOnce() {
        QFETCH(QString, program);
        int told = 0;
        QObject listener;
        auto* reader = new FilmReader(standIn(program));
        connect(reader, &FilmReader::finished, &listener, [&] { ++told; });
        reader->read(m_film);
        QThread::msleep(300);  // it has answered, if it answers
        delete reader;
        QCOMPARE(told, 0);
        // Reaped once the event loop hears that it ended.
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList(), 5000);
        QCOMPARE(told, 0);
    }

    // A reading that cannot run at all is told later, as every outcome is, says
    // which reader is missing or cannot be confined here, and leaves no process
    // behind. A DVD is never read as a film, not even by an ffprobe that could.
    void aReadingThatCannotRunSaysWhy_data() {
        QTest::addColumn<QString>("ffprobe");    // the real one, a script, one that fails
                                                 // to start, or none
        QTest::addColumn<QString>("dvdReader");  // the real one, a script or none
        QTest::addColumn<QString>("file");       // a film or a DVD image
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("trouble");
        const int ffprobe = int(Reader::Ffprobe);
        const int dvdReader = int(Reader::DvdReader);
        QTest::newRow("a script as ffprobe")
            << "script"
            << "real"
            << "film" << ffprobe << int(ReaderTrouble::NotAProgram);
        // Confinable, but it fails to start: not executable.
        QTest::newRow("ffprobe fails to start") << "not executable"
                                                << "real"
                                                << "film" << ffprobe << int(ReaderTrouble::None);
        QTest::newRow("no ffprobe") << ""
                                    << "real"
                                    << "film" << ffprobe << int(ReaderTrouble::Missing);
        QTest::newRow("a script as the DVD reader")
            << "real"
            << "script"
            << "dvd" << dvdReader << int(ReaderTrouble::NotAProgram);
        QTest::newRow("no DVD reader") << "real"
                                       << ""
                                       << "dvd" << dvdReader << int(ReaderTrouble::Missing);
    }
    void aReadingThatCannotRunSaysWhy() {
        QFETCH(QString, ffprobe);
        QFETCH(QString, dvdReader);
        QFETCH(QString, file);
        QFETCH(int, reader);
        QFETCH(int, trouble);
        const auto program = [this](const QString& kind, const QString& real) {
            const QString path = m_folder.filePath(kind);
            if (kind == "script") {
                QFile script(path);
                if (!script.open(QIODevice::WriteOnly)) return QString();
                script.write("#!/bin/sh\necho '{}'\n");
                script.close();
                script.setPermissions(script.permissions() | QFile::ExeOwner);
            } else if (kind == "not executable") {
                QFile::remove(path);
                QFile::copy(standIn("answers"), path);
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            }
            return kind == "real" ? real : kind.isEmpty() ? QString() : path;
        };
        FilmReader filmReader(program(ffprobe, FilmReader::findFfprobe()));
        filmReader.setDvdReader(program(dvdReader, QStringLiteral(DVD_READER)));
        QSignalSpy finished(&filmReader, &FilmReader::finished);
        filmReader.read(file == "dvd" ? QStringLiteral(MADE_DVDS "/dvd.iso") : m_film);
        QCOMPARE(finished.size(), 0);  // never inside the call
        QVERIFY(finished.wait(5000));
        const auto facts = finished.first().at(1).value<FilmFacts>();
        QVERIFY(!facts.minutes && !facts.audio);
        QCOMPARE(int(filmReader.reader()), reader);
        QCOMPARE(int(filmReader.trouble()), trouble);
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(FilmReader::processesEnding(), 0, 5000);
    }

    // A new film gives up the reading under way: only the new one is told.
    void aNewFilmGivesUpTheLastReading() {
        FilmReader reader(standIn("sleeps"), 2000);
        QSignalSpy finished(&reader, &FilmReader::finished);
        reader.read(m_film);
        QTest::qWait(100);
        reader.read(m_notAFilm);
        QVERIFY(finished.wait(8000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toString(), m_notAFilm);
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList(), 5000);
    }

private:
    QTemporaryDir m_folder;
    QString m_film;
    QString m_notAFilm;
};

QTEST_GUILESS_MAIN(FilmReaderTest)

#include "film_reader_test.moc"
