// Splitting a double into its integral part and its fraction on the bit pattern,
// shared by floor and modf.
//
// With e the unbiased exponent, the units bit of a finite double lies 52 - e bits
// above the bottom of its 64-bit pattern: for 0 <= e <= 52, clearing the bits
// below it leaves the integral part, exactly and without touching the unit (for
// e <= 20 that is the whole low word and the lowest 20 - e bits of the high word).
// e < 0 has no integral part; e > 52 (infinities and NaNs included) no fraction.
#pragma once

#include <stdint.h>

namespace kx::portable {

constexpr uint64_t kSignBit = 0x8000000000000000ull;

// Unbiased exponent from the exponent field; -1023 for zeros and subnormals.
inline int unbiased_exponent(uint64_t u) { return int((u >> 52) & 0x7FF) - 1023; }

// u with the fraction bits cleared; requires 0 <= e <= 52.
inline uint64_t clear_fraction(uint64_t u, int e) { return u & ~((uint64_t(1) << (52 - e)) - 1); }

}  // namespace kx::portable
