// hypot, hypotf, cabs and its three other entries: exact and rounded results, the
// exponent-gap shortcut on both sides of 30, overflow and subnormal results, which
// special value wins (the two algorithms differ there), and the promise that the
// by-reference entry gives cabs's result bit for bit (the float entries: float_forms.cpp).
#include <gtest/gtest.h>

#include <string>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

using special::kPlusZero;
using special::kPlusInf;

constexpr uint64_t kInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
constexpr uint64_t kQNaN = 0x7FF8000000000123, kMinusQNaN = 0xFFF8000000000123, kMinusQNaN2 = 0xFFF8000000000456;
constexpr uint64_t kSNaN = 0x7FF4000000000000, kSNaNLow = 0xFFF0000000000001;  // high word of -inf, payload low
constexpr uint64_t kTwoM30 = 0x3E10000000000000, kTwoM31 = 0x3E00000000000000, kTwoM40 = 0x3D70000000000000;
constexpr uint64_t kMaxDouble = 0x7FEFFFFFFFFFFFFF;

TEST(Hypot, Values) {
    run_cases({
        ROW("hypot", RN64, D(db(5.0)), PE, ERR_NONE, db(3.0), db(4.0)),
        ROW("hypot", RN64, D(db(5.0)), PE, ERR_NONE, db(-4.0), db(-3.0)),
        ROW("hypot", RN53, D(db(5.0)), PE, ERR_NONE, db(3.0), db(4.0)),
        ROW("hypot", RN64, D(0x3FF6A09E667F3BCD), PE, ERR_NONE, db(1.0), db(1.0)),  // A/B = 1
        ROW("hypot", RN64, D(0x40094C583ADA5B53), PE, ERR_NONE, db(3.0), db(1.0)),  // A/B > 2
        ROW("hypot", RN64, D(db(5.0)), NONE, ERR_NONE, db(-0.0), db(-5.0)),
        ROW("hypot", RN64, X(5.0L), NONE, ERR_NONE, db(-5.0), db(0.0)),
        ROW("hypot", RN64, kPlusZero, NONE, ERR_NONE, db(0.0), db(-0.0)),
        ROW("hypot", RN64, kPlusZero, NONE, ERR_NONE, db(-0.0), db(-0.0)),
        ROW("hypot", RN64, X(0x3BCD, 0x8000000000000000), NONE, ERR_NONE, 0x8000000000000001, db(0.0)),
        // exponent fields more than 30 apart: the larger, untouched and without a flag
        ROW("hypot", RN64, X(1.0L), NONE, ERR_NONE, db(1.0), kTwoM40),
        ROW("hypot", RN64, X(1.0L), NONE, ERR_NONE, kTwoM40 | 0x8000000000000000, db(-1.0)),
        ROW("hypot", RN64, X(1.0L), NONE, ERR_NONE, db(1.0), kTwoM31),
        ROW("hypot", RN64, D(db(1.0)), PE, ERR_NONE, db(1.0), kTwoM30),
        // the result is extended: it overflows only at the caller's store
        ROW("hypot", RN64, D(0x7FE92C80954C51F5), PE, ERR_NONE, db(1e308), db(1e308)),
        ROW("hypot", RN64, D(kInf), OE | PE, ERR_NONE, db(1.7e308), db(1.7e308)),
        ROW("hypot", RN64, X(0x43FF, 0xAB2E9D90D3C6E3E3), PE, ERR_NONE, db(1.7e308), db(1.7e308)),
        ROW("hypot", RN64, D(kInf), OE | PE, ERR_NONE, kMaxDouble, kMaxDouble),
        ROW("hypot", RZ64, D(kMaxDouble), OE | PE, ERR_NONE, kMaxDouble, kMaxDouble),
        // subnormal operands: a subnormal result, rounded when the caller stores it
        ROW("hypot", RN64, D(0x00005C0AB9347ED7), UE | PE, ERR_NONE, db(3e-310), db(4e-310)),
        ROW("hypot", RN64, D(0x0016A09E667F3BCB), PE, ERR_NONE, 0x000FFFFFFFFFFFFF, 0x000FFFFFFFFFFFFF),
    });
}

