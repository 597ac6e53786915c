// asin, acos and their float forms: the unit's partial arctangent of x against
// sqrt((1 + x)(1 - x)).
//
// Classification on the exponent field E of the argument, E(1) being the field of 1:
//   E <  E(1)                      |x| < 1, zeros and subnormals included: computed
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
inline kx::ext cofactor(kx::ext x) {
    kx::ext a = u::fld1() + x;
    kx::ext b = u::fld1() - x;
    return u::fsqrt(a * b);
}

// |x| >= 1, infinities and NaNs, out of line: the calls made here want the GOT
// pointer and registers of their own, which the common path then does without.
template <const double (&ends)[2], typename T>
[[gnu::noinline, gnu::cold]] kx::ext end_or_domain(const T &x) {
    using F = kx::Format<T>;
    const uint32_t hx = F::word(x);
    if ((hx & 0x7FFFFFFF) == F::word_of(1.0) && F::low(x) == 0) return u::widen(ends[hx >> 31]);
    kx::set_errno(kx::kEdom);
    return signal_nan();
}

// |x| < 1 (its exponent field below that of 1): F on the loaded argument.
template <kx::ext (*Of)(kx::ext), const double (&ends)[2], typename T>
inline kx::ext entry(const T &x) {
    if (kx::exp_field(x) < kx::Format<T>::word_of(1.0)) return Of(u::load(x));
    return end_or_domain<ends>(x);
}

inline kx::ext acos_of(kx::ext v) { return u::fpatan(cofactor(v), v); }
inline kx::ext asin_of(kx::ext v) { return u::fpatan(v, cofactor(v)); }

}  // namespace

extern "C" kx::ext acos(kx::arg_double x) { return entry<acos_of, kAcosEnds, double>(x); }
extern "C" kx::ext asin(kx::arg_double x) { return entry<asin_of, kAsinEnds, double>(x); }
extern "C" kx::ext acosf(float x) { return entry<acos_of, kAcosfEnds>(x); }
extern "C" kx::ext asinf(float x) { return entry<asin_of, kAsinfEnds>(x); }
