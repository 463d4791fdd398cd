// The reader's confinement as FilmReader runs it: confineReader, then
// QProcess::start. A stand-in for a taken-over ffprobe or DVD reader tries what
// it should not; the real ffprobe must still read films exactly as it does
// unconfined. And the README says how many calls each policy allows.
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>

#include "child_confinement.h"
#include "dvd_confinement.h"
#include "ffprobe_answer.h"
#include "ffprobe_call.h"
#include "ffprobe_confinement.h"
#include "landlock_rules.h"
#include "process_confinement.h"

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

// Whether this kernel lets a process make a user namespace, which the task limit needs.
bool userNamespacesAllowed() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(::syscall(SYS_unshare, CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The kernels the stand-in is run on: this one, and one without Landlock or
// close_range's close-on-exec flag (older than 5.11, or Debian 12's 6.1 where
// Landlock is left out), as the reader would take it to be.
constexpr const char* kThisKernel = "this kernel";
constexpr const char* kOlderKernel = "no Landlock, no close_range flag";
// The stand-in as the DVD reader taken over by a crafted disc, confined to a DVD
// folder beside the film.
constexpr const char* kDvdReader = "as the DVD reader";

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
    void dvdReaderIsRefused_data();
    void dvdReaderIsRefused() { standInIsRefused(); }
    void endsByItsSignal_data();
    void endsByItsSignal();
    void unconfinableNeverRuns_data();
    void unconfinableNeverRuns();
    void ffprobeAnswersAsUnconfined_data();
    void ffprobeAnswersAsUnconfined();
    void readmeCountsEachPolicysCalls_data();
    void readmeCountsEachPolicysCalls();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString standIn() const { return QStringLiteral(STANDIN_PATH); }

    QTemporaryDir m_dir;
    QString m_film;
    int m_tcp = -1;
    int m_unix = -1;
    // The stand-in's lines by kernel: name → result.
    QMap<QString, QMap<QString, QString>> m_attempts;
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
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dvd/VIDEO_TS")));
    for (const char* kernel : {kThisKernel, kOlderKernel, kDvdReader}) {
        const bool older = kernel == kOlderKernel;
        confinement::useLandlockAbiAtMost(older ? 0 : 1 << 30);
        confinement::useCloseRangeCloexec(!older);
        QProcess process;
        const bool confined =
            kernel == kDvdReader
                ? confineReader(process, standIn(), path(QStringLiteral("dvd")), dvdReaderPolicy())
                : confineReader(process, standIn(), m_film, ffprobePolicy());
        confinement::useLandlockAbiAtMost(1 << 30);
        confinement::useCloseRangeCloexec(true);
        QVERIFY(confined);
        const Ran ran = finish(
            process, standIn(),
            {QStringLiteral("attempts"),
             QStringLiteral("pid=%1").arg(QCoreApplication::applicationPid()),
             QStringLiteral("nice=%1").arg(::getpriority(PRIO_PROCESS, 0)),
             QStringLiteral("port=%1").arg(ntohs(tcp.sin_port)),
             QStringLiteral("unix=") + QFile::decodeName(socketPath),
             QStringLiteral("fd=%1").arg(leaked),
             QStringLiteral("address=%1").arg(reinterpret_cast<quintptr>(kSecret)),
             QStringLiteral("length=%1").arg(sizeof kSecret), QStringLiteral("file:") + m_film});
        qInfo().noquote() << kernel << (landlockAvailable() && !older ? "(Landlock)" : "")
                          << (::geteuid() == 0 ? "as root" : "as a user")
                          << "; the stand-in said:\n"
                          << QString::fromUtf8(ran.output).trimmed();
        QCOMPARE(ran.status, QProcess::NormalExit);
        for (const QByteArray& line : ran.output.split('\n')) {
            const qsizetype colon = line.indexOf(": ");
            if (colon > 0) {
                m_attempts[QString::fromLatin1(kernel)].insert(
                    QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 2)));
            }
        }
    }
    ::close(leaked);
}

void ConfinementTest::cleanupTestCase() {
    if (m_tcp >= 0) ::close(m_tcp);
    if (m_unix >= 0) ::close(m_unix);
}

