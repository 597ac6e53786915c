// sqrt, sqrtf: the unit's fsqrt, rounded to the caller's precision control.
//
// Classification on the bit pattern (float masks in brackets):
//   E not all ones                 finite:
//     sign clear, or -0              fsqrt(x); -0 gives -0 with no flag and no errno
//     other negative                 errno = EDOM, signal_nan: invalid
//   E all ones, fraction zero      +inf: signed_inf(0); -inf: signal_nan (errno untouched)
//   E all ones, fraction nonzero   quiet NaN: pass_nan, unchanged; signalling: signal_nan
// Measured worst error: 0.5002 ulp at sqrt(3.1973549785306653e-164), 64-bit precision; 0.5 ulp at sqrt(1.2105876530234127e+308), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

// Everything but +0 and a positive finite or subnormal argument, out of line: the
// calls made here want the GOT pointer and registers of their own, which the common
// path then does without.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext sqrt_special(const T &x) {
    const uint32_t hx = kx::Format<T>::word(x);
    if ((hx & kx::Format<T>::kExpMask) < kx::Format<T>::kExpMask) {
        if ((hx & 0x7FFFFFFF) == 0 && kx::Format<T>::low(x) == 0) return kx::x87::fsqrt(kx::x87::load(x));
        kx::set_errno(kx::kEdom);
        return signal_nan();
    }
    return kx::positive_domain_end(x, hx);
}

// Sign clear and exponent below all ones: one unsigned comparison of the word with
// that of +inf.
template <typename T>
inline kx::ext sqrt_of(const T &x) {
    if (kx::Format<T>::word(x) < kx::Format<T>::kExpMask) return kx::x87::fsqrt(kx::x87::load(x));
    return sqrt_special(x);
}

}  // namespace

extern "C" kx::ext sqrt(kx::arg_double x) { return sqrt_of<double>(x); }
extern "C" kx::ext sqrtf(float x) { return sqrt_of(x); }
