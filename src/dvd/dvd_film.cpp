#include "dvd_film.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "dvd_answer.h"

namespace {

bool isVideoTs(const QString& name) {
    return name.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0;
}

// The device node itself: a link named like an image would hand over whatever it leads to.
bool isBlockDevice(const QString& path) {
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISBLK(status.st_mode);
}

bool isWithin(const QString& real, const QString& folder) {
    return real == folder || real.startsWith(folder + u'/') || folder == QLatin1String("/");
}

// Where `path` really is, if that lies within the real `folder`; else empty.
QString realWithin(const QString& path, const QString& folder) {
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !realFolder.isEmpty() && isWithin(real, realFolder) ? real
                                                                                  : QString();
}

// No link in the VIDEO_TS folder leads out of it.
bool linksStayIn(const QString& videoTs) {
    const QDir folder(videoTs);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System |
                                                       QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink() && realWithin(entry.filePath(), videoTs).isEmpty()) return false;
    }
    return true;
}

// The real VIDEO_TS folder, where `videoTs`, a link or not, stays within the
// folder it lies in and no link in it leads out; else empty.
QString realVideoTs(const QString& videoTs) {
    const QString real = realWithin(videoTs, QFileInfo(videoTs).absolutePath());
    return !real.isEmpty() && linksStayIn(real) ? real : QString();
}

}  // namespace

std::optional<QString> dvdToRead(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir()) {
        if (isVideoTs(file.fileName())) return realVideoTs(path);
        const QStringList inside = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : inside) {
            if (!isVideoTs(name)) continue;
            if (realVideoTs(QDir(path).filePath(name)).isEmpty()) return QString();
            return file.canonicalFilePath();
        }
        return std::nullopt;
    }
    if (file.isFile()) {
        if (file.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            return file.canonicalFilePath();
        if (file.fileName().compare(QLatin1String("VIDEO_TS.IFO"), Qt::CaseInsensitive) == 0) {
            // Its folder is read: the IFO is there, and nothing in it leads out.
            const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
            if (realWithin(path, file.absolutePath()).isEmpty() || !linksStayIn(folder))
                return QString();
            return folder;
        }
        return std::nullopt;
    }
    if (isBlockDevice(path)) return QDir::cleanPath(file.absoluteFilePath());
    return std::nullopt;
}

FilmFacts dvdFacts(std::string_view answer) {
    const std::optional<DvdTitle> title = readDvdAnswer(answer);
    if (!title) return {};
    StreamFacts stream;
    stream.minutes = minutesFromSeconds(title->seconds);
    if (stream.minutes) stream.seconds = secondsFromText(title->seconds);
    stream.tracks.emplace();
    bool unread = false;
    for (const DvdAudioTrack& track : title->audio) {
        unread = unread || !track.kbps;
        stream.tracks->push_back({int(stream.tracks->size()), track.kbps.value_or(0)});
    }
    if (unread) stream.tracks.reset();
    FilmFacts facts = factsFrom(stream, {});
    facts.audioUnread = unread;
    if (title->size) facts.footprint = Footprint{title->size->bytes, title->size->files};
    return facts;
}
