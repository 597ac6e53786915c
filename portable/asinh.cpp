// asinh(x) = sign(x) ln(a + sqrt(a^2 + 1)), a = |x|, through log1p.
//
//   a <= 1e-10, or x a NaN   x itself (+-0 keep their sign, a NaN its payload)
//   a >= 1e20                (log1p(a) + lowln2) + highln2, rounded to double
//   otherwise                s = 1/a, q = s + sqrt(s^2 + 1), w = a + a/q rounded
//                            to double (a/q = sqrt(a^2 + 1) - 1, so 1 + w is
//                            a + sqrt(a^2 + 1)), and log1p(w) rounded to double
//
// Unlike acosh and atanh the magnitude is rounded to double before copysign puts
// the sign of x back: the result is a double value, and asinh(-x) = -asinh(x)
// holds bit for bit.  asinh(+-inf) takes the large path: log1p(+inf) = +inf.
//
// A value passed to log1p or copysign is rounded to double by the passing: the
// conversion at the call is the unit's store into the argument slot, under the
// caller's rounding mode.  (a is a double already: |x| from copysign.)
// Measured worst error: 1.311 ulp at asinh(0.37925420831873247), 64-bit precision; 1.797 ulp at asinh(-0.44707092490178735), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kHighLn2 = kx::from_bits(0x3FE62E42FEE00000);  // 0.69314718036912382
const double kLowLn2 = kx::from_bits(0x3DEA39EF35793C76);   // 1.9082149292705877e-10
const double kLarge = kx::from_bits(0x4415AF1D78B58C40);    // 1e20
const double kSmall = kx::from_bits(0x3DDB7CDFD9D7BDBB);    // 1e-10
const double kOne = kx::from_bits(0x3FF0000000000000);      // 1.0

}  // namespace

extern "C" long double asinh(kx::arg_double x) {
    const long double a = copysign(x, kOne);
    const u::Order small = u::fcom(a, u::load(kSmall));
    if (small.below || small.equal) return u::load(x);  // unordered reads as both

    // r, rounded to double by its passing to copysign.
    long double r;
    if (!u::fcom(a, u::load(kLarge)).below) {
        r = (log1p(a) + u::load(kLowLn2)) + u::load(kHighLn2);
    } else {
        const long double s = u::load(kOne) / a;
        const long double q = s + u::fsqrt(s * s + u::load(kOne));
        r = log1p(a + a / q);
    }
    return copysign(r, x);
}
