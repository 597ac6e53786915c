// lgamma, gamma: ln|Gamma(x)|.  gamma is a second name for the same computation
// (the logarithm, not Gamma itself): it hands its argument to lgamma and returns
// lgamma's value untouched.
//
// Three ranges, one internal routine each:
//   x <= 0 or NaN   lgamma_reflect     ln|Gamma(x)| = -ln(|sin(pi y)| Gamma(y) y / pi), y = -x
//   0 < x <= 8      ln(gamma_positive(x))
//   x > 8, +inf     lgamma_asymptotic  (x - 1/2) ln x - x + ln sqrt(2 pi) + S(1/x^2) / x
//
// gamma_positive brings its argument onto [2, 3] by unit steps, where a rational
// approximation P/Q holds (equal constant terms: Gamma(2) is exactly 1).  Below 2
// it steps up (Gamma(x) = Gamma(x + 1) / x, at most twice); above 3 it steps down,
// multiplying by each x - 1 on the way back.  The downward chain is a loop, not a
// recursion: lgamma(-1e300) would otherwise take one level per unit.  Beyond
// y = 1756 the chain is not run: Gamma(y) is past the largest extended value
// (about 1.19e4932, reached near y = 1755.548), so the chain's product would
// overflow whatever its length, and the result is that overflow, made directly
// by one overflowing multiplication: +inf with overflow and inexact, or the
// largest finite value under round-down and round-toward-zero, as the chain
// would give.  +inf takes that path too (its chain would never end), and a NaN
// comes straight back.  The reflection takes a saturated overflow of its product
// for the +inf it stands for, so in every mode lgamma of a large negative x is
// -inf with the overflow flag; an integer x gives the NaN of 0 * inf in the
// reflection, or, where the product saturated, the pole's +inf.
//
// Intermediates stay in extended; y, k and d of the reflection, each x + 1 of the
// upward steps and the series sum S are rounded to double where the method says
// so.  Logarithms are one fyl2x with ln 2 from fldln2 (ln 0 = -inf with
// divide-by-zero, a NaN passes); the sine is one fsin.  All comparisons are
// signalling.  Poles and invalid arguments get their infinities and NaNs from the
// arithmetic; errno is never written.
// Measured worst error: 16.01 ulp at gamma(0.89221013648469305), 64-bit precision; 34.37 ulp at gamma(0.88406548025596599), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/horner.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;
using kx::portable::horner_from;

using kx::from_bits;

// Gamma(2 + t) = P(t) / Q(t) for 0 <= t <= 1.  Entries in the order of use, from
// t^7 down.
constexpr double kP[8] = {
    from_bits(0x0000000000000000),  //  0                       t^7
    from_bits(0xC01AFAD45CDD0692),  // -6.7449507245925293      t^6
    from_bits(0xC0490DE9AD492516),  // -50.10869375297095       t^5
    from_bits(0xC07B75497FB5EF7C),  // -439.33044406002568      t^4
    from_bits(0xC09F621C0F169A87),  // -2008.5274013072792      t^3
    from_bits(0xC0C11D5AEB0A3EB3),  // -8762.7102978521489      t^2
    from_bits(0xC0D465B7278E2E8D),  // -20886.861789269886      t
    from_bits(0xC0E4AE361076BD24),  // -42353.689509744087      1
};
constexpr double kQ[8] = {
    from_bits(0x3FF0000000000000),  //  1                       t^7
    from_bits(0xC03714E08F8B02B5),  // -23.081551524580124      t^6
    from_bits(0x4067AFF188C245EF),  //  189.49823415702801      t^5
    from_bits(0xC07F3074D854A256),  // -499.02852662143903      t^4
    from_bits(0xC097E26DD92D7B10),  // -1528.6072737795221      t^3
    from_bits(0x40C36A2759609F66),  //  9940.3074150827706      t^2
    from_bits(0xC0A748C54A1857BD),  // -2980.3853309256651      t
    from_bits(0xC0E4AE361076BD24),  // -42353.689509744087      1
};

// The asymptotic series: its sum S over w = 1/x^2 enters as S / x.  From w^5 down.
constexpr double kS[6] = {
    from_bits(0xBF5AC321034783F9),  // -0.0016334364310000001   w^5
    from_bits(0x3F4B68B992738FBF),  //  0.00083645878922        w^4
    from_bits(0xBF4380D01E4F7B8C),  // -0.00059518968611969999  w^3
    from_bits(0x3F4A019FA29F7264),  //  0.00079365057649345401  w^2
    from_bits(0xBF66C16C16B2ACEC),  // -0.00277777777735865     w
    from_bits(0x3FB5555555555545),  //  0.083333333333333107    1
};

const double kLnSqrtTwoPi = from_bits(0x3FED67F1C864BEB5);  // 0.91893853320467278
// The reflection's pi is this double, not fldpi's extended value.
const double kPi = from_bits(0x400921FB54442D18);  // 3.1415926535897931

