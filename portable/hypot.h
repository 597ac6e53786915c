// The finite part of hypot, shared by hypot and hypotf (the method is described in
// hypot.cpp).
#pragma once

#include <stdint.h>

#include "frame/x87.h"

namespace kx::portable {

// Static data, not locals: a local constant would be written to the stack as two
// words before each load, and the load would miss store forwarding.
static constexpr double kHypotOnePlusSqrt2Hi = 2.4142135623730949;     // 0x4003504F333F9DE6
static constexpr double kHypotOnePlusSqrt2Lo = 1.2537167179050217e-16;  // 0x3CA21165F626CDD5
static constexpr double kHypotSqrt2 = 1.4142135623730951;              // 0x3FF6A09E667F3BCD
static constexpr double kHypotTwo = 2.0;                               // 0x4000000000000000
static constexpr double kHypotOne = 1.0;                               // 0x3FF0000000000000

// A >= B > 0 in the unit, their exponents 30 apart at most: the sum A + B / R.
[[gnu::always_inline]] inline kx::ext hypot_ratio(kx::ext A, kx::ext B) {
    namespace u = kx::x87;

    kx::ext r = A - B;
    kx::ext R;
    if (u::fcom(B, r).below) {  // r > B (no NaN here: one flag test)
        r = A / B;
        R = r + u::fsqrt(r * r + u::load(kHypotOne));
    } else {
        r = r / B;
        const kx::ext t = (r + u::load(kHypotTwo)) * r;
        R = ((r + t / (u::fsqrt(u::load(kHypotTwo) + t) + u::load(kHypotSqrt2))) + u::load(kHypotOnePlusSqrt2Lo)) +
            u::load(kHypotOnePlusSqrt2Hi);
    }
    return A + B * (u::load(kHypotOne) / R);
}

// Both normal and their biased exponents 30 apart at most (nonzero, the ratio
// needed): the order of the magnitudes and the ratio's sum.
[[gnu::always_inline]] inline kx::ext hypot_normal(kx::ext X, kx::ext Y) {
    namespace u = kx::x87;
    // A branch, not a conditional move: the selection stays off the path of the values.
    if (__builtin_expect(!u::fcom(X, Y).below, 1)) return hypot_ratio(X, Y);
    return hypot_ratio(Y, X);
}

// Whether two biased exponents (top: the all-ones field) are 30 apart at most, the
// first at least 31 above zero and 31 below top: then both are of normal numbers.
// Two tests; the few near pairs outside that band take the general way.
constexpr bool hypot_near(uint32_t ex, uint32_t ey, uint32_t top) {
    return ex - 31 <= top - 62 && ex - ey + 30 <= 60;
}

// X = |x|, Y = |y| in the unit, both finite; ex, ey their biased exponents as
// doubles (0 for a subnormal double); zx, zy whether each is zero.
inline kx::ext hypot_finite(kx::ext X, kx::ext Y, uint32_t ex, uint32_t ey, bool zx, bool zy) {
    namespace u = kx::x87;

    if (zx && zy) return u::fldz();
    const bool x_larger = !u::fcom(X, Y).below;  // |x| >= |y|
    // Branches, not conditional moves: the selection stays off the path of the values.
    kx::ext A, B;
    uint32_t eA, eB;
    if (__builtin_expect(x_larger, 1)) A = X, B = Y, eA = ex, eB = ey;
    else A = Y, B = X, eA = ey, eB = ex;
    if (zx || zy) return A;
    if (int(eA - eB) > 30) return A;
    return hypot_ratio(A, B);
}

}  // namespace kx::portable
