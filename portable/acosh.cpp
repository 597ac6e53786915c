// acosh(x) = ln(x + sqrt(x^2 - 1)), for x >= 1, through log1p.
//
//   x > 1e20                 (log1p(x) + lowln2) + highln2: ln(2x) to double precision
//   otherwise                log1p(u (v + u)) with u = sqrt(x - 1), v = sqrt(x + 1):
//                            u (u + v) = x - 1 + sqrt(x^2 - 1), and no cancellation
//
// There is no domain test: for x < 1 (or -inf) the square root of x - 1 is the
// default NaN with invalid, and log1p of a NaN is the default NaN.  A NaN argument
// fails the first (signalling) comparison, takes the second path and ends the same
// way.  The result is delivered in extended, as log1p leaves it.  log1p's argument
// is rounded to double by one store; log1p is taken inline (inverse_hyperbolic.h,
// shared with acoshf).
// Measured worst error: 1.258 ulp at acosh(1.0624630686904666), 64-bit precision; 2.755 ulp at acosh(1.1109653330015348), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/inverse_hyperbolic.h"

extern "C" kx::ext acosh(kx::arg_double x) { return kx::portable::acosh_value(x, kx::x87::load(x)); }
