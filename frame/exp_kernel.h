// The exponential kernel of the x87 family: e^x = (g + 1) 2^n with
//   t = x log2(e)        rounded to the caller's precision
//   n = t rounded to an integer, in the caller's rounding mode
//   g = 2^f - 1          f2xm1 on the fraction f = t - n: |f| <= 1/2 under
//                        round-to-nearest, < 1 under the directed modes, inside
//                        f2xm1's domain either way
//   (g + 1) 2^n          the addition rounded, fscale exact
// exp and erf's e^(-x^2) use it whole; sinh, cosh and tanh take the split (g, n) and
// scale it their own way (the halving of cosh goes into n, sinh's sign and halving
// into g + 1 first).
//
// The fraction has two spellings, t - n and -(n - t) (fchs of the reversed
// difference), and each function keeps the one its method names.  They agree
// wherever the difference is exact, which is everywhere but one corner: |t| < 1/2
// under a directed mode, where n is +-1 and 1 - |t| needs more bits than the
// precision holds.  There the rounding of t - n is not the negated rounding of n - t
// (exp(0.125) under round-up differs in its last bit between the two).
#pragma once

#include "frame/x87.h"

namespace kx::x87 {

struct ExpSplit {
    ext g, n;  // e^x = (g + 1) 2^n
};

enum class Fraction { kTMinusN, kNegatedNMinusT };

// The split of t, already the product of the argument and its log2(e) factor (tanh
// multiplies by 2 log2(e) for e^(2|x|)).
template <Fraction F = Fraction::kTMinusN>
inline ExpSplit exp2_split(ext t) {
    ext n = frndint(t);
    ext f = F == Fraction::kTMinusN ? t - n : fchs(n - t);
    return {f2xm1(f), n};
}

// The split of e^x: t = x log2(e), log2(e) from the unit (fldl2e), rounded under the
// caller's rounding mode.
template <Fraction F = Fraction::kTMinusN>
inline ExpSplit exp_split(ext x) {
    return exp2_split<F>(x * fldl2e());
}

// (g + 1) 2^n.
inline ext exp_scale(ExpSplit k) { return fscale(k.g + fld1(), k.n); }

// e^x for an x whose t = x log2(e) is far from the extended limits; nothing is filtered.
inline ext exp_kernel(ext x) { return exp_scale(exp_split(x)); }

}  // namespace kx::x87
