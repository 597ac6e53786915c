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
// The values handed to log1p and the magnitude are rounded to double by one store
// each, under the caller's rounding mode; log1p is taken inline and the sign is put
// back with fabs and fchs (inverse_hyperbolic.h, shared with asinhf).  (a is a
// double already: |x|.)
// Measured worst error: 1.311 ulp at asinh(0.37925420831873247), 64-bit precision; 1.797 ulp at asinh(-0.44707092490178735), 53-bit.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/inverse_hyperbolic.h"

extern "C" kx::ext asinh(kx::arg_double x) { return kx::portable::asinh_value(x, kx::x87::load(x)); }