// The result leaves hypot unrounded, so its extended bits show how it was formed:
// A/B = 2 exactly takes the second form (r = B is not above B), the low part of
// 1 + sqrt 2 goes in before the high part, and B is multiplied by 1/R (not divided
// by R).  Only IEEE-exact operations are involved (+ - * / and the square root).
TEST(Hypot, ExtendedResult) {
    run_cases({
        ROW("hypot", RN64, X(0x4000, 0x8F1BBCDCBFA53E11), PE, ERR_NONE, db(2.0), db(1.0)),  // A/B = 2
        ROW("hypot", RD64, X(0x4000, 0x8F1BBCDCBFA53E10), PE, ERR_NONE, db(-1.0), db(2.0)),
        ROW("hypot", RN53, X(0x4000, 0x8F1BBCDCBFA54000), PE, ERR_NONE, db(2.0), db(1.0)),
        ROW("hypot", RN64, X(0x4001, 0xA000000000000006), PE, ERR_NONE, db(3.0), db(4.0)),
        ROW("hypot", RU64, X(0x4001, 0xA000000000000007), PE, ERR_NONE, db(3.0), db(4.0)),
        ROW("hypot", RU64, X(0x3FFF, 0xB504F333F9DE6485), PE, ERR_NONE, db(1.0), db(1.0)),
        ROW("hypot", RN64, X(0x4000, 0xCA62C1D6D2DA9490), PE, ERR_NONE, db(3.0), db(1.0)),  // A/B > 2
        ROW("hypot", RU64, X(0x43E3, 0xE94E8B57F57CA887), PE, ERR_NONE, db(1e300), db(7e299)),
    });
}

TEST(Hypot, SpecialOperands) {
    run_cases({
        // an infinity wins over a NaN in either position
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, kInf, kQNaN),
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, kQNaN, kMinusInf),
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, kMinusInf, kSNaN),  // y is never loaded
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, kSNaN, kMinusInf),  // nor x
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, kMinusInf, db(1.0)),
        ROW("hypot", RN64, kPlusInf, NONE, ERR_NONE, db(0.0), kMinusInf),
        // a NaN with a finite value: the NaN unchanged, sign kept
        ROW("hypot", RN64, D(kMinusQNaN), NONE, ERR_NONE, kMinusQNaN, db(1.0)),
        ROW("hypot", RN64, D(kMinusQNaN), NONE, ERR_NONE, db(1e300), kMinusQNaN),
        ROW("hypot", RN64, D(0x7FFC000000000000), IE, ERR_NONE, kSNaN, db(2.0)),
        ROW("hypot", RN64, D(0x7FFC000000000000), IE, ERR_NONE, db(2.0), kSNaN),
        // two NaNs: the second, sign cleared
        ROW("hypot", RN64, D(0x7FF8000000000456), NONE, ERR_NONE, kMinusQNaN, kMinusQNaN2),
        ROW("hypot", RN64, D(0x7FFC000000000000), IE, ERR_NONE, kQNaN, kSNaN | 0x8000000000000000),
        // a NaN whose high word reads as an infinity takes that branch: still a NaN, sign cleared
        ROW("hypot", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaNLow, db(1.0)),
        ROW("hypot", RN64, D(0x7FF8000000000001), IE, ERR_NONE, db(1.0), kSNaNLow),
        // hypotf converts both arguments first: a signalling NaN raises invalid even
        // where hypot would never load it
        ROW("hypotf", RN64, D(db(5.0)), PE, ERR_NONE, fb(3.0f), fb(4.0f)),
        ROW("hypotf", RN64, kPlusInf, IE, ERR_NONE, 0xFF800000, 0x7F800001),
        ROW("hypotf", RN64, F(0xFFC00123), NONE, ERR_NONE, 0xFFC00123, fb(1.0f)),
    });
}

