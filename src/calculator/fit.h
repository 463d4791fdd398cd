// Whether what was read (a film file, a DVD's files or its image) fits on a disc
// as the disc really is: its recordable sectors less the file system's share
// (discs.h), in whole sectors. No Qt and no words.
#pragma once

#include <cstdint>
#include <optional>

struct Fit {
    bool fits = false;
    // Whole sectors, in bytes: what stays free when it fits, else what is too much.
    std::int64_t spareBytes = 0;
    // When it is too big, the video bitrate to take off over the running time so
    // that it fits, in kbps of 1024 bit/s as the calculation's, rounded up;
    // nothing without a running time.
    std::optional<std::int64_t> lessKbps;
};

// `bytes` on the disc at that index of kDiscs, as `files` files under a file
// system of the disc's own, or with `files` 0 as an image, which holds its own
// and is burnt as it is; `seconds` is the running time. Nothing for no such disc.
std::optional<Fit> fitOnDisc(int mediumIndex, std::int64_t bytes, int files,
                             std::optional<double> seconds);
