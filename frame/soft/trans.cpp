// The transcendental instructions of the model: f2xm1, fyl2x, fyl2xp1, fpatan,
// fsin, fcos, fsincos, fptan.
//
// Method.  Every result is the exact value of the operation, rounded once by
// round_pack.  Most arguments go through a fast path in Q1.127 fixed point (tables
// and short polynomials, below, each with its own bound); the others, and those
// the fast path's test cannot decide, are approximated in wide binary floating
// point (wide.h) with N = 2 limbs (128 bits) and a proven error bound of 2^kErrBits
// units of the last limb bit.  Then a rounding test (deliver) asks whether the
// whole interval [v - err, v + err] lies strictly inside one cell of the half-ulp
// grid of the result format (64 bits; the coarser grid of a denormal result).  If
// it does, the true value lies in that open cell as well, so v's bits with a
// sticky bit round exactly as the true value does, in every rounding mode; if it
// does not, the same evaluation runs again with N = 6 limbs (384 bits).
//
// Why the test always decides.  The test fails only when the true value lies
// within about 2^(kErrBits - 64N) relative of a grid point.  Exact values are
// taken out beforehand: 2^x - 1 is rational only for integer x, log2 x only for a
// power of two, atan of a nonzero rational and sin, cos, tan of a nonzero rational
// are irrational (Lindemann, Lambert), and the reduced trigonometric argument is
// never zero (below).  Where the leading term of a series is itself on the grid
// (sin x ~ x, tan x ~ x, cos x ~ 1, atan q ~ q for tiny exactly representable
// arguments) the correction is too small for the grid and its sign is known, so
// the result is delivered directly as "just below / just above" that value.  For
// the rest the irrationality measures of ln 2 and pi bound how close a value built
// from 64-bit operands can come to a 65-bit grid point, far above 2^-370.  In the
// random long runs no argument needed the 384-bit pass; the constructed hard cases
// (a reduced argument near 2^-60 whose sine lies just below it, a quotient just
// representable) do, and it decides them.
//
// Error bound.  One wide operation errs by below one unit of its last bit (wide.h).
// The kernels below use at most about a hundred operations on values of the
// result's magnitude or smaller, with at most a factor 4 of cancellation (stated
// at each kernel), so their error stays below 2^10 units; kErrBits = 12 leaves a
// factor 4 of margin.  At N = 2 the test then decides unless the value lies within
// 2^-115 relative of a grid point.  The tests measure every path's error against
// the bound it hands to the test (trans_detail.h): a bound argued too small shows
// there, where a random sample of rounded results would almost never catch it.
#include "frame/soft/trans.h"

#include "frame/soft/ops.h"
#include "frame/soft/trans_detail.h"
#include "frame/soft/trans_tables.h"
#include "frame/soft/wide.h"