const double kZero = 0.0, kHalf = 0.5, kMinusHalf = -0.5, kOne = 1.0, kTwo = 2.0, kMinusTwo = -2.0,
             kThree = 3.0, kEight = 8.0;
// Past this y, Gamma(y) is beyond the extended range (by a factor of about 29 at
// 1756, far more than the chain's rounding could take back).
const double kGammaOverflows = 1756.0;
// The largest finite extended value: its square is the chain's overflow.
constexpr kx::ext kHuge = kx::from_ext(0x7FFE, 0xFFFFFFFFFFFFFFFF);
// More downward steps than any y <= 1756 takes.
constexpr int kMaxSteps = 2048;
const double kInfinity = from_bits(0x7FF0000000000000);
// The scaled chain's factor 2^-64, and the least scaled product that stands for an
// overflow: 2^16384 (beyond the largest extended value) times 2^-64.
const int32_t kMinusScale = -64;
constexpr uint16_t kScaledOverflowExponent = 0x7FFF - 64;
// The exponent field of the products 2^16383 and above: those an overflow saturates
// to under round-down and toward zero (the largest finite value of the precision).
constexpr uint16_t kTopExponent = 0x7FFE;

// ln v = ln 2 * log2 v, one fyl2x.
inline kx::ext ln(kx::ext v) { return u::fyl2x(u::fldln2(), v); }

// Gamma(x) on 2 <= x <= 3.  t lies in [0, 1], finite and never subnormal: the chains
// start at the first entry that is not 0 (horner_from), which is exact.
static_assert(kP[0] == 0.0 && kP[1] != 0.0 && kQ[0] != 0.0, "where the chains of P and Q start");
[[gnu::always_inline]] inline kx::ext gamma_base(kx::ext x) {
    const kx::ext t = x + kMinusTwo;  // exact
    const kx::ext n = horner_from<1>(kP, t);
    const kx::ext d = horner_from<0>(kQ, t);
    return n / d;
}

// A NaN from an invalid operation (0 * inf): the result of a chain that cannot
// reach its base.
kx::ext chain_broken() {
    kx::ext z = u::widen(kZero);
    u::hide(z);
    return z * kInfinity;
}

// Gamma(x) for x >= 2 (a double's value) and +inf; Scaled: the same times 2^-64,
// every rounding of the chain the same (a power of two commutes with each rounding
// while nothing overflows or underflows), and finite up to x = 1756.
template <bool Scaled = false>
kx::ext gamma_from_two(kx::ext x) {
    if (!u::greater_ordered(x, u::widen(kThree))) return gamma_base(x);
    if (u::greater_ordered(x, u::widen(kGammaOverflows))) {
        kx::ext h = kHuge;
        u::hide(h);
        return h * h;
    }
    // Down to (2, 3]: x_i = x_(i-1) - 1 as a double argument would have it.  The
    // register's subtraction is that value already: exact under 53- and 64-bit
    // precision (x <= 1756 has no bits below 2^-42), and under 24-bit precision the
    // first step rounds to 24 bits and the later ones are exact again (x_i - 1 needs
    // no bit below x_i's lowest), so a rounding to double would change nothing and
    // is not made (its store and load were most of a step).  Then back up,
    // Gamma(x) = ((Gamma(x_n) x_n) x_(n-1)) ... x_1, recovering each x_(i-1) as
    // x_i + 1, which undoes an exact step exactly.
    kx::ext xi = x;
    int steps = 0;
    do {
        xi = xi - kOne;
        if (++steps == kMaxSteps) return chain_broken();
    } while (u::greater_ordered(xi, u::widen(kThree)));
    kx::ext g = gamma_base(xi);
    if (Scaled) g = u::fscale(g, u::load(kMinusScale));
    for (;;) {
        g = g * xi;
        if (--steps == 0) return g;
        xi = xi + kOne;
    }
}

// Gamma(x) for x >= 0 (a double's value), NaN and +inf included: below 2 one or two
// upward steps, Gamma(x) = Gamma(x + 1) / x with x + 1 rounded to double, written
// out rather than recursive (a call per step passed x as an 80-bit value through
// memory).
//
// Both chains are bounded, and no x >= 0 reaches either bound: two upward steps
// bring it to 2 or above (x + 1 >= 1, rounded to double in any mode), and x <= 1756
// takes fewer than 1756 downward steps.  A negative x, which no caller passes by
// design, gets there when the program has overfilled the register stack: the unit
// then loads its default NaN in place of a pushed comparison operand, lgamma's own
// tests of x against 0 and 8 read unordered, and +inf or DBL_MAX goes to the
// reflection with y = -x.  Unbounded, the upward steps would go on for ever there
// (x + 1 is x once |x| >= 2^53; below that, one step per unit) until the machine
// stack ran out.  Bounded, a third step below 2 gives a NaN, and the call returns
// with the stack-fault flag that the overflow raised.
inline kx::ext gamma_positive(kx::ext x) {
    const u::Order two = u::fcom(x, u::widen(kTwo));
    if (!two.below) return gamma_from_two(x);
    if (two.unordered) return x;
    const kx::ext x1 = u::round_double(x + kOne);
    const u::Order two1 = u::fcom(x1, u::widen(kTwo));
    if (!two1.below) return gamma_from_two(x1) / x;
    if (two1.unordered) return x1 / x;
    const kx::ext x2 = u::round_double(x1 + kOne);
    const u::Order two2 = u::fcom(x2, u::widen(kTwo));
    if (!two2.below) return (gamma_from_two(x2) / x1) / x;
    if (two2.unordered) return (x2 / x1) / x;
    return (chain_broken() / x1) / x;
}

