// The discs a film can be planned for, one row each, in the order the window
// lists them: a new disc is one row here.
#pragma once

#include <array>
#include <cstdint>

struct Disc {
    // Every field is given, and holds something: a row that leaves one out, or
    // gives an empty disc, does not compile (an empty capacity would pass for no
    // disc, and the calculation would silently keep the last one).
    consteval Disc(const char* name, long double capacityBytes, std::int32_t sectors)
        : name(name), capacityBytes(capacityBytes), sectors(sectors) {
        if (!(capacityBytes > 0 && sectors > 0)) throw "a disc that holds nothing";
    }

    const char* name;           // the list's text, ASCII
    long double capacityBytes;  // what the calculation fills, exact in 80 bits
    // What a blank disc really holds: recordable sectors of 2048 bytes, before
    // any file system takes its share.
    std::int32_t sectors;
};

inline constexpr std::int32_t kSectorBytes = 2048;

// What the file system of a burnt disc (ISO 9660 with Joliet and UDF, as burning
// programs write it) takes beside the files it holds, in sectors. Measured with
// genisoimage (file_system_share_test measures it again): 424 for one film file
// of 1 MB to 4.5 GB, 439 to 458 for a DVD folder of 8 files, 474 for 39, 612
// for 163; each file adds about 1.2. Allowed with room for other burning
// programs' layouts: 512 and 2 a file. An image holds its own file system and
// is burnt as it is.
struct FileSystemShare {
    std::int32_t sectors;
    std::int32_t sectorsPerFile;
};
inline constexpr FileSystemShare kFileSystemShare{512, 2};

inline constexpr std::array kDiscs = {
    // 4.37 × 2^30 without the fraction; a DVD+R, the smaller of DVD±R (a DVD-R
    // holds 2,298,496 sectors).
    Disc{"DVD-R 4,37 GB", 4692251770.0L, 2295104},
    // 800 × 2^20, more than the 90-minute CD-R it stands for holds.
    Disc{"CD-R 800 MB", 838860800.0L, 405000},
    Disc{"CD-R 700 MB", 734003200.0L, 360000},  // 80 minutes
    Disc{"CD-R 650 MB", 681574400.0L, 333000},  // 74 minutes
};
