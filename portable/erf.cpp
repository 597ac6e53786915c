// erf, erfc: the error function and its complement.
//
// Each function computes on one range and hands the others to its twin:
//   erf(x)    |x| < 0.5 or NaN    s (2/sqrt(pi)) a P1(a^2) / Q1(a^2)   a = |x|, s = sign
//             0.5 <= |x| < 10     s (1 - erfc(a))
//             |x| >= 10           s, exactly +1 or -1
//   erfc(x)   x < 0               2 - erfc(-x)
//             x < 0.5 or NaN      1 - erf(x)
//             x >= 10             +0
//             0.5 <= x < 10       e^(-x^2) P2(x) / Q2(x), P2 and Q2 rounded to double
// No chain is longer than erfc(x < 0) -> erfc(-x) -> erf(-x).
//
// The twins take each other's value in extended, as it comes out of the registers:
// a copy rounded to double would change the last bits of 1 - erfc(a) and 2 - erfc(-x).
// So each entry runs its whole chain inline on the argument loaded once: the
// near-zero form and the tail are internal routines on an extended argument
// (always a double's value), and the range tests a twin would repeat on a value
// already placed are left out.
//
// All comparisons are signalling (a NaN argument raises invalid, quiet or not);
// erfc's first test, of its far tail, reads the argument's bits and lets no NaN
// through.  A NaN falls into the near-zero formula, which carries it through with
// its sign.
// Every special value comes out of the arithmetic: errno is never written.
//
// The sign s is the integer +-1 converted, so s * 2/sqrt(pi) is exact and erf(-x)
// is -erf(x) bit for bit under round-to-nearest and round-toward-zero.  (Under the
// other two modes the roundings of the two signs differ.)
// Measured worst error: 1.406e+08 ulp at erfc(9.9519628358339371), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/exp_kernel.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/horner.h"

namespace {

namespace u = kx::x87;
using kx::portable::horner_from;

using kx::from_bits;

const double kTwoOverSqrtPi = from_bits(0x3FF20DD750429B6D);  // 1.1283791670955126

// Near zero: erf(a) = (2/sqrt(pi)) a P1(t) / Q1(t) with t = a^2.  Entries in the
// order of use, from the highest power of t down; equal constant terms.
const double kP1[7] = {
    from_bits(0x3F7EEA5DD1008DFF),  //  0.0075477280334186317   t^6
    from_bits(0xBFD27BC88ACE4C57),  // -0.2888051372075941      t^5
    from_bits(0x402CAD40B245AD3C),  //  14.33838421917482       t^4
    from_bits(0x404301CBCB5FA8F4),  //  38.0140318123903        t^3
    from_bits(0x40A793A7E0972FAD),  //  3017.8278853650759      t^2
    from_bits(0x40BCEC12490BE90E),  //  7404.0714271015149      t
    from_bits(0x40F3A355CF3DD6E3),  //  80437.363096084024      1
};
const double kQ1[7] = {
    from_bits(0x0000000000000000),  //  0                       t^6
    from_bits(0x3FF0000000000000),  //  1                       t^5
    from_bits(0x40430270EE7552D3),  //  38.01907139519394       t^4
    from_bits(0x4084908FADAA5897),  //  658.07015545924048      t^3
    from_bits(0x40B8EB99A4F42821),  //  6379.6001732442828      t^2
    from_bits(0x40E0B510D34AB70E),  //  34216.525792462853      t
    from_bits(0x40F3A355CF3DD6E3),  //  80437.363096084024      1
};

// Tail: erfc(x) = e^(-x^2) P2(x) / Q2(x), polynomials in x itself.  Entries from
// x^8 down; equal constant terms.
const double kP2[9] = {
    from_bits(0x0000000000000000),  //  0                       x^8
    from_bits(0x3FE20DD3895B7644),  //  0.56418778255073976     x^7
    from_bits(0x40235A037DA79E5D),  //  9.6758078829872662      x^6
    from_bits(0x4053453937C88726),  //  77.081617303684283      x^5
    from_bits(0x40770850584FE720),  //  368.51961547100109      x^4
    from_bits(0x4091DD0C5C4339B9),  //  1143.2620707038861      x^3
    from_bits(0x40A220E111F934D4),  //  2320.4395902516353      x^2
    from_bits(0x40A6A40F043D35A7),  //  2898.0293292167657      x
    from_bits(0x409C8956EBE436CA),  //  1826.3348842295113      1
};
const double kQ2[9] = {
    from_bits(0x3FF0000000000000),  //  1                       x^8
    from_bits(0x40312659E945701E),  //  17.14980943627608       x^7
    from_bits(0x40612404E201F0C5),  //  137.12559605006223      x^6
    from_bits(0x4084ADE39341552A),  //  661.73612071076536      x^5
    from_bits(0x40A05CC4CBDADB6B),  //  2094.3843677895397      x^4
    from_bits(0x40B14D9CE0B71F47),  //  4429.6128038836823      x^3
    from_bits(0x40B7C98ADC4067BC),  //  6089.5424232724436      x^2
    from_bits(0x40B35ED3DB48149F),  //  4958.8275647211403      x
    from_bits(0x409C8956EBE436CA),  //  1826.3348842295113      1
};

const double kZero = 0.0, kHalf = 0.5, kOne = 1.0, kTwo = 2.0, kTen = 10.0;

// x < c or unordered.
inline bool below_or_unordered(kx::ext x, double c) { return u::fcom(x, u::widen(c)).below; }

// e^(-x^2) for 0.5 <= x < 10 by the exponential kernel on x * -x, inline: the
// exponent lies in (-145, -0.36), far from any limit, so nothing is filtered and
// errno is not touched.
inline kx::ext exp_minus_square(kx::ext x) { return u::exp_kernel(x * u::fchs(x)); }

// erf near zero, a = |x| < 0.5 or a NaN, sign the integer +-1.  t = a^2 is finite
// and never an extended subnormal (a is a double's value), or a quiet NaN, so the
// chains start at their first entry that follows only zeros.  For a NaN that gives
// the same result; the same flags too, because under 24-bit precision, where
// 0 + c rounds c, sign * 2/sqrt(pi) below rounds and is inexact as well.
inline kx::ext erf_near(kx::ext a, int32_t sign) {
    const kx::ext t = a * a;
    const kx::ext n = horner_from<0>(kP1, t);
    const kx::ext d = horner_from<1>(kQ1, t);
    return ((u::load(sign) * kTwoOverSqrtPi) * a) * n / d;
}

// erfc on its own range, 0.5 <= x < 10.  P2 and Q2 are rounded to double before
// they meet the exponential.
inline kx::ext erfc_tail(kx::ext x) {
    const kx::ext n = u::round_double(horner_from<1>(kP2, x));
    const kx::ext d = u::round_double(horner_from<0>(kQ2, x));
    const kx::ext e = exp_minus_square(x);
    return (e * n) / d;
}

}  // namespace

