#include "fit.h"

#include <algorithm>
#include <cmath>

#include "discs.h"

std::optional<Fit> fitOnDisc(int mediumIndex, std::int64_t bytes, int files,
                             std::optional<double> seconds) {
    if (mediumIndex < 0 || mediumIndex >= static_cast<int>(kDiscs.size()) || bytes < 0 ||
        files < 0) {
        return std::nullopt;
    }
    const Disc& disc = kDiscs[static_cast<std::size_t>(mediumIndex)];
    // Each file is laid out in whole sectors; here they are summed, and a DVD's
    // files are whole sectors anyway.
    std::int64_t sectors = bytes / kSectorBytes + (bytes % kSectorBytes != 0 ? 1 : 0);
    if (files > 0) {
        sectors += kFileSystemShare.sectors + std::int64_t{kFileSystemShare.sectorsPerFile} * files;
    }
    Fit fit;
    fit.fits = sectors <= disc.sectors;
    fit.spareBytes = (fit.fits ? disc.sectors - sectors : sectors - disc.sectors) * kSectorBytes;
    if (!fit.fits && seconds && *seconds > 0) {
        // Far beyond any bitrate, so that any running time's figure is a number.
        constexpr long double kMostKbps = 1e15L;
        const long double kbps = static_cast<long double>(fit.spareBytes) * 8 / 1024 / *seconds;
        // A hair's width of the seconds' decimal is no reason to round up.
        fit.lessKbps = static_cast<std::int64_t>(std::ceil(std::min(kbps, kMostKbps) - 1e-6L));
    }
    return fit;
}
