// Calls of jn and yn whose recurrence overflows under a rounding that saturates
// (toward zero, and down or up for one sign), or whose overflowed scale gives a zero
// of the wrong sign: the expected outcome of each, shared by the case table
// (tests/cases/bessel.cpp) and the check of the same calls against MPFR
// (tests/mpfr/bessel_overflow.cpp).
#pragma once

#include <stdint.h>

#include "table.h"

namespace kx::test {

struct OverflowCall {
    const char *fn;
    int32_t n;
    double x;
    uint16_t cw;
    Ext result;      // delivered in ST(0)
    uint16_t flags;  // raised by the call
    // The stored result is MPFR's value rounded under cw (else it is the limit 0 of
    // an overflowed scale where the true value is a subnormal: the same zero that
    // round-to-nearest gives)
    bool rounded_truth;
    const char *old;  // what the recurrence gave when it went on past the overflow
};

// The largest finite magnitudes under 64-, 53- and 24-bit precision, negative.
constexpr Ext kMinusTop64{0xFFFE, 0xFFFFFFFFFFFFFFFF}, kMinusTop53{0xFFFE, 0xFFFFFFFFFFFFF800},
    kMinusTop24{0xFFFE, 0xFFFFFF0000000000};
// +0, and the smallest extended subnormals: stored, 0 or the smallest subnormal as
// the rounding takes them.
constexpr Ext kZero{0x0000, 0}, kTinyPlus{0x0000, 1}, kTinyMinus{0x8000, 1};
constexpr double kMinSub = 4.9406564584124654e-324;  // 2^-1074

const OverflowCall kOverflowCalls[] = {
    // jn below the order: the scale saturates, the result is the zero (true: tiny, > 0)
    {"jn", 50, 1.2450454275199413e-321, RZ64, kZero, OE | UE | PE, true, "+inf"},
    {"jn", 2000, 0.5, RZ64, kZero, OE | PE, true, "+inf"},
    {"jn", 100, kMinSub, RZ64, kZero, OE | UE | PE, true, "a NaN"},
    {"jn", 1048576, 1.0, RZ64, kZero, OE | PE, true, "-2.03e-315"},
    {"jn", 2147483647, 241.5, RZ64, kZero, OE | PE, true, "-5.99e-318, after 2^31 steps (11.7 s)"},
    // saturated where b is rounded to double, after 15 of 19 steps
    {"jn", 20, 1e-20, RZ64, kZero, OE | PE, true, "1.39e-330"},
    // true -2^-1074 rounded down: the negative tiny value
    {"jn", 13, -kMinSub, RD64, kTinyMinus, OE | UE | PE, true, "+0"},
    {"jn", 21, -1e-20, RD64, kTinyMinus, OE | PE, true, "-0"},
    // true 6.8e-319: the scale passes the double range where it is rounded, and the
    // limit is the zero that nearest gives too
    {"jn", 200, 3.843336205293701, RD64, kZero, OE | PE, false, "-2.15e-311"},
    // an infinite scale: the zero takes the true sign, not the running values'
    {"jn", 1048576, 241.5, RN64, kZero, OE | PE, true, "-0"},
    {"jn", 1048576, 241.5, RU64, kTinyPlus, OE | PE, true, "-0"},
    // yn: the saturated value, at the caller's precision (true: far below -DBL_MAX)
    {"yn", 1000, 2.0014780467949172e-13, RU64, kMinusTop64, OE | PE, true, "+inf"},
    {"yn", 3000, 27.747846175143909, RZ64, kMinusTop64, OE | PE, true, "+1.19e4932"},
    {"yn", 3000, 27.747846175143909, RZ53, kMinusTop53, OE | PE, true, "+1.19e4932"},
    {"yn", 3000, 27.747846175143909, RZ24, kMinusTop24, OE | PE, true, "+1.19e4932"},
};

}  // namespace kx::test
