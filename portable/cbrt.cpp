// cbrt(x): the real cube root, without calls.
//
//   exponent field all ones   x (+-inf, NaN)
//   x = +-0                   x
//   otherwise, on a = |x| (the sign is put back at the end, so cbrt(-x) = -cbrt(x)):
//   1. t ~ a^(1/3) to 5 bits: the high word of a divided by 3 (unsigned, truncated)
//      plus the bias B1, low word 0.  A subnormal is first multiplied by 2^54
//      (exact) and gets the bias B2 = B1 - 18 * 2^20, which takes the 2^18 back out.
//   2. One rational correction to about 23 bits:
//        r = t^2 / a,  s = r t + C,  t = t (F / (E + s + D/s) + G)
//   3. t rounded to double, chopped to 20 fraction bits and raised by one unit of
//      the 20th: t^2 below is then exact, and t errs on the high side.
//   4. One Newton-type step:
//        r = a / t^2,  r = (r - t) / (2t + r),  t = t + t r
//   5. t rounded to double, the sign ORed back in.
// The delivered result is that double.
// Measured worst error: 0.5011 ulp at cbrt(7.6962511692169324e-18), 64-bit precision; 0.6623 ulp at cbrt(-1.2377624000255728e+23), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kD = kx::from_bits(0xBFE691DE2532C834);  // -864/1225 = -0.70530612244897961
const double kE = kx::from_bits(0x3FF6A0EA0EA0EA0F);  // 99/70 = 1.4142857142857144
const double kF = kx::from_bits(0x3FF9B6DB6DB6DB6E);  // 45/28 = 1.6071428571428572
const double kG = kx::from_bits(0x3FD6DB6DB6DB6DB7);  // 5/14 = 0.35714285714285715
const double kC = kx::from_bits(0x3FE15F15F15F15F1);  // 19/35 = 0.54285714285714282
constexpr uint32_t kB1 = 715094163;                   // 0x2A9F7893: bias for normal arguments
constexpr uint32_t kB2 = 696219795;                   // 0x297F7893: bias after the 2^54 pre-scaling
const double kZero = kx::from_bits(0x0000000000000000);  // 0.0
constexpr uint32_t kTwo54High = 0x43500000;           // high word of 2^54

}  // namespace

extern "C" long double cbrt(kx::arg_double x) {
    uint32_t hx = kx::hi(x);
    if ((hx & 0x7FF00000) == 0x7FF00000) return u::load(x);
    const long double v = u::load(x);
    if (u::fcom(v, u::load(kZero)).equal) return v;

    const uint32_t sign = hx & 0x80000000;
    hx ^= sign;
    // a = |x|, formed in the unit: a pattern assembled from two words and loaded whole
    // would miss store forwarding.
    const long double la = u::fabs(v);

    double t0;
    if (hx < 0x00100000) {
        const double two54 = kx::from_words(kTwo54High, 0);
        const double p = u::store_double(u::load(two54) * la);
        t0 = kx::from_words(kx::hi(p) / 3 + kB2, kx::lo(p));
    } else {
        t0 = kx::from_words(hx / 3 + kB1, 0);
    }

    long double t = u::load(t0);
    long double r = (t * t) / la;
    long double s = r * t + u::load(kC);
    t = t * (u::load(kF) / ((u::load(kE) + s) + u::load(kD) / s) + u::load(kG));

    const double chopped = u::store_double(t);
    const double raised = kx::from_words(kx::hi(chopped) + 1, 0);
    t = u::load(raised);

    s = t * t;
    r = la / s;
    const long double w = t + t;
    r = (r - t) / (w + r);
    t = t + t * r;

    // The sign goes back with fchs on the stored double, not as a bit pattern: t > 0,
    // so that is the same value, and it is loaded from the one 8-byte store.
    const double result = u::store_double(t);
    return sign ? u::fchs(u::load(result)) : u::load(result);
}
