#include <cstdint>

#include "numtext.h"

namespace {

// Largest values that may still take one more digit without leaving 32 bits.
constexpr std::uint32_t kMaxBeforeDecimalStep = 214748364;
constexpr std::uint32_t kMaxBeforeHexStep = 268435455;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int decimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Length of a hexadecimal prefix at text[i], or 0 when none starts there.
std::size_t hexPrefixLength(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') return 1;
    if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return 2;
    return 0;
}

}  // namespace

std::int32_t IntegerFromText(std::string_view text, int* errorPos) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    bool negative = false;
    bool hex = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    } else if (i < text.size()) {
        const std::size_t prefix = hexPrefixLength(text, i);
        hex = prefix != 0;
        i += prefix;
    }

    const std::uint32_t base = hex ? 16 : 10;
    const std::uint32_t limit = hex ? kMaxBeforeHexStep : kMaxBeforeDecimalStep;
    std::uint32_t value = 0;
    std::size_t bad = i == text.size() ? i : std::string_view::npos;  // needs a digit
    for (std::size_t d = i; d < text.size(); ++d) {
        const int digit = hex ? hexDigit(text[d]) : decimalDigit(text[d]);
        if (digit < 0 || value > limit) {
            bad = d;
            break;
        }
        value = value * base + static_cast<std::uint32_t>(digit);
    }

    if (errorPos) *errorPos = bad == std::string_view::npos ? 0 : static_cast<int>(bad) + 1;
    if (bad == std::string_view::npos && negative) value = 0u - value;
    // Two's complement: the lowest 32 bits read as a signed number.
    return static_cast<std::int32_t>(value);
}
