// lgamma and gamma: exact values, poles, zeros, infinities and NaNs; each range's
// formula at its ends against the unit's own instructions; the bounded gamma
// chain for large negative arguments; gamma identical to lgamma.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;
namespace u = kx::x87;

using special::kDefaultNaN;
using special::kMinusInf;
using special::kPlusInf;
using special::kPlusZero;
const Want kPositiveNaN = X(0x7FFF, 0xC000000000000000);  // the default NaN after the final change of sign

TEST(Lgamma, ExactValuesPolesAndSpecials) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        // Gamma(2) is P(0)/Q(0) = 1 exactly, Gamma(1) = Gamma(2) / 1, and ln 1 = +0
        rows.push_back(ROW("lgamma", cw, kPlusZero, NONE, ERR_NONE, db(1.0)));
        rows.push_back(ROW("lgamma", cw, kPlusZero, NONE, ERR_NONE, db(2.0)));
        // poles: sin(pi 0) = 0, ln 0 = -inf with divide-by-zero, negated
        rows.push_back(ROW("lgamma", cw, kPlusInf, ZE, ERR_NONE, db(-1.0)));
        rows.push_back(ROW("lgamma", cw, kPlusInf, ZE, ERR_NONE, db(-2.0)));
        // zeros: Gamma(-+0) = 1 / -+0 is an infinity, times y = -+0 is invalid
        rows.push_back(ROW("lgamma", cw, kPositiveNaN, IE | ZE, ERR_NONE, db(0.0)));
        rows.push_back(ROW("lgamma", cw, kPositiveNaN, IE | ZE, ERR_NONE, db(-0.0)));
        // +inf: the asymptotic formula forms inf - inf
        rows.push_back(ROW("lgamma", cw, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000000));
    }
    std::vector<Case> more = {
        ROW("lgamma", RN64, kPlusInf, ZE | PE, ERR_NONE, db(-100.0)),  // Gamma(100) is inexact
        // -inf: y = +inf, whose gamma chain would never end; y - floor(y) is inf - inf
        ROW("lgamma", RN64, kPositiveNaN, IE | OE | PE, ERR_NONE, 0xFFF0000000000000),
        // NaNs: the comparisons raise invalid, the NaN comes back quiet with its sign
        ROW("lgamma", RN64, D(0x7FF8000000000123), IE, ERR_NONE, 0x7FF8000000000123),
        ROW("lgamma", RN64, D(0xFFF8000000000456), IE, ERR_NONE, 0xFFF8000000000456),
        ROW("lgamma", RN64, D(0x7FF8000000000001), IE, ERR_NONE, 0x7FF0000000000001),
        ROW("lgamma", RU53, D(0xFFFC000000000000), IE, ERR_NONE, 0xFFF4000000000000),
        // far beyond the double range only at the caller's store
        ROW("lgamma", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, db(1e306)),
        ROW("lgamma", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("lgamma", RZ64, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
    };
    rows.insert(rows.end(), more.begin(), more.end());
    run_cases(rows);
}

// ln v by the unit's fyl2x, v given as an extended pattern.
template <uint16_t SE, uint64_t M>
long double ln_of() {
    long double v = kx::from_ext(SE, M);
    u::hide(v);
    return u::fyl2x(u::fldln2(), v);
}

// The asymptotic formula at x with the series sum S (a double), the logarithm from
// the unit.
template <uint64_t XB, uint64_t SB>
long double asymptotic_at() {
    const double xd = kx::from_bits(XB), sd = kx::from_bits(SB), c = 0.91893853320467278;
    const long double x = u::load(xd), s = u::load(sd);
    const long double l = u::fyl2x(u::fldln2(), x);
    return (((x + -0.5L) * l + c) - x) + s / x;
}

// The reflection at y = -x with d = |y - nearest integer| (doubles) and G = Gamma(y)
// (an extended pattern), the sine and logarithm from the unit.
template <uint64_t YB, uint64_t DB, uint16_t SE, uint64_t M>
long double reflection_at() {
    const double yd = kx::from_bits(YB), dd = kx::from_bits(DB), pid = 3.1415926535897931;
    const long double y = u::load(yd), d = u::load(dd), pi = u::load(pid);
    long double g = kx::from_ext(SE, M);
    u::hide(g);
    long double s = pi * d;
    u::fsin(s);
    return u::fchs(u::fyl2x(u::fldln2(), (s * (g * y)) / pi));
}

// Each range at its ends, under round-to-nearest at 64 bits.  The values of Gamma
// and of the series sum come from an independent evaluation of the unit-step chain
// and the rational approximation, every operation rounded to nearest at 64 bits;
// only the logarithm and the sine are left to the processor's instructions.
TEST(Lgamma, RangesAtTheirEnds) {
    run_cases({
        // [2, 3] directly, 3 included; just above 3 one downward step
        ROW("lgamma", RN64, R((ln_of<0x4000, 0x800000000000007A>)), REF_FLAGS, ERR_NONE, db(3.0)),
        ROW("lgamma", RN64, R((ln_of<0x4000, 0x8000000000000EC3>)), REF_FLAGS, ERR_NONE, 0x4008000000000001),
        // just below 2 one upward step, 0.5 two of them
        ROW("lgamma", RN64, R((ln_of<0x3FFF, 0x800000000000047A>)), REF_FLAGS, ERR_NONE, 0x3FFFFFFFFFFFFFFF),
        ROW("lgamma", RN64, R((ln_of<0x3FFF, 0xE2DFC48DA77B563C>)), REF_FLAGS, ERR_NONE, db(0.5)),
        // 8 is the last argument of the chain (five downward steps), the next one takes the series
        ROW("lgamma", RN64, R((ln_of<0x400B, 0x9D80000000000096>)), REF_FLAGS, ERR_NONE, db(8.0)),
        ROW("lgamma", RN64, R((asymptotic_at<0x4020000000000001, 0x3FB552805E7B3075>)), REF_FLAGS, ERR_NONE,
            0x4020000000000001),
        // the reflection: -0.5 has a fraction of exactly one half (k = 0, d = 0.5);
        // -2.7 takes k = 3 and d = 3 - 2.7
        ROW("lgamma", RN64, R((reflection_at<0x3FE0000000000000, 0x3FE0000000000000, 0x3FFF, 0xE2DFC48DA77B563C>)),
            REF_FLAGS, ERR_NONE, db(-0.5)),
        ROW("lgamma", RN64, R((reflection_at<0x400599999999999A, 0x3FD3333333333330, 0x3FFF, 0xC5B8440B42DDF4D7>)),
            REF_FLAGS, ERR_NONE, db(-2.7)),
        // -2.5: again exactly one half, so k = 2 (the lower integer), d = 0.5
        ROW("lgamma", RN64, R((reflection_at<0x4004000000000000, 0x3FE0000000000000, 0x3FFF, 0xAA27D36A3D9C80AD>)),
            REF_FLAGS, ERR_NONE, db(-2.5)),
    });
}

// Large negative x.  Gamma(1 + y) = Gamma(y) y passes the largest extended value
// near y = 1754.548 and Gamma(y) itself near y = 1755.548; beyond y = 1756 the
// chain is replaced by the overflow it would end in.  So these groups give the same
// value and flags under every control word whichever way their product overflows:
// at the last multiplication by y (1754.75, 1755), inside the chain (1755.75,
// 1756), or at once (1756.75, 1757 and beyond).  Same fraction, same sine.
TEST(Lgamma, LargeNegativeArgumentsOverflowAlike) {
    const double non_integers[] = {-1754.75, -1755.75, -1756.75, -1000000.75, -10000000.75};
    const double integers[] = {-1755.0, -1756.0, -1757.0, -1e6, -1e300, -4503599627370496.0};
    const uint16_t cws[] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24};
    for (uint16_t cw : cws) {
        for (const auto &group : {std::vector<double>(std::begin(non_integers), std::end(non_integers)),
                                  std::vector<double>(std::begin(integers), std::end(integers))}) {
            const Outcome first = call("lgamma", cw, {db(group[0])});
            for (double x : group) {
                const Outcome o = call("lgamma", cw, {db(x)});
                EXPECT_EQ(ck::hex(o.result), ck::hex(first.result)) << "x = " << x << " under " << ck::describe_cw(cw);
                EXPECT_EQ(o.raised & ck::kIeeeFlags, first.raised & ck::kIeeeFlags) << "x = " << x;
            }
        }
    }
    // under round-to-nearest: -inf for a non-integer, a NaN (0 * inf) for an integer;
    // the last half-integer before the overflow is still finite
    run_cases({
        ROW("lgamma", RN64, kMinusInf, OE | PE, ERR_NONE, db(-1754.75)),
        ROW("lgamma", RN64, kMinusInf, OE | PE, ERR_NONE, db(-1e6 - 0.75)),
        ROW("lgamma", RN64, kPositiveNaN, IE | OE | PE, ERR_NONE, db(-1755.0)),
        ROW("lgamma", RN64, kPositiveNaN, IE | OE | PE, ERR_NONE, db(-1e300)),
        ROW("lgamma", RN64, D(0xC0C62D823EDCCA55), PE, ERR_NONE, db(-1754.5)),  // -11355.017543410106
    });
}

