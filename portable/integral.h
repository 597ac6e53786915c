// Integral parts: a double split into its integral part and its fraction on the
// bit pattern (floor, modf), and the unit's rounding toward minus infinity (floorf,
// ceilf, lgamma's reflection).
//
// With e the unbiased exponent, the units bit of a finite double lies 52 - e bits
// above the bottom of its 64-bit pattern: for 0 <= e <= 52, clearing the bits
// below it leaves the integral part, exactly and without touching the unit (for
// e <= 20 that is the whole low word and the lowest 20 - e bits of the high word).
// e < 0 has no integral part; e > 52 (infinities and NaNs included) no fraction.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::portable {

constexpr uint64_t kSignBit = 0x8000000000000000ull;
constexpr uint64_t kFractionField = 0x000FFFFFFFFFFFFFull;  // the 52 stored fraction bits

// High words (sign, exponent field, top 20 fraction bits): the classifications
// compare high words with these, named by the value they stand for.
constexpr uint32_t kExponentWord = kx::Format<double>::kExpMask;  // the exponent field, 0x7FF00000
constexpr uint32_t kHighOne = kx::hi_of(1.0);                      // 0x3FF00000
constexpr uint32_t kHighTwo52 = kx::hi_of(0x1p52);                 // 0x43300000

// From this unbiased exponent on, a double has no fraction bits: it is an integer.
constexpr int kFractionBits = 52;

// Unbiased exponent from the exponent field; -1023 for zeros and subnormals.
inline int unbiased_exponent(uint64_t u) { return int((u >> 52) & 0x7FF) - 1023; }

// u with the fraction bits cleared; requires 0 <= e <= 52.
inline uint64_t clear_fraction(uint64_t u, int e) { return u & ~((uint64_t(1) << (52 - e)) - 1); }

// v rounded to an integer toward minus infinity: frndint under round-down for that
// one instruction.  Only the rounding field of the caller's control word changes
// (precision and exception masks stay), and the saved word is loaded back at once.
// The operand is pinned before the switch and the result after the restore, so no
// other arithmetic runs under the temporary mode.  Inexact when v is not integral;
// a quiet NaN passes.
inline kx::ext round_down(kx::ext v) {
    const uint16_t caller = x87::fnstcw();
    x87::hide(v);
    x87::fldcw(uint16_t((caller & ~x87::kRoundMask) | x87::kRoundDown));
    kx::ext r = x87::frndint(v);
    x87::fldcw(caller);
    x87::hide(r);
    return r;
}

}  // namespace kx::portable
