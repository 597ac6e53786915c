// jn, yn: Bessel functions of integer order n.
//
// Negative orders fold onto positive ones (J(-n, x) = J(n, -x), Y(-n, x) =
// (-1)^n Y(n, x)); orders 0 and 1 are j0/j1/y0/y1 themselves; higher orders come
// from the three-term recurrence C(i+1) = (2i/x) C(i) - C(i-1), one step being
//     (a, b) -> (b, (2i * r) * b - a),   r = 1/x,
// the product 2i * r first, then times b, then a subtracted.
//
//   yn         always upward from Y0 (rounded to double) and Y1 (as delivered),
//              r = 1/x in the registers.
//   jn, |x| >= n  upward from J0 (rounded to double) and J1 (as delivered),
//              r = 1/x rounded to double; negative x included.
//   jn, |x| < n  (or x a NaN) Miller's method: a continued fraction gives
//              T = J(n)/J(n-1), the recurrence runs down from (T, 1) to order 0
//              with an arbitrary scale, and J0(x) fixes it.  The fraction has 16
//              terms wherever they give T to extended precision, more where they
//              do not (near x = n); next to a zero of J0 the scale comes from J1
//              instead (see downward()).
// After K(n) = 5 floor((n - 2)/5) steps one running value is rounded to double
// once: the older one (a) going up, the newer one (b) going down.  These roundings
// are part of the results' last bits.
//
// The order n = INT_MIN has no 32-bit negation: it is taken as the even order
// 2^31, the orders and loop indices being 64-bit (n + 16 and 2i also do not fit
// 32 bits near INT_MAX).  The cost stays linear in |n|, like any other order.
//
// Overflow: for tiny |x| and large n the running values can pass the extended
// range, or the double range where one of them is rounded.  Carried on, an
// infinity would meet another two steps later and the result would be a NaN
// (jn(20, 1e-20), yn(200, 1e-10)).  So the recurrence ends as soon as a running
// value overflows, with the limit it tends to: going up the overflowed value itself,
// an infinity or, where the rounding saturates, the largest magnitude of the
// caller's precision (Y(n) keeps the sign of the value that overflowed), and going
// down an infinite
// scale, which makes J(n) = J0 T / b a zero.  The overflow flag is the one the
// overflowing operation raised.  An overflow is an infinity only where the rounding
// goes away from zero; toward zero (and down for a positive, up for a negative
// value) it saturates at the largest finite magnitude, and carried on from there
// the recurrence gives anything (+inf, NaN, a tiny value of the wrong sign) and
// runs all its steps.  So a running value that is infinite, or at the largest
// magnitude of the caller's precision with the overflow flag up, ends it alike; at
// the rounding to double the test is exact: the value before it at 2^1024 or
// above.  The zero going down has the true sign, not the running values': J(n, x)
// > 0 for 0 < x < n (the first zero of J(n) lies above n), and J(n, -x) =
// (-1)^n J(n, x).  Where the caller's rounding takes that sign away from zero (up
// for a positive result, down for a negative one) the result is the smallest
// extended subnormal of that sign instead, so that the caller's store rounds it to
// the smallest subnormal double or float, as it would round the true tiny value.
// Where nothing overflows the results are those of the plain recurrence, bit for
// bit.  yn stores EDOM for every x that is not above zero (NaN included), whatever
// n, and returns 0/0.
//
// A caller that leaves five or more values on the register stack makes the loads
// inside the recurrence overflow the stack: the stack fault loads the unit's
// default NaN in place of a value, the running values become NaNs, and at r = 0
// (x infinite) they never settle in the sense below, so jn would run all of its
// steps (half a minute at order 2^31).  jn ends its recurrence at the first running
// NaN once the stack fault flag is up and was not up when jn was entered (a caller's
// old fault says nothing); the result is that NaN.
//
// NaNs: once a step turns a pair (a, b) that is one quiet NaN twice over into that
// NaN again, every further step does the same (a quiet NaN operand takes over the
// result whatever i is) and raises nothing, except that 2i * r may be inexact for a
// finite r.  So when the inexact
// flag is already up (or r is a NaN too) the recurrence ends there: jn(2147483647,
// 1e300) and jn(INT_MIN, NaN) return at once with the result and flags of the 2^31
// steps.  The one rounding to double after K(n) steps still happens where it falls.
// Measured worst error: 5.381e+04 ulp at yn(5, 6.749392415638126), 64-bit precision; 8.017e+04 ulp at jn(2, 5.1359759279311152), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/bessel.h"

