// tanh, tanhf: from e^(2|x|) by the frame's exponential kernel, with 2 log2(e) for
// log2(e).
//
// Classification on the exponent field E, E(v) being the field of the power of two v,
// in this order:
//   E >= E(32)                     |x| >= 32, inf, NaN
//     finite                       +-(1 - 2^-70), one subtraction in registers
//     +-inf                        signed_one, no flag
//     quiet NaN / signalling NaN   pass_nan / signal_nan
//   E <  E(0.25)                   |x| < 0.25
//   otherwise                      0.25 <= |x| < 32
//
// With a = |x| and s the sign of x, all in registers:
//   |x| < 0.25   u = 2^(a K) - 1 (f2xm1 straight on a K, which is below 0.73);
//                (+-1 * u) / (2 + u): no cancellation of 1 minus a value near 1
//   middle       P = e^(2a) by the kernel (split with f = -(n - t), f2xm1, + 1, fscale);
//                (-+2) / (P + 1) + (+-1)
//   |x| >= 32    (+-1) - (+-2^-70): +-1 with inexact under rounding to nearest, but
//                the largest magnitude below 1 at the caller's precision when the
//                rounding goes toward zero
// errno is never written; nothing overflows in registers (P < e^64).
// Measured worst error: 0.5001 ulp at tanh(-3.5810499675439282), 64-bit precision; 5.202 ulp at tanh(0.25178390511616699), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/exp_kernel.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kOne[2] = {1.0, -1.0};                  // 0x3FF0000000000000, 0xBFF0000000000000
const double kMinusTwo[2] = {-2.0, 2.0};             // 0xC000000000000000, 0x4000000000000000
const double kTiny[2] = {0x1p-70, -0x1p-70};         // 0x3B90000000000000, 0xBB90000000000000
const double kTwo = 2.0;                             // 0x4000000000000000
const kx::ext kTwoLog2e = kx::from_ext(0x4000, 0xB8AA3B295C17F0BC);  // 2 log2(e), 2.8853900817779268148

inline kx::ext tanh_small(kx::ext a, int s) {
    kx::ext uu = u::f2xm1(a * u::load(kTwoLog2e));
    kx::ext d = u::load(kTwo) + uu;
    kx::ext m = u::load(kOne[s]) * uu;
    return m / d;
}

inline kx::ext tanh_middle(kx::ext a, int s) {
    kx::ext p = u::exp_scale(u::exp2_split<u::Fraction::kNegatedNMinusT>(a * u::load(kTwoLog2e)));
    kx::ext d = p + u::fld1();
    kx::ext q = u::load(kMinusTwo[s]) / d;
    return q + u::load(kOne[s]);
}

inline kx::ext tanh_saturated(int s) { return u::load(kOne[s]) - u::load(kTiny[s]); }

// Infinities and NaNs, out of line: the calls made here want registers of their
// own, which the common path then does without.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext tanh_special(const T &x) {
    const uint32_t hx = kx::Format<T>::word(x);
    if (kx::is_inf_word(x, hx)) return signed_one(int(hx >> 31));
    return kx::nan_result(x);
}

template <typename T>
inline kx::ext tanh_of(const T &x) {
    using F = kx::Format<T>;
    const int s = kx::sign_bit(x);
    const uint32_t e = kx::exp_field(x);
    if (e < F::word_of(0.25)) return tanh_small(u::fabs(u::load(x)), s);
    if (e < F::word_of(32.0)) return tanh_middle(u::fabs(u::load(x)), s);
    if (e < F::kExpMask) return tanh_saturated(s);
    return tanh_special(x);
}

}  // namespace

extern "C" kx::ext tanh(kx::arg_double x) { return tanh_of<double>(x); }
extern "C" kx::ext tanhf(float x) { return tanh_of(x); }
