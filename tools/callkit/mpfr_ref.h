// MPFR as the accuracy oracle (Linux build only), for the tests and korvex-ulp.
//
// ulp_error() measures a delivered result the way a caller sees it: the extended
// value rounded to double (or float) in round-to-nearest, against the exact value
// of the function, in units in the last place of the exact value's own binade.
#pragma once

#include <mpfr.h>
#include <stdint.h>

namespace kx::test {

using mpfr_fn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using mpfr_fn2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Exact value of f at x (or x, y) to 200 bits, as a long double-free MPFR number.
void mpfr_exact(mpfr_ptr out, mpfr_fn1 f, double x);
void mpfr_exact(mpfr_ptr out, mpfr_fn2 f, double x, double y);

// |stored - exact| / ulp(exact), where ulp is that of a double (bits = 53) or a
// float (bits = 24) in exact's binade, subnormals included.  A result that is NaN
// exactly when the exact value is NaN, or equal infinities, count as 0; any other
// mismatch of kind as infinity.
double ulp_error(double stored, mpfr_srcptr exact, int bits = 53);

// Whether stored is exact rounded once to nearest double (bits = 53) or float
// (bits = 24), gradual underflow and overflow included.  The rounding goes straight
// from the exact value to the format: rounding to the precision first and to the
// subnormal spacing after would round twice, and MPFR's subnormalize does nothing
// unless its exponent range is the format's.
bool correctly_rounded(double stored, mpfr_srcptr exact, int bits = 53);

}  // namespace kx::test
