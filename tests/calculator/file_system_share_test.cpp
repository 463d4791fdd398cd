// The file system's share that the verdict allows (discs.h), measured again:
// genisoimage lays out ISO 9660 with Joliet and UDF, as burning programs write
// it, for one film file of any size and for DVD folders of few and of many
// files; what it adds to the files' own sectors must stay within the share.
// The films are sparse files (genisoimage only counts them with -print-size),
// the small DVD is the one make_test_dvds.py made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "discs.h"

namespace fs = std::filesystem;

namespace {

// What burning programs ask for: Joliet and Rock Ridge, with and without UDF.
const std::vector<std::string> kFilmLayouts = {"-J -R -udf", "-J -r -udf -iso-level 3", "-r -J"};
// A file of 4 GiB or more: UDF only through genisoimage's -allow-limited-size.
const std::vector<std::string> kLargeFilmLayouts = {"-J -R -udf -allow-limited-size",
                                                    "-J -r -udf -iso-level 3 -allow-limited-size"};
const std::vector<std::string> kDvdLayouts = {"-dvd-video -udf", "-udf -J -r",
                                              "-dvd-video -udf -J -r"};

// The sectors genisoimage would write for the folder, -1 when it failed.
std::int64_t imageSectors(const fs::path& folder, const std::string& layout) {
    const std::string command =
        "genisoimage -quiet -print-size " + layout + " '" + folder.string() + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    long long sectors = -1;
    if (std::fscanf(out, "%lld", &sectors) != 1) sectors = -1;
    return pclose(out) == 0 ? sectors : -1;
}

struct Files {
    std::int64_t sectors = 0;
    int count = 0;
};

Files filesIn(const fs::path& folder) {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files.sectors += (std::int64_t(entry.file_size()) + kSectorBytes - 1) / kSectorBytes;
        ++files.count;
    }
    return files;
}

// Measures each layout of the folder and holds it to the share; prints what it measured.
void expectWithinShare(const fs::path& folder, const std::vector<std::string>& layouts,
                       const std::string& what) {
    const Files files = filesIn(folder);
    const std::int64_t allowed =
        kFileSystemShare.sectors + std::int64_t{kFileSystemShare.sectorsPerFile} * files.count;
    for (const std::string& layout : layouts) {
        const std::int64_t sectors = imageSectors(folder, layout);
        ASSERT_GT(sectors, 0) << what << ", " << layout;
        const std::int64_t share = sectors - files.sectors;
        std::cout << what << " (" << files.count << " files), " << layout << ": " << share
                  << " sectors, allowed " << allowed << '\n';
        EXPECT_LE(share, allowed) << what << ", " << layout;
        EXPECT_GT(share, 0) << what << ", " << layout;
    }
}

class MeasuredShare : public testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "file-system-share-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_folder = name;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A sparse file of this size.
    void make(const fs::path& path, std::uintmax_t bytes) {
        fs::create_directories(path.parent_path());
        {
            std::FILE* file = std::fopen(path.c_str(), "w");
            ASSERT_TRUE(file);
            std::fclose(file);
        }
        fs::resize_file(path, bytes);
    }

    fs::path m_folder;
};

}  // namespace

TEST_F(MeasuredShare, OneFilmFileOfAnySize) {
    for (const std::uintmax_t bytes :
         {std::uintmax_t{1} << 20, std::uintmax_t{700'000'001}, std::uintmax_t{4'500'000'000}}) {
        const fs::path folder = m_folder / std::to_string(bytes);
        make(folder / "Ein Film (2026).mkv", bytes);
        expectWithinShare(folder,
                          bytes < (std::uintmax_t{1} << 32) ? kFilmLayouts : kLargeFilmLayouts,
                          "a film of " + std::to_string(bytes) + " bytes");
    }
}

TEST_F(MeasuredShare, DvdFolders) {
    // The tests' small DVD: two title sets, eight files, and an empty AUDIO_TS.
    const fs::path made = fs::path(MADE_DVDS) / "folder";
    ASSERT_TRUE(fs::is_directory(made / "VIDEO_TS"));
    expectWithinShare(made, kDvdLayouts, "the tests' DVD");
    // A film of one title set in four VOBs (3.5 GB), and DVDs of many title sets,
    // as files of the sizes a DVD's have (no real IFOs, so no -dvd-video).
    for (const int titleSets : {1, 9, 40}) {
        const fs::path folder = m_folder / ("title sets " + std::to_string(titleSets));
        const fs::path videoTs = folder / "VIDEO_TS";
        fs::create_directories(folder / "AUDIO_TS");
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB"})
            make(videoTs / name, 12 * 2048);
        const int vobs = titleSets == 1 ? 4 : 2;
        for (int set = 1; set <= titleSets; ++set) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "VTS_%02d_", set);
            make(videoTs / (std::string(prefix) + "0.IFO"), 40 * 2048);
            make(videoTs / (std::string(prefix) + "0.BUP"), 40 * 2048);
            for (int vob = 1; vob <= vobs; ++vob) {
                const std::uintmax_t bytes =
                    titleSets == 1 ? (vob < 4 ? 1073709056 : 1073709056 / 2) : 2048 * 5000;
                make(videoTs / (std::string(prefix) + std::to_string(vob) + ".VOB"), bytes);
            }
        }
        expectWithinShare(folder, {"-udf -J -r", "-udf -J -R"},
                          "a DVD of " + std::to_string(titleSets) + " title sets");
    }
}
