// exp, expf: e^x as 2^(x log2 e) on the x87 unit.
//
// Classification on the exponent field E of the argument (float thresholds in brackets):
//   E >= 0x40D00000 [0x46800000]   |x| >= 2^14, inf, NaN: errno = ERANGE, then
//                                    finite x < 0   signal_underflow(0)  +0, underflow
//                                    finite x > 0   signal_overflow(0)   +inf at the caller's store
//                                    -inf / +inf    signed_zero(0) / signed_inf(0), no flag
//                                    quiet NaN      pass_nan, unchanged
//                                    signalling NaN signal_nan, invalid
//   E <= 0x3DF00000 [0x2F800000]   |x| < 2^-31: 1 + x, one addition
//   otherwise                      the computation below
//
// Method, all in registers:
//   1. t = x * log2(e)            rounded to the caller's precision
//   2. n = t rounded to integer   in the caller's rounding mode
//   3. f = t - n                  exact; |f| <= 1/2 (nearest) or < 1 (directed)
//   4. p = 2^f - 1                f2xm1
//   5. q = p + 1                  rounded to the caller's precision
//   6. r = q * 2^n                fscale
// The result is not rounded to double: beyond about 709.78 [88.72] it overflows only
// at the caller's store, and beyond 16384 ln 2 fscale itself overflows.  Neither
// sets errno.
// Measured worst error: 0.7515 ulp at exp(709.78000000001248), 64-bit precision; 354 ulp at exp(709.77999999998065), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

inline long double exp_middle(long double x) {
    namespace u = kx::x87;
    long double t = x * u::fldl2e();
    long double n = u::frndint(t);
    long double p = u::f2xm1(t - n);
    return u::fscale(p + u::fld1(), n);
}

// |x| >= 2^14, infinities and NaNs, out of line: the calls made here want the GOT
// pointer and registers of their own, which the common path then does without.
[[gnu::noinline, gnu::cold]] long double exp_beyond(const double &x) {
    const uint32_t hx = kx::hi(x);
    kx::set_errno(kx::kErange);
    if ((hx & 0x7FF00000) < 0x7FF00000) return (hx & 0x80000000) ? signal_underflow(0) : signal_overflow(0);
    if ((hx & 0x000FFFFF) == 0 && kx::lo(x) == 0) return (hx & 0x80000000) ? signed_zero(0) : signed_inf(0);
    return (hx & 0x00080000) ? pass_nan(x) : signal_nan();
}

[[gnu::noinline, gnu::cold]] long double expf_beyond(const float &x) {
    const uint32_t hx = kx::bits(x);
    kx::set_errno(kx::kErange);
    if ((hx & 0x7F800000) < 0x7F800000) return (hx & 0x80000000) ? signal_underflow(0) : signal_overflow(0);
    if ((hx & 0x007FFFFF) == 0) return (hx & 0x80000000) ? signed_zero(0) : signed_inf(0);
    return (hx & 0x00400000) ? pass_nanf(x) : signal_nan();
}

}  // namespace

extern "C" long double exp(kx::arg_double x) {
    const uint32_t e = kx::hi(x) & 0x7FF00000;
    if (e >= 0x40D00000) return exp_beyond(x);
    if (e <= 0x3DF00000) return kx::x87::fld1() + kx::x87::load(x);
    return exp_middle(kx::x87::load(x));
}

extern "C" long double expf(float x) {
    const uint32_t e = kx::bits(x) & 0x7F800000;
    if (e >= 0x46800000) return expf_beyond(x);
    if (e <= 0x2F800000) return kx::x87::fld1() + kx::x87::load(x);
    return exp_middle(kx::x87::load(x));
}
