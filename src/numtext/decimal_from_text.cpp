#include <cstdint>

#include "numtext.h"
#include "powers_of_ten.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond this any exponent overflows or underflows; saturating keeps the sum
// with the count of decimals far from the limits of long long.
constexpr long long kExponentCap = 1'000'000'000;

struct Cursor {
    std::string_view text;
    std::size_t i = 0;

    bool AtEnd() const { return i == text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[i]; }
    bool Take(char a, char b) {
        if (AtEnd() || (text[i] != a && text[i] != b)) return false;
        ++i;
        return true;
    }
};

}  // namespace

long double DecimalFromText(std::string_view text, int* errorPos) {
    Cursor at{text};
    while (at.Take(' ', ' ')) {
    }
    const bool negative = at.Peek() == '-';
    at.Take('-', '+');

    long double mantissa = 0;
    long long decimals = 0;
    for (bool afterPoint = false;; ++at.i) {
        if (IsDigit(at.Peek())) {
            mantissa = mantissa * 10 + (at.Peek() - '0');
            decimals += afterPoint;
        } else if (at.Peek() == '.' && !afterPoint && !at.AtEnd()) {
            afterPoint = true;
        } else {
            break;
        }
    }

    long long exponent = 0;
    bool wellFormed = at.AtEnd();
    if (at.Take('e', 'E')) {
        const bool negativeExponent = at.Peek() == '-';
        at.Take('-', '+');
        wellFormed = IsDigit(at.Peek());
        for (; IsDigit(at.Peek()); ++at.i) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (at.Peek() - '0');
        }
        if (negativeExponent) exponent = -exponent;
        wellFormed = wellFormed && at.AtEnd();
    }

    if (errorPos) *errorPos = wellFormed ? 0 : static_cast<int>(at.i) + 1;
    if (!wellFormed) return mantissa;
    const long double value = numtext::ScaleByPowerOfTen(mantissa, exponent - decimals);
    return negative ? -value : value;
}
