// The DVD reader on the DVDs that make_test_dvds.py made: the main title and its
// audio from the folder, the folder holding it and the image alike; from the
// scrambled copy the running time and the declared LPCM rate only; and no answer
// at all where there is no DVD.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Reading {
    int status = -1;
    std::string answer;
};

Reading readDvd(const std::string& path, const std::string& environment = "") {
    Reading reading;
    FILE* reader =
        popen((environment + " '" DVD_READER "' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!reader) return reading;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, reader)) > 0)
        reading.answer.append(buffer, got);
    const int status = pclose(reader);
    reading.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return reading;
}

const std::string kMainTitle = "mirandel-dvd 1\ntitles 2\ntitle 2\nseconds 75.000\n";
const std::string kAudio = "audio ac3 448\naudio mpeg 192\naudio lpcm 1536\naudio ac3 192\nend\n";
const std::string kUnreadAudio =
    "audio ac3 unread\naudio mpeg unread\naudio lpcm 1536\naudio ac3 unread\nend\n";

// The size line: the title sets' files, all of the VIDEO_TS folder's (AUDIO_TS
// is empty), or the image genisoimage made of them.
std::string sizeLine(const std::string& path) {
    const std::filesystem::path dvd = std::string(MADE_DVDS) + '/' + path;
    if (std::filesystem::is_regular_file(dvd))
        return "image " + std::to_string(std::filesystem::file_size(dvd)) + '\n';
    std::uintmax_t bytes = 0;
    int files = 0;
    const std::filesystem::path videoTs = dvd.filename() == "VIDEO_TS" ? dvd : dvd / "VIDEO_TS";
    for (const auto& file : std::filesystem::directory_iterator(videoTs)) {
        bytes += file.file_size();
        ++files;
    }
    return "files " + std::to_string(files) + ' ' + std::to_string(bytes) + '\n';
}

}  // namespace

TEST(DvdReader, ReadsTheMainTitle) {
    const struct {
        const char* path;
        std::string answer;
    } cases[] = {
        {"folder", kMainTitle + sizeLine("folder") + kAudio},
        {"folder/VIDEO_TS", kMainTitle + sizeLine("folder/VIDEO_TS") + kAudio},
        {"dvd.iso", kMainTitle + sizeLine("dvd.iso") + kAudio},
        {"scrambled", kMainTitle + sizeLine("scrambled") + kUnreadAudio},
    };
    for (const auto& c : cases) {
        const Reading reading = readDvd(std::string(MADE_DVDS) + '/' + c.path);
        EXPECT_EQ(reading.status, 0) << c.path;
        EXPECT_EQ(reading.answer, c.answer) << c.path;
    }
}

TEST(DvdReader, NothingIsDecrypted) {
    // libdvdread would load libdvdcss from here; the reader keeps it from loading.
    const Reading reading =
        readDvd(std::string(MADE_DVDS) + "/scrambled", "LD_LIBRARY_PATH='" DVDCSS_DIR "'");
    EXPECT_EQ(reading.status, 0);
    EXPECT_EQ(reading.answer, kMainTitle + sizeLine("scrambled") + kUnreadAudio);
}

TEST(DvdReader, NoDvdNoAnswer) {
    for (const char* path : {"folder/VIDEO_TS/VIDEO_TS.IFO", "folder/AUDIO_TS", "no such thing"}) {
        const Reading reading = readDvd(std::string(MADE_DVDS) + '/' + path);
        EXPECT_NE(reading.status, 0) << path;
        EXPECT_EQ(reading.answer, "") << path;
    }
}
