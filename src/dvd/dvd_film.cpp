#include "dvd_film.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "dvd_answer.h"

namespace {

bool isVideoTs(const QString& name) {
    return name.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0;
}

bool isBlockDevice(const QString& path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISBLK(status.st_mode);
}

}  // namespace

QString dvdToRead(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir()) {
        if (isVideoTs(file.fileName())) return file.absoluteFilePath();
        const QStringList inside = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : inside) {
            if (isVideoTs(name)) return file.absoluteFilePath();
        }
        return {};
    }
    if (file.isFile()) {
        if (file.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
        if (file.fileName().compare(QLatin1String("VIDEO_TS.IFO"), Qt::CaseInsensitive) == 0)
            return file.absolutePath();
        return {};
    }
    return file.exists() && isBlockDevice(path) ? file.absoluteFilePath() : QString();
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