// ln Gamma(x) for x > 8.  w is finite and normal in extended (+inf gives 0): the
// series' chain starts at its first entry.
static_assert(kS[0] != 0.0, "where the series' chain starts");
kx::ext lgamma_asymptotic(kx::ext x) {
    const kx::ext w = kOne / (x * x);
    const kx::ext s = u::round_double(horner_from<0>(kS, w));
    const kx::ext l = ln(x);
    const kx::ext h = x + kMinusHalf;
    return (((h * l) + kLnSqrtTwoPi) - x) + s / x;
}

// k + 1 for an integral k with 0 <= k < 2^53, on the integer: exact at any
// precision control (in the unit, under 24-bit precision, it rounds from k = 2^24
// on, and an odd k + 1 came out k, or k + 2, for which y - k is no longer the
// fraction's distance and sin(pi d) turns negative).  fistp and fild of an integral
// value raise nothing.
inline kx::ext plus_one(kx::ext k) {
    const int64_t next = u::store_int64(k) + 1;
    return u::load(next);
}

// For a product Gamma(y) y that reads 2^16383 or more under round-down or toward
// zero: whether it is an overflow saturated to the largest finite value, which
// round-to-nearest and round-up make +inf.  Past 1756 the chain's stand-in is an
// overflow by construction; below, the chain is run again scaled by 2^-64, where
// it cannot overflow, and it overflowed unscaled exactly when the scaled product
// reaches 2^16384 2^-64: every factor exceeds 1 and the roundings are the same,
// so once past that bound the products stay past it.
[[gnu::noinline]] bool saturated(kx::ext y) {
    if (u::greater_ordered(y, u::widen(kGammaOverflows))) return true;
    kx::ExtBits m;
    u::store_ext(gamma_from_two<true>(y) * y, m);
    return (m.se & 0x7FFF) >= kScaledOverflowExponent;
}

// ln|Gamma(x)| for x <= 0 or NaN, through Gamma(x) Gamma(1 - x) = pi / sin(pi x).
kx::ext lgamma_reflect(kx::ext x) {
    const kx::ext y = u::round_double(u::fchs(x));
    // k = floor(y), rounded under round-down for this one instruction.
    const kx::ext k_down = kx::portable::round_down(y);
    kx::ext k = u::round_double(k_down);
    // The nearest integer, a fraction of exactly one half going down; d = |y - k|.
    if (u::greater_ordered(y - k, u::widen(kHalf))) k = plus_one(k);
    kx::ext d = u::round_double(y - k);
    if (u::less_ordered(d, u::widen(kZero))) d = u::fchs(d);
    const kx::ext g = gamma_positive(y);
    kx::ext s = kPi * d;  // 0 <= pi d <= pi/2: in fsin's range
    u::fsin(s);
    kx::ext p = g * y;
    // Gamma(y) y overflows from y = 1754.5 or so.  Under round-down and toward zero
    // the overflow (its flag raised) leaves the largest finite value, whose logarithm
    // is a finite, silent and wrong -11356: the product is taken as the +inf that the
    // other modes get, and the result is their -inf.  Not at a pole (s = +0): there
    // the saturated product gives v = 0 and the pole's +inf with divide-by-zero, where
    // the other modes have the NaN of 0 * inf; that stays as it is.
    if (u::fnstcw() & u::kRoundDown) {  // round-down (01) or toward zero (11)
        kx::ExtBits m;
        u::store_ext(p, m);
        if (m.se == kTopExponent && !u::fcom(s, u::widen(kZero)).equal && saturated(y)) p = u::load(kInfinity);
    }
    const kx::ext v = s * p;
    return u::fchs(ln(v / kPi));
}

}  // namespace

extern "C" kx::ext lgamma(kx::arg_double x) {
    const kx::ext v = u::load(x);
    const u::Order zero = u::fcom(v, u::widen(kZero));
    if (zero.below || zero.equal) return lgamma_reflect(v);  // x <= 0, or unordered
    if (!u::greater_ordered(v, u::widen(kEight))) return ln(gamma_positive(v));
    return lgamma_asymptotic(v);
}

extern "C" kx::ext gamma(kx::arg_double x) { return lgamma(x); }
