// sqrt, sqrtf: the unit's fsqrt, rounded to the caller's precision control.
//
// Classification on the bit pattern (float masks in brackets):
//   E < 0x7FF00000 [0x7F800000]    finite:
//     sign clear, or -0              fsqrt(x); -0 gives -0 with no flag and no errno
//     other negative                 errno = EDOM, signal_nan: invalid
//   E all ones, fraction zero      +inf: signed_inf(0); -inf: signal_nan (errno untouched)
//   E all ones, fraction nonzero   quiet NaN: pass_nan, unchanged; signalling: signal_nan
// Measured worst error: 0.5002 ulp at sqrt(3.1973549785306653e-164), 64-bit precision; 0.5 ulp at sqrt(1.2105876530234127e+308), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

// Everything but +0 and a positive finite or subnormal argument, out of line: the
// calls made here want the GOT pointer and registers of their own, which the common
// path then does without.
[[gnu::noinline, gnu::cold]] long double sqrt_special(const double &x) {
    const uint32_t hx = kx::hi(x);
    const uint32_t lx = kx::lo(x);
    if ((hx & 0x7FF00000) < 0x7FF00000) {
        if ((hx & 0x7FFFFFFF) == 0 && lx == 0) return kx::x87::fsqrt(kx::x87::load(x));
        kx::set_errno(kx::kEdom);
        return signal_nan();
    }
    if ((hx & 0x000FFFFF) == 0 && lx == 0) return (hx & 0x80000000) ? signal_nan() : signed_inf(0);
    return (hx & 0x00080000) ? pass_nan(x) : signal_nan();
}

[[gnu::noinline, gnu::cold]] long double sqrtf_special(const float &x) {
    const uint32_t hx = kx::bits(x);
    if ((hx & 0x7F800000) < 0x7F800000) {
        if ((hx & 0x7FFFFFFF) == 0) return kx::x87::fsqrt(kx::x87::load(x));
        kx::set_errno(kx::kEdom);
        return signal_nan();
    }
    if ((hx & 0x007FFFFF) == 0) return (hx & 0x80000000) ? signal_nan() : signed_inf(0);
    return (hx & 0x00400000) ? pass_nanf(x) : signal_nan();
}

}  // namespace

// Sign clear and exponent below all ones: one unsigned comparison of the high word.
extern "C" long double sqrt(kx::arg_double x) {
    if (kx::hi(x) < 0x7FF00000) return kx::x87::fsqrt(kx::x87::load(x));
    return sqrt_special(x);
}

extern "C" long double sqrtf(float x) {
    if (kx::bits(x) < 0x7F800000) return kx::x87::fsqrt(kx::x87::load(x));
    return sqrtf_special(x);
}