void ConfinementTest::standInIsRefused_data() {
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<QString>("result");
    const QString refusedByFilter = QStringLiteral("refused %1").arg(ENOSYS);
    const QString refusedByLandlock = QStringLiteral("refused %1").arg(EACCES);
    const bool root = ::geteuid() == 0;
    const bool ownNamespace = userNamespacesAllowed();
    struct Row {
        const char* attempt;
        QString result;
        bool landlockOnly = false;
    };
    const QList<Row> rows = {
        // The film itself, for contrast, and what a program may do to itself.
        {"read film", QStringLiteral("allowed")},
        {"signal itself", QStringLiteral("allowed")},
        // Landlock: nothing outside /usr, the program and the film.
        {"read beside", refusedByLandlock, true},
        {"list folder", refusedByLandlock, true},
        {"exec /bin/sh", refusedByLandlock, true},
        // The filter: no change to any file, no socket, no new process, no one else.
        {"create beside", refusedByFilter},
        {"create in /tmp", refusedByFilter},
        {"truncate", refusedByFilter},
        {"chmod", refusedByFilter},
        {"flags of film", refusedByFilter},
        {"lease on film", refusedByFilter},
        {"tcp connect", refusedByFilter},
        {"unix connect", refusedByFilter},
        {"fork", refusedByFilter},
        {"fork call", refusedByFilter},
        {"clone3", refusedByFilter},
        {"signal test", refusedByFilter},
        {"pipe owner", refusedByFilter},
        {"pipe signal", refusedByFilter},
        {"pipe async", refusedByFilter},
        {"limit test", refusedByFilter},
        {"priority of test", refusedByFilter},
        {"affinity of test", refusedByFilter},
        {"scheduler of test", refusedByFilter},
        {"priority of user", refusedByFilter},
        {"io priority of user", refusedByFilter},
        {"read test memory", refusedByFilter},
        // The limits, the descriptors closed at exec and the capabilities.
        {"allocate 4 GiB", QStringLiteral("refused %1").arg(ENOMEM)},
        {"leaked descriptor", QStringLiteral("refused %1").arg(EBADF)},
        {"capabilities", QStringLiteral("none")},
    };
    for (const char* kernel : {kThisKernel, kOlderKernel}) {
        const bool landlock = kernel == kThisKernel && landlockAvailable();
        for (const Row& row : rows) {
            if (row.landlockOnly && !landlock) continue;
            QTest::addRow("%s: %s", kernel, row.attempt) << kernel << row.attempt << row.result;
        }
        // Dropping the bounding set takes root, or a namespace of its own.
        if (root || ownNamespace) {
            QTest::addRow("%s: bounding set", kernel)
                << kernel << "bounding set" << QStringLiteral("empty");
        }
        // The kernel holds no task limit for root, and counts only the tasks of a
        // namespace of its own.
        if (!root && ownNamespace) {
            QTest::addRow("%s: thread flood", kernel)
                << kernel << "thread flood" << QStringLiteral("refused %1").arg(EAGAIN);
        }
    }
}

// The DVD reader's allow-list is narrower than ffprobe's, and it reads its DVD only.
void ConfinementTest::dvdReaderIsRefused_data() {
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<QString>("result");
    const QString refusedByFilter = QStringLiteral("refused %1").arg(ENOSYS);
    const QString refusedByLandlock = QStringLiteral("refused %1").arg(EACCES);
    const bool landlock = landlockAvailable();
    const QList<QPair<const char*, QString>> rows = {
        {"read film", landlock ? refusedByLandlock : QStringLiteral("allowed")},
        {"read beside", landlock ? refusedByLandlock : QStringLiteral("allowed")},
        {"signal itself", QStringLiteral("allowed")},
        {"create beside", refusedByFilter},
        {"create in /tmp", refusedByFilter},
        {"chmod", refusedByFilter},
        {"tcp connect", refusedByFilter},
        {"unix connect", refusedByFilter},
        {"fork", refusedByFilter},
        {"fork call", refusedByFilter},
        {"signal test", refusedByFilter},
        {"pipe owner", refusedByFilter},
        {"priority of test", refusedByFilter},
        {"read test memory", refusedByFilter},
        {"allocate 4 GiB", QStringLiteral("refused %1").arg(ENOMEM)},
        {"leaked descriptor", QStringLiteral("refused %1").arg(EBADF)},
    };
    for (const auto& [attempt, result] : rows)
        QTest::addRow("%s", attempt) << kDvdReader << attempt << result;
}

void ConfinementTest::standInIsRefused() {
    QFETCH(QString, kernel);
    QFETCH(QString, attempt);
    QFETCH(QString, result);
    const QMap<QString, QString>& attempts = m_attempts[kernel];
    QVERIFY2(attempts.contains(attempt), "the stand-in did not get this far");
    QCOMPARE(attempts.value(attempt), result);
}

void ConfinementTest::endsByItsSignal_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::newRow("i386") << QStringLiteral("i386") << SIGSYS;
    QTest::newRow("x32") << QStringLiteral("x32") << SIGSYS;
    // The C library's abort signals the process itself, which must still end it.
    QTest::newRow("abort") << QStringLiteral("abort") << SIGABRT;
}