namespace kx::soft {
namespace {

using namespace wide;

// pi, ln 2 and log2 e to 512 bits (top bit set), computed with integer arithmetic
// (Machin's formula, 2 atanh(1/3)).  Exponents: pi in [2, 4), ln 2 in [1/2, 1),
// log2 e in [1, 2).
constexpr uint64_t kPi[8] = {0xC90FDAA22168C234, 0xC4C6628B80DC1CD1, 0x29024E088A67CC74, 0x020BBEA63B139B22,
                             0x514A08798E3404DD, 0xEF9519B3CD3A431B, 0x302B0A6DF25F1437, 0x4FE1356D6D51C245};
constexpr uint64_t kLn2[8] = {0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D, 0x8A0D175B8BAAFA2B,
                              0xE7B876206DEBAC98, 0x559552FB4AFA1B10, 0xED2EAE35C1382144, 0x27573B291169B825};
constexpr uint64_t kLog2e[8] = {0xB8AA3B295C17F0BB, 0xBE87FED0691D3E88, 0xEB577AA8DD695A58, 0x8B25166CD1A13247,
                                0xDE1C43F755176CD6, 0x24D92F75C16BE0B3, 0xEA90B9E60C4A909F, 0xC4BFAF0353DF39B3};

constexpr int kErrBits = 12;

constexpr X80 kOne{kIntBit, 0x3FFF};

// ---- operands ----

// The classes of ops.h's cls() as these instructions tell them apart: the two
// NaN kinds in one (nan_result looks at the quiet bit), the encodings the unit
// rejects (unnormals, pseudo-infinities, pseudo-NaNs) on their own.
enum Cls { kZeroKind, kDenormalKind, kFiniteKind, kInfKind, kNaNKind, kUnsupportedKind };
Cls cls(X80 x) {
    switch (kind(x)) {
    case Kind::Zero:
        return kZeroKind;
    case Kind::Denormal:
        return kDenormalKind;
    case Kind::Normal:
        return kFiniteKind;
    case Kind::Infinity:
        return kInfKind;
    case Kind::Unsupported:
        return kUnsupportedKind;
    default:
        return kNaNKind;
    }
}
bool negative(X80 x) { return x.se & kSignBit; }
X80 with_sign(X80 x, bool neg) { return X80{x.sig, uint16_t((x.se & kExpMax) | (neg ? kSignBit : 0))}; }
X80 infinity(bool neg) { return X80{kIntBit, uint16_t(kExpMax | (neg ? kSignBit : 0))}; }
X80 zero_of(bool neg) { return X80{0, uint16_t(neg ? kSignBit : 0)}; }

void raise(uint16_t flags) { unit().sw |= flags; }
unsigned rc() { return rounding(unit().cw); }

// A special result delivered as it is: C1 clear, flags as given.
X80 special(X80 r, uint16_t flags = 0) {
    unit().sw = uint16_t((unit().sw & ~kC1) | flags);
    return r;
}

// Exponent of the top significand bit of a finite nonzero x: x in [2^e, 2^(e+1)).
int32_t top_exponent(X80 x) {
    const int ex = x.se & kExpMax;
    return (ex ? ex : 1) - kBias - __builtin_clzll(x.sig);
}

template <int N>
Wide<N> to_wide(X80 x) {
    const int ex = x.se & kExpMax;
    return from_u128<N>(x.sig, (ex ? ex : 1) - kBias - 63, negative(x));
}

// NaN operands: a signalling one raises invalid.  Of two NaNs the larger
// significand as it is read wins (so a quiet one over a signalling one), the
// positive one at equal significands; the result is quieted.  Measured on the
// unit for these instructions: the same rule as the arithmetic's, so its routine.
X80 quiet(X80 x) { return X80{x.sig | kQuietBit, x.se}; }
bool signalling(X80 x) { return cls(x) == kNaNKind && !(x.sig & kQuietBit); }
X80 nan_result(X80 a) {
    if (signalling(a)) raise(kInvalid);
    return special(quiet(a));
}
X80 nan_result(X80 a, X80 b) { return special(propagate(a, kind(a), b, kind(b))); }
X80 invalid() { return special(kDefaultNaN, kInvalid); }

// ---- the rounding test ----

// v + d * 2^k (d = +1 or -1) in units of the last bit, into out; false if the
// top bit moves (a carry out of the limbs or a borrow below the binade).
template <int N>
bool offset(const Wide<N> &v, int k, bool up, uint64_t (&out)[N]) {
    for (int i = 0; i < N; ++i) out[i] = v.m[i];
    int limb = N - 1 - k / 64;
    uint64_t add = uint64_t(1) << (k % 64);
    for (; limb >= 0; --limb) {
        const uint64_t old = out[limb];
        out[limb] = up ? old + add : old - add;
        const bool carry = up ? out[limb] < old : old < add;
        if (!carry) break;
        add = 1;
    }
    return limb >= 0 && (out[0] >> 63);
}

// Whether the leading `bits` bits of a and b agree, and whether a has a set bit
// below them, limb by limb.
template <int N>
void compare_prefix(const uint64_t (&a)[N], const uint64_t (&b)[N], int bits, bool &same, bool &rest) {
    same = true;
    rest = false;
    for (int i = 0; i < N; ++i) {
        const int in = bits - 64 * i;  // prefix bits inside limb i
        if (in >= 64) {
            same = same && a[i] == b[i];
        } else if (in > 0) {
            const uint64_t high = ~uint64_t(0) << (64 - in);
            same = same && ((a[i] ^ b[i]) & high) == 0;
            rest = rest || (a[i] & ~high) != 0;
        } else {
            rest = rest || a[i] != 0;
        }
    }
}

// Whether the true value, within 2^err units of v, rounds as v does; if so the
// result is rounded into out.
template <int N>
bool deliver(const Wide<N> &v, int err, X80 &out) {
    if (is_zero(v)) {
        out = round_pack(v.neg, 0, 0, false, 64, rc());
        return true;
    }
    // Bits the result keeps: 64, or fewer for a denormal.  At a biased exponent of
    // 0 round_pack also rounds at the 64-bit point to judge tininess, so the finer
    // grid is the one to clear.
    const int32_t be = v.e + kBias;
    const int keep = be >= 0 ? 64 : 63 + be;
    const int cell = keep + 1;  // leading bits that name v's half-ulp cell
    if constexpr (N == 2) {
        // The common case in one 128-bit word: a normal result (the cell is the
        // leading 65 bits) and a bound below the top limb.  The same test as the
        // limb loops below, which the fast paths reach on every call.
        if (cell == 65 && err < 64) {
            const u128 V = (u128(v.m[0]) << 64) | v.m[1], E = u128(1) << err;
            const u128 lo = V - E, hi = V + E;
            if (V < E || !(lo >> 127) || hi < V) return false;  // the bound leaves the binade
            if ((lo >> 63) != (hi >> 63) || !(uint64_t(lo) << 1)) return false;
            out = round_pack(v.neg, v.e, V, true, 64, rc());
            return true;
        }
    }
    uint64_t lo[N], hi[N];
    if (!offset(v, err, false, lo) || !offset(v, err, true, hi)) return false;
    if (cell > 0) {
        // lo strictly inside the cell (not on its lower end) and hi in the same.
        bool same, rest;
        compare_prefix(lo, hi, cell, same, rest);
        if (!same || !rest) return false;
    }
    const u128 m = (u128(v.m[0]) << 64) | v.m[1];
    out = round_pack(v.neg, v.e, m, true, 64, rc());
    return true;
}

// Evaluate op at 128 bits, and at 384 where the test cannot decide.  An operand
// set that the 384-bit pass cannot decide either is rounded from that pass (the
// comment at the top explains why there is none).
template <class Op>
X80 rounded(const Op &op) {
    X80 r;
    if (deliver(op.template eval<2>(), kErrBits, r)) return r;
    const Wide<6> v = op.template eval<6>();
    if (deliver(v, kErrBits, r)) return r;
    return round_pack(v.neg, v.e, (u128(v.m[0]) << 64) | v.m[1], true, 64, rc());
}

// A tiny argument whose function value lies just below (below = true) or just
// above the exactly representable magnitude |lead| (sin x, atan q: below x; tan x:
// above x), closer than any rounding boundary: rounded as that.
X80 beside(X80 lead, bool below) {
    const int32_t e = top_exponent(lead);
    const u128 m = u128(lead.sig << __builtin_clzll(lead.sig)) << 64;
    return round_pack(negative(lead), e, below ? m - 1 : m, true, 64, rc());
}

// An exact nonzero result: rounded once, and precision raised as the unit raises
// it for every nonzero result of these instructions (underflow too when tiny).
X80 exact_result(bool neg, int32_t e, u128 m) {
    const X80 r = round_pack(neg, e, m, false, 64, rc());
    uint16_t flags = kInexact;
    if (e + kBias < 1) flags |= kUnderflow;
    raise(flags);
    return r;
}

// ---- series ----

// e^u - 1 for |u| < 2^-8: sum of u^n / n!.  Terms fall by 2^-8 / n a step; each
// carries at most 2 units of error per step, relative; the tail after the last
// added term is below one unit.  The sum has no cancellation worth naming
// (|e^u - 1| > |u| / 2).
template <int N>
Wide<N> expm1_series(const Wide<N> &u) {
    Wide<N> sum = u, term = u;
    for (uint64_t n = 2;; ++n) {
        term = div_small(mul(term, u), n);
        if (is_zero(term) || term.e < sum.e - 64 * N - 2) break;
        sum = add(sum, term);
    }
    return sum;
}

// s + s^3/3 + s^5/5 + ... = atanh s, or with alternate signs s - s^3/3 + ... =
// atan s.  The callers keep |s| <= 0.1716 for atanh (s^2 <= 0.0295: every term
// below 2^-5 of the one before, all of s's sign) and |s| <= 0.4143 for atan
// (s^2 <= 0.1717: alternating, decreasing, |atan s| > 0.94 |s|).
template <int N>
Wide<N> odd_power_series(const Wide<N> &s, bool alternate) {
    const Wide<N> sq = square(s);
    const Wide<N> s2 = alternate ? negate(sq) : sq;
    Wide<N> sum = s, power = s;
    for (uint64_t k = 3;; k += 2) {
        power = mul(power, s2);
        const Wide<N> term = div_small(power, k);
        if (is_zero(term) || term.e < sum.e - 64 * N - 2) break;
        sum = add(sum, term);
    }
    return sum;
}
template <int N>
Wide<N> atanh_series(const Wide<N> &s) {
    return odd_power_series(s, false);
}
template <int N>
Wide<N> atan_series(const Wide<N> &t) {
    return odd_power_series(t, true);
}

// sin r and cos r for |r| <= pi/4 + 2^-60, Taylor series: alternating, the terms
// falling by r^2 / ((2n)(2n+1)) <= 0.21 a step; sin r > 0.9 r and cos r > 0.7.
template <int N>
void sin_cos_series(const Wide<N> &r, Wide<N> *s, Wide<N> *c) {
    const Wide<N> r2 = negate(square(r));
    if (s) {
        Wide<N> sum = r, term = r;
        for (uint64_t n = 2;; n += 2) {
            term = div_small(mul(term, r2), n * (n + 1));
            if (is_zero(term) || term.e < sum.e - 64 * N - 2) break;
            sum = add(sum, term);
        }
        *s = sum;
    }
    if (c) {
        Wide<N> sum = from_u128<N>(1, 0, false), term = sum;
        for (uint64_t n = 1;; n += 2) {
            term = div_small(mul(term, r2), n * (n + 1));
            if (is_zero(term) || term.e < sum.e - 64 * N - 2) break;
            sum = add(sum, term);
        }
        *c = sum;
    }
}

template <int N>
Wide<N> one() {
    return from_u128<N>(1, 0, false);
}

// ---- f2xm1 ----

// 2^x - 1 = e^t - 1 with t = x ln 2, |t| <= 0.694.  t is halved k times to below
// 2^-8, and e^(2u) - 1 = E (E + 2) = 2E + E^2 brings it back: for E > 0 a step
// multiplies the relative error by at most 1 + E/2, for -1/2 < E < 0 by at most
// (2 + 2|E|) / (2 - |E|); over the at most 9 steps the growth stays below 5, with
// 2 units added a step.  Error below 2^7 units.
struct Exp2m1 {
    X80 x;
    template <int N>
    Wide<N> eval() const {
        const Wide<N> t = mul(to_wide<N>(x), constant<N>(kLn2, -1));
        const int k = t.e >= -8 ? t.e + 9 : 0;
        Wide<N> e = expm1_series(scale(t, -k));
        for (int i = 0; i < k; ++i) e = add(scale(e, 1), square(e));
        return e;
    }
};

// ---- logarithms ----

// log2 z for z > 0 given exactly (or truncated where |ln z| > 0.2): z = 2^E m with
// m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh((m - 1) / (m + 1)), m - 1 exact, so
// |s| <= 0.1716 and the series has no cancellation.  log2 z = E + ln m log2 e:
// for E = +-1 the two parts may have opposite signs, |ln m log2 e| <= 1/2, a
// factor 2 of cancellation at most.  Error below 2^6 units.
template <int N>
Wide<N> log2_of(const Wide<N> &z) {
    int32_t E = z.e;
    if (z.m[0] >= 0xB504F333F9DE6484) ++E;  // above sqrt(2) (the cut need not be exact)
    const Wide<N> m = scale(z, -E);
    const Wide<N> s = div(sub(m, one<N>()), add(m, one<N>()));
    const Wide<N> ln_m = scale(atanh_series(s), 1);
    const Wide<N> part = mul(ln_m, constant<N>(kLog2e, 0));
    if (E == 0) return part;
    return add(from_u128<N>(E < 0 ? -int64_t(E) : E, 0, E < 0), part);
}

struct Yl2x {
    X80 y, x;
    template <int N>
    Wide<N> eval() const {
        return mul(to_wide<N>(y), log2_of(to_wide<N>(x)));
    }
};

// y log2(1 + x).  For |x| < 1/4, ln(1 + x) = 2 atanh(x / (2 + x)) straight from x
// (|s| < 0.143; no 1 + x is formed, so a tiny x keeps its relative precision);
// otherwise log2_of(1 + x), where 1 + x is exact up to |x| < 2^64 and |ln(1 + x)|
// > 0.28 beyond, so that its truncation costs one unit.
struct Yl2xp1 {
    X80 y, x;
    template <int N>
    Wide<N> eval() const {
        const Wide<N> xw = to_wide<N>(x);
        Wide<N> l;
        if (xw.e < -2) {
            const Wide<N> s = div(xw, add(from_u128<N>(2, 0, false), xw));
            l = mul(scale(atanh_series(s), 1), constant<N>(kLog2e, 0));
        } else {
            l = log2_of(add(one<N>(), xw));
        }
        return mul(to_wide<N>(y), l);
    }
};

// y * k exactly for an integer k != 0 (log2 of an exact power of two).
X80 times_integer(X80 y, int32_t k) {
    const uint64_t mag = k < 0 ? uint64_t(-int64_t(k)) : uint64_t(k);
    const u128 p = u128(y.sig) * mag;  // < 2^80
    const int ex = y.se & kExpMax;
    // p * 2^((ex ? ex : 1) - bias - 63); round_pack wants the exponent of bit 127.
    const int hiz = uint64_t(p >> 64) ? __builtin_clzll(uint64_t(p >> 64)) : 64 + __builtin_clzll(uint64_t(p));
    const int32_t e = (ex ? ex : 1) - kBias - 63 + (127 - hiz);
    return exact_result(negative(y) != (k < 0), e, p << hiz);
}

// ---- arctangent ----

// theta = atan(|y| / |x|) in [0, pi/2], from a = |y|, b = |x| exact.  With
// q = min/max <= 1: q > tan(pi/8) goes through atan q = pi/4 + atan((a - b) /
// (a + b)) (ordered as min, max; a - b exact as the exponents differ by at most
// 2), so the series sees |t| <= 0.4143; then pi/2 - theta if the operands were
// swapped, pi - theta for x < 0, each at most a factor 1.3 of cancellation.  Error
// below 2^7 units.
struct Atan2 {
    X80 y, x;
    template <int N>
    Wide<N> eval() const {
        Wide<N> a = to_wide<N>(y), b = to_wide<N>(x);
        a.neg = b.neg = false;
        const bool swap = a.e > b.e || (a.e == b.e && compare_limbs(a.m, b.m, N) > 0);
        const Wide<N> &num = swap ? b : a, &den = swap ? a : b;
        const Wide<N> q = div(num, den);
        const Wide<N> pi = constant<N>(kPi, 1);
        Wide<N> theta;
        if (q.e == 0 || (q.e == -1) || (q.e == -2 && q.m[0] >= 0xD413CCCFE779A000))
            theta = add(scale(pi, -2), atan_series(div(sub(num, den), add(num, den))));
        else
            theta = atan_series(q);
        if (swap) theta = sub(scale(pi, -1), theta);
        if (negative(x)) theta = sub(pi, theta);
        theta.neg = negative(y);
        return theta;
    }
};

// A multiple of pi/4 (k = 1, 2, 3, 4 for pi/4, pi/2, 3pi/4, pi) rounded, with
// precision: the special results of fpatan.
struct PiQuarter {
    int k;
    bool neg;
    template <int N>
    Wide<N> eval() const {
        const Wide<N> pi = constant<N>(kPi, 1);
        Wide<N> r = k == 3 ? add(pi, scale(pi, -1)) : pi;  // 3pi/2 for 3pi/4
        r = scale(r, k == 1 ? -2 : k == 2 ? -1 : k == 3 ? -1 : 0);
        r.neg = neg;
        return r;
    }
};
X80 pi_quarters(int k, bool neg) { return rounded(PiQuarter{k, neg}); }

// ---- trigonometric reduction ----

// The reduced argument: r = R * 2^-67 (or x itself when |x| < 1/2), its sign, and
// the quadrant k mod 4 of x = k pi/2 + r.
struct Reduced {
    u128 R;
    bool neg;
    unsigned quadrant;
    bool small;  // |x| < 1/2: r = x, no reduction
};

// pi rounded to 66 bits as the unit reduces by it: C * 2^-66, C below, and pi/2
// = C * 2^-67.
constexpr u128 kPiUnit = (u128(0xC) << 64) | 0x90FDAA22168C234C;

// x = k (pi/2) + r with k the nearest integer to x / (pi/2), pi the unit's 66-bit
// value, computed exactly: x = sig 2^(ex - 63) with ex <= 62, so x 2^67 = sig
// 2^(ex + 4) is an integer of at most 130 bits, and its long division by C gives
// k (below 2^63) and a remainder below C < 2^68.  The remainder is never zero, nor
// a tie: C is 4 times an odd number of 66 bits, which cannot divide a 64-bit
// significand.
// 2^192 / C truncated (125 bits).
constexpr u128 kInvPiUnit = (u128(0x145F306DC9C882A5) << 64) | 0x4000C57881B44ED7;

Reduced reduce(X80 x) {
    const bool neg = negative(x);
    const int32_t ex = top_exponent(x);
    if (ex < -1) return Reduced{0, neg, 0, true};
    const int shift = ex + 4;  // 3 .. 66
    const uint64_t sig = x.sig;
    // k from the reciprocal: sig * (2^192 / C) >> (192 - shift), at most 1 below
    // floor(X / C) as the reciprocal and the product are truncated, and then only
    // for X / C within about 2^-66 above an integer.  The remainder X - k C is below
    // 2C < 2^69, so it is exact modulo 2^128, and one subtraction corrects k.  (The
    // 64-bit arguments nearest to multiples of pi/2, from continued fractions of
    // (pi/2) / ulp in every binade, all get k right at once: the correction is the
    // proof's, not a case seen.)
    const u128 t = u128(sig) * uint64_t(kInvPiUnit >> 64) + ((u128(sig) * uint64_t(kInvPiUnit)) >> 64);
    uint64_t k = uint64_t(t >> (128 - shift));
    const u128 X = shift < 128 ? u128(sig) << shift : 0;  // modulo 2^128
    u128 rem = X - u128(k) * kPiUnit;
    while (rem >= kPiUnit) {
        rem -= kPiUnit;
        ++k;
    }
    bool rneg = neg;
    if (2 * rem > kPiUnit) {
        ++k;
        rem = kPiUnit - rem;
        rneg = !rneg;
    }
    const unsigned quadrant = unsigned(neg ? (0 - k) & 3 : k & 3);
    return Reduced{rem, rneg, quadrant, false};
}

enum Which { kSin, kCos, kTan };

// sin, cos or tan of x from its reduction: by quadrant q, sin x = (S, C, -S, -C)
// and cos x = (C, -S, -C, S) for S = sin r, C = cos r; tan = sin / cos (one more
// division).  Error below 2^7 units.
struct Trig {
    X80 x;
    Reduced red;
    Which which;
    template <int N>
    Wide<N> eval() const {
        const Wide<N> r = red.small ? to_wide<N>(x) : from_u128<N>(red.R, -67, red.neg);
        Wide<N> S, C;
        const bool swap = red.quadrant & 1;
        const bool need_s = which == kTan || (which == kSin) != swap;
        const bool need_c = which == kTan || (which == kSin) == swap;
        sin_cos_series(r, need_s ? &S : nullptr, need_c ? &C : nullptr);
        Wide<N> sn{}, cs{};
        if (which != kCos) {
            sn = swap ? C : S;
            if (red.quadrant >= 2) sn = negate(sn);
        }
        if (which != kSin) {
            cs = swap ? negate(S) : C;
            if (red.quadrant >= 2) cs = negate(cs);
        }
        if (which == kSin) return sn;
        if (which == kCos) return cs;
        return div(sn, cs);
    }
};

// ---- the fast path of sin, cos and tan: Q1.127 fixed point ----
//
// For |r| >= 2^-8 (nearly every argument), r = j/64 + d with |d| <= 2^-7,
// sin r = sin(j/64) cos d + cos(j/64) sin d, cos r = cos(j/64) cos d -
// sin(j/64) sin d, from a table of sin and cos of j/64 and Taylor polynomials in
// d to d^12 / 12! (the first omitted terms below 2^-123).  Every value lies in
// [0, 2) and is held as F / 2^127; a product truncates by below 2^-127 and the
// table and coefficients are truncated by as much, so sin r and cos r are within
// 12 * 2^-127 (Horner in d^2 < 2^-14 shrinks the errors of its inner steps).  The
// rounding test is given 2^-118 absolute; results are at least 2^-9, so it
// decides unless the value lies within 2^-108 relative of a rounding boundary,
// and then the wide path above takes over.  tan is num / den with den
// normalised and its reciprocal by one Newton step from a 64-bit quotient
// (relative error below 2^-120), num and den relative errors below 2^-115 each:
// 2^-112 relative is given to the test.

namespace fixed {

// (a * b) >> 127, truncated; a * b < 2^255.  The middle column is summed in one
// 64-bit word and a carry count: GCC spills 128-bit sums of 128-bit terms to the
// stack, and this product is most of the instructions of every fast path.
inline u128 mul(u128 a, u128 b) {
    const uint64_t a1 = uint64_t(a >> 64), a0 = uint64_t(a), b1 = uint64_t(b >> 64), b0 = uint64_t(b);
    const u128 hh = u128(a1) * b1, hl = u128(a1) * b0, lh = u128(a0) * b1, ll = u128(a0) * b0;
    uint64_t mid = uint64_t(ll >> 64);
    const uint64_t c1 = __builtin_add_overflow(mid, uint64_t(hl), &mid);
    const uint64_t c2 = __builtin_add_overflow(mid, uint64_t(lh), &mid);
    const u128 hi = hh + uint64_t(hl >> 64) + uint64_t(lh >> 64) + (c1 + c2);
    return (hi << 1) | (mid >> 63);
}

constexpr u128 kOneQ = u128(1) << 127;

// (a * b) >> 127 without the product of the low halves: at most 2 units of
// 2^-127 below the exact truncation, below 3 units in all.  For the steps whose
// errors a later product by a small factor scales down.
inline u128 mul_inner(u128 a, u128 b) {
    const uint64_t a1 = uint64_t(a >> 64), a0 = uint64_t(a), b1 = uint64_t(b >> 64), b0 = uint64_t(b);
    const u128 hh = u128(a1) * b1, hl = u128(a1) * b0, lh = u128(a0) * b1;
    uint64_t mid = uint64_t(hl);
    const uint64_t c = __builtin_add_overflow(mid, uint64_t(lh), &mid);
    const u128 hi = hh + uint64_t(hl >> 64) + uint64_t(lh >> 64) + c;
    return (hi << 1) | (mid >> 63);
}

// sin d and cos d for 0 <= d <= 2^-7.
inline void sin_cos_small(u128 d, u128 &s, u128 &c) {
    using tables::kInvFactorial;
    const u128 d2 = mul(d, d);
    u128 p = kInvFactorial[11];
    for (int k = 9; k >= 1; k -= 2) p = kInvFactorial[k] - mul(d2, p);
    s = mul(d, p);
    u128 q = kInvFactorial[12];
    for (int k = 10; k >= 0; k -= 2) q = kInvFactorial[k] - mul(d2, q);
    c = q;
}

// 1 / den for den in [1, 2) (Q1.127), as Q1.127 in (1/2, 1].
inline u128 reciprocal(u128 den) {
    // From top + 1: the start lies below 1/den (by less than 2^-62 relative), so
    // that 1 - den y is not negative.
    const u128 top = (den >> 64) + 1;  // in (2^63, 2^64]
    const u128 y = u128(uint64_t((u128(1) << 126) / top)) << 64;
    const u128 h = kOneQ - mul(den, y);  // 1 - den * y >= 0, below 2^-61
    return y + mul(y, h);
}

}  // namespace fixed

// sin x, cos x or tan x through the fixed-point path: the value and its error
// bound in units of its last bit, or false when |r| < 2^-8.
bool trig_fast_value(X80 x, const Reduced &red, Which which, Wide<2> &v, int &err) {
    u128 r;
    if (red.small) {
        const int32_t ex = top_exponent(x);
        if (ex < -8) return false;
        r = u128(x.sig) << (ex + 64 + __builtin_clzll(x.sig));  // x 2^127, exact
    } else {
        if (red.R < (u128(1) << 59)) return false;  // r below 2^-8
        r = red.R << 60;  // R 2^-67 as F 2^-127
    }
    const bool rneg = red.small ? negative(x) : red.neg;
    const unsigned j = unsigned((r + (u128(1) << 120)) >> 121);  // nearest j/64
    const u128 a = u128(j) << 121;
    const bool dneg = r < a;
    const u128 d = dneg ? a - r : r - a;
    u128 sd, cd;
    fixed::sin_cos_small(d, sd, cd);
    const u128 sa = tables::kSinCos[j][0], ca = tables::kSinCos[j][1];
    const u128 t1 = fixed::mul(sa, cd), t2 = fixed::mul(ca, sd);
    const u128 t3 = fixed::mul(ca, cd), t4 = fixed::mul(sa, sd);
    const u128 S = dneg ? t1 - t2 : t1 + t2;  // sin |r| > 0
    const u128 C = dneg ? t3 + t4 : t3 - t4;  // cos |r| > 0.7
    const bool odd = red.quadrant & 1, upper = red.quadrant >= 2;
    if (which == kTan) {
        // tan x = (q even) sin r / cos r, (q odd) -cos r / sin r.
        const u128 num = odd ? C : S, den = odd ? S : C;
        const int z = __builtin_clzll(uint64_t(den >> 64)) - 1;  // den < 2^127
        const u128 y = fixed::reciprocal(den << z);
        v = from_u128<2>(fixed::mul(num, y), -127 + z, rneg != odd);
        err = 18;
    } else {
        const bool use_s = (which == kSin) != odd;
        const u128 f = use_s ? S : C;
        // sin x: (S, C, -S, -C); cos x: (C, -S, -C, S); S carries r's sign.
        bool sign = which == kSin ? upper : (odd != upper);
        if (use_s && rneg) sign = !sign;
        v = from_u128<2>(f, -127, sign);
        err = 9 - v.e;
    }
    return true;
}

// The fast path's result, or false when it does not apply or cannot decide.
bool trig_fast(X80 x, const Reduced &red, Which which, X80 &out) {
    Wide<2> v;
    int err;
    return trig_fast_value(x, red, which, v, err) && deliver(v, err, out);
}

// ---- the fast paths of f2xm1, fyl2x and fyl2xp1, in the same fixed point ----

// 2^x - 1 for 2^-20 <= |x| < 1: x = n/64 + d, 2^x - 1 = (2^(n/64) - 1) +
// 2^(n/64) (2^d - 1), 2^d - 1 = sum of c_k d^k, c_k = (ln 2)^k / k!.  n is the
// nearest integer to 64 x, so |d| <= 1/128, and the sum to k = 12 leaves below
// 2^-130; only where the table's end holds n at 63 (x > 127/128) d reaches 1/64,
// and there the term of k = 13 is added (the rest below 2^-125).  The
// coefficients carry ln 2, so d enters exactly: no product d ln 2 ahead of the
// polynomial, which held up everything after it.  With s = +-d the sum is
// s P(s), P = A(d^2) +- d B(d^2), A = c_1 + c_3 d^2 + ... + c_11 d^10 (+ c_13 d^12)
// and B = c_2 + c_4 d^2 + ... + c_12 d^10: two Horner chains of five steps that the
// processor runs side by side.
// Error in units of 2^-127: every product ahead of the last one, d P, leaves out
// the low halves' term (mul_inner, three units of truncation instead of one), as
// P's error reaches the result scaled by d <= 2^-6.  d^2 errs by 3 units, each
// chain step by one of its coefficient and three of truncation, and d^2 <= 2^-12
// shrinks what the inner steps carried, so A and B are within 5 units each, d B
// within 4, P within 9 and |2^d - 1| = d P within 2.  The table (one unit), the product by 2^(n/64) (one
// unit plus twice those 2) and the sum bring the whole below 12 units; 2^-118
// absolute goes to the test, and the result is at least 2^-21.  A and B have no
// sign change and P >= ln 2 - 2^-8.
bool exp2m1_fast(X80 x, Wide<2> &v, int &err) {
    using tables::kExp2Coef;
    const int32_t ex = top_exponent(x);
    if (ex < -20) return false;
    const bool xneg = negative(x);
    const u128 F = u128(x.sig) << (ex + 64 + __builtin_clzll(x.sig));  // |x| 2^127
    unsigned n = unsigned((F + (u128(1) << 120)) >> 121);  // nearest |x| * 64
    if (!xneg && n > 63) n = 63;  // the table ends at 2^(63/64)
    const u128 a = u128(n) << 121;
    const bool below = F < a;
    const u128 d = below ? a - F : F - a;
    const bool dneg = xneg != below && d != 0;  // sign of x - (+-n/64)
    const u128 d2 = fixed::mul_inner(d, d);
    u128 A = kExp2Coef[11], B = kExp2Coef[12];
    if (d > (u128(1) << 120)) A += fixed::mul_inner(d2, kExp2Coef[13]);  // |d| > 1/128: x near 1
    for (int k = 9; k >= 1; k -= 2) {
        A = kExp2Coef[k] + fixed::mul_inner(d2, A);
        B = kExp2Coef[k + 1] + fixed::mul_inner(d2, B);
    }
    const u128 dB = fixed::mul_inner(d, B);
    const u128 e = fixed::mul(d, dneg ? A - dB : A + dB);  // |2^d - 1|
    const u128 T = tables::kExp2[xneg ? 64 - n : 64 + n];
    const u128 P = fixed::mul(T, e);
    u128 mag;
    bool neg;
    if (n == 0) {
        mag = e;
        neg = dneg;
    } else if (!xneg) {  // 2^(n/64) - 1 > 0
        mag = dneg ? (T - fixed::kOneQ) - P : (T - fixed::kOneQ) + P;
        neg = false;
    } else {  // 2^(-n/64) - 1 < 0
        mag = dneg ? (fixed::kOneQ - T) + P : (fixed::kOneQ - T) - P;
        neg = true;
    }
    v = from_u128<2>(mag, -127, neg);
    err = 9 - v.e;
    return true;
}

// log2 of 2^E m from M = m 2^72 (m in [1, 2)): m r_j / 1024 = 1 + u exactly, with
// r_j a 10-bit reciprocal of the 7-bit cell j of m, |u| < 2^-7, ln m = -ln(r_j /
// 1024) + ln(1 + u) by Taylor to u^16 / 16 (the rest below 2^-123); ln m is within
// 20 units of 2^-127.  The callers keep |log2| >= 2^-7.5 (m not near 1 for E = 0,
// not near 2 for E = -1), so log2 2^E m = E + ln m log2 e is within 2^-115
// relative, and y times it within 2^-114.5: 2^15 units of 128 bits go to the test.
Wide<2> log2_fast(u128 M, int32_t E) {
    using tables::kInverse;
    const unsigned j = unsigned(M >> 65) & 0x7F;
    const u128 w = (M * tables::kLogRecip[j]) << 45;  // m r_j / 1024, Q1.127
    const bool uneg = w < fixed::kOneQ;
    const u128 u = uneg ? fixed::kOneQ - w : w - fixed::kOneQ;
    u128 p = kInverse[16];
    for (int k = 15; k >= 1; --k) p = uneg ? kInverse[k] + fixed::mul(u, p) : kInverse[k] - fixed::mul(u, p);
    const u128 l1 = fixed::mul(u, p);  // |ln(1 + u)|
    const u128 L = tables::kLogRecipLn[j];
    const u128 ln_m = uneg ? L - l1 : L + l1;
    const Wide<2> part = mul(from_u128<2>(ln_m, -127, false), constant<2>(kLog2e, 0));
    if (E == 0) return part;
    return add(from_u128<2>(E < 0 ? -int64_t(E) : E, 0, E < 0), part);
}

constexpr int kLogFastErr = 15;

// fyl2x for a positive finite x that is not a power of two, outside [1 - 2^-8, 1 +
// 2^-7) where log2 x is too small for the fixed-point logarithm.
bool yl2x_fast(X80 y, X80 x, Wide<2> &v, int &err) {
    const int32_t E = top_exponent(x);
    const uint64_t sig = x.sig << __builtin_clzll(x.sig);
    const unsigned j = unsigned(sig >> 56) & 0x7F;
    if ((E == 0 && j == 0) || (E == -1 && j == 127)) return false;
    v = mul(to_wide<2>(y), log2_fast(u128(sig) << 9, E));
    err = kLogFastErr;
    return true;
}

// fyl2xp1 for 2^-8 <= |x| < 1/4: 1 + x is exact in M (x's last bit is 2^-71 or
// above), and |log2(1 + x)| > 2^-7.5.
bool yl2xp1_fast(X80 y, X80 x, Wide<2> &v, int &err) {
    const int32_t ex = top_exponent(x);
    if (ex < -8 || ex > -3) return false;
    const u128 X = u128(x.sig << __builtin_clzll(x.sig)) << (ex + 72 - 63);  // |x| 2^72
    const u128 one72 = u128(1) << 72;
    const bool below = negative(x);
    // 1 + x in [1, 2): E = 0; in (1/2, 1): E = -1, m = 2 (1 + x).
    const u128 M = below ? (one72 - X) << 1 : one72 + X;
    v = mul(to_wide<2>(y), log2_fast(M, below ? -1 : 0));
    err = kLogFastErr;
    return true;
}

// atan2(y, x) for finite nonzero operands.  For a smaller-over-larger magnitude
// ratio q of at least 2^-9: q from a Newton reciprocal (Q1.127, within 4 units),
// c = j/64 the nearest table point below 1, atan q = atan c + atan t with t =
// (q - c) / (1 + q c), |t| < 2^-7, by Taylor to t^17 / 17 (the rest below
// 2^-137); atan is 1-Lipschitz, so theta is within 12 units of 2^-127.  pi/2 -
// theta and pi - theta add two units of the wide format at most; 2^-118 absolute
// plus those go to the test, the result being at least 2^-10.  Below, see the
// relative series.
bool atan2_fast(X80 y, X80 x, Wide<2> &v, int &err) {
    using tables::kInverse;
    const int32_t ey = top_exponent(y), exx = top_exponent(x);
    const uint64_t sy = y.sig << __builtin_clzll(y.sig), sx = x.sig << __builtin_clzll(x.sig);
    const bool swap = ey > exx || (ey == exx && sy > sx);
    const int32_t ediff = swap ? exx - ey : ey - exx;  // <= 0
    const uint64_t num = swap ? sx : sy, den = swap ? sy : sx;
    // rho = num / den in (1/2, 2), Q1.127; q = rho 2^ediff <= 1.
    const u128 rho = fixed::mul(u128(num) << 64, fixed::reciprocal(u128(den) << 64));
    Wide<2> r;
    bool relative = false;
    if (ediff < -8) {
        // q < 2^-8: atan q = q (1 - q^2/3 + q^4/5 - ...), in q^2 < 2^-14 to the
        // q^16 / 17 term (the rest below 2^-150), relative: within 2^-123.
        // rho^2 must stay below 2: with rho >= 1 take rho / 2 and 2^(ediff + 1).
        const bool big = rho >= fixed::kOneQ;
        const u128 rh = big ? rho >> 1 : rho;
        const int32_t eq = big ? ediff + 1 : ediff;
        const int sh = -2 * eq;
        const u128 q2 = sh >= 128 ? 0 : fixed::mul(rh, rh) >> sh;
        u128 p = (u128(1) << 127) / 17;
        for (int k = 15; k >= 1; k -= 2) p = kInverse[k] - fixed::mul(q2, p);
        r = from_u128<2>(fixed::mul(rh, p), -127 + eq, false);
        relative = true;
    } else {
        u128 q = rho >> -ediff;
        if (q > fixed::kOneQ) q = fixed::kOneQ;
        unsigned j = unsigned((q + (u128(1) << 120)) >> 121);
        if (j > 63) j = 63;
        const u128 c = u128(j) << 121;
        const bool tneg = q < c;
        const u128 dq = tneg ? c - q : q - c;
        const u128 den2 = fixed::kOneQ + fixed::mul(q, c);  // 1 + q c in [1, 2)
        const u128 t = fixed::mul(dq, fixed::reciprocal(den2));
        const u128 t2 = fixed::mul(t, t);
        u128 p = (u128(1) << 127) / 17;  // a constant: the table ends at 1/16
        for (int k = 15; k >= 1; k -= 2) p = kInverse[k] - fixed::mul(t2, p);
        const u128 at = fixed::mul(t, p);
        const u128 theta = tneg ? tables::kAtan[j] - at : tables::kAtan[j] + at;
        r = from_u128<2>(theta, -127, false);
    }
    const Wide<2> pi = constant<2>(kPi, 1);
    if (swap) r = sub(scale(pi, -1), r);
    if (negative(x)) r = sub(pi, r);
    r.neg = negative(y);
    v = r;
    err = relative && !swap && !negative(x) ? 9 : 10 - v.e;
    return true;
}

// The value of fsin / fcos / fptan for a finite nonzero x below 2^63 in
// magnitude.  Below 2^-33 sin x, tan x and cos x lie closer to x (or 1) than any
// rounding boundary: |x|^3 / 6 is below a quarter unit of x's last place, x^2 / 2
// below a quarter unit of 1's.
X80 trig_value(X80 x, Which which) {
    if (cls(x) == kDenormalKind) raise(kDenormal);
    if (top_exponent(x) < -33) {
        if (which == kCos) return round_pack(false, -1, ~u128(0), true, 64, rc());
        return beside(x, which == kSin);
    }
    const Reduced red = reduce(x);
    X80 r;
    if (trig_fast(x, red, which, r)) return r;
    return rounded(Trig{x, red, which});
}

constexpr int32_t kTrigLimit = 63;  // |x| >= 2^63 is out of range

enum TrigCase { kTrigValue, kTrigDone, kTrigOutOfRange };

// The special operands of the trigonometric instructions: NaN, infinity or an
// unsupported encoding (invalid, the default NaN), zero (sin, tan: x; cos: 1, exact), out of range.
TrigCase trig_special(X80 x, Which which, X80 &r) {
    unit().sw &= uint16_t(~(kC1 | kC2));
    switch (cls(x)) {
    case kNaNKind:
        r = nan_result(x);
        return kTrigDone;
    case kUnsupportedKind:
    case kInfKind:
        r = invalid();
        return kTrigDone;
    case kZeroKind:
        r = which == kCos ? kOne : x;
        return kTrigDone;
    default:
        break;
    }
    if (top_exponent(x) >= kTrigLimit) {
        unit().sw |= kC2;
        r = x;
        return kTrigOutOfRange;
    }
    return kTrigValue;
}

}  // namespace

// ---- the approximations before rounding, for the tests of the error bounds ----
namespace detail {

namespace {
Approx from(const Wide<2> &v, int err) {
    return Approx{{v.m[0], v.m[1]}, v.e, v.neg, err, true};
}
}  // namespace

Approx approx(TransOp op, X80 y, X80 x, bool fast) {
    Approx none{{0, 0}, 0, false, 0, false};
    if (op >= kOpSin) {
        const Which which = op == kOpSin ? kSin : op == kOpCos ? kCos : kTan;
        const Reduced red = reduce(x);
        if (fast) {
            Wide<2> v;
            int err;
            return trig_fast_value(x, red, which, v, err) ? from(v, err) : none;
        }
        return from(Trig{x, red, which}.eval<2>(), kErrBits);
    }
    if (fast) {
        Wide<2> v;
        int err;
        const bool ok = op == kOpF2xm1 ? exp2m1_fast(x, v, err)
                        : op == kOpYl2x ? yl2x_fast(y, x, v, err)
                        : op == kOpYl2xp1 ? yl2xp1_fast(y, x, v, err)
                                          : atan2_fast(y, x, v, err);
        return ok ? from(v, err) : none;
    }
    switch (op) {
    case kOpF2xm1:
        return from(Exp2m1{x}.eval<2>(), kErrBits);
    case kOpYl2x:
        return from(Yl2x{y, x}.eval<2>(), kErrBits);
    case kOpYl2xp1:
        return from(Yl2xp1{y, x}.eval<2>(), kErrBits);
    default:
        return from(Atan2{y, x}.eval<2>(), kErrBits);
    }
}

bool decide(const Approx &a, X80 &out) {
    Wide<2> v;
    v.m[0] = a.m[0];
    v.m[1] = a.m[1];
    v.e = a.e;
    v.neg = a.neg;
    return deliver(v, a.err, out);
}

}  // namespace detail

// ---- the instructions ----

X80 f2xm1(X80 x) {
    const Cls k = cls(x);
    switch (k) {
    case kUnsupportedKind:
        return invalid();
    case kNaNKind:
        return nan_result(x);
    case kZeroKind:
        return special(x);
    case kInfKind:
        return special(negative(x) ? with_sign(kOne, true) : x);  // 2^-inf - 1 = -1
    default:
        break;
    }
    if (k == kDenormalKind) raise(kDenormal);
    const int32_t e = top_exponent(x);
    const bool neg = negative(x);
    // Out of range the unit leaves x as it is (with precision).
    if (e > 0 || (e == 0 && x.sig << 1)) return special(x, kInexact);
    if (e == 0) {  // x = +-1: 2^1 - 1 = 1, 2^-1 - 1 = -1/2, exact
        return exact_result(neg, neg ? -1 : 0, u128(1) << 127);
    }
    X80 r;
    Wide<2> v;
    int err;
    if (exp2m1_fast(x, v, err) && deliver(v, err, r)) return r;
    return rounded(Exp2m1{x});
}

X80 fyl2x(X80 y, X80 x) {
    const Cls ky = cls(y), kx = cls(x);
    if (ky == kUnsupportedKind || kx == kUnsupportedKind) return invalid();
    if (ky == kNaNKind || kx == kNaNKind) return nan_result(y, x);
    const uint16_t den = (ky == kDenormalKind || kx == kDenormalKind) ? kDenormal : 0;
    const bool sy = negative(y), sx = negative(x);
    if (sx && kx != kZeroKind) return invalid();  // log of a negative number
    if (kx == kZeroKind) {
        if (ky == kZeroKind) return invalid();
        // y * -inf: divide-by-zero for a finite y, which then hides the denormal
        // flag of a denormal y (measured).
        return special(infinity(!sy), ky == kInfKind ? 0 : kZeroDivide);
    }
    if (kx == kInfKind) {
        if (ky == kZeroKind) return invalid();
        return special(infinity(sy), den);
    }
    // x finite positive.
    const bool x_one = x.sig == kIntBit && (x.se & kExpMax) == kBias;
    const bool below_one = top_exponent(x) < 0;
    if (ky == kInfKind) {
        if (x_one) return invalid();
        return special(infinity(sy != below_one), den);
    }
    if (ky == kZeroKind || x_one) return special(zero_of(x_one ? sy : sy != below_one), den);
    raise(den);
    unit().sw &= uint16_t(~kC1);
    if ((x.sig & (x.sig - 1)) == 0) return times_integer(y, top_exponent(x));
    Wide<2> v;
    int err;
    X80 r;
    if (yl2x_fast(y, x, v, err) && deliver(v, err, r)) return r;
    return rounded(Yl2x{y, x});
}

X80 fyl2xp1(X80 y, X80 x) {
    const Cls ky = cls(y), kx = cls(x);
    if (ky == kUnsupportedKind || kx == kUnsupportedKind) return invalid();
    if (ky == kNaNKind || kx == kNaNKind) return nan_result(y, x);
    const uint16_t den = (ky == kDenormalKind || kx == kDenormalKind) ? kDenormal : 0;
    const bool sy = negative(y), sx = negative(x);
    if (kx == kInfKind) {
        if (sx || ky == kZeroKind) return invalid();
        return special(infinity(sy), den);
    }
    if (kx == kZeroKind) {
        if (ky == kInfKind) return invalid();
        return special(zero_of(sx != sy), den);
    }
    // x finite nonzero; at or below -1 the unit delivers x (with precision).
    const int32_t ex = top_exponent(x);
    if (sx && ex >= 0) return ky == kZeroKind ? special(zero_of(!sy), den) : special(x, uint16_t(den | kInexact));
    if (ky == kInfKind) return special(infinity(sy != sx), den);
    if (ky == kZeroKind) return special(zero_of(sy != sx), den);
    raise(den);
    unit().sw &= uint16_t(~kC1);
    // 1 + x a power of two (x = 2^k - 1, so -1 < x < 2^64): log2 is the integer k.
    if (ex >= -64 && ex < 64) {
        const Wide<4> z = add(one<4>(), to_wide<4>(x));
        if (z.m[0] == kIntBit && !z.m[1] && !z.m[2] && !z.m[3]) return times_integer(y, z.e);
    }
    Wide<2> v;
    int err;
    X80 r;
    if (yl2xp1_fast(y, x, v, err) && deliver(v, err, r)) return r;
    return rounded(Yl2xp1{y, x});
}

X80 fpatan(X80 y, X80 x) {
    const Cls ky = cls(y), kx = cls(x);
    if (ky == kUnsupportedKind || kx == kUnsupportedKind) return invalid();
    if (ky == kNaNKind || kx == kNaNKind) return nan_result(y, x);
    const uint16_t den = (ky == kDenormalKind || kx == kDenormalKind) ? kDenormal : 0;
    const bool sy = negative(y), sx = negative(x);
    unit().sw &= uint16_t(~kC1);
    raise(den);
    if (ky == kZeroKind) return sx ? pi_quarters(4, sy) : special(zero_of(sy), den);
    if (ky == kInfKind) return pi_quarters(kx == kInfKind ? (sx ? 3 : 1) : 2, sy);
    if (kx == kZeroKind) return pi_quarters(2, sy);
    if (kx == kInfKind) return sx ? pi_quarters(4, sy) : special(zero_of(sy), den);
    // Both finite nonzero.  |y| / |x| tiny and exact (x > 0): atan q lies just
    // below q, closer than any rounding boundary once q < 2^-33.
    if (!sx && top_exponent(y) - top_exponent(x) < -34) {
        Wide<2> a = to_wide<2>(y), b = to_wide<2>(x);
        a.neg = b.neg = false;
        bool exact = false;
        const Wide<2> q = div(a, b, &exact);
        if (exact) {
            // q has at most 64 significant bits: sig_x's odd part divides sig_y.
            const u128 m = (u128(q.m[0]) << 64) | q.m[1];
            return round_pack(sy, q.e, m - 1, true, 64, rc());
        }
    }
    Wide<2> v;
    int err;
    X80 r;
    if (atan2_fast(y, x, v, err) && deliver(v, err, r)) return r;
    return rounded(Atan2{y, x});
}

uint16_t fsin(X80 &x) {
    X80 r;
    if (trig_special(x, kSin, r) == kTrigValue) r = trig_value(x, kSin);
    x = r;
    return unit().sw;
}

uint16_t fcos(X80 &x) {
    X80 r;
    if (trig_special(x, kCos, r) == kTrigValue) r = trig_value(x, kCos);
    x = r;
    return unit().sw;
}

X80 fsin_in_range(X80 x) {
    fsin(x);
    return x;
}

X80 fcos_in_range(X80 x) {
    fcos(x);
    return x;
}

// One instruction, one status word: the denormal flag and the cosine's rounding
// (C1) are those of the last value computed, the cosine, which the unit leaves on
// top.
void fsincos(X80 x, X80 &s, X80 &c) {
    X80 r;
    const TrigCase t = trig_special(x, kSin, r);
    if (t != kTrigValue) {
        s = r;
        c = t == kTrigDone && cls(x) == kZeroKind ? kOne : r;
        return;
    }
    s = trig_value(x, kSin);
    c = trig_value(x, kCos);
}

uint16_t fptan_push(X80 &x, X80 &pushed) {
    X80 r;
    const TrigCase t = trig_special(x, kTan, r);
    if (t == kTrigOutOfRange) {
        pushed = x;
        return unit().sw;
    }
    if (t == kTrigValue) r = trig_value(x, kTan);
    // The unit pushes 1.0 above a tangent, the NaN itself above a NaN.
    pushed = cls(r) == kNaNKind ? r : kOne;
    x = r;
    return unit().sw;
}

X80 fptan(X80 x) {
    X80 pushed;
    fptan_push(x, pushed);
    return x;
}

uint16_t fptan_checked(X80 &x) {
    X80 pushed;
    return fptan_push(x, pushed);
}

}  // namespace kx::soft
