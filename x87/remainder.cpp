// remainder, fabs, fabsf: exact operations of the unit.
//
// remainder(x, y) = x - n y with n = x/y rounded to nearest, ties to even: fprem1
// until the unit reports the reduction complete (C2 clear).  Each partial step
// lowers the exponent difference by at most 63, so operands far apart (up to about
// 2100 binades for doubles) take a few dozen steps, each exact.  No test of y: the
// unit's own rules give the special cases (y = +-0 or x = +-inf: default NaN with
// invalid; y = +-inf: x; a NaN operand: a NaN).  The remainder is delivered as it
// stands in the register; |r| <= |y|/2 and a zero has the sign of x.
//
// fabs, fabsf: the argument with its sign bit cleared, a NaN included.  Loading a
// signalling NaN quiets it and raises invalid, like any other load.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include "frame/x87.h"
#include "frame/bits.h"
#include "kx_entries.h"

namespace u = kx::x87;

extern "C" kx::ext remainder(kx::arg_double x, kx::arg_double y) {
    kx::ext d = u::load(y);
    kx::ext r = u::load(x);
    while (u::fprem1(r, d) & u::kC2) {
    }
    return r;
}

extern "C" kx::ext fabs(kx::arg_double x) { return u::fabs(u::load(x)); }

extern "C" kx::ext fabsf(float x) { return u::fabs(u::load(x)); }
