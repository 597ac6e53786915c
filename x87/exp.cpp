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
//   3. f = t - n                  |f| <= 1/2 (nearest) or < 1 (directed); exact but
//                                 for |t| < 1/2 under a directed mode (n = +-1)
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
#include "frame/exp_kernel.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

// |x| >= 2^14, infinities and NaNs, out of line: the calls made here want the GOT
// pointer and registers of their own, which the common path then does without.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext exp_beyond(const T &x) {
    const uint32_t hx = kx::Format<T>::word(x);
    kx::set_errno(kx::kErange);
    if ((hx & kx::Format<T>::kExpMask) < kx::Format<T>::kExpMask)
        return (hx & 0x80000000) ? signal_underflow(0) : signal_overflow(0);
    if (kx::is_inf_word(x, hx)) return (hx & 0x80000000) ? signed_zero(0) : signed_inf(0);
    return kx::nan_result(x);
}

template <typename T>
inline kx::ext exp_of(const T &x) {
    using F = kx::Format<T>;
    const uint32_t e = kx::exp_field(x);
    if (e >= F::word_of(0x1p14)) return exp_beyond(x);
    if (e <= F::word_of(0x1p-32)) return kx::x87::fld1() + kx::x87::load(x);
    return kx::x87::exp_kernel(kx::x87::load(x));
}

}  // namespace

extern "C" kx::ext exp(kx::arg_double x) { return exp_of<double>(x); }
extern "C" kx::ext expf(float x) { return exp_of(x); }
