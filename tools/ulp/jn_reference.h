// J(n, x) where MPFR's own jn gives up: it aborts on an internal range error at
// n = 10^5.  Used by the bound table's high-order jn row, and checked against
// mpfr_jn where both work.
#pragma once

#include <mpfr.h>

namespace kx::ulp {

// J(n, x) for 0 < x < n <= 10^5: the backward recurrence in 320-bit arithmetic from
// far above n, normalised by J0 + 2 (J2 + J4 + ...) = 1; out keeps its own precision.
void jn_backward(mpfr_ptr out, long n, double x);

}  // namespace kx::ulp
