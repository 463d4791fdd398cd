// The reader's confinement as FilmReader runs it: confineReader, then
// QProcess::start. A stand-in for a taken-over ffprobe tries what it should not;
// the real ffprobe must still read films exactly as it does unconfined.
#include "confinement.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "film_probe.h"

namespace {

// Something of the test's own that the stand-in tries to read out of its memory.
const char kSecret[] = "the test's own memory";

struct Ran {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray output;
};

Ran finish(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForFinished(30000)) process.kill();
    process.waitForFinished();
    return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput()};
}

// A listening socket of the test's; -1 when it could not be made.
int listenOn(int family, const sockaddr* address, socklen_t size) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, address, size) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

class ConfinementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void standInIsRefused_data();
    void standInIsRefused();
    void foreignCallsKillIt_data();
    void foreignCallsKillIt();
    void unconfinableNeverRuns_data();
    void unconfinableNeverRuns();
    void ffprobeAnswersAsUnconfined_data();
    void ffprobeAnswersAsUnconfined();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString standIn() const { return QStringLiteral(STANDIN_PATH); }

    QTemporaryDir m_dir;
    QString m_film;
    int m_tcp = -1;
    int m_unix = -1;
    QMap<QString, QString> m_attempts;  // the stand-in's lines: name → result
};

void ConfinementTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_film = path(QStringLiteral("film.mkv"));
    for (const QString& name :
         {QStringLiteral("film.mkv"), QStringLiteral("beside.txt"), QStringLiteral("made.txt")}) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own bytes\n");
    }
    QVERIFY(QFile::setPermissions(path(QStringLiteral("made.txt")),
                                  QFile::ReadOwner | QFile::WriteOwner));

    sockaddr_in tcp{};
    tcp.sin_family = AF_INET;
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_tcp = listenOn(AF_INET, reinterpret_cast<const sockaddr*>(&tcp), sizeof tcp);
    QVERIFY(m_tcp >= 0);
    socklen_t size = sizeof tcp;
    QVERIFY(::getsockname(m_tcp, reinterpret_cast<sockaddr*>(&tcp), &size) == 0);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path(QStringLiteral("listener.sock")));
    QVERIFY(socketPath.size() < qsizetype(sizeof local.sun_path));
    std::memcpy(local.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    m_unix = listenOn(AF_UNIX, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    QVERIFY(m_unix >= 0);

    // Left open across the start, as any descriptor of the program's would be.
    const int leaked = ::open(QFile::encodeName(path(QStringLiteral("beside.txt"))), O_RDONLY);
    QVERIFY(leaked >= 0);
    QProcess process;
    QVERIFY(confineReader(process, standIn(), m_film));
    const Ran ran =
        finish(process, standIn(),
               {QStringLiteral("attempts"),
                QStringLiteral("pid=%1").arg(QCoreApplication::applicationPid()),
                QStringLiteral("port=%1").arg(ntohs(tcp.sin_port)),
                QStringLiteral("unix=") + QFile::decodeName(socketPath),
                QStringLiteral("fd=%1").arg(leaked),
                QStringLiteral("address=%1").arg(reinterpret_cast<quintptr>(kSecret)),
                QStringLiteral("length=%1").arg(sizeof kSecret), QStringLiteral("file:") + m_film});
    ::close(leaked);
    qInfo().noquote() << "Landlock ABI" << (landlockAvailable() ? "present" : "absent")
                      << "; the stand-in said:\n"
                      << QString::fromUtf8(ran.output).trimmed();
    QCOMPARE(ran.status, QProcess::NormalExit);
    for (const QByteArray& line : ran.output.split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0) {
            m_attempts.insert(QString::fromUtf8(line.left(colon)),
                              QString::fromUtf8(line.mid(colon + 2)));
        }
    }
}

void ConfinementTest::cleanupTestCase() {
    if (m_tcp >= 0) ::close(m_tcp);
    if (m_unix >= 0) ::close(m_unix);
}