// Under round-down and toward zero an overflowing Gamma(y) y saturates at the
// largest finite value instead of becoming +inf; the result is still the -inf
// (with the overflow flag) of the other modes, and a NaN at the poles.  Under
// 24-bit precision k + 1 of the reflection must be exact for y from 2^24 on.
TEST(Lgamma, OverflowIsMinusInfinityInEveryMode) {
    std::vector<Case> rows;
    for (uint16_t cw : {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24}) {
        // y past the chain: was -11353.78 (silent) under round-down and toward zero
        rows.push_back(ROW("lgamma", cw, kMinusInf, OE | PE, ERR_NONE, db(-2043.9353189639442)));
        rows.push_back(ROW("gamma", cw, kMinusInf, OE | PE, ERR_NONE, db(-2043.9353189639442)));
        // the chain itself overflows, before the product with y
        rows.push_back(ROW("lgamma", cw, kMinusInf, OE | PE, ERR_NONE, db(-1755.3)));
        // k + 1 = 55062783 needs 26 bits: was a NaN under 24-bit precision
        rows.push_back(ROW("lgamma", cw, kMinusInf, OE | PE, ERR_NONE, db(-55062782.941450566)));
        // a pole: 0 * inf, the NaN, where the product overflows to +inf; where it
        // saturates, sin(0) times it is 0 and the result the pole's +inf
        const bool saturates = (cw & 0x0400) != 0;  // round-down or toward zero
        rows.push_back(ROW("lgamma", cw, saturates ? kPlusInf : kPositiveNaN, uint16_t((saturates ? ZE : IE) | OE | PE), ERR_NONE,
                           db(-2044.0)));
    }
    run_cases(rows);
}

