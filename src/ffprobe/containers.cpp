#include "containers.h"

#include <QStringList>
#include <array>
#include <string_view>

namespace {

struct FilmContainer {
    std::string_view demuxer;
    std::string_view extensions;  // blank-separated
};

// Ordinary film containers only: demuxers that read further files by what a
// file says (playlists, concatenation lists, image sequences) stay out, so
// ffprobe reads nothing but the dropped file.
constexpr std::array kContainers = {
    FilmContainer{"mov", "mp4 m4v mov"},
    FilmContainer{"matroska", "mkv webm"},
    FilmContainer{"avi", "avi"},
    FilmContainer{"mpeg", "mpg mpeg vob"},
    FilmContainer{"mpegts", "ts m2ts mts"},
    FilmContainer{"asf", "wmv asf"},
    FilmContainer{"flv", "flv"},
    FilmContainer{"ogg", "ogv ogg"},
};

}  // namespace

std::string ffprobeFormatWhitelist() {
    std::string whitelist;
    for (const FilmContainer& container : kContainers) {
        if (!whitelist.empty()) whitelist += ',';
        whitelist += container.demuxer;
    }
    return whitelist;
}

QString filmFilePatterns() {
    QStringList patterns;
    for (const FilmContainer& container : kContainers) {
        const QString extensions = QString::fromLatin1(container.extensions);
        for (const QString& extension : extensions.split(QLatin1Char(' ')))
            patterns << QStringLiteral("*.") + extension;
    }
    // And a DVD: its image, or the file that players open a DVD folder by.
    patterns << QStringLiteral("*.iso") << QStringLiteral("VIDEO_TS.IFO");
    return patterns.join(QLatin1Char(' '));
}
