// log1p(x) = ln(1 + x) without forming 1 + x as the answer's basis.
//
//   x = +inf                   +inf
//   x = -inf or NaN            0/0: the default NaN, invalid (a NaN's payload is lost)
//   |x| < 1e-20                x (so +-0 keep their sign)
//   -1 < x                     the reduction below
//   x = -1                     -1/0: -inf, divide-by-zero
//   x < -1                     0/0: the default NaN, invalid
//
// Reduction: 1 + x = 2^k (z + t) with k the exponent of 1 + x rounded to double,
// z = x 2^-k, t = 2^-k, and z + t brought below sqrt(2) by one more halving.  With
// T = t - 1 the reduced argument is f = z + T, formed as X (rounded to the caller's
// precision) plus the error c = (z - X) + T of that addition.  Then, with
// s = X / (2 + X) and H = X^2 / 2,
//   ln(1 + f) = X - H + s (H + R(s^2)) + c (1 - X),   R = log__L,
// and k ln 2 is added in two parts: k * lowln2 inside the correction term, and
// k * highln2 last.  highln2 has its 21 low bits zero, so k * highln2 is exact for
// every k (|k| <= 1024) under 53- or 64-bit precision.  1 + x, H, S = s, the
// correction and the kernel's argument are rounded to double (stored); everything
// else stays extended and the sum is delivered without a final rounding.
//
// z and t are exact: 2^-k is a power of two formed from its bit pattern (or by
// fscale), and z = x 2^-k is a product that cannot round under 53- or 64-bit
// precision; under 24-bit precision (and for the rare k beyond the float exponent
// range) z comes from fscale, which does not round to the precision control.  Under
// 53- and 64-bit precision the halving, T and c are exact as written, and the
// factor 1 or 1/2 is chosen without a branch.  Under a narrower precision they would
// round (z/2 and z - X to 24 bits, 2^-k - 1 from |k| = 25 on, a unit and more in f
// near x = -1), so there they are formed with the precision control at 53 bits and
// the caller's control word restored at once; X and the rest round to the caller's.
//
// For k = 1023 (x >= 2^1023 - 1) the factor t = 2^-1023 is subnormal as a double and
// is held as one (its load raises the denormal-operand flag).  For x >= 2^1023 k is
// 1023 without forming 1 + x: rounded upward, or to 24 bits, that sum can leave the
// double range.  Comparisons are the signalling kind, so a NaN argument raises
// invalid at the first one as well as at the division.
//
// The work is in log1p.h, taken inline by log1pf and the inverse hyperbolic functions.
// Measured worst error: 0.6076 ulp at log1p(0.26560703501934158), 64-bit precision; 1.044 ulp at log1p(0.25215439950574803), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/log1p.h"

extern "C" kx::ext log1p(kx::arg_double x) { return kx::portable::log1p_value(kx::hi(x), kx::x87::load(x)); }
