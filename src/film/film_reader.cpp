#include "film_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "dvd_confinement.h"
#include "dvd_film.h"
#include "ffprobe_call.h"
#include "ffprobe_confinement.h"
#include "process_confinement.h"
#include "reader_confinement.h"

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

struct FilmReader::Run {
    QString program;
    bool dvd = false;
    std::string file;  // its real path; empty: nothing to read
    std::shared_ptr<confinement::ReaderConfinement> confined;  // null: it cannot run
    ReaderTrouble trouble = ReaderTrouble::None;
};

// The way back from a thread that prepares a run: the reader, null once it is gone.
struct FilmReader::Handoff {
    std::mutex mutex;
    FilmReader* reader = nullptr;
};

namespace {

// A run of `program` reading `file` (its real path), and the confinement for it.
// Touches the file system.
FilmReader::Run confinedRun(const QString& program, const std::string& file, bool dvd) {
    FilmReader::Run run;
    run.program = program;
    run.dvd = dvd;
    run.file = file;
    run.confined = prepareReader(program, QFile::decodeName(QByteArray::fromStdString(file)),
                                 dvd ? dvdReaderPolicy() : ffprobePolicy(), &run.trouble);
    return run;
}

// The first run for a dropped path: which reader, the file where it really is,
// and the confinement for it. Touches the file system.
FilmReader::Run firstRun(const QString& path, const QString& ffprobe, const QString& dvdReader) {
    FilmReader::Run run;
    // A DVD is never read as a film, not even by an ffprobe that could.
    const std::optional<QString> dvd = dvdToRead(path);
    run.dvd = dvd.has_value();
    run.program = run.dvd ? dvdReader : ffprobe;
    const QFileInfo film(path);
    const QString file = run.dvd ? *dvd : film.isFile() ? film.canonicalFilePath() : QString();
    if (run.program.isEmpty() && (run.dvd || !file.isEmpty())) {
        run.trouble = ReaderTrouble::Missing;
        return run;
    }
    if (file.isEmpty()) return run;
    return confinedRun(run.program, QFile::encodeName(file).toStdString(), run.dvd);
}

}  // namespace

FilmReader::FilmReader(QString ffprobe, int limitMs, QObject* parent)
    : QObject(parent), m_ffprobe(std::move(ffprobe)), m_handoff(std::make_shared<Handoff>()) {
    m_handoff->reader = this;
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    connect(&m_limit, &QTimer::timeout, this, [this] { giveUp(true); });
}

FilmReader::~FilmReader() {
    {
        const std::lock_guard<std::mutex> lock(m_handoff->mutex);
        m_handoff->reader = nullptr;
    }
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
    m_path = path;
    m_measuring.reset();
    m_trouble = ReaderTrouble::None;
    m_reading = true;
    m_limit.start();
    prepare([path, ffprobe = m_ffprobe, dvdReader = m_dvdReader] {
        return firstRun(path, ffprobe, dvdReader);
    });
}

// Runs `work` on a thread of its own, not a pool's: one stuck on a share that
// stopped answering must not hold up the program's end, which ends it. Its run
// comes back through the event loop, unless the reader is gone or reads
// something else by then.
void FilmReader::prepare(std::function<Run()> work) {
    const quint64 generation = ++m_generation;
    std::thread([handoff = m_handoff, generation, work = std::move(work)] {
        const Run run = work();
        const std::lock_guard<std::mutex> lock(handoff->mutex);
        if (!handoff->reader) return;
        QMetaObject::invokeMethod(
            handoff->reader,
            [reader = handoff->reader, generation, run] { reader->begin(generation, run); },
            Qt::QueuedConnection);
    }).detach();
}

void FilmReader::begin(quint64 generation, const Run& run) {
    if (generation != m_generation || !m_reading) return;
    if (!m_measuring) {
        m_dvd = run.dvd;
        m_file = run.file;
    }
    m_trouble = run.trouble;
    if (!run.confined) {
        giveUp();
        return;
    }
    if (m_dvd) {
        start(run.program, {m_file}, run.confined);
    } else if (m_measuring) {
        start(run.program, ffprobePacketArguments(m_file, packetIntervals(m_measuring->seconds)),
              run.confined);
    } else {
        start(run.program, ffprobeArguments(m_file), run.confined);
    }
}

// One run of ffprobe or of the DVD reader; the time limit covers all the runs of a reading.
void FilmReader::start(const QString& program, const std::vector<std::string>& arguments,
                       const std::shared_ptr<confinement::ReaderConfinement>& confined) {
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
        // The child could not confine itself, and said so: the program never ran.
        // A reader's own 125 is only a failed reading.
        if (m_confined && m_confined->childRefused()) m_trouble = ReaderTrouble::Refused;
        giveUp();
    });
    // Reported once control is back in the event loop, as every outcome is: Qt
    // may say so inside start().
    connect(m_process, &QProcess::errorOccurred, this,
            [this, process = m_process](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                QTimer::singleShot(0, this, [this, process] {
                    if (m_process == process) giveUp();
                });
            });
    // A film or a DVD is read confined, or not at all.
    m_confined = confined;
    confineReader(*m_process, confined);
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
    prepare([ffprobe = m_ffprobe, file = m_file] { return confinedRun(ffprobe, file, false); });
}

// What is known so far: the running time when only the measuring failed.
void FilmReader::giveUp(bool tookTooLong) {
    FilmFacts facts = m_measuring ? factsFrom(*m_measuring, {}) : FilmFacts{};
    facts.tookTooLong = tookTooLong;
    conclude(facts);
}

void FilmReader::conclude(const FilmFacts& facts) {
    if (!m_reading) return;
    m_reading = false;
    ++m_generation;
    m_limit.stop();
    m_measuring.reset();
    if (m_process) discard(std::exchange(m_process, nullptr));
    emit finished(m_path, facts);
}
