#include "film_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <set>
#include <utility>

#include "dvd_confinement.h"
#include "dvd_film.h"
#include "ffprobe_call.h"
#include "ffprobe_confinement.h"
#include "process_confinement.h"

namespace {

// An answer on a film with a few dozen tracks is a few kilobytes; a program that
// writes more than this is not giving one. Read at once, an answer this long
// of tiny items holds the window up for a few tens of milliseconds at most. The
// packets' answer is summed as it comes, so its length costs nothing.
constexpr qsizetype kMostStreamAnswerBytes = 256 << 10;

QStringList decoded(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QFile::decodeName(QByteArray::fromStdString(argument));
    return list;
}

// Processes given up but not yet ended. QProcess's destructor would wait up to
// 30 s for a running one (ffprobe stuck on a share that stopped answering, say),
// so they are deleted only once they have ended; one still running when the
// program ends is left to the system, which the child's death signal ends. Held
// here, so that it is never taken for a leak.
std::set<QProcess*>& endingProcesses() {
    static auto* const ending = new std::set<QProcess*>;
    return *ending;
}

// Ends a process that is no longer wanted, without waiting for it and without
// another word from it. One still starting may never finish, when its start
// fails: it goes when it stops running either way.
void discard(QProcess* process) {
    process->disconnect();
    process->setParent(nullptr);
    endingProcesses().insert(process);
    QObject::connect(process, &QObject::destroyed, [process] { endingProcesses().erase(process); });
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::stateChanged, process,
                     [process](QProcess::ProcessState state) {
                         if (state == QProcess::NotRunning) process->deleteLater();
                     });
    process->kill();
}

}  // namespace

FilmReader::FilmReader(QString ffprobe, int limitMs, QObject* parent)
    : QObject(parent), m_ffprobe(std::move(ffprobe)) {
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    connect(&m_limit, &QTimer::timeout, this, &FilmReader::giveUp);
}

FilmReader::~FilmReader() {
    if (m_process) discard(std::exchange(m_process, nullptr));
}

int FilmReader::processesEnding() { return int(endingProcesses().size()); }

QString FilmReader::findFfprobe() {
    return QStandardPaths::findExecutable(QString::fromLatin1(programName(Reader::Ffprobe)));
}

QString FilmReader::findDvdReader() {
    for (const QString& folder : dvdReaderFolders()) {
        const QString path =
            QDir(folder).filePath(QString::fromLatin1(programName(Reader::DvdReader)));
        if (QFileInfo(path).isExecutable()) return path;
    }
    return {};
}

QStringList FilmReader::dvdReaderFolders() {
    const QDir here(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(here.filePath(QStringLiteral(MIRANDEL_DVD_READER_FOLDER_FROM_BIN))),
            here.path()};
}

void FilmReader::read(const QString& path) {
    if (m_process) discard(std::exchange(m_process, nullptr));
    m_limit.stop();
    m_path = path;
    m_measuring.reset();
    m_trouble = ReaderTrouble::None;
    // A DVD is never read as a film, not even by an ffprobe that could.
    const QString dvd = dvdToRead(path);
    m_dvd = !dvd.isEmpty();
    if (m_dvd) {
        if (m_dvdReader.isEmpty()) {
            cannotRead(path, ReaderTrouble::Missing);
            return;
        }
        m_file = QFile::encodeName(dvd).toStdString();
        start(m_dvdReader, {m_file});
        m_limit.start();
        return;
    }
    const QFileInfo file(path);
    if (!file.isFile() || m_ffprobe.isEmpty()) {
        cannotRead(path, file.isFile() ? ReaderTrouble::Missing : ReaderTrouble::None);
        return;
    }
    m_file = QFile::encodeName(file.absoluteFilePath()).toStdString();
    start(m_ffprobe, ffprobeArguments(m_file));
    m_limit.start();
}

// Nothing read, and why the reader could not run where it cannot; reported
// once control is back in the event loop, as a reading would be.
void FilmReader::cannotRead(const QString& path, ReaderTrouble trouble) {
    m_trouble = trouble;
    QTimer::singleShot(0, this, [this, path] {
        if (m_path == path && !m_process) emit finished(path, {});
    });
}

// One run of ffprobe or of the DVD reader; the time limit covers all the runs of a reading.
void FilmReader::start(const QString& program, const std::vector<std::string>& arguments) {
    m_answer.clear();
    m_packets = {};
    m_process = new QProcess(this);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { take(m_process->readAllStandardOutput()); });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (!take(m_process->readAllStandardOutput())) return;
        if (status == QProcess::NormalExit && code == 0) {
            answered();
            return;
        }
        // The child could not confine itself; the program never ran.
        if (status == QProcess::NormalExit && code == confinement::kRefusedStatus)
            m_trouble = ReaderTrouble::Refused;
        giveUp();
    });
    // Reported once control is back in the event loop, as every outcome is: Qt
    // may say so inside start().
    const auto giveUpLater = [this, process = m_process] {
        QTimer::singleShot(0, this, [this, process] {
            if (m_process == process) giveUp();
        });
    };
    connect(m_process, &QProcess::errorOccurred, this, [giveUpLater](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) giveUpLater();
    });
    // A film or a DVD is read confined, or not at all.
    const QString file = QFile::decodeName(QByteArray::fromStdString(m_file));
    if (!confineReader(*m_process, program, file, m_dvd ? dvdReaderPolicy() : ffprobePolicy(),
                       &m_trouble)) {
        giveUpLater();
        return;
    }
    m_process->start(program, decoded(arguments), QIODevice::ReadOnly);
}

// A piece of the answer as it comes: the packets are summed at once, the
// streams' answer is kept whole up to its limit. False once given up.
bool FilmReader::take(const QByteArray& piece) {
    if (m_measuring) {
        m_packets.add(std::string_view(piece.constData(), std::size_t(piece.size())));
        return true;
    }
    m_answer += piece;
    if (m_answer.size() <= kMostStreamAnswerBytes) return true;
    giveUp();
    return false;
}

// Tracks that state no rate are measured from their packets in a second run.
void FilmReader::answered() {
    if (m_dvd) {
        conclude(dvdFacts(std::string_view(m_answer.constData(), std::size_t(m_answer.size()))));
        return;
    }
    if (m_measuring) {
        conclude(factsFrom(*m_measuring, m_packets.kbps()));
        return;
    }
    const StreamFacts stream =
        readStreamAnswer(std::string_view(m_answer.constData(), std::size_t(m_answer.size())));
    if (!needsMeasuring(stream)) {
        conclude(factsFrom(stream, {}));
        return;
    }
    m_measuring = stream;
    discard(std::exchange(m_process, nullptr));
    start(m_ffprobe, ffprobePacketArguments(m_file, packetIntervals(stream.seconds)));
}

// What is known so far: the running time when only the measuring failed.
void FilmReader::giveUp() { conclude(m_measuring ? factsFrom(*m_measuring, {}) : FilmFacts{}); }

void FilmReader::conclude(const FilmFacts& facts) {
    if (!m_process) return;
    m_limit.stop();
    m_measuring.reset();
    discard(std::exchange(m_process, nullptr));
    emit finished(m_path, facts);
}
