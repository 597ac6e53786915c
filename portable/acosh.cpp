// acosh(x) = ln(x + sqrt(x^2 - 1)), for x >= 1, through log1p.
//
//   x > 1e20                 (log1p(x) + lowln2) + highln2: ln(2x) to double precision
//   otherwise                log1p(u (v + u)) with u = sqrt(x - 1), v = sqrt(x + 1):
//                            u (u + v) = x - 1 + sqrt(x^2 - 1), and no cancellation
//
// There is no domain test: for x < 1 (or -inf) the square root of x - 1 is the
// default NaN with invalid, and log1p of a NaN is the default NaN.  A NaN argument
// fails the first (signalling) comparison, takes the second path and ends the same
// way.  The result is delivered in extended, as log1p leaves it.
// Measured worst error: 1.258 ulp at acosh(1.0624630686904666), 64-bit precision; 2.755 ulp at acosh(1.1109653330015348), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kHighLn2 = kx::from_bits(0x3FE62E42FEE00000);  // 0.69314718036912382
const double kLowLn2 = kx::from_bits(0x3DEA39EF35793C76);   // 1.9082149292705877e-10
const double kOne = kx::from_bits(0x3FF0000000000000);      // 1.0
const double kMinusOne = kx::from_bits(0xBFF0000000000000); // -1.0
const double kLarge = kx::from_bits(0x4415AF1D78B58C40);    // 1e20

}  // namespace

extern "C" long double acosh(kx::arg_double x) {
    const long double lx = u::load(x);
    const u::Order large = u::fcom(u::load(kLarge), lx);
    if (large.below && !large.unordered) return (log1p(x) + u::load(kLowLn2)) + u::load(kHighLn2);
    const long double a = u::fsqrt(lx + u::load(kMinusOne));
    const long double b = u::fsqrt(lx + u::load(kOne));
    return log1p(a * (b + a));  // rounded to double by the passing: the unit's store into the argument slot
}