TEST(Cabs, Values) {
    run_cases({
        ROW("cabs", RN64, X(5.0L), NONE, ERR_NONE, db(3.0), db(4.0)),  // A' = 1, B' = 0.75, q = 1.25
        ROW("cabs", RN24, X(5.0L), NONE, ERR_NONE, db(-4.0), db(3.0)),
        ROW("cabs", RN64, X(3.0L), NONE, ERR_NONE, db(-3.0), db(0.0)),
        ROW("cabs", RN64, X(7.0L), NONE, ERR_NONE, db(-0.0), db(-7.0)),
        ROW("cabs", RN64, kPlusZero, NONE, ERR_NONE, db(0.0), db(-0.0)),
        ROW("cabs", RN64, kPlusZero, NONE, ERR_NONE, db(-0.0), db(-0.0)),
        ROW("cabs", RN64, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, db(1.0), db(1.0)),  // a double
        ROW("cabs", RN64, X(1.0L), NONE, ERR_NONE, db(1.0), kTwoM40),
        ROW("cabs", RN64, X(1.0L), NONE, ERR_NONE, kTwoM31, db(-1.0)),
        ROW("cabs", RN64, X(1.0L), PE, ERR_NONE, db(1.0), kTwoM30),
        // rounded to double by cabs itself: the overflow is raised inside the call
        ROW("cabs", RN64, X(0x43FE, 0xC96404AA628FA800), PE, ERR_NONE, db(1e308), db(1e308)),
        ROW("cabs", RN64, kPlusInf, OE | PE, ERR_NONE, db(1.5e308), db(1.5e308)),
        ROW("cabs", RZ64, X(0x43FE, 0xFFFFFFFFFFFFF800), OE | PE, ERR_NONE, db(1.5e308), db(-1.5e308)),
        ROW("cabs", RN64, kPlusInf, OE | PE, ERR_NONE, kMaxDouble, kMaxDouble),
        // subnormal A: the scaled result is rounded again, to a subnormal
        ROW("cabs", RN64, X(0x3BFB, 0xB8157268FDAE0000), PE, ERR_NONE, db(3e-310), db(4e-310)),
        ROW("cabs", RN64, D(0x00003F79BD5E9179), UE | PE, ERR_NONE, db(1e-310), db(3.3e-310)),
        ROW("cabs", RN64, D(0x0016A09E667F3BCB), PE, ERR_NONE, 0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF),
        ROW("cabs", RN64, D(0x0010000A96EEEAA3), PE, ERR_NONE, 0x0010000000000000, db(1e-310)),
        ROW("cabs", RN64, X(0x3BCD, 0x8000000000000000), NONE, ERR_NONE, 0x8000000000000001, db(0.0)),
        // a subnormal part beside 0 is the result as it is: its square would round
        ROW("cabs", RD64, X(0x3BF4, 0xA9750E0D55000000), NONE, ERR_NONE, 0x000000A9750E0D55, db(0.0)),
    });
}