namespace {

namespace u = kx::x87;

const double kZero = 0.0;       // 0x0000000000000000, also yn's 0/0
const double kOne = 1.0;        // 0x3FF0000000000000
const double kMinusOne = -1.0;  // 0xBFF0000000000000
const double kHalf = 0.5;       // 0x3FE0000000000000
const double kSixteenth = 0.0625;  // 0x3FB0000000000000
const double kTwo = 2.0;           // 0x4000000000000000
const double kInfinity = __builtin_inf();  // 0x7FF0000000000000
// The largest finite extended magnitudes under 64-, 53- and 24-bit precision
// control: where an overflow that rounds toward zero saturates.
const kx::ext kTop64 = kx::from_ext(0x7FFE, 0xFFFFFFFFFFFFFFFF);  // 0x1.fffffffffffffffep16383
const kx::ext kTop53 = kx::from_ext(0x7FFE, 0xFFFFFFFFFFFFF800);  // 0x1.fffffffffffffp16383
const kx::ext kTop24 = kx::from_ext(0x7FFE, 0xFFFFFF0000000000);  // 0x1.fffffep16383
// The smallest value that rounds to double with overflow: DBL_MAX rounded away
// from zero.
const kx::ext kDoubleOverflow = kx::from_ext(0x43FF, 0x8000000000000000);  // 0x1p1024
// The smallest extended subnormal, 2^-16445 (0000:0000000000000001): stored to
// double or float it rounds to 0 or to the smallest subnormal, as the caller's
// rounding mode takes it.
const kx::ext kTiny = kx::from_ext(0x0000, 0x0000000000000001);
// 64 ln 2 = 44.36141955583650 (the nearest double): -ln of the continued fraction's
// truncation bound that is one ulp of extended precision, 2^-64.
const double kFractionTarget = kx::from_bits(0x40462E42FEFA39EF);
constexpr int64_t kTerms = 16;         // the fraction's length wherever it suffices
constexpr int64_t kMaxTerms = 1 << 16; // more than any order needs (10618 at n = 2^31)

// Steps after which one running value is rounded to double (n >= 2).
inline int64_t rounding_point(int64_t n) { return 5 * ((n - 2) / 5); }

// 2i, exactly: an integer load is never rounded, whatever the precision control.
// A multiplication by 2 would be: under 24-bit precision it rounds 2i once i has more
// than 24 significant bits.  2i goes through a 32-bit load while it fits, and i up to
// INT32_MAX through a 32-bit load and fscale, which is exact (a 64-bit integer written
// as two halves and read back whole stalls the store forwarding; at 2^31 steps that
// is most of the time).
inline kx::ext twice(int64_t i) {
    if (i <= INT32_MAX / 2) {
        const int32_t v = int32_t(2 * i);
        return u::load(v);
    }
    if (i <= INT32_MAX) {
        const int32_t v = int32_t(i);
        return u::fscale(u::load(v), u::fld1());
    }
    const int64_t v = 2 * i;
    return u::load(v);
}

// An infinity (fxam class C3 C2 C0 = 0 1 1).
inline bool infinite(kx::ext v) {
    return (u::fxam(v) & (u::kC3 | u::kC2 | u::kC0)) == (u::kC2 | u::kC0);
}
// fxam's status word for a running value: C0 marks a NaN (C3 C2 C0 = 0 0 1) or an
// infinity (0 1 1), the values that end or may end the recurrence; the word also
// holds the exception flags raised so far.
inline bool special(uint16_t sw) { return (sw & u::kC0) != 0; }
inline bool infinite(uint16_t sw) { return (sw & (u::kC3 | u::kC2 | u::kC0)) == (u::kC2 | u::kC0); }
// The status bits that send a step's result to the slow test: a NaN or infinity, or
// the overflow flag up (mostly because this very step saturated).
constexpr uint16_t kWatched = u::kC0 | u::kOverflow;

// The largest magnitude that a rounding under the caller's precision control can give.
kx::ext top_magnitude() {
    const uint16_t pc = u::fnstcw() & u::kPrecisionMask;
    return u::load(pc == u::kPrecisionSingle ? kTop24 : pc == u::kPrecisionDouble ? kTop53 : kTop64);
}

// v is normal and at that largest magnitude (nothing above it is reachable, so "at
// least" is the same test).  Only a normal v is compared: the test raises no flag.
bool at_top(kx::ext v) {
    if ((u::fxam(v) & (u::kC3 | u::kC2 | u::kC0)) != u::kC2) return false;
    return !u::less_ordered(u::fabs(v), top_magnitude());
}

// Step i from the pair (., b) gave the finite c with the overflow flag up: did the
// step saturate?  Either of its roundings may have: the difference, or the product
// (2i * r) * b, which the subtraction of a then pulls back below the top, so that
// the product is formed once more to look at it (the same operation on the same
// operands: same value, no new flag).  The flag may also be the caller's, left from
// before the call; the test then runs at every step and finds what it finds with
// the flag down.  Returns which value saturated: kProduct, kDifference or 0.  (All
// by value: c passed by reference would live in memory through the hot loop.)
enum Saturation { kNone = 0, kProduct, kDifference };
__attribute__((noinline)) Saturation saturation(int64_t i, kx::ext r, kx::ext b, kx::ext c) {
    if (at_top((twice(i) * r) * b)) return kProduct;
    return at_top(c) ? kDifference : kNone;
}

// v rounded to double gave d: did the rounding overflow onto the largest double
// (the rounding toward zero for v's sign)?  An infinite d is tested apart.  Only a
// normal d with the overflow flag up is compared, so no flag comes of the test.
inline bool saturated_double(kx::ext v, kx::ext d) {
    const uint16_t sw = u::fxam(d);
    if (!(sw & u::kOverflow) || (sw & (u::kC3 | u::kC2 | u::kC0)) != u::kC2) return false;
    return !u::less_ordered(u::fabs(v), u::load(kDoubleOverflow));
}

// An extended quiet NaN: exponent field all ones, integer and quiet bits set.
constexpr uint16_t kExtExponent = 0x7FFF;
constexpr uint32_t kQuietNaNTop = 0xC0000000u;

// a, b and c are one and the same quiet NaN, bit for bit.
bool one_quiet_nan(kx::ext a, kx::ext b, kx::ext c) {
    kx::ExtBits pa, pb, pc;
    u::store_ext(a, pa);
    u::store_ext(b, pb);
    u::store_ext(c, pc);
    const bool nan = (pc.se & kExtExponent) == kExtExponent && (pc.hi & kQuietNaNTop) == kQuietNaNTop;
    return nan && pa.se == pc.se && pa.hi == pc.hi && pa.lo == pc.lo && pb.se == pc.se && pb.hi == pc.hi &&
           pb.lo == pc.lo;
}
// The step from the pair (a, b) gave c, which is a NaN (status word sw): has the
// pair reached the NaN that every further step gives, at no flag?
inline bool settled(kx::ext a, kx::ext b, kx::ext c, kx::ext r, uint16_t sw) {
    if (!one_quiet_nan(a, b, c)) return false;
    if (sw & u::kInexact) return true;  // 2i * r can raise nothing new
    const uint16_t rw = u::fxam(r);
    return (rw & (u::kC3 | u::kC2 | u::kC0)) == u::kC0;  // r a NaN: 2i * r is r
}

// The rest of the upward recurrence once step i from (a, b) has given the NaN c
// (status word sw); every later value is a NaN too.  A flag of watch up ends it.
__attribute__((noinline)) kx::ext upward_nan(int64_t n, int64_t i, kx::ext a, kx::ext b,
                                                 kx::ext c, kx::ext r, uint16_t sw, uint16_t watch) {
    const int64_t k = rounding_point(n);
    for (;;) {
        if (sw & watch) return c;
        if (settled(a, b, c, r, sw)) {
            if (i - 1 >= k) return c;  // the rounding is behind: nothing changes any more
            i = k;                     // on to the rounding, after which it settles again
        }
        a = b;
        b = c;
        if (++i >= n) return b;
        if (i - 1 == k) a = u::round_double(a);
        c = (twice(i) * r) * b - a;
        sw = u::fxam(c);
    }
}

// The upward recurrence from C0 = a, C1 = b to C(n), n >= 2.  A running value that
// overflows ends it: the values have passed every bound, and the overflowed value
// (an infinity, or the largest magnitude where the rounding saturates) is the limit.
// watch: the status flags that end a recurrence gone NaN (see upward_nan).
// Inline in both callers: called, its three extended operands would go through
// memory (fstpt, fldt), slow stores whose loads wait on them.
__attribute__((always_inline)) inline kx::ext upward(int64_t n, kx::ext a, kx::ext b, kx::ext r,
                                                         uint16_t watch) {
    const int64_t k = rounding_point(n);
    for (int64_t i = 1; i < n; ++i) {
        if (i - 1 == k) {
            const kx::ext wide = a;
            a = u::round_double(a);
            if (infinite(a)) return a;
            // Saturated at +-DBL_MAX: the limit is the saturated value of the caller's
            // precision, as a saturating step gives it.  DBL_MAX itself has 53 bits, and
            // under 24-bit precision yn's final s * b would round it, by sign.
            if (saturated_double(wide, a)) return u::less_ordered(a, u::widen(kZero)) ? u::fchs(top_magnitude()) : top_magnitude();
        }
        const kx::ext c = (twice(i) * r) * b - a;
        const uint16_t sw = u::fxam(c);
        if (sw & kWatched) {
            if (special(sw)) {
                if (infinite(sw)) return c;
                return upward_nan(n, i, a, b, c, r, sw, watch);
            }
            // the value that saturated (the product formed again: the same value)
            if (const Saturation s = saturation(i, r, b, c)) return s == kProduct ? (twice(i) * r) * b : c;
        }
        a = b;
        b = c;
    }
    return b;
}

// ---- The length of the continued fraction ----
//
// The fraction is evaluated from the bottom up: t = q/(2i - t), i = N down to n + 1,
// from t = 0, then T = x/(2n - t); with N = n + 16 it has 16 terms.  Let r(i) =
// J(i)/J(i-1) and t(i) = x r(i) the exact tails.  Starting from 0 instead of t(N+1)
// errs low, and each level passes the relative error on times r'(i) r(i+1) (r' the
// truncated ratio, below r), so the relative error of T is at most
//     B = r(n) r(N+1) prod_{i=n+1..N} r(i)^2.
// For i > |x| the ratio is below the smaller root of the recurrence's characteristic
// equation at i, r(i) < exp(-f(i)), f(i) = acosh(i/|x|) (by induction down from
// large i: r(i) = x/(2i - x r(i+1)) and that root is the fixed point of this map).
// f is increasing and concave, so f(i) is at least its mean over [i - 1/2, i + 1/2],
// and f(N+1) at least twice the mean over [N + 1/2, N + 1]; with
//     F(s) = s acosh(s/|x|) - sqrt(s^2 - x^2)      (F' = f)
// this gives -ln B >= f(n) + 2 (F(N + 1) - F(n + 1/2)).  One logarithm less:
// F(n + 1/2) <= F(n) + f(n + 1/2)/2 (f increasing) and acosh(1 + d) <= sqrt(2d), so
//     -ln B >= G(N) = f(n) - 2 F(n) - sqrt(2 (n + 1/2 - |x|)/|x|) + 2 F(N + 1),
// which gives away a tenth of a unit at most (at |x| = n/2) out of the 44 needed.
// The terms give T to extended precision when G(N) >= 64 ln 2 (B <= 2^-64; the
// bound lies within a factor of about 10 above the true error).  Where |x| <= n/2
// every f(i) >= acosh(2) and 34 factors below 2 - sqrt(3) make B < 2^-64.6: 16 terms
// always do, without computing anything.  Between n/2 and n the bound is computed
// (two logarithms, some 70 ns); 16 terms still do up to about |x| = 0.51 n for large
// orders, everywhere for n <= 7, up to 0.96 n at n = 8 and 0.64 n at n = 30, but near
// the turning point x = n the terms needed grow like 8 n^(1/3) (25 at n = 30, 81 at
// n = 1000, 380 at n = 10^5): 16 terms there leave T wrong in its 12th digit at
// n = 30 and in its 3rd at n = 1000, and the downward recurrence through the turning
// point does not damp that error.
//
// The smallest sufficient N is found on G, which is increasing and convex in N
// (G' = 2 f(N + 1)): a Newton step from a point below the target lands at or above
// it, and the chord between that point and the one below lands at or below it; a
// few rounds bracket N within an eighth of the terms, or within 32 (a round costs
// as much as some 14 terms), and the upper end is taken.  Under 24-bit precision the
// bound itself is rounded coarsely, and s - |x| may even come out negative for large
// n: the slope is then taken as 0, never a NaN, and the length is clamped, so the
// search raises no flag of its own beyond inexact (which the fraction raises anyway).

// f(s) = acosh(s/|x|) and F(s) for s > |x|.
struct Level {
    kx::ext f, F;
};
inline Level level(kx::ext s, kx::ext ax) {
    const kx::ext d = s - ax;
    if (!u::greater_ordered(d, u::widen(kZero))) return {u::fldz(), u::fldz()};
    const kx::ext w = u::fsqrt(d * (s + ax));
    const kx::ext f = u::fyl2x(u::fldln2(), (s + w) / ax);
    return {f, s * f - w};
}

// N + 1 in the registers.
inline kx::ext above(int64_t top) {
    const int64_t v = top + 1;
    return u::load(v);
}

// The top index N of the fraction for n >= 2 and n/2 < |x| = ax < n.
__attribute__((noinline)) int64_t bounded_top(int64_t n, kx::ext nl, kx::ext ax) {
    const int64_t top = n + kTerms;
    const kx::ext target = u::load(kFractionTarget);
    const Level at_n = level(nl, ax);
    const kx::ext base = at_n.f - u::widen(2) * at_n.F - u::fsqrt((u::widen(2) * (nl + kHalf - ax)) / ax);
    Level lo = level(above(top), ax);
    kx::ext g_lo = base + u::widen(2) * lo.F;
    if (!u::less_ordered(g_lo, target)) return top;  // 16 terms do

    int64_t n_lo = top;
    const kx::ext max_step = u::load(kMaxTerms);
    for (int round = 0;; ++round) {
        // Newton from below: N_lo + (target - G)/G', rounded up (whatever the mode).
        kx::ext step = max_step;
        if (u::greater_ordered(lo.f, u::widen(kZero))) {
            const kx::ext s = (target - g_lo) / (u::widen(2) * lo.f);
            if (u::less_ordered(s, max_step)) step = s;
        }
        const int64_t n_hi = n_lo + u::store_int64(step) + 1;
        if (n_hi - n >= kMaxTerms) return n + kMaxTerms;
        if (round == 3 || n_hi - n_lo <= 32 || 8 * (n_hi - n_lo) <= n_hi - n) return n_hi;
        // The chord from (N_lo, G_lo) to (N_hi, G_hi), rounded down: still below.
        const kx::ext g_hi = base + u::widen(2) * level(above(n_hi), ax).F;
        const kx::ext span = u::load(n_hi - n_lo);
        const kx::ext rise = g_hi - g_lo;
        if (!u::greater_ordered(rise, u::widen(kZero))) return n_hi;
        const kx::ext run = ((target - g_lo) / rise) * span;
        if (!u::less_ordered(run, span)) return n_hi;
        const int64_t n_mid = n_lo + u::store_int64(run) - 1;
        if (n_mid <= n_lo) return n_hi;
        lo = level(above(n_mid), ax);
        g_lo = base + u::widen(2) * lo.F;
        n_lo = n_mid;
        if (!u::less_ordered(g_lo, target)) return n_lo;
    }
}

// The top index N of the fraction for n >= 2 and |x| = ax < n (ax a NaN included).
inline int64_t fraction_top(int64_t n, kx::ext ax) {
    const kx::ext nl = u::load(n);
    if (!u::greater_ordered(ax, u::fscale(nl, u::load(kMinusOne)))) return n + kTerms;  // |x| <= n/2, or NaN
    return bounded_top(n, nl, ax);
}

// The rest of the downward recurrence once step i from (a, b) has given the NaN c
// (status word sw), done steps before it: the final pair.  A flag of watch up ends
// it.  (The pair comes back by value: a reference would keep the hot loop's a and b
// in memory.)
struct Pair {
    kx::ext a, b;
    int64_t done;
};
__attribute__((noinline)) Pair downward_nan(int64_t n, int64_t i, int64_t done, kx::ext a, kx::ext b,
                                            kx::ext c, kx::ext r, uint16_t sw, uint16_t watch) {
    const int64_t k = rounding_point(n);
    for (;;) {
        if (sw & watch) return {b, c, done + 1};
        if (settled(a, b, c, r, sw)) {
            if (done >= k) return {a, b, n - 1};  // the rounding is behind: the pair stays as it is
            done = k - 1;  // on to the rounding, after which it settles again
            i = n - k;
        }
        a = b;
        b = c;
        ++done;
        if (--i < 1) return {a, b, done};
        if (done == k) b = u::round_double(b);
        c = (twice(i) * r) * b - a;
        sw = u::fxam(c);
    }
}

// ---- Miller's method for n >= 2 and |x| < n (or x a NaN) ----
//
// The scale.  After the downward steps the running pair is (a, b) = (J1, J0)/J(n-1)
// up to the recurrence's errors, and J(n) = J0 T / b = J1 T / a.  Both j0 and j1 have
// absolute errors of the same size (their rational forms are fitted for absolute
// accuracy, about 1e-15 up to 8; Hankel's form errs in proportion to its envelope),
// and so have b and a, at the scale of the J's around order 0 that the recurrence
// passes through.  Through J0 those become a relative error E/|J0| of the result,
// through J1 E/|J1|: next to a zero of J0 the first is unbounded (jn(3, 2.404825557695773)
// came out 81 % off).  J0 and J1 are never small together (J0^2 + J1^2 is about
// 2/(pi x) beyond the first zeros, and at least 0.08 up to 8), so J1 serves wherever J0
// is small.  The switch is at |b| < |a|/16, |J0| < |J1|/16 (within about 1/16 of a
// radian of each zero of J0): where J0 is kept its relative error is at most 16 E/|J1|,
// some 1e-13 at the worst, and everywhere else the result is what the J0 scale gives.
// a is taken as it stands, not rounded to double like b: where J(n) is subnormal,
// a = J1/J(n-1) can pass the double range while b, J0 being small, does not, and the
// rounding would turn a representable result into 0 with overflow.  J0 has no zero
// below 2.4048 and |J0| > |J1|/16 up to 2.34, so up to |x| = 2 the J1 form is never
// wanted, and it is not taken there, whatever the running values say.  A NaN b
// compares false and keeps the J0 form too.  An
// overflowed scale (infinite, or saturated: see the top of the file) ends the
// recurrence with the zero J0 T / inf, whose sign the true one replaces.
kx::ext downward(int64_t n, double x, uint16_t watch) {
    const kx::ext xl = u::load(x);
    const kx::ext q = xl * xl;
    const int64_t top = fraction_top(n, u::fabs(xl));
    kx::ext t = u::load(kZero);
    for (int64_t i = top; i >= n + 7; --i) t = q / (twice(i) - t);
    t = u::round_double(t);
    for (int64_t i = n + 6; i >= n + 1; --i) t = (kOne / (twice(i) - t)) * q;
    t = u::round_double(t);
    const kx::ext ratio = (kOne / (twice(n) - t)) * xl;  // J(n) / J(n-1)
    const kx::ext ratio_d = u::round_double(ratio);

    const kx::ext r = kOne / xl;
    kx::ext a = ratio;
    kx::ext b = u::load(kOne);
    const int64_t k = rounding_point(n);
    int64_t done = 0;  // steps taken
    bool overflowed = false;
    for (int64_t i = n - 1; i >= 1; --i) {
        if (done == k) {
            const kx::ext wide = b;
            b = u::round_double(b);
            if (infinite(b) || saturated_double(wide, b)) {
                overflowed = true;
                break;
            }
        }
        const kx::ext c = (twice(i) * r) * b - a;
        const uint16_t sw = u::fxam(c);
        if (sw & kWatched) {
            if (special(sw)) {
                if (infinite(sw)) {
                    overflowed = true;
                    break;
                }
                const Pair p = downward_nan(n, i, done, a, b, c, r, sw, watch);
                a = p.a;
                b = p.b;
                done = p.done;
                break;
            }
            if (saturation(i, r, b, c) != kNone) {
                overflowed = true;
                break;
            }
        }
        a = b;
        b = c;
        ++done;
    }
    if (overflowed) {
        // The scale has passed every bound: J(n) = J0 T / inf, a zero computed as
        // such (the flags of j0 and of the product stay), with the true sign.
        const kx::ext zero = u::fabs((j0(x) * ratio_d) / u::load(kInfinity));
        const bool negative = (n & 1) != 0 && (kx::bits(x) >> 63) != 0;
        const uint16_t rc = u::fnstcw() & u::kRoundMask;
        const bool away = rc == (negative ? u::kRoundDown : u::kRoundUp);
        const kx::ext limit = away ? u::load(kTiny) : zero;
        return negative ? u::fchs(limit) : limit;
    }
    if (u::less_ordered(u::fabs(b), u::fabs(a) * kSixteenth) && u::greater_ordered(u::fabs(u::load(x)), u::widen(kTwo)))
        return (j1(x) * ratio_d) / a;
    const kx::ext b_d = u::round_double(b);  // J0(x) / J(n-1)(x), scaled
    return (j0(x) * ratio_d) / b_d;
}

}  // namespace

