#include <cmath>
#include <cstdint>
#include <limits>

#include "numtext.h"
#include "powers_of_ten.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond this any exponent overflows or underflows; saturating keeps the sum
// with the count of decimals far from the limits of long long.
constexpr long long kExponentCap = 1'000'000'000;

struct Cursor {
    std::string_view text;
    std::size_t i = 0;

    bool atEnd() const { return i == text.size(); }
    char peek() const { return atEnd() ? '\0' : text[i]; }
    bool take(char a, char b) {
        if (atEnd() || (text[i] != a && text[i] != b)) return false;
        ++i;
        return true;
    }
};

}  // namespace

long double DecimalFromText(std::string_view text, int* errorPos) {
    Cursor at{text};
    while (at.take(' ', ' ')) {
    }
    const bool negative = at.peek() == '-';
    at.take('-', '+');

    long double mantissa = 0;
    long long decimals = 0;
    // Digits that would take the mantissa past the extended range only move
    // the point; without that a long text would read as infinity.
    long long droppedWhole = 0;
    bool dropped = false;
    for (bool afterPoint = false;; ++at.i) {
        if (isDigit(at.peek())) {
            const long double next = mantissa * 10 + (at.peek() - '0');
            if (std::isinf(next)) {
                dropped = true;
                droppedWhole += !afterPoint;
            } else {
                mantissa = next;
                decimals += afterPoint;
            }
        } else if (at.peek() == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }

    long long exponent = 0;
    bool wellFormed = at.atEnd();
    if (at.take('e', 'E')) {
        const bool negativeExponent = at.peek() == '-';
        at.take('-', '+');
        wellFormed = isDigit(at.peek());
        for (; isDigit(at.peek()); ++at.i) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (at.peek() - '0');
        }
        if (negativeExponent) exponent = -exponent;
        wellFormed = wellFormed && at.atEnd();
    }

    if (errorPos) *errorPos = wellFormed ? 0 : static_cast<int>(at.i) + 1;
    // Malformed: all digits as one whole number, which is too large when any was dropped.
    if (!wellFormed) return dropped ? std::numeric_limits<long double>::infinity() : mantissa;
    const long double value =
        numtext::scaleByPowerOfTen(mantissa, exponent - decimals + droppedWhole);
    return negative ? -value : value;
}
