// The magnitude of a complex value given by its two parts in memory, shared by
// cabs, f_cdabs, cabsf and f_cabs (see cabs.cpp for the method).
//
// The parts are read where they lie: a copy of a part moved as two words and then
// loaded whole would miss store forwarding.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::portable {

// The parts stay bit patterns until they are classified: a signalling NaN in a part
// that is not examined must not meet the unit.  Once both are finite they are loaded
// as they are, and the magnitudes formed with fabs.
inline long double cabs_parts(const double &re, const double &im) {
    namespace u = kx::x87;
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
    // m: a magnitude's bit pattern.
    auto unbiased_exponent = [](uint64_t m) { return int32_t(m >> 52) - 1023; };

    const uint64_t a = kx::bits(re) & kMagnitude, b = kx::bits(im) & kMagnitude;
    if ((a & kExponent) == kExponent) return u::fabs(u::load(re));
    if ((b & kExponent) == kExponent) return u::fabs(u::load(im));

    const long double X = u::fabs(u::load(re)), Y = u::fabs(u::load(im));
    const u::Order o = u::fcom(Y, X);
    const bool b_larger = !o.below && !o.equal;  // b > a
    const uint64_t big = b_larger ? b : a, small = b_larger ? a : b;
    const long double A = b_larger ? Y : X, B = b_larger ? X : Y;
    if (big == 0) return u::fldz();
    if (small == 0) return A;
    const int32_t e = unbiased_exponent(big);
    if (e - unbiased_exponent(small) > 30) return A;

    const int32_t down = -e;
    const long double As = u::fscale(A, u::load(down));
    const long double Bs = u::fscale(B, u::load(down));
    const long double q = u::round_double(u::fsqrt(As * As + Bs * Bs));
    return u::round_double(u::fscale(q, u::load(e)));
}

}  // namespace kx::portable
