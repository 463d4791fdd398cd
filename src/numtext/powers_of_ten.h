// Scaling by powers of ten through a small table of stored powers, shared by
// the decimal reader and the fixed-point writer so both round alike.
#pragma once

namespace numtext {

// value × 10^power, each partial product rounded to extended; results beyond
// the extended range become infinity or zero.
long double scaleByPowerOfTen(long double value, long long power);

}  // namespace numtext