// Across the point where Gamma(y) y leaves the extended range (y = 1754.548...),
// under every control word: a finite result comes without the overflow flag, and
// an overflow gives -inf.  Near the top of the range a product of 2^16383 or more
// that did not overflow must stay finite under the modes that saturate.
TEST(Lgamma, FiniteExactlyWhereNothingOverflowed) {
    const uint16_t cws[] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24};
    for (uint16_t cw : cws) {
        int finite = 0, infinite = 0;
        for (int i = 0; i < 400; ++i) {
            const double x = -(1754.53 + i * 0.0001);
            const Outcome o = call("lgamma", cw, {db(x)});
            const bool overflow = (o.raised & ck::kOverflow) != 0;
            const bool minus_inf = o.result.se == 0xFFFF && o.result.m == 0x8000000000000000;
            if (minus_inf) ++infinite; else ++finite;
            EXPECT_EQ(overflow, minus_inf) << "x = " << x << " under " << ck::describe_cw(cw);
        }
        EXPECT_GT(finite, 100) << ck::describe_cw(cw);
        EXPECT_GT(infinite, 100) << ck::describe_cw(cw);
    }
}

// The reflection switches the rounding control for one frndint and must hand back
// the caller's control word as it was, every bit of it.
TEST(Lgamma, ReflectionRestoresTheControlWord) {
    for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x0F7F), uint16_t(0x0B7F), uint16_t(0x127F), uint16_t(0x1F7F),
                        uint16_t(0x007F), uint16_t(0x047F)}) {
        for (double x : {-0.5, -2.7, -1.0, -1e300, -1e-300}) {
            const Outcome o = call("lgamma", cw, {db(x)});
            EXPECT_EQ(o.cw_after, cw) << "x = " << x;
        }
    }
}

// gamma is lgamma under a second name: the same extended value and the same flags.
TEST(Lgamma, GammaIsLgamma) {
    const uint64_t args[] = {db(1.0),  db(5.0),     db(0.5),     db(8.0),    0x4020000000000001, db(1e10),
                             db(1e300), db(-0.5),   db(-2.7),    db(-3.0),   db(0.0),            db(-0.0),
                             db(1e-310), db(-1e-5), db(-1754.75), db(-1e300), 0x7FF0000000000000, 0xFFF0000000000000,
                             0x7FF8000000000123, 0x7FF0000000000001};
    for (uint16_t cw : {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RZ24}) {
        for (uint64_t a : args) {
            const Outcome g = call("gamma", cw, {a});
            const Outcome l = call("lgamma", cw, {a});
            EXPECT_EQ(ck::hex(g.result), ck::hex(l.result)) << "x = " << std::hex << a << " under " << ck::describe_cw(cw);
            EXPECT_EQ(g.raised & ck::kIeeeFlags, l.raised & ck::kIeeeFlags) << "x = " << std::hex << a;
        }
    }
    // gamma(5) is ln 24, not 24
    uint64_t bits = 0;
    ck::store(call("gamma", RN64, {db(5.0)}).result, 8, RN64, &bits);
    EXPECT_NEAR(__builtin_bit_cast(double, bits), 3.1780538303479458, 1e-15);
}

}  // namespace
