// atanh(x) = (1/2) ln((1 + x)/(1 - x)) = h log1p(2a / (1 - a)), a = |x|, h = +-1/2
// with the sign of x.
//
// No domain test; the arithmetic gives every special result:
//   |x| = 1        1 - a = +0: 2a/(1 - a) = +inf with divide-by-zero, log1p(+inf) =
//                  +inf, and the result is +-inf in every rounding mode
//   1 < |x| < inf  2a/(1 - a) < -2: log1p gives the default NaN with invalid
//   |x| = inf      inf/-inf: the default NaN with invalid
//   NaN            through the quotient to log1p, which makes it the default NaN
// The product with h is delivered in extended, without rounding.  q + q is rounded
// to double by one store and log1p is taken inline (inverse_hyperbolic.h, shared
// with atanhf).
// Measured worst error: 1.253 ulp at atanh(-0.19457419673976462), 64-bit precision; 1.884 ulp at atanh(-0.18584845790440119), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/inverse_hyperbolic.h"

extern "C" kx::ext atanh(kx::arg_double x) { return kx::portable::atanh_value(x, kx::x87::load(x)); }