void ConfinementTest::standInIsRefused_data() {
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("landlockOnly");
    const auto refused = [](int error) { return QStringLiteral("refused %1").arg(error); };
    // The film itself, for contrast.
    QTest::newRow("read film") << QStringLiteral("allowed") << false;
    // Landlock: nothing outside /usr, the program and the film.
    QTest::newRow("read beside") << refused(EACCES) << true;
    QTest::newRow("list folder") << refused(EACCES) << true;
    QTest::newRow("exec /bin/sh") << refused(EACCES) << true;
    // The filter: no change to any file, no socket, no new process, no one else.
    QTest::newRow("create beside") << refused(EPERM) << false;
    QTest::newRow("create in /tmp") << refused(EPERM) << false;
    QTest::newRow("truncate") << refused(EPERM) << false;
    QTest::newRow("chmod") << refused(EPERM) << false;
    QTest::newRow("tcp connect") << refused(EPERM) << false;
    QTest::newRow("unix connect") << refused(EPERM) << false;
    QTest::newRow("fork") << refused(EPERM) << false;
    QTest::newRow("fork call") << refused(EPERM) << false;
    QTest::newRow("clone3") << refused(ENOSYS) << false;
    QTest::newRow("signal test") << refused(EPERM) << false;
    QTest::newRow("limit test") << refused(EPERM) << false;
    QTest::newRow("read test memory") << refused(EPERM) << false;
    // The limits, and the descriptors closed at exec.
    QTest::newRow("allocate 4 GiB") << refused(ENOMEM) << false;
    QTest::newRow("leaked descriptor") << refused(EBADF) << false;
}

void ConfinementTest::standInIsRefused() {
    QFETCH(QString, result);
    QFETCH(bool, landlockOnly);
    if (landlockOnly && !landlockAvailable()) {
        QSKIP("this kernel has no Landlock: the filter and the limits alone confine");
    }
    const char* name = QTest::currentDataTag();
    QVERIFY2(m_attempts.contains(QString::fromUtf8(name)), "the stand-in did not get this far");
    QCOMPARE(m_attempts.value(QString::fromUtf8(name)), result);
}

void ConfinementTest::foreignCallsKillIt_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("i386") << QStringLiteral("i386");
    QTest::newRow("x32") << QStringLiteral("x32");
}

void ConfinementTest::foreignCallsKillIt() {
    QFETCH(QString, mode);
    const QStringList arguments{mode, QStringLiteral("file:") + m_film};
    if (mode == QStringLiteral("i386")) {
        QProcess plain;
        if (!finish(plain, standIn(), arguments).output.startsWith("i386: allowed")) {
            QSKIP("this kernel runs no i386 calls at all");
        }
    }
    QProcess process;
    QVERIFY(confineReader(process, standIn(), m_film));
    const Ran ran = finish(process, standIn(), arguments);
    QCOMPARE(ran.output, QByteArray());
    QCOMPARE(ran.status, QProcess::CrashExit);
    QCOMPARE(ran.code, SIGSYS);
}