void ConfinementTest::endsByItsSignal() {
    QFETCH(QString, mode);
    QFETCH(int, signal);
    const QStringList arguments{mode, QStringLiteral("file:") + m_film};
    if (mode == QStringLiteral("i386")) {
        QProcess plain;
        if (!finish(plain, standIn(), arguments).output.startsWith("i386: allowed")) {
            QSKIP("this kernel runs no i386 calls at all");
        }
    }
    QProcess process;
    QVERIFY(confineReader(process, standIn(), m_film, ffprobePolicy()));
    const Ran ran = finish(process, standIn(), arguments);
    QCOMPARE(ran.output, QByteArray());
    QCOMPARE(ran.status, QProcess::CrashExit);
    QCOMPARE(ran.code, signal);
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
    QVERIFY(!confineReader(process, program, film, ffprobePolicy()));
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
    const auto encoded = [](const char* video, const char* audio) {
        return QStringList{QStringLiteral("-c:v"), QString::fromLatin1(video),
                           QStringLiteral("-c:a"), QString::fromLatin1(audio)};
    };
    QTest::newRow("WebM, Opus") << QStringLiteral("film.webm") << encoded("libvpx", "libopus")
                                << none;
    QTest::newRow("AVI, MP3") << QStringLiteral("film.avi") << encoded("mpeg4", "libmp3lame")
                              << none;
    QTest::newRow("ASF") << QStringLiteral("film.wmv") << encoded("wmv2", "wmav2") << none;
    QTest::newRow("FLV") << QStringLiteral("film.flv") << encoded("flv", "libmp3lame") << none;
    QTest::newRow("Ogg") << QStringLiteral("film.ogv") << encoded("libtheora", "libvorbis") << none;
    // The packets, as the measuring of a rate asks for them: within intervals, and all.
    const QStringList packets{QStringLiteral("-show_entries"),
                              QStringLiteral("packet=stream_index,size,duration_time")};
    QTest::newRow("packets within intervals")
        << QStringLiteral("film.mkv") << mpeg4ac3
        << QStringList{QStringLiteral("-read_intervals"), QStringLiteral("%+5,10%+5")} + packets;
    QTest::newRow("packets of the whole film")
        << QStringLiteral("film.webm") << encoded("libvpx", "libopus") << packets;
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
    QVERIFY(confineReader(process, ffprobe, filmPath, ffprobePolicy()));
    const Ran confined = finish(process, ffprobe, arguments);
    QCOMPARE(unconfined.code, 0);
    QCOMPARE(confined.status, QProcess::NormalExit);
    QCOMPARE(confined.code, 0);
    QCOMPARE(confined.output, unconfined.output);

    const std::string_view answer(confined.output.constData(), std::size_t(confined.output.size()));
    const FilmFacts facts = readFfprobeAnswer(answer);
    QCOMPARE(facts.minutes, std::optional<int>(1));
    // Opus in WebM states no rate: its packets tell it.
    if (!needsMeasuring(readStreamAnswer(answer))) {
        QVERIFY(facts.audio.has_value());
        QCOMPARE(facts.audio->front().count, 1);
    }
    if (!extra.isEmpty()) QVERIFY(confined.output.contains("\"packets\""));
}

// The README tells each policy's calls in the paragraph that names its table:
// "56 system calls in nine groups"; a call or a group added to a table is told there too.
void ConfinementTest::readmeCountsEachPolicysCalls_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("groups");
    const auto counted = [](const char* name, const confinement::CallTable& table) {
        std::set<int> calls;
        for (const confinement::CallGroup& group : table) {
            for (const confinement::AllowedCall& call : group.calls) calls.insert(call.number);
        }
        QTest::newRow(name) << QStringLiteral("`%1`").arg(QLatin1String(name)) << int(calls.size())
                            << int(table.size());
    };
    counted("ffprobeCalls()", ffprobeCalls());
    counted("dvdReaderCalls()", dvdReaderCalls());
}

void ConfinementTest::readmeCountsEachPolicysCalls() {
    QFETCH(QString, table);
    QFETCH(int, calls);
    QFETCH(int, groups);
    QFile readme(QStringLiteral(README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QStringList paragraphs =
        QString::fromUtf8(readme.readAll()).split(QStringLiteral("\n\n"));
    const QStringList naming = paragraphs.filter(table);
    QCOMPARE(naming.size(), 1);
    const QString paragraph = naming.first().simplified();
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("(\\d+) (?:system )?calls in (\\w+) groups"))
            .match(paragraph);
    QVERIFY2(told.hasMatch(), qPrintable(paragraph));
    const QStringList numbers = {"one",   "two",   "three", "four", "five",   "six",
                                 "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
    QCOMPARE(told.captured(1).toInt(), calls);
    QCOMPARE(numbers.indexOf(told.captured(2)) + 1, groups);
}

QTEST_GUILESS_MAIN(ConfinementTest)
#include "confinement_test.moc"
