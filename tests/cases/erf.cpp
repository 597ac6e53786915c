// erf and erfc: exact values at the ends of each range, NaNs and infinities, the
// near-zero formula bit for bit, the odd symmetry, and the extended values that
// the twins hand each other.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

using special::kPlusZero;
using special::kMinusZero;
const Want kPlusOne = X(0x3FFF, 0x8000000000000000);
const Want kMinusOne = X(0xBFFF, 0x8000000000000000);
const Want kPlusTwo = X(0x4000, 0x8000000000000000);

constexpr uint64_t kPlusInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
constexpr uint64_t kMinSub = 0x0000000000000001;            // 2^-1074
constexpr uint64_t kBelowHalf = 0x3FDFFFFFFFFFFFFF;         // 0.49999999999999994, the last near-zero argument
constexpr uint64_t kBelowTen = 0x4023FFFFFFFFFFFF;          // 9.999999999999998, the last middle/tail argument

TEST(Erf, EndsOfTheRanges) {
    run_cases({
        // zeros: the sign survives the near-zero formula; erfc is 1 - erf(x) exactly 1
        ROW("erf", RN64, kPlusZero, NONE, ERR_NONE, db(0.0)),
        ROW("erf", RN64, kMinusZero, NONE, ERR_NONE, db(-0.0)),
        ROW("erf", RD64, kMinusZero, NONE, ERR_NONE, db(-0.0)),
        ROW("erfc", RN64, kPlusOne, NONE, ERR_NONE, db(0.0)),
        ROW("erfc", RN64, kPlusOne, NONE, ERR_NONE, db(-0.0)),
        ROW("erfc", RD64, kPlusOne, NONE, ERR_NONE, db(-0.0)),
        // large: +-1, +0 and 2 exactly, without a flag
        ROW("erf", RN64, kPlusOne, NONE, ERR_NONE, db(10.0)),
        ROW("erf", RN64, kMinusOne, NONE, ERR_NONE, db(-10.0)),
        ROW("erf", RN64, kPlusOne, NONE, ERR_NONE, db(1e300)),
        ROW("erf", RN64, kPlusOne, NONE, ERR_NONE, kPlusInf),
        ROW("erf", RN64, kMinusOne, NONE, ERR_NONE, kMinusInf),
        ROW("erfc", RN64, kPlusZero, NONE, ERR_NONE, db(10.0)),
        ROW("erfc", RN64, kPlusZero, NONE, ERR_NONE, kPlusInf),
        ROW("erfc", RN64, kPlusTwo, NONE, ERR_NONE, db(-10.0)),
        ROW("erfc", RN64, kPlusTwo, NONE, ERR_NONE, kMinusInf),
        ROW("erfc", RD64, kPlusTwo, NONE, ERR_NONE, kMinusInf),
        // just below 10: erf goes through erfc's tail, and 1 minus about 2e-45 rounds to 1
        ROW("erf", RN64, kPlusOne, PE, ERR_NONE, kBelowTen),
        ROW("erf", RN64, kMinusOne, PE, ERR_NONE, kBelowTen | 0x8000000000000000),
        ROW("erf", RN53, kPlusOne, PE, ERR_NONE, kBelowTen),
        ROW("erfc", RN64, kPlusTwo, PE, ERR_NONE, kBelowTen | 0x8000000000000000),
    });
}

TEST(Erf, NaNsComeBackQuiet) {
    std::vector<Case> rows;
    for (const char *fn : {"erf", "erfc"}) {
        // every comparison is signalling: invalid for quiet NaNs too
        rows.push_back(ROW(fn, RN64, D(0x7FF8000000000123), IE, ERR_NONE, 0x7FF8000000000123));
        rows.push_back(ROW(fn, RN64, D(0xFFF8000000000456), IE, ERR_NONE, 0xFFF8000000000456));
        rows.push_back(ROW(fn, RN64, X(0x7FFF, 0xC000000000000000), IE, ERR_NONE, 0x7FF8000000000000));
        rows.push_back(ROW(fn, RN64, D(0x7FF8000000000001), IE, ERR_NONE, 0x7FF0000000000001));
        rows.push_back(ROW(fn, RD53, D(0xFFFC000000000000), IE, ERR_NONE, 0xFFF4000000000000));
    }
    run_cases(rows);
}