extern "C" kx::ext jn(int n, kx::arg_double x) {
    int64_t m = n;
    if (n < 0) {
        m = -m;
        x = kx::from_bits(kx::bits(x) ^ 0x8000000000000000ull);
    }
    if (m == 0) return j0(x);
    if (m == 1) return j1(x);
    if ((kx::bits(x) << 1) == 0) return u::load(kZero);  // +0 for both zeros
    // A stack fault from before the call must not end a recurrence: watch for one
    // only if the flag is down now.
    const uint16_t watch = (u::fnstsw() & u::kStackFault) ? 0 : u::kStackFault;
    // Miller's method only where it converges, |x| < n; at x <= -n its fixed-length
    // continued fraction is far off (jn(13, -38.1) would come out near 160), and the
    // upward recurrence holds for negative x as it does for positive.
    if (u::fcom(u::fabs(u::load(x)), u::load(m)).below) return downward(m, x, watch);  // |x| < n, or NaN
    const kx::ext a = u::round_double(j0(x));
    const kx::ext b = j1(x);
    const kx::ext r = u::round_double(kOne / u::load(x));
    return upward(m, a, b, r, watch);
}

extern "C" kx::ext yn(int n, kx::arg_double x) {
    if (!u::greater_ordered(u::load(x), u::widen(kZero))) {  // x <= 0 or NaN
        kx::set_errno(kx::kEdom);
        return kx::bessel::invalid(kZero);
    }
    int64_t m = n;
    bool negate = false;
    if (n < 0) {
        m = -m;
        negate = (m & 1) != 0;
    }
    if (m == 0) return y0(x);
    const kx::ext s = u::load(negate ? kMinusOne : kOne);
    if (m == 1) return s * y1(x);
    const kx::ext a = u::round_double(y0(x));
    const kx::ext b = y1(x);
    const kx::ext r = kOne / u::load(x);
    return s * upward(m, a, b, r, 0);
}
