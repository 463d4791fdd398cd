#include "film_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <set>
#include <utility>

namespace {

// An answer for a film with a few dozen tracks is a few kilobytes; a program
// that writes more than this is not giving one.
constexpr qsizetype kMostAnswerBytes = 1 << 20;

// Processes given up but not yet ended. QProcess's destructor would wait up to
// 30 s for a running one (ffprobe stuck on a share that stopped answering, say),
// so they are deleted only once they have ended; one still running when the
// program ends is left to the system, which the child's death signal ends. Held
// here, so that it is never taken for a leak.
std::set<QProcess*>& processesEnding() {
    static auto* const ending = new std::set<QProcess*>;
    return *ending;
}

// Ends a process that is no longer wanted, without waiting for it and without
// another word from it.
void discard(QProcess* process) {
    process->disconnect();
    process->setParent(nullptr);
    processesEnding().insert(process);
    QObject::connect(process, &QObject::destroyed, [process] { processesEnding().erase(process); });
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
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

QString FilmReader::findFfprobe() {
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

void FilmReader::read(const QString& path) {
    if (m_process) discard(std::exchange(m_process, nullptr));
    m_limit.stop();
    m_path = path;
    m_answer.clear();
    const QFileInfo file(path);
    if (m_ffprobe.isEmpty() || !file.isFile()) {
        // Reported once control is back in the event loop, as a reading would be.
        QTimer::singleShot(0, this, [this, path] {
            if (m_path == path && !m_process) emit finished(path, {});
        });
        return;
    }
    QStringList arguments;
    for (const std::string& argument :
         ffprobeArguments(QFile::encodeName(file.absoluteFilePath()).toStdString())) {
        arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    }
    m_process = new QProcess(this);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_answer += m_process->readAllStandardOutput();
        if (m_answer.size() > kMostAnswerBytes) giveUp();
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_answer += m_process->readAllStandardOutput();
        const bool answered = status == QProcess::NormalExit && code == 0;
        conclude(answered ? readFfprobeAnswer(std::string_view(m_answer.constData(),
                                                               std::size_t(m_answer.size())))
                          : FilmFacts{});
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) conclude({});
    });
    m_process->start(m_ffprobe, arguments, QIODevice::ReadOnly);
    m_limit.start();
}

void FilmReader::giveUp() { conclude({}); }

void FilmReader::conclude(const FilmFacts& facts) {
    if (!m_process) return;
    m_limit.stop();
    discard(std::exchange(m_process, nullptr));
    emit finished(m_path, facts);
}
