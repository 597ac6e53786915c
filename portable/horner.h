// Horner's rule on a table of double coefficients, shared by the rational forms of
// the Bessel functions, erf/erfc and lgamma.
#pragma once

#include "frame/x87.h"

namespace kx::portable {

// The table as the compiler may not read it at build time.  It knows the values
// of a const table, and where two chains share one (the constant terms of a
// numerator and a denominator often agree) it loads it once and keeps it for the
// second chain, as an extended value in a stack slot (fld; fstpt ... fldt): slower
// than each chain's own faddl from the table.  The empty asm hides the address, so
// every step reads its entry from memory.
template <int N>
inline const double *entries(const double (&c)[N]) {
    const double *p = c;
    asm("" : "+r"(p));
    return p;
}

// Coefficients highest power first, each step one multiplication and one addition,
// both rounded under the caller's control word.  The loops are unrolled: a loop
// counter and its branch cost issue slots beside a chain that is all latency.  The accumulator starts at a real
// zero, so the first step is 0 * t + c[0]: an operation, not c[0] copied (for
// t = inf it is invalid, and the compiler must not drop it).  Tables whose leading
// entries are 0 keep them for the same reason: their steps are part of the result.
template <int N>
inline kx::ext horner(const double (&c)[N], kx::ext t) {
    const double *e = entries(c);
    kx::ext acc = x87::widen(0.0);
    x87::hide(acc);
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) acc = acc * t + e[i];
    return acc;
}

// The same chain from entry First on, for a caller whose entries before First are
// zero and whose t is finite and not an extended subnormal (zero is fine).  There the
// steps before
// c[First] give 0 * t + 0 = +-0 and then 0 * t + c[First], which is c[First] rounded
// under the caller's control word (to 24 bits under 24-bit precision: a plain load
// would keep all 53), without a flag from the multiplications.  So the chain starts
// at 0 + c[First], one addition, and its multiplications by t are not made.  For an
// infinite t they would not be idle (0 * inf is invalid).  A quiet NaN t gives the
// same result, but not always the same flags: under 24-bit precision 0 + c[First]
// is inexact when c[First] needs more bits, where the full chain (0 * NaN + c) stays
// exact; take it only where the rest of the NaN's path raises inexact anyway.
template <int First, int N>
inline kx::ext horner_from(const double (&c)[N], kx::ext t) {
    static_assert(First >= 0 && First < N, "the chain starts inside the table");
    const double *e = entries(c);
    kx::ext acc = x87::widen(0.0);
    x87::hide(acc);
    acc = acc + e[First];
#pragma GCC unroll 16
    for (int i = First + 1; i < N; ++i) acc = acc * t + e[i];
    return acc;
}

}  // namespace kx::portable
