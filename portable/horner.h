// Horner's rule on a table of double coefficients, shared by the rational forms of
// the Bessel functions, erf/erfc and lgamma.
#pragma once

#include "frame/x87.h"

namespace kx::portable {

// Coefficients highest power first, each step one multiplication and one addition,
// both rounded under the caller's control word.  The accumulator starts at a real
// zero, so the first step is 0 * t + c[0]: an operation, not c[0] copied (for
// t = inf it is invalid, and the compiler must not drop it).  Tables whose leading
// entries are 0 keep them for the same reason: their steps are part of the result.
template <int N>
inline long double horner(const double (&c)[N], long double t) {
    long double acc = 0.0L;
    x87::hide(acc);
    for (int i = 0; i < N; ++i) acc = acc * t + c[i];
    return acc;
}

}  // namespace kx::portable
