// log__L(z): the polynomial kernel of log1p.
//
// With s = f / (2 + f), ln(1 + f) = 2s + s R(s^2), and
//   R(z) = z (L1 + z (L2 + z (L3 + z (L4 + z (L5 + z (L6 + z L7))))))
// whose coefficients are those of ln((1 + s)/(1 - s)) = 2s + (2/3)s^3 + (2/5)s^5 + ...
// adjusted for |s| < 0.1716 (z < 0.0295).  Horner's rule from L7 down, every step a
// multiplication then an addition in the extended register, and the last
// multiplication by z: R(0) = +0.  No argument check.  The coefficients and the
// loop are in log1p.h, shared with log1p.
#include "frame/bits.h"
#include "kx_entries.h"
#include "portable/log1p.h"

extern "C" kx::ext log__L(kx::arg_double z) { return kx::portable::log1p_kernel(z); }
