// Which dropped paths are a DVD, and what the DVD reader's answer fills in.
#include "dvd_film.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>
#include <string>

namespace {

std::string told(const FilmFacts& facts) {
    std::string text = facts.minutes ? std::to_string(*facts.minutes) : "-";
    if (facts.audio) {
        for (const AudioGroup& group : *facts.audio)
            text += ' ' + std::to_string(group.count) + 'x' + std::to_string(group.kbps);
    }
    if (facts.audioUnread) text += " unread";
    return text;
}

std::string answer(const std::string& seconds, const std::string& audio,
                   const std::string& size = "") {
    return "mirandel-dvd 1\ntitles 3\ntitle 1\nseconds " + seconds + "\n" + size + audio + "end\n";
}

}  // namespace

TEST(DvdFilm, FactsFromTheAnswer) {
    const struct {
        std::string answer;
        const char* told;
    } cases[] = {
        {answer("75.000", "audio ac3 448\naudio ac3 448\naudio ac3 192\n"), "2 2x448 1x192"},
        {answer("5400.000", "audio ac3 448\naudio mpeg 192\naudio lpcm 1536\naudio ac3 192\n"),
         "90 2x192 2x992"},
        // Rounded up to whole minutes, as a film's running time, but for a hair over one.
        {answer("5400.500", "audio dts 768\n"), "91 1x768 0x0"},
        {answer("5400.001", "audio dts 768\n"), "90 1x768 0x0"},
        {answer("60.000", ""), "1 0x0 0x0"},
        {answer("0.000", "audio ac3 448\n"), "- 1x448 0x0"},
        {answer("75.000", "audio ac3 448\naudio ac3 unread\n"), "2 unread"},
        {answer("75.000", "audio other unread\n"), "2 unread"},
        // The rates beyond what the fields hold.
        {answer("75.000", "audio lpcm 9999\naudio lpcm 9999\n"), "2 2x9999 0x0"},
        {"", "-"},
        {answer("75.000", "audio ac3 448\n").substr(1), "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(told(dvdFacts(c.answer)), c.told) << c.answer;
}

// What the DVD takes up, and its running time for the fit, encrypted or not.
TEST(DvdFilm, SizeAndSecondsFromTheAnswer) {
    const struct {
        std::string answer;
        const char* told;
    } cases[] = {
        {answer("75.000", "audio ac3 448\n", "files 8 23969792\n"), "8 files 23969792 bytes 75 s"},
        {answer("5400.500", "audio ac3 unread\n", "image 4700372992\n"),
         "image 4700372992 bytes 5400.5 s"},
        {answer("75.000", "audio ac3 448\n"), "- 75 s"},
        {answer("0.000", "", "image 2048\n"), "image 2048 bytes -"},
    };
    for (const auto& c : cases) {
        const FilmFacts facts = dvdFacts(c.answer);
        std::string text = "-";
        if (facts.footprint) {
            text = (facts.footprint->files ? std::to_string(facts.footprint->files) + " files "
                                           : std::string("image ")) +
                   std::to_string(facts.footprint->bytes) + " bytes";
        }
        if (facts.seconds) {
            std::ostringstream seconds;
            seconds << *facts.seconds;
            text += ' ' + seconds.str() + " s";
        } else {
            text += " -";
        }
        EXPECT_EQ(text, c.told) << c.answer;
    }
}

TEST(DvdFilm, WhichPathsAreADvd) {
    QTemporaryDir folder;
    const QDir at(folder.path());
    for (const char* name : {"disc/VIDEO_TS", "lower/video_ts", "plain"}) at.mkpath(name);
    for (const char* name :
         {"disc/VIDEO_TS/VIDEO_TS.IFO", "lower/video_ts/video_ts.ifo", "film.ISO", "film.mkv"}) {
        QFile file(at.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        QString path;
        QString read;
    } cases[] = {
        {at.filePath("disc"), at.filePath("disc")},
        {at.filePath("disc/VIDEO_TS"), at.filePath("disc/VIDEO_TS")},
        {at.filePath("disc/VIDEO_TS/VIDEO_TS.IFO"), at.filePath("disc/VIDEO_TS")},
        {at.filePath("lower"), at.filePath("lower")},
        {at.filePath("lower/video_ts/video_ts.ifo"), at.filePath("lower/video_ts")},
        {at.filePath("film.ISO"), at.filePath("film.ISO")},
        {at.filePath("film.mkv"), ""},
        {at.filePath("plain"), ""},
        {at.filePath("missing.iso"), ""},
        {"/dev/null", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dvdToRead(c.path), c.read) << c.path.toStdString();
}