TEST(Cabs, SpecialOperands) {
    run_cases({
        // the real part decides first, and the imaginary part is then not looked at
        ROW("cabs", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, kMinusQNaN, kInf),
        ROW("cabs", RN64, kPlusInf, NONE, ERR_NONE, kMinusInf, kQNaN),
        ROW("cabs", RN64, kPlusInf, NONE, ERR_NONE, kMinusInf, kSNaN),
        ROW("cabs", RN64, kPlusInf, NONE, ERR_NONE, kInf, db(1.0)),
        ROW("cabs", RN64, D(0x7FFC000000000000), IE, ERR_NONE, kSNaN, kInf),
        ROW("cabs", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, kMinusQNaN, kMinusQNaN2),
        // then the imaginary part, sign cleared
        ROW("cabs", RN64, kPlusInf, NONE, ERR_NONE, db(1.0), kMinusInf),
        ROW("cabs", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, db(-2.0), kMinusQNaN),
        ROW("cabs", RN64, D(0x7FFC000000000000), IE, ERR_NONE, db(0.0), kSNaN),
        ROW("cabs", RN64, D(0x7FF8000000000001), IE, ERR_NONE, db(1.0), kSNaNLow),
        ROW("cabs", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaNLow, db(1.0)),
        // the other entries on the same value
        ROW("f_cdabs", RN64, X(5.0L), NONE, ERR_NONE, db(3.0), db(4.0)),
        ROW("f_cdabs", RN64, kPlusInf, NONE, ERR_NONE, kMinusInf, kSNaN),
        ROW("cabsf", RN64, X(5.0L), NONE, ERR_NONE, fb(3.0f), fb(4.0f)),
        ROW("f_cabs", RN64, X(5.0L), NONE, ERR_NONE, fb(-3.0f), fb(4.0f)),
        ROW("cabsf", RN64, D(0x3FF6A09E667F3BCD), PE, ERR_NONE, fb(1.0f), fb(-1.0f)),
        // the float parts are converted first: a signalling NaN raises invalid even
        // where cabs would never load it
        ROW("cabsf", RN64, kPlusInf, IE, ERR_NONE, 0xFF800000, 0x7F800001),
        ROW("f_cabs", RN64, kPlusInf, IE, ERR_NONE, 0xFF800000, 0x7F800001),
    });
}

const uint64_t kPairValues[] = {
    db(3.0), db(-4.0), db(1.0), db(0.1), db(-1e-5), db(7.5e300), db(1.7e308), db(2.5e-308), db(3e-310),
    0x8000000000000001, db(0.0), db(-0.0), db(12345.678), db(1.0000001), kTwoM30, kTwoM31,
    kInf, kMinusInf, kQNaN, kMinusQNaN, kSNaN,
};

bool is_nan(uint64_t v) { return (v & 0x7FFFFFFFFFFFFFFF) > kInf; }

std::string pair(uint64_t a, uint64_t b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }

void expect_same(const Outcome &got, const Outcome &want, const std::string &what, uint16_t cw) {
    EXPECT_EQ(ck::hex(got.result), ck::hex(want.result)) << what << " under " << ck::describe_cw(cw);
    EXPECT_EQ(got.raised & ck::kIeeeFlags, want.raised & ck::kIeeeFlags) << what << " under " << ck::describe_cw(cw);
}

// f_cdabs copies its operand without the unit, so it matches cabs on every value,
// signalling NaNs included (cabsf, f_cabs and hypotf: tests/cases/float_forms.cpp).
TEST(Cabs, ByReferenceEntryGivesCabsResult) {
    for (uint16_t cw : kAllModes) {
        for (uint64_t re : kPairValues) {
            for (uint64_t im : kPairValues) {
                const Outcome c = call("cabs", cw, {re, im});
                expect_same(call("f_cdabs", cw, {re, im}), c, "f_cdabs" + pair(re, im), cw);
            }
        }
    }
}

// Both magnitudes are taken before anything else: order and signs of finite
// operands cannot change the result (NaN operands pick by position, see above).
TEST(Hypot, SymmetricInOrderAndSign) {
    for (uint16_t cw : kAllModes) {
        for (uint64_t x : kPairValues) {
            for (uint64_t y : kPairValues) {
                if (is_nan(x) || is_nan(y)) continue;
                for (const char *fn : {"hypot", "cabs"}) {
                    const Outcome o = call(fn, cw, {x, y});
                    const std::string what = std::string(fn) + pair(x, y);
                    expect_same(call(fn, cw, {y, x}), o, what + " swapped", cw);
                    expect_same(call(fn, cw, {x ^ 0x8000000000000000, y}), o, what + " x negated", cw);
                    expect_same(call(fn, cw, {x, y ^ 0x8000000000000000}), o, what + " y negated", cw);
                }
            }
        }
    }
}

}  // namespace
