// What the DVD reader tells the window about a DVD's main title, as a few lines
// of plain text on its standard output:
//
//   mirandel-dvd 1
//   titles 2
//   title 2
//   seconds 75.000
//   files 8 23969792
//   audio ac3 448
//   audio lpcm 1536
//   audio ac3 unread
//   end
//
// The size, where the reader could learn it: "files COUNT BYTES" for the title
// sets' files of a folder or a disc, or "image BYTES" for an image.
//
// The reader may have been taken over by a crafted disc, so the window reads
// the answer as it would read any outside input: anything but exactly this form
// is no answer at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DvdAudioTrack {
    std::string coding;       // a name of kDvdAudioCodings ("ac3"), or "other" (never read)
    std::optional<int> kbps;  // empty: could not be read (scrambled, or no frame found)
};

// What the DVD takes up: its title sets' files, or the image it is.
struct DvdSize {
    int files = 0;  // 0: an image
    std::int64_t bytes = 0;
};

struct DvdTitle {
    int titles = 0;       // on the disc
    int title = 0;        // the one chosen, 1-based
    std::string seconds;  // its running time, "75.000"
    std::optional<DvdSize> size;
    std::vector<DvdAudioTrack> audio;
};

// A DVD's title set holds at most 8 audio streams.
constexpr std::size_t kMostDvdAudioTracks = 8;

std::string dvdAnswer(const DvdTitle& title);

// The title an answer tells of; nothing for anything that is not exactly one
// whole answer.
std::optional<DvdTitle> readDvdAnswer(std::string_view answer);
