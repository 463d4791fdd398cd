// Whether a film, a DVD's files or an image fits on a disc as it really is, and
// what a plan that fills the calculation's capacity exactly comes to there.
#include "fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "discs.h"

namespace {

enum Medium { kDvd = 0, kCd800 = 1, kCd700 = 2, kCd650 = 3 };

constexpr std::int64_t kSector = 2048;
// One film file with the file system's share beside it.
constexpr std::int64_t kOneFileShare = 512 + 2;

// "fits 12 sectors", "over 5 sectors less 16 kbps", "-" for no verdict.
std::string told(const std::optional<Fit>& fit) {
    if (!fit) return "-";
    EXPECT_EQ(fit->spareBytes % kSector, 0);
    std::string text =
        (fit->fits ? "fits " : "over ") + std::to_string(fit->spareBytes / kSector) + " sectors";
    if (fit->lessKbps) text += " less " + std::to_string(*fit->lessKbps) + " kbps";
    return text;
}

}  // namespace

TEST(FitOnDisc, WholeSectorsWithTheFileSystemsShare) {
    const struct {
        const char* name;
        int medium;
        std::int64_t bytes;
        int files;
        std::optional<double> seconds;
        const char* told;
    } cases[] = {
        {"a film file that fills the 80-minute CD-R", kCd700, (360000 - kOneFileShare) * kSector, 1,
         5400, "fits 0 sectors"},
        {"a byte more", kCd700, (360000 - kOneFileShare) * kSector + 1, 1, 5400,
         "over 1 sectors less 1 kbps"},
        {"a sector less", kCd700, (360000 - kOneFileShare - 1) * kSector, 1, 5400,
         "fits 1 sectors"},
        // 8 files take 512 + 16 sectors beside them.
        {"a DVD folder that fills the 74-minute CD-R", kCd650, (333000 - 528) * kSector, 8, 75,
         "fits 0 sectors"},
        {"a DVD folder a sector over", kCd650, (333000 - 527) * kSector, 8, 75,
         "over 1 sectors less 1 kbps"},
        // An image is burnt as it is.
        {"an image that fills the DVD+R", kDvd, 2295104 * kSector, 0, 75, "fits 0 sectors"},
        {"an image a byte over", kDvd, 2295104 * kSector + 1, 0, 75, "over 1 sectors less 1 kbps"},
        // 100 MB over two hours: 100 × 8 × 1024 ÷ 7200 = 113.8.
        {"100 MB over", kCd800, 405000 * kSector + 100 * 1048576, 0, 7200,
         "over 51200 sectors less 114 kbps"},
        {"no running time", kCd800, 405000 * kSector + 1, 0, std::nullopt, "over 1 sectors"},
        {"nothing at all", kCd800, 0, 0, 60, "fits 405000 sectors"},
        {"a running time of a millionth of a second", kCd800, 405000 * kSector + 1, 0, 0.000001,
         "over 1 sectors less 16000000 kbps"},
        {"no such disc", 4, 1, 1, 60, "-"},
        {"no disc", -1, 1, 1, 60, "-"},
        {"a size below zero", kCd800, -1, 1, 60, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(told(fitOnDisc(c.medium, c.bytes, c.files, c.seconds)), c.told) << c.name;
}

// A plan that fills the calculation's capacity exactly, burnt as one film file:
// the 800 MB CD-R's 800 × 2^20 bytes are 4600 sectors (9.0 MB) more than a
// 90-minute disc holds, and the 650 MB one's leave its disc 200 sectors, less
// than the file system's share; the others keep room.
TEST(FitOnDisc, APlanThatFillsTheCalculationsCapacity) {
    const char* told90Minutes[] = {
        "fits 3451 sectors",
        "over 5114 sectors less 16 kbps",
        "fits 1086 sectors",
        "over 314 sectors less 1 kbps",
    };
    for (int medium = 0; medium < static_cast<int>(kDiscs.size()); ++medium) {
        const auto bytes = static_cast<std::int64_t>(kDiscs[std::size_t(medium)].capacityBytes);
        EXPECT_EQ(told(fitOnDisc(medium, bytes, 1, 5400)), told90Minutes[medium]) << medium;
    }
}