// The near-zero formula uses no transcendental instruction, so its results are the
// same on every processor.  These patterns come from an independent evaluation of
// ((s 2/sqrt(pi)) a) P1(a^2) / Q1(a^2), every operation rounded to nearest at 64
// or 53 bits; erfc below 0.5 is 1 - erf(x) and erfc(-0.25) is 2 - (1 - erf(0.25)),
// all in the registers.
TEST(Erf, NearZeroFormula) {
    run_cases({
        ROW("erf", RN64, X(0x3FFD, 0x8D7AA71196B04411), PE, ERR_NONE, db(0.25)),
        ROW("erf", RN64, X(0xBFFD, 0x8D7AA71196B04411), PE, ERR_NONE, db(-0.25)),
        ROW("erf", RN64, X(0x3FFE, 0x853F7AE0C76E8DB1), PE, ERR_NONE, kBelowHalf),
        ROW("erf", RN64, X(0x3C1A, 0xC1736CC388E9CE8A), PE, ERR_NONE, db(1e-300)),
        ROW("erfc", RN64, X(0x3FFE, 0xB942AC7734A7DDF8), PE, ERR_NONE, db(0.25)),
        ROW("erfc", RN64, X(0x3FFF, 0xA35EA9C465AC1104), PE, ERR_NONE, db(-0.25)),
        ROW("erf", RN53, X(0x3FFD, 0x8D7AA71196B04800), PE, ERR_NONE, db(0.25)),
        ROW("erf", RN53, X(0x3FFE, 0x853F7AE0C76E8800), PE, ERR_NONE, kBelowHalf),
        ROW("erf", RN53, X(0x3C1A, 0xC1736CC388E9D000), PE, ERR_NONE, db(1e-300)),
        ROW("erfc", RN53, X(0x3FFE, 0xB942AC7734A7E000), PE, ERR_NONE, db(0.25)),
        ROW("erfc", RN53, X(0x3FFF, 0xA35EA9C465AC1000), PE, ERR_NONE, db(-0.25)),
        // the smallest subnormal: a^2 is far below the constant terms, N and D round to
        // them, and the result is (2/sqrt(pi)) 2^-1074 in extended: no underflow until
        // the caller's store
        ROW("erf", RN64, X(0x3BCD, 0x906EBA8214DB6800), PE, ERR_NONE, kMinSub),
        ROW("erf", RN53, X(0xBBCD, 0x906EBA8214DB6800), PE, ERR_NONE, kMinSub | 0x8000000000000000),
        ROW("erf", RN64, D(kMinSub), UE | PE, ERR_NONE, kMinSub),
    });
}

// Arguments across every range of both functions.
const double kSpread[] = {1e-300, 1e-9,  0.1,   0.25, 0.49999999999999994, 0.5, 0.5000000000000001, 0.75,
                          1.0,    1.5,   2.0,   3.3,  4.0,                 6.5, 9.0,                9.999999999999998,
                          10.0,   1e300, 1e-20, 2.75};

// erf(-x) = -erf(x) bit for bit, flags included.  The sign is applied exactly, so
// this holds under the two sign-symmetric rounding modes.
TEST(Erf, OddBitForBit) {
    for (uint16_t cw : {RN64, RZ64, RN53, RZ53, RN24, RZ24}) {
        for (double x : kSpread) {
            const Outcome p = call("erf", cw, {db(x)});
            const Outcome m = call("erf", cw, {db(-x)});
            EXPECT_EQ(ck::hex(m.result), ck::hex(Ext{uint16_t(p.result.se ^ 0x8000), p.result.m}))
                << "x = " << x << " under " << ck::describe_cw(cw);
            EXPECT_EQ(m.raised & ck::kIeeeFlags, p.raised & ck::kIeeeFlags) << "x = " << x;
        }
    }
    const Outcome p = call("erf", RN64, {0x7FF8000000000123});
    const Outcome m = call("erf", RN64, {0xFFF8000000000123});
    EXPECT_EQ(ck::hex(m.result), ck::hex(Ext{uint16_t(p.result.se ^ 0x8000), p.result.m}));
}

// What the twins compute in the registers from each other's extended value, under
// the caller's control word.
long double g_operand;
long double one_minus() { return 1.0L - g_operand; }
long double minus_one_minus() { return kx::x87::fchs(1.0L - g_operand); }
long double two_minus() { return 2.0L - g_operand; }

Ext twin(long double (*combine)(), const Outcome &inner, uint16_t cw, uint16_t *raised) {
    g_operand = inner.result.value();
    return ck::evaluate(combine, cw, raised);
}

