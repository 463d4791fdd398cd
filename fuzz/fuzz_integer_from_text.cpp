// IntegerFromText on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "numtext.h"

namespace {

using fuzz::quoted;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A plain reading of "blanks, optional sign, decimal digits" or "blanks, hex
// prefix, hex digits", written apart from the code under test. Values
// saturate far beyond 32 bits so that "too large" stays visible.
struct Reference {
    bool plain = false;  // the text has one of the two shapes
    bool hex = false;
    bool negative = false;
    std::uint64_t value = 0;
};

Reference readPlain(std::string_view text) {
    Reference r;
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return r;
    if (text[i] == '-' || text[i] == '+') {
        r.negative = text[i] == '-';
        ++i;
    } else if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        r.hex = true;
        ++i;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        r.hex = true;
        i += 2;
    }
    if (i == text.size()) return r;
    const std::uint64_t base = r.hex ? 16 : 10;
    for (; i < text.size(); ++i) {
        const int digit = r.hex ? hexValue(text[i]) : (fuzz::isDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return r;
        if (r.value < (std::uint64_t{1} << 40)) r.value = r.value * base + std::uint64_t(digit);
    }
    r.plain = true;
    return r;
}

// The lowest 32 bits of a whole number, read as a signed one.
std::int32_t low32(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int errorPos = -1;
    const std::int32_t value = IntegerFromText(text, &errorPos);

    FUZZ_CHECK(errorPos == 0 || (errorPos >= 1 && static_cast<std::size_t>(errorPos) <= size + 1),
               "%s: errorPos %d", quoted(text).c_str(), errorPos);
    FUZZ_CHECK(IntegerFromText(text) == value, "%s: result depends on asking for errorPos",
               quoted(text).c_str());

    // Leading blanks are skipped: one more moves the error by one place.
    int blankErrorPos = -1;
    const std::int32_t blankValue = IntegerFromText(" " + text, &blankErrorPos);
    FUZZ_CHECK(blankValue == value && blankErrorPos == (errorPos == 0 ? 0 : errorPos + 1),
               "%s: %d at %d, with a blank in front %d at %d", quoted(text).c_str(), value,
               errorPos, blankValue, blankErrorPos);

    // Malformed text yields what its accepted part yields, without the sign;
    // nothing after the offending character may matter.
    if (errorPos > 0) {
        const std::string accepted = text.substr(0, static_cast<std::size_t>(errorPos) - 1);
        int acceptedErrorPos = -1;
        const std::int32_t acceptedValue = IntegerFromText(accepted, &acceptedErrorPos);
        const std::size_t first = accepted.find_first_not_of(' ');
        const bool signedMinus = first != std::string::npos && accepted[first] == '-';
        const std::int32_t expected =
            acceptedErrorPos == 0 && signedMinus
                ? low32(0 - static_cast<std::uint64_t>(static_cast<std::uint32_t>(acceptedValue)))
                : acceptedValue;
        FUZZ_CHECK(acceptedErrorPos == 0 || acceptedErrorPos == errorPos,
                   "%s: error at %d, but its first %d characters fail at %d", quoted(text).c_str(),
                   errorPos, errorPos - 1, acceptedErrorPos);
        FUZZ_CHECK(value == expected, "%s: %d, but its accepted part %s gives %d",
                   quoted(text).c_str(), value, quoted(accepted).c_str(), acceptedValue);
    }

    // Plain texts against the reference: every 32-bit pattern reads back, decimal
    // values up to 2147483649 wrap, anything larger is refused.
    const Reference ref = readPlain(text);
    if (ref.plain) {
        const std::uint64_t largest = ref.hex ? 0xFFFFFFFFu : 2147483649u;
        if (ref.value <= largest) {
            const std::int32_t expected = low32(ref.negative ? 0 - ref.value : ref.value);
            FUZZ_CHECK(errorPos == 0 && value == expected, "%s: %d at %d, expected %d",
                       quoted(text).c_str(), value, errorPos, expected);
        } else {
            FUZZ_CHECK(errorPos > 0, "%s: out of range yet well-formed, gave %d",
                       quoted(text).c_str(), value);
        }
    }
    return 0;
}
