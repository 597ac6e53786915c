// The finite part of hypot, shared by hypot and hypotf (the method is described in
// hypot.cpp).
#pragma once

#include <stdint.h>

#include "frame/x87.h"

namespace kx::portable {

// Static data, not locals: a local constant would be written to the stack as two
// words before each load, and the load would miss store forwarding.
inline constexpr double kHypotOnePlusSqrt2Hi = 2.4142135623730949;     // 0x4003504F333F9DE6
inline constexpr double kHypotOnePlusSqrt2Lo = 1.2537167179050217e-16;  // 0x3CA21165F626CDD5
inline constexpr double kHypotSqrt2 = 1.4142135623730951;              // 0x3FF6A09E667F3BCD
inline constexpr double kHypotTwo = 2.0;                               // 0x4000000000000000
inline constexpr double kHypotOne = 1.0;                               // 0x3FF0000000000000

// X = |x|, Y = |y| in the unit, both finite; ex, ey their biased exponents as
// doubles (0 for a subnormal double); zx, zy whether each is zero.
inline long double hypot_finite(long double X, long double Y, uint32_t ex, uint32_t ey, bool zx, bool zy) {
    namespace u = kx::x87;

    if (zx && zy) return u::fldz();
    const bool x_larger = !u::fcom(X, Y).below;  // |x| >= |y|
    // Branches, not conditional moves: the selection stays off the path of the values.
    long double A, B;
    uint32_t eA, eB;
    if (__builtin_expect(x_larger, 1)) A = X, B = Y, eA = ex, eB = ey;
    else A = Y, B = X, eA = ey, eB = ex;
    if (zx || zy) return A;
    if (int(eA - eB) > 30) return A;

    long double r = A - B;
    long double R;
    const u::Order o = u::fcom(r, B);
    if (!o.below && !o.equal) {  // r > B
        r = A / B;
        R = r + u::fsqrt(r * r + u::load(kHypotOne));
    } else {
        r = r / B;
        const long double t = (r + u::load(kHypotTwo)) * r;
        R = ((r + t / (u::fsqrt(u::load(kHypotTwo) + t) + u::load(kHypotSqrt2))) + u::load(kHypotOnePlusSqrt2Lo)) +
            u::load(kHypotOnePlusSqrt2Hi);
    }
    return A + B * (u::load(kHypotOne) / R);
}

}  // namespace kx::portable