// erf(x) = 1 - erfc(x) on the middle range, erfc(x) = 1 - erf(x) below 0.5 and
// erfc(-x) = 2 - erfc(x): each from the extended value as delivered, never from a
// copy rounded to double (which changes the last bits under 64-bit precision).
TEST(Erf, TwinsUseEachOthersExtendedValue) {
    KX_NEEDS_EXTENDED_RESULTS();
    for (uint16_t cw : kAllModes) {
        for (double x : kSpread) {
            if (x >= 10) continue;
            const Outcome fc = call("erfc", cw, {db(x)});
            const Outcome f = call("erf", cw, {db(x)});
            const Outcome fneg = call("erf", cw, {db(-x)});
            const Outcome fcneg = call("erfc", cw, {db(-x)});
            uint16_t raised = 0;
            const std::string where = "x = " + std::to_string(x) + " under " + ck::describe_cw(cw);
            if (x >= 0.5) {
                EXPECT_EQ(ck::hex(f.result), ck::hex(twin(one_minus, fc, cw, &raised))) << "erf, " << where;
                EXPECT_EQ(f.raised & ck::kIeeeFlags, (fc.raised | raised) & ck::kIeeeFlags) << where;
                EXPECT_EQ(ck::hex(fneg.result), ck::hex(twin(minus_one_minus, fc, cw, &raised))) << "erf(-x), " << where;
            } else {
                EXPECT_EQ(ck::hex(fc.result), ck::hex(twin(one_minus, f, cw, &raised))) << "erfc, " << where;
                EXPECT_EQ(fc.raised & ck::kIeeeFlags, (f.raised | raised) & ck::kIeeeFlags) << where;
            }
            EXPECT_EQ(ck::hex(fcneg.result), ck::hex(twin(two_minus, fc, cw, &raised))) << "erfc(-x), " << where;
            EXPECT_EQ(fcneg.raised & ck::kIeeeFlags, (fc.raised | raised) & ck::kIeeeFlags) << where;
        }
    }
}

// The tail formula e^(-x^2) N / D, with N and D rounded to double: their patterns
// come from an independent evaluation of P2 and Q2 by Horner's rule, every operation
// rounded to nearest at 64 or 53 bits; the exponential is left to the unit's own
// instructions (x (-x) log2 e, frndint, f2xm1, + 1, fscale).
template <uint64_t XB, uint64_t NB, uint64_t DB>
long double tail_at() {
    const double xd = kx::from_bits(XB), nd = kx::from_bits(NB), dd = kx::from_bits(DB);
    const long double x = kx::x87::load(xd), n = kx::x87::load(nd), d = kx::x87::load(dd);
    const long double y = (x * kx::x87::fchs(x)) * kx::x87::fldl2e();
    const long double k = kx::x87::frndint(y);
    const long double e = kx::x87::fscale(kx::x87::f2xm1(y - k) + kx::x87::fld1(), k);
    return (e * n) / d;
}

TEST(Erf, TailFormula) {
    run_cases({
        ROW("erfc", RN64, R((tail_at<0x3FE0000000000000, 0x40AF6FED9B1A30C3, 0x40B987B1D30640D3>)), REF_FLAGS,
            ERR_NONE, 0x3FE0000000000000),  // 0.5, the first tail argument
        ROW("erfc", RN53, R((tail_at<0x3FE0000000000000, 0x40AF6FED9B1A30C3, 0x40B987B1D30640D4>)), REF_FLAGS,
            ERR_NONE, 0x3FE0000000000000),
        ROW("erfc", RN64, R((tail_at<0x4000000000000000, 0x40E1241489B7B599, 0x4100C75FDA6634CE>)), REF_FLAGS,
            ERR_NONE, db(2.0)),
        ROW("erfc", RN64, R((tail_at<0x401A000000000000, 0x4146D22A1652A0AD, 0x41809F5FEAB26869>)), REF_FLAGS,
            ERR_NONE, db(6.5)),
        ROW("erfc", RN53, R((tail_at<0x401A000000000000, 0x4146D22A1652A0AF, 0x41809F5FEAB26868>)), REF_FLAGS,
            ERR_NONE, db(6.5)),
        ROW("erfc", RN64, R((tail_at<kBelowTen, 0x417AD08A44060E58, 0x41BDDA1397D18BA0>)), REF_FLAGS, ERR_NONE,
            kBelowTen),
        ROW("erfc", RN53, R((tail_at<kBelowTen, 0x417AD08A44060E58, 0x41BDDA1397D18BA1>)), REF_FLAGS, ERR_NONE,
            kBelowTen),
    });
}

// The tail stays a normal number down to its end: erfc just below 10 is about
// 2.1e-45, stored without underflow.
TEST(Erf, TailEndIsNormal) {
    const Outcome o = call("erfc", RN64, {kBelowTen});
    uint64_t bits = 0;
    const uint16_t store_flags = ck::store(o.result, 8, RN64, &bits);
    const double v = __builtin_bit_cast(double, bits);
    EXPECT_GT(v, 2.0e-45);
    EXPECT_LT(v, 2.2e-45);
    EXPECT_EQ(store_flags & ck::kUnderflow, 0);
    EXPECT_EQ(o.raised & ck::kIeeeFlags, PE);
}

}  // namespace