void ConfinementTest::unconfinableNeverRuns_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("film");
    const QString script = path(QStringLiteral("script"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho ran\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    const QString relative = QFileInfo(standIn()).fileName();
    QTest::newRow("relative program") << relative << m_film;
    QTest::newRow("missing program") << path(QStringLiteral("no-such-program")) << m_film;
    QTest::newRow("program no ELF") << script << m_film;
    QTest::newRow("missing film") << standIn() << path(QStringLiteral("no-such-film"));
    // A rule for a folder would allow reading everything in it.
    QTest::newRow("film a folder") << standIn() << m_dir.path();
    QTest::newRow("NUL in film") << standIn() << m_film + QChar(0) + QStringLiteral("x");
}

void ConfinementTest::unconfinableNeverRuns() {
    QFETCH(QString, program);
    QFETCH(QString, film);
    QProcess process;
    QVERIFY(!confineReader(process, program, film));
    // Started all the same, the process ends before any program runs.
    const Ran ran =
        finish(process, standIn(), {QStringLiteral("x32"), QStringLiteral("file:") + m_film});
    QCOMPARE(ran.output, QByteArray());
    QCOMPARE(ran.status, QProcess::NormalExit);
    QCOMPARE(ran.code, 125);
}

void ConfinementTest::ffprobeAnswersAsUnconfined_data() {
    QTest::addColumn<QString>("film");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<QStringList>("extra");
    const QStringList none;
    const QStringList mpeg4ac3{QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                               QStringLiteral("-c:a"), QStringLiteral("ac3")};
    QTest::newRow("Matroska, AC-3") << QStringLiteral("film.mkv") << mpeg4ac3 << none;
    QTest::newRow("MP4, AAC") << QStringLiteral("film.mp4")
                              << QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                             QStringLiteral("-c:a"), QStringLiteral("aac")}
                              << none;
    const QStringList mpeg2ac3{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                               QStringLiteral("-c:a"), QStringLiteral("ac3")};
    QTest::newRow("VOB") << QStringLiteral("film.vob")
                         << (mpeg2ac3 + QStringList{QStringLiteral("-f"), QStringLiteral("vob")})
                         << none;
    QTest::newRow("MPEG-TS") << QStringLiteral("film.ts") << mpeg2ac3 << none;
    // The packets of the first 20 seconds, as a reading of the bitrate may ask.
    QTest::newRow("packets") << QStringLiteral("film.mkv") << mpeg4ac3
                             << QStringList{
                                    QStringLiteral("-read_intervals"), QStringLiteral("%+20"),
                                    QStringLiteral("-show_entries"),
                                    QStringLiteral("packet=stream_index,size,duration_time")};
}

void ConfinementTest::ffprobeAnswersAsUnconfined() {
    QFETCH(QString, film);
    QFETCH(QStringList, encoding);
    QFETCH(QStringList, extra);
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffprobe.isEmpty() || ffmpeg.isEmpty()) QSKIP("needs FFmpeg's ffprobe and ffmpeg");

    // Films of their own, apart from the stand-in's.
    const QString folder = path(QStringLiteral("films"));
    QVERIFY(QDir().mkpath(folder));
    const QString filmPath = QDir(folder).filePath(film);
    if (!QFile::exists(filmPath)) {
        QProcess make;
        make.setStandardErrorFile(QProcess::nullDevice());
        const Ran made =
            finish(make, ffmpeg,
                   QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=size=64x48:rate=25"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine"), QStringLiteral("-t"), QStringLiteral("20")} +
                       encoding + QStringList{filmPath});
        QCOMPARE(made.code, 0);
    }

    QStringList arguments;
    for (const std::string& argument :
         ffprobeArguments(QFile::encodeName(filmPath).toStdString())) {
        arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    }
    arguments =
        arguments.mid(0, arguments.size() - 2) + extra + arguments.mid(arguments.size() - 2);

    QProcess plain;
    plain.setStandardErrorFile(QProcess::nullDevice());
    const Ran unconfined = finish(plain, ffprobe, arguments);
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QVERIFY(confineReader(process, ffprobe, filmPath));
    const Ran confined = finish(process, ffprobe, arguments);
    QCOMPARE(unconfined.code, 0);
    QCOMPARE(confined.status, QProcess::NormalExit);
    QCOMPARE(confined.code, 0);
    QCOMPARE(confined.output, unconfined.output);

    const FilmFacts facts = readFfprobeAnswer(
        std::string_view(confined.output.constData(), std::size_t(confined.output.size())));
    QCOMPARE(facts.minutes, std::optional<int>(1));
    QVERIFY(facts.audio.has_value());
    QCOMPARE(facts.audio->front().count, 1);
    if (!extra.isEmpty()) QVERIFY(confined.output.contains("\"packets\""));
}

QTEST_GUILESS_MAIN(ConfinementTest)
#include "confinement_test.moc"