// Each entry runs the whole chain of the identities inline: the steps a twin would
// repeat on a value already placed (its own range tests) are left out, and the
// extended value never goes through memory.
extern "C" kx::ext erf(kx::arg_double arg) {
    const kx::ext x = u::load(arg);
    const bool negative = u::less_ordered(x, u::widen(kZero));
    const int32_t sign = negative ? -1 : 1;
    const kx::ext a = negative ? u::fchs(x) : x;  // -0 and NaN kept as they are
    if (below_or_unordered(a, kHalf)) return erf_near(a, sign);
    if (!u::fcom(a, u::widen(kTen)).below) return u::load(sign);
    return u::load(sign) * (kOne - erfc_tail(a));
}

// 10 <= x <= +inf is tested first, on the argument's bits: the positive doubles
// from 10 up to +inf are one unsigned interval of patterns, NaNs above it.  The
// comparisons it replaces raise nothing for a number, so the test changes no
// result or flag, and the commonest far tail returns at once, with no constant
// (and no address of one) to load.
constexpr uint64_t kTenBits = 0x4024000000000000, kInfBits = 0x7FF0000000000000;
extern "C" kx::ext erfc(kx::arg_double arg) {
    if (kx::bits(arg) - kTenBits <= kInfBits - kTenBits) return u::fldz();
    const kx::ext x = u::load(arg);
    if (u::less_ordered(x, u::widen(kZero))) {
        const kx::ext a = u::fchs(x);  // > 0
        kx::ext c;
        if (below_or_unordered(a, kHalf))
            c = kOne - erf_near(a, 1);
        else if (!u::fcom(a, u::widen(kTen)).below)
            c = u::load(kZero);
        else
            c = erfc_tail(a);
        return kTwo - c;
    }
    if (below_or_unordered(x, kHalf)) return kOne - erf_near(x, 1);
    return erfc_tail(x);
}
