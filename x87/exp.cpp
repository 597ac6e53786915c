// exp, expf: e^x as 2^(x log2 e) on the x87 unit.
//
// Classification on the exponent field E of the argument, E(v) being the field of the
// power of two v (the same bounds for the float form):
//   E >= E(2^14)                   |x| >= 2^14, inf, NaN: errno = ERANGE, then
//                                    finite x < 0   signal_underflow(0)  +0, underflow
//                                    finite x > 0   signal_overflow(0)   +inf at the caller's store
//                                    -inf / +inf    signed_zero(0) / signed_inf(0), no flag
//                                    quiet NaN      pass_nan, unchanged
//                                    signalling NaN signal_nan, invalid
//   E <= E(2^-32)                  |x| < 2^-31: 1 + x, one addition
//   otherwise                      the computation below
//
// Method, all in registers (the exponential kernel of the frame):
//   1. t = x * log2(e)            rounded to the caller's precision
//   2. n = t rounded to integer   in the caller's rounding mode
//   3. f = t - n                  exact; |f| <= 1/2 (nearest) or < 1 (directed)
//   4. p = 2^f - 1                f2xm1
//   5. q = p + 1                  rounded to the caller's precision
//   6. r = q * 2^n                fscale
// The result is not rounded to double: beyond about 709.78 [88.72] it overflows only
// at the caller's store, and beyond 16384 ln 2 fscale itself overflows.  Neither
// sets errno.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/exp_kernel.h"
#include "frame/special.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

using kx::kExpMask, kx::kExpMaskF;
constexpr uint32_t kHigh2p14 = kx::hi_of(0x1p14), kBits2p14 = kx::bits_of(0x1p14f);
constexpr uint32_t kHigh2m32 = kx::hi_of(0x1p-32), kBits2m32 = kx::bits_of(0x1p-32f);

// |x| >= 2^14, infinities and NaNs, out of line: the calls made here want the GOT
// pointer and registers of their own, which the common path then does without.
[[gnu::noinline, gnu::cold]] long double exp_beyond(const double &x) {
    const uint32_t hx = kx::hi(x);
    kx::set_errno(kx::kErange);
    if ((hx & kExpMask) < kExpMask) return (hx & 0x80000000) ? signal_underflow(0) : signal_overflow(0);
    if ((hx & 0x000FFFFF) == 0 && kx::lo(x) == 0) return (hx & 0x80000000) ? signed_zero(0) : signed_inf(0);
    return kx::nan_result(x);
}

[[gnu::noinline, gnu::cold]] long double expf_beyond(const float &x) {
    const uint32_t hx = kx::bits(x);
    kx::set_errno(kx::kErange);
    if ((hx & kExpMaskF) < kExpMaskF) return (hx & 0x80000000) ? signal_underflow(0) : signal_overflow(0);
    if ((hx & 0x007FFFFF) == 0) return (hx & 0x80000000) ? signed_zero(0) : signed_inf(0);
    return kx::nan_result(x);
}

}  // namespace

extern "C" long double exp(kx::arg_double x) {
    const uint32_t e = kx::hi(x) & kExpMask;
    if (e >= kHigh2p14) return exp_beyond(x);
    if (e <= kHigh2m32) return kx::x87::fld1() + kx::x87::load(x);
    return kx::x87::exp_kernel(kx::x87::load(x));
}

extern "C" long double expf(float x) {
    const uint32_t e = kx::bits(x) & kExpMaskF;
    if (e >= kBits2p14) return expf_beyond(x);
    if (e <= kBits2m32) return kx::x87::fld1() + kx::x87::load(x);
    return kx::x87::exp_kernel(kx::x87::load(x));
}
