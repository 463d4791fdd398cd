// Lenient number text conversions: they never fail and never throw. A text that
// does not fit the rules still yields a value, and the caller goes on with it.
// Texts are 8-bit strings; only ASCII digits, signs, '.', 'e'/'E', the
// hexadecimal prefixes and the blank (32) mean anything. Results do not depend
// on the locale.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the conversions need the 80-bit extended long double (64-bit mantissa)");

// Reads a signed 32-bit whole number: leading blanks, then either an optional
// sign and decimal digits, or (without a sign) a hexadecimal number after '$',
// 'x', 'X', '0x' or '0X'. Malformed text yields the digits read before the
// offending character, without the sign. Decimal values outside the 32-bit
// range keep their lowest 32 bits.
// errorPos receives 0 for a well-formed text, else the 1-based position of the
// first offending character (length + 1 when the text ends too early).
std::int32_t IntegerFromText(std::string_view text, int* errorPos = nullptr);

// Reads an extended-precision decimal number: leading blanks, an optional sign,
// digits with an optional '.', an optional exponent ('e' or 'E', optional
// sign, digits). Malformed text yields all mantissa digits read so far as one
// whole number: no point, no exponent, no sign. errorPos as above.
long double DecimalFromText(std::string_view text, int* errorPos = nullptr);

// Writes value in fixed-point form with the given count of decimals (clamped
// to 0..18): rounded first to 17 places of its scaled value, then half away
// from zero at the last written digit. Magnitudes from 2^120 on are written
// in the ten-character scientific form " d.dE+xxxx" / "-d.dE+xxxx".
// Infinities and NaN give "INF", "-INF" and "NAN".
std::string FixedText(long double value, int decimals);
