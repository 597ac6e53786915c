// pow: x^y as 2^(y log2 x) on the x87 unit, the power of two applied to a rounded
// double by fscale.
//
// The common case is tested first: x positive and finite, not 1; y finite, not +-0
// and not 1.  It goes straight to the computation (7), which the classification
// below would reach for it too; every other case runs that classification, out of
// line.
//
// Classification, integer work on hx, lx, hy, ly, in this order:
//   1. x inf or NaN:  y = +-0 -> 1;  x NaN -> x (quiet) / signal_nan;
//                     x = -inf -> negative base;
//                     x = +inf -> the NaN rule for a NaN y, else +0 (y < 0) / +inf
//   2. x +-0          -> zero base (6)
//   3. x negative (finite, subnormal, or -inf):
//                     y = +1 -> x;  y = +-0 -> 1;
//                     y not an integer (NaN included) -> errno = EDOM, signal_nan;
//                     else x = |x|, remember the sign, go on
//   4. x positive:    y = +-0 -> 1;
//                     x = 1 -> signal_nan for an inf or NaN y, else +-1 (-1 only for
//                            a negative base and odd y);
//                     y = +1 -> x;  y inf or NaN -> (5);  else compute (7)
//   5. y NaN -> NaN rule;  y = +inf: x < 1 -> +0, x > 1 -> +inf;  y = -inf the reverse
//   6. zero base:     y NaN -> NaN rule;  y = +-0 -> 1;  y = 1 -> x;
//                     y > 0 -> the zero with x's sign (even for an even y);
//                     y < 0 -> errno = EDOM, 1 / x: +-inf with divide-by-zero
// The NaN rule for y: a quiet y is returned, a signalling y gives signal_nan.
//
// 7. The computation (x > 0 finite or +inf, y finite and not 0 or 1):
//   z  = fyl2x(y, x)            one rounding to extended
//   zd = z stored as a double   in the caller's rounding mode; only the range tests
//        read it: zd >= 1024 -> errno = ERANGE, signal_overflow;
//                 zd <= -1075 -> errno = ERANGE, signal_underflow (negative for a
//                 negative base and odd y)
//   n  = z rounded to an integer (frndint), caller's rounding mode
//   f  = z - n                  exact under 64-bit precision, rounded under 53 or 24
//   m  = (f2xm1(f) + 1) rounded to double, in [0.5, 2]
//   r  = m scaled by 2^n (fscale), exact in extended.  Below the double normal range
//        it stays extended for the caller's store to round.  zd < 1024 keeps z below
//        1024, but n = 1024 with m rounded up to 1 (possible under 24-bit precision,
//        where f2xm1(f) + 1 rounds to 24 bits) makes the extended 2^1024, and the
//        caller's store overflows as it must.
//   Negated for a negative base and odd y.
// A -inf base with an integral y reaches (7) as +inf: z is +-inf and the range tests
// report it.
//
// Integers: for |y| < 2^32 the test is the usual one on the fraction bits below the
// binary point; beyond that too, and every |y| >= 2^52 is an integer, so a negative
// base with a huge exponent is the signed power, not a domain error.  Parity is the
// lowest bit of y stored as int64: from 2^63 on the store fails, raises invalid, and
// reads as even, which every such y is.
// Measured worst error: 0.6132 ulp at pow(6.645876539753381e-222, 0.99917507587294896), 64-bit precision; 0.6283 ulp at pow(51.178744470874129, 9.8157632352103441), 53-bit.
#include "frame/bits.h"
#include "x87/pow.h"

extern "C" kx::ext pow(kx::arg_double x, kx::arg_double y) { return kx::pow_detail::pow_of(x, y); }
