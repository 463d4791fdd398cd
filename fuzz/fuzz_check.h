// Helpers shared by the fuzz targets. A broken property prints what was seen
// and aborts, so that libFuzzer keeps the input as a reproducer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                         \
    do {                                                                   \
        if (!(condition)) {                                                \
            std::fprintf(stderr, "\nproperty broken: %s\n  ", #condition); \
            std::fprintf(stderr, __VA_ARGS__);                             \
            std::fputc('\n', stderr);                                      \
            std::abort();                                                  \
        }                                                                  \
    } while (0)

namespace fuzz {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text in double quotes with every byte outside printable ASCII escaped;
// a long text shows its start and its end, so a log stays readable.
inline std::string quoted(std::string_view text) {
    constexpr std::size_t kHead = 60, kTail = 40;
    const auto escape = [](std::string_view part) {
        std::string out;
        for (const char ch : part) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 32 && c < 127 && c != '"' && c != '\\') {
                out += static_cast<char>(c);
            } else {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                out += escaped;
            }
        }
        return out;
    };
    if (text.size() <= kHead + kTail) return '"' + escape(text) + '"';
    return '"' + escape(text.substr(0, kHead)) + "\"...(" + std::to_string(text.size()) +
           " bytes)...\"" + escape(text.substr(text.size() - kTail)) + '"';
}

// The shapes a FixedText result may take.
enum class TextForm { kFixed, kScientific, kInfinite, kNan, kMalformed };

// Fixed: optional '-', digits without leading zeros (a lone 0 before the point
// is fine), then '.' and exactly `places` digits when places > 0.
// Scientific: ten characters, " d.dE+dddd" or "-d.dE+dddd", first digit not 0.
inline TextForm formOf(std::string_view text, int places) {
    if (text == "NAN") return TextForm::kNan;
    if (text == "INF" || text == "-INF") return TextForm::kInfinite;
    if (text.size() == 10 && (text[0] == ' ' || text[0] == '-') && isDigit(text[1]) &&
        text[1] != '0' && text[2] == '.' && isDigit(text[3]) && text.substr(4, 2) == "E+" &&
        isDigit(text[6]) && isDigit(text[7]) && isDigit(text[8]) && isDigit(text[9])) {
        return TextForm::kScientific;
    }
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return TextForm::kMalformed;
    if (places == 0) return i == text.size() ? TextForm::kFixed : TextForm::kMalformed;
    if (i == text.size() || text[i] != '.') return TextForm::kMalformed;
    const std::string_view decimals = text.substr(i + 1);
    if (decimals.size() != static_cast<std::size_t>(places)) return TextForm::kMalformed;
    for (const char c : decimals) {
        if (!isDigit(c)) return TextForm::kMalformed;
    }
    return TextForm::kFixed;
}

}  // namespace fuzz
