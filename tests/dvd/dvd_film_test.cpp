// Which dropped paths are a DVD, and what the DVD reader's answer fills in.
#include "dvd_film.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// "-": not a DVD, read as a film; "": a DVD that is not read at all.
TEST(DvdFilm, WhichPathsAreADvd) {
    QTemporaryDir folder;
    const QDir at(folder.path());
    for (const char* name : {"disc/VIDEO_TS", "lower/video_ts", "plain", "up/VIDEO_TS",
                             "outside/VIDEO_TS", "inside/VIDEO_TS", "beside/parts"})
        at.mkpath(name);
    for (const char* name :
         {"disc/VIDEO_TS/VIDEO_TS.IFO", "lower/video_ts/video_ts.ifo", "film.ISO", "film.mkv",
          "secret", "beside/parts/VTS_01_1.VOB", "inside/VIDEO_TS/VIDEO_TS.IFO"}) {
        QFile file(at.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Links that would widen what the reader may read, and two that stay within.
    const struct {
        const char* target;
        const char* link;
    } links[] = {
        {"/", "root/VIDEO_TS"},
        {"..", "up/VIDEO_TS/VIDEO_TS"},
        {"../../secret", "outside/VIDEO_TS/VIDEO_TS.IFO"},
        {"../../secret", "outside/VIDEO_TS/VTS_01_0.IFO"},
        {"VIDEO_TS.IFO", "inside/VIDEO_TS/VTS_01_0.IFO"},
        {"../parts/VTS_01_1.VOB", "beside/VIDEO_TS/VTS_01_1.VOB"},
        {"disc", "linked"},
        {"../disc/VIDEO_TS", "linked.d/VIDEO_TS"},
        {"/dev/null", "device.iso"},
    };
    for (const auto& l : links) {
        at.mkpath(QFileInfo(at.filePath(l.link)).path());
        ASSERT_TRUE(QFile::link(l.target, at.filePath(l.link))) << l.link;
    }
    const QString real = QFileInfo(folder.path()).canonicalFilePath() + u'/';
    const struct {
        QString path;
        QString read;
    } cases[] = {
        {at.filePath("disc"), real + "disc"},
        {at.filePath("disc/VIDEO_TS"), real + "disc/VIDEO_TS"},
        {at.filePath("disc/VIDEO_TS/VIDEO_TS.IFO"), real + "disc/VIDEO_TS"},
        {at.filePath("lower"), real + "lower"},
        {at.filePath("lower/video_ts/video_ts.ifo"), real + "lower/video_ts"},
        {at.filePath("film.ISO"), real + "film.ISO"},
        // The reader is given where it really is.
        {at.filePath("linked"), real + "disc"},
        {at.filePath("inside/VIDEO_TS"), real + "inside/VIDEO_TS"},
        {at.filePath("film.mkv"), "-"},
        {at.filePath("plain"), "-"},
        {at.filePath("missing.iso"), "-"},
        {"/dev/null", "-"},
        {at.filePath("device.iso"), "-"},
        // Leading out of the folder it lies in: the root, the folder above, a file
        // beside, a folder beside.
        {at.filePath("root/VIDEO_TS"), ""},
        {at.filePath("root"), ""},
        {at.filePath("up/VIDEO_TS"), ""},
        {at.filePath("up"), ""},
        {at.filePath("outside/VIDEO_TS/VIDEO_TS.IFO"), ""},
        {at.filePath("outside/VIDEO_TS"), ""},
        {at.filePath("linked.d/VIDEO_TS"), ""},
        {at.filePath("beside"), ""},
    };
    for (const auto& c : cases) {
        const std::optional<QString> read = dvdToRead(c.path);
        EXPECT_EQ(read.value_or(QStringLiteral("-")), c.read) << c.path.toStdString();
    }
    // A disk is never read through a link named like an image.
    for (const char* disk : {"/dev/vda", "/dev/sda", "/dev/nvme0n1", "/dev/loop0"}) {
        if (!QFileInfo(disk).exists()) continue;
        ASSERT_TRUE(QFile::link(disk, at.filePath("disk.iso")));
        EXPECT_EQ(dvdToRead(at.filePath("disk.iso")).value_or(QStringLiteral("-")), "-");
        EXPECT_EQ(dvdToRead(disk).value_or(QStringLiteral("-")), disk);
        break;
    }
}
