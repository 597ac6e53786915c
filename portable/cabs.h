// The magnitude of a complex value given by its two parts in memory, shared by
// cabs, f_cdabs, cabsf and f_cabs (see cabs.cpp for the method).
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::portable {

// The parts stay bit patterns until they are classified: a signalling NaN in a part
// that is not examined must not meet the unit.  Once both are finite they are loaded
// as they are, and the magnitudes formed with fabs.
// Internal linkage: called without the PLT, so the common path sets up no GOT register.
// By reference: a part copied as two words and loaded whole would miss store forwarding.
[[gnu::noinline]] static inline kx::ext cabs_parts(const double &re, const double &im) {
    namespace u = kx::x87;
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
    // m: a magnitude's bit pattern.
    auto unbiased_exponent = [](uint64_t m) { return int32_t(m >> 52) - 1023; };

    const uint64_t a = kx::bits(re) & kMagnitude, b = kx::bits(im) & kMagnitude;
    if ((a & kExponent) == kExponent) return u::fabs(u::load(re));
    if ((b & kExponent) == kExponent) return u::fabs(u::load(im));

    const kx::ext X = u::fabs(u::load(re)), Y = u::fabs(u::load(im));
    const bool b_larger = u::greater_ordered(Y, X);  // b > a
    const uint64_t big = b_larger ? b : a, small = b_larger ? a : b;
    const kx::ext A = b_larger ? Y : X, B = b_larger ? X : Y;
    if (big == 0) return u::fldz();
    if (small == 0) return A;
    const int32_t e = unbiased_exponent(big);
    if (e - unbiased_exponent(small) > 30) return A;

    const int32_t down = -e;
    const kx::ext As = u::fscale(A, u::load(down));
    const kx::ext Bs = u::fscale(B, u::load(down));
    const kx::ext q = u::round_double(u::fsqrt(As * As + Bs * Bs));
    return u::round_double(u::fscale(q, u::load(e)));
}

// The common case: both parts normal, their exponents 30 apart at most, and the
// larger one at least 31 away from either end of the exponent range.  There the
// scaling by 2^-eA and back changes no rounding: every step before the last store
// rounds to the precision control with the extended exponent range, which holds the
// unscaled squares as well, and rounding commutes with an exact scaling by a power
// of two; the root, of a normal double's magnitude, rounds to double as q 2^eA
// would.  So the result is the root of the unscaled sum rounded to double, bit for
// bit and flag for flag.  The parts need no magnitudes (the squares are the same),
// and their sum does not depend on which part is larger.  T: double or float.
template <typename T>
[[gnu::always_inline]] inline kx::ext cabs_unscaled(const T &re, const T &im) {
    namespace u = kx::x87;
    const kx::ext X = u::load(re), Y = u::load(im);
    return u::round_double(u::fsqrt(X * X + Y * Y));
}

// Whether the common case holds for biased exponents ex, ey of a format whose
// all-ones exponent field is top.
constexpr bool cabs_near(uint32_t ex, uint32_t ey, uint32_t top) {
    return ex - 31 <= top - 62 && ex - ey + 30 <= 60;
}

inline kx::ext cabs_value(const double &re, const double &im) {
    const uint32_t ex = (kx::hi(re) >> 20) & 0x7FF, ey = (kx::hi(im) >> 20) & 0x7FF;
    if (__builtin_expect(cabs_near(ex, ey, 0x7FF), 1)) return cabs_unscaled(re, im);
    return cabs_parts(re, im);
}

}  // namespace kx::portable
