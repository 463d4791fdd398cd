// The bitrate calculator without any window: its state is fed from the input
// fields' texts, and a calculation turns it into the three result texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CalculatorState {
    std::int32_t FilmLength = 0;  // minutes
    long double ExtraSize = 0;    // MB of extra material
    std::int32_t AudioRate1 = 0;  // kbps of audio group 1: count × bitrate
    std::int32_t AudioRate2 = 0;  // kbps of audio group 2
    long double MediumSize = 0;   // bytes of the disc chosen at the last calculation
};

// The input updates, each run when its field's text changes.
void updateFilmLength(CalculatorState& state, std::string_view lengthText);
void updateExtraSize(CalculatorState& state, std::string_view extrasText);
void updateAudioRate1(CalculatorState& state, std::string_view countText,
                      std::string_view bitrateText);
void updateAudioRate2(CalculatorState& state, std::string_view countText,
                      std::string_view bitrateText);

struct CalculationResult {
    std::string audioSpace;  // for lb_Speicher
    std::string filmSpace;   // for lb_Film
    std::string bitrate;     // for lb_Bitrate, unless the window refuses an over-full disc
    bool fits = false;       // false: the disc is over-full, shown in red
};

// The calculation's capacity of the disc at that index of kDiscs (discs.h), in
// bytes; 0 for no such disc.
long double mediumCapacity(int mediumIndex);

// Runs the calculation for the disc at mediumIndex; nothing when there is no
// running time to spread the video over.
std::optional<CalculationResult> calculate(CalculatorState& state, int mediumIndex);
