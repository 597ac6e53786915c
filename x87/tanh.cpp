// tanh, tanhf: from e^(2|x|) by the exponential kernel, with 2 log2(e) for log2(e).
//
// Classification on the exponent field E (float words in brackets), in this order:
//   E >= 0x40380000 [0x41C00000]   |x| >= 32, inf, NaN (0x40380000 is the word of 24.0,
//                                  but with the fraction masked off the bound is 32)
//     finite                       +-(1 - 2^-70), one subtraction in registers
//     +-inf                        signed_one, no flag
//     quiet NaN / signalling NaN   pass_nan / signal_nan
//   E <  0x3FD00000 [0x3E800000]   |x| < 0.25
//   otherwise                      0.25 <= |x| < 32
//
// With a = |x| and s the sign of x, all in registers:
//   |x| < 0.25   u = 2^(a K) - 1 (f2xm1 straight on a K, which is below 0.73);
//                (+-1 * u) / (2 + u): no cancellation of 1 minus a value near 1
//   middle       P = e^(2a) by the kernel (split, f2xm1, + 1, fscale);
//                (-+2) / (P + 1) + (+-1)
//   |x| >= 32    (+-1) - (+-2^-70): +-1 with inexact under rounding to nearest, but
//                the largest magnitude below 1 at the caller's precision when the
//                rounding goes toward zero
// errno is never written; nothing overflows in registers (P < e^64).
// Measured worst error: 0.5001 ulp at tanh(-3.5810499675439282), 64-bit precision; 5.202 ulp at tanh(0.25178390511616699), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kOne[2] = {1.0, -1.0};                  // 0x3FF0000000000000, 0xBFF0000000000000
const double kMinusTwo[2] = {-2.0, 2.0};             // 0xC000000000000000, 0x4000000000000000
const double kTiny[2] = {0x1p-70, -0x1p-70};         // 0x3B90000000000000, 0xBB90000000000000
const double kTwo = 2.0;                             // 0x4000000000000000
const long double kTwoLog2e = kx::ext(0x4000, 0xB8AA3B295C17F0BC);  // 2 log2(e), 2.8853900817779268148

inline long double tanh_small(long double a, int s) {
    long double uu = u::f2xm1(a * u::load(kTwoLog2e));
    long double d = u::load(kTwo) + uu;
    long double m = u::load(kOne[s]) * uu;
    return m / d;
}

inline long double tanh_middle(long double a, int s) {
    long double t = a * u::load(kTwoLog2e);
    long double n = u::frndint(t);
    long double g = u::f2xm1(u::fchs(n - t));
    long double p = u::fscale(g + u::fld1(), n);
    long double d = p + u::fld1();
    long double q = u::load(kMinusTwo[s]) / d;
    return q + u::load(kOne[s]);
}

inline long double tanh_saturated(int s) { return u::load(kOne[s]) - u::load(kTiny[s]); }

// Infinities and NaNs, out of line: the calls made here want registers of their
// own, which the common path then does without.
[[gnu::noinline, gnu::cold]] long double tanh_special(const double &x) {
    const uint32_t hx = kx::hi(x);
    if ((hx & 0x000FFFFF) == 0 && kx::lo(x) == 0) return signed_one(int(hx >> 31));
    return (hx & 0x00080000) ? pass_nan(x) : signal_nan();
}

[[gnu::noinline, gnu::cold]] long double tanhf_special(const float &x) {
    const uint32_t hx = kx::bits(x);
    if ((hx & 0x007FFFFF) == 0) return signed_one(int(hx >> 31));
    return (hx & 0x00400000) ? pass_nanf(x) : signal_nan();
}

}  // namespace

extern "C" long double tanh(kx::arg_double x) {
    const uint32_t hx = kx::hi(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7FF00000;
    if (e < 0x3FD00000) return tanh_small(u::fabs(u::load(x)), s);
    if (e < 0x40380000) return tanh_middle(u::fabs(u::load(x)), s);
    if (e < 0x7FF00000) return tanh_saturated(s);
    return tanh_special(x);
}

extern "C" long double tanhf(float x) {
    const uint32_t hx = kx::bits(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7F800000;
    if (e < 0x3E800000) return tanh_small(u::fabs(u::load(x)), s);
    if (e < 0x41C00000) return tanh_middle(u::fabs(u::load(x)), s);
    if (e < 0x7F800000) return tanh_saturated(s);
    return tanhf_special(x);
}
