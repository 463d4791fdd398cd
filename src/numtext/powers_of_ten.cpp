#include "powers_of_ten.h"

#include <cmath>

namespace numtext {
namespace {

// 10^0 .. 10^31; exact up to 10^27, the rest rounded to nearest by the compiler.
constexpr long double kUnits[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                    1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                    1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                                    1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};

// 10^(32·i) for i = 1 .. 15.
constexpr long double kThirtyTwos[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                         1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e352L,
                                         1e384L, 1e416L, 1e448L, 1e480L};

// 10^(512·i) for i = 1 .. 9.
constexpr long double kFiveTwelves[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                          1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

// The table reaches powers below this; larger ones go in steps of the largest entry.
constexpr long long kTableEnd = 5120;
constexpr long long kLargestStepPower = 4608;

}  // namespace

long double scaleByPowerOfTen(long double value, long long power) {
    // A few steps take any finite value out of range, so these loops are short.
    for (; power >= kTableEnd && std::isfinite(value) && value != 0; power -= kLargestStepPower) {
        value *= kFiveTwelves[9];
    }
    for (; power <= -kTableEnd && std::isfinite(value) && value != 0; power += kLargestStepPower) {
        value /= kFiveTwelves[9];
    }
    if (power == 0 || value == 0 || !std::isfinite(value)) return value;

    const bool down = power < 0;
    unsigned n = static_cast<unsigned>(down ? -power : power);
    const long double steps[3] = {kUnits[n & 31], kThirtyTwos[(n >> 5) & 15], kFiveTwelves[n >> 9]};
    for (const long double step : steps) {
        if (step == 1.0L) continue;
        value = down ? value / step : value * step;
    }
    return value;
}

}  // namespace numtext
