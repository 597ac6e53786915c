// asin, acos and their float forms: the unit's partial arctangent of x against
// sqrt((1 + x)(1 - x)).
//
// Classification on the exponent field E of the argument (float values in brackets):
//   E <  0x3FF00000 [0x3F800000]   |x| < 1, zeros and subnormals included: computed
//   x == +1 / -1                   the end-point table of the function, indexed by the sign
//   otherwise                      |x| > 1, +-inf, every NaN (quiet ones too):
//                                    errno = EDOM, then signal_nan (invalid)
//
// Computation, in the unit's registers, each step rounded under the caller's
// control word:  a = 1 + x,  b = 1 - x,  p = a * b,  s = sqrt(p), then
//   acos = atan2(s, x)   (a negative x lands in (pi/2, pi))
//   asin = atan2(x, s)
// Forming 1 - x^2 as (1 + x)(1 - x) keeps the cancellation near |x| = 1 exact.
//
// The end points are doubles loaded into extended: the double pi and pi/2, not the
// unit's extended ones.  The float forms have tables of their own with the same
// values, so asinf(-1.0f) and asin(-1.0) deliver the same bits.
// Measured worst error: 0.5002 ulp at asin(-0.51810670430893102), 64-bit precision; 1.595 ulp at asin(2.2979539744907181e-07), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kAcosEnds[2] = {0.0, 3.1415926535897931};                   // 0x0000000000000000, 0x400921FB54442D18
const double kAsinEnds[2] = {1.5707963267948966, -1.5707963267948966};  // 0x3FF921FB54442D18, 0xBFF921FB54442D18
const double kAcosfEnds[2] = {0.0, 3.1415926535897931};
const double kAsinfEnds[2] = {1.5707963267948966, -1.5707963267948966};

// sqrt((1 + x)(1 - x)) for |x| < 1.
inline long double cofactor(long double x) {
    long double a = u::fld1() + x;
    long double b = u::fld1() - x;
    return u::fsqrt(a * b);
}

// |x| >= 1, infinities and NaNs, out of line: the calls made here want the GOT
// pointer and registers of their own, which the common path then does without.
template <const double (&ends)[2]>
[[gnu::noinline, gnu::cold]] long double end_or_domain(const double &x) {
    const uint32_t hx = kx::hi(x);
    if ((hx & 0x7FFFFFFF) == 0x3FF00000 && kx::lo(x) == 0) return ends[hx >> 31];
    kx::set_errno(kx::kEdom);
    return signal_nan();
}

template <const double (&ends)[2]>
[[gnu::noinline, gnu::cold]] long double end_or_domain(const float &x) {
    const uint32_t hx = kx::bits(x);
    if ((hx & 0x7FFFFFFF) == 0x3F800000) return ends[hx >> 31];
    kx::set_errno(kx::kEdom);
    return signal_nan();
}

}  // namespace

extern "C" long double acos(kx::arg_double x) {
    if ((kx::hi(x) & 0x7FF00000) < 0x3FF00000) {
        long double v = u::load(x);
        return u::fpatan(cofactor(v), v);
    }
    return end_or_domain<kAcosEnds>(x);
}

extern "C" long double asin(kx::arg_double x) {
    if ((kx::hi(x) & 0x7FF00000) < 0x3FF00000) {
        long double v = u::load(x);
        return u::fpatan(v, cofactor(v));
    }
    return end_or_domain<kAsinEnds>(x);
}

extern "C" long double acosf(float x) {
    if ((kx::bits(x) & 0x7F800000) < 0x3F800000) {
        long double v = u::load(x);
        return u::fpatan(cofactor(v), v);
    }
    return end_or_domain<kAcosfEnds>(x);
}

extern "C" long double asinf(float x) {
    if ((kx::bits(x) & 0x7F800000) < 0x3F800000) {
        long double v = u::load(x);
        return u::fpatan(v, cofactor(v));
    }
    return end_or_domain<kAsinfEnds>(x);
}
