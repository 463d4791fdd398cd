#include "dvd_codings.h"

namespace {

// Each coding has its own name, codes and stream ids, and eight streams that
// stay within its kind of stream. Whether it has a way to its rate is the
// tests' to ask: where the sanitizers keep their null checks, GCC takes no
// function's address compared with null for a constant.
constexpr bool codingsApart() {
    for (std::size_t i = 0; i < kDvdAudioCodings.size(); ++i) {
        const DvdAudioCoding& a = kDvdAudioCodings[i];
        const bool ownStream = a.firstStream >= 0x100;
        if (a.name.empty() || a.name == kOtherDvdAudio || a.ifoFormats == 0 ||
            a.firstStream < (ownStream ? 0x1C0 : 0x80) ||
            a.firstStream + 7 > (ownStream ? 0x1C7 : 0xFF)) {
            return false;
        }
        for (std::size_t j = i + 1; j < kDvdAudioCodings.size(); ++j) {
            const DvdAudioCoding& b = kDvdAudioCodings[j];
            if (a.name == b.name || (a.ifoFormats & b.ifoFormats) != 0 ||
                (a.firstStream < b.firstStream + 8 && b.firstStream < a.firstStream + 8)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(codingsApart(), "two DVD audio codings share a name, a code or a stream");

template <typename Matches>
const DvdAudioCoding* find(Matches matches) {
    for (const DvdAudioCoding& coding : kDvdAudioCodings) {
        if (matches(coding)) return &coding;
    }
    return nullptr;
}

}  // namespace

const DvdAudioCoding* dvdAudioCodingDeclaredBy(int ifoFormat) {
    if (ifoFormat < 0 || ifoFormat >= 32) return nullptr;
    return find([ifoFormat](const DvdAudioCoding& coding) {
        return (coding.ifoFormats >> ifoFormat & 1U) != 0;
    });
}

const DvdAudioCoding* dvdAudioCodingOfStream(int id) {
    return find([id](const DvdAudioCoding& coding) {
        return id >= coding.firstStream && id < coding.firstStream + 8;
    });
}

const DvdAudioCoding* dvdAudioCodingNamed(std::string_view name) {
    return find([name](const DvdAudioCoding& coding) { return coding.name == name; });
}
