// fmod, fmodf, modf, modff: exact results with the sign of the dividend (zeros
// included), the long partial-remainder loop, the special divisors that give x back,
// the NaN rules, and what modf and modff write through their pointer.
#include <gtest/gtest.h>

#include <array>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

using special::kPlusZero;
using special::kMinusZero;
using special::kDefaultNaN;

constexpr uint64_t kInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000, kQNaN = 0x7FF8000000000123,
                   kMinusQNaN = 0xFFF8000000000123, kSNaN = 0x7FF0000000000001;
constexpr uint64_t kMinSub = 0x0000000000000001, kMaxDouble = 0x7FEFFFFFFFFFFFFF;

TEST(Fmod, Double) {
    run_cases({
        ROW("fmod", RN64, D(db(1.5)), NONE, ERR_NONE, db(5.5), db(2.0)),
        ROW("fmod", RN64, D(db(-1.5)), NONE, ERR_NONE, db(-5.5), db(2.0)),
        ROW("fmod", RN64, D(db(1.5)), NONE, ERR_NONE, db(5.5), db(-2.0)),
        ROW("fmod", RN64, D(db(-1.5)), NONE, ERR_NONE, db(-5.5), db(-2.0)),
        ROW("fmod", RN64, kPlusZero, NONE, ERR_NONE, db(4.0), db(2.0)),
        ROW("fmod", RN64, kMinusZero, NONE, ERR_NONE, db(-4.0), db(2.0)),
        ROW("fmod", RN64, kMinusZero, NONE, ERR_NONE, db(-0.0), db(2.0)),
        ROW("fmod", RN64, D(db(1.0)), NONE, ERR_NONE, db(1.0), db(3.0)),
        ROW("fmod", RN64, D(db(0.5)), NONE, ERR_NONE, db(0.5), db(0.75)),
        // many partial steps, each exact: the exact remainder
        ROW("fmod", RN64, D(0x0194F722A6F79F9C), NONE, ERR_NONE, db(1e300), db(1e-300)),  // 4.891554850853602e-301
        ROW("fmod", RN64, kPlusZero, NONE, ERR_NONE, kMaxDouble, kMinSub),
        ROW("fmod", RN64, D(0x0000000000000001), NONE, ERR_NONE, 0x0000000000000003, 0x0000000000000002),
        ROW("fmod", RN64, D(0x8000000000000001), NONE, ERR_NONE, 0x8010000000000001, 0x0000000000000002),
        // a zero or NaN divisor gives x back (the NaN through a signalling comparison)
        ROW("fmod", RN64, D(db(3.0)), NONE, ERR_NONE, db(3.0), db(0.0)),
        ROW("fmod", RN64, D(db(-3.0)), NONE, ERR_NONE, db(-3.0), db(-0.0)),
        ROW("fmod", RN64, D(db(3.0)), IE, ERR_NONE, db(3.0), kQNaN),
        ROW("fmod", RN64, D(db(3.0)), IE, ERR_NONE, db(3.0), kSNaN),
        ROW("fmod", RN64, D(kMinusInf), NONE, ERR_NONE, kMinusInf, db(0.0)),
        ROW("fmod", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN, db(0.0)),
        ROW("fmod", RN64, D(kQNaN), IE, ERR_NONE, kQNaN, kMinusQNaN),
        // the unit's remainder decides the rest
        ROW("fmod", RN64, kDefaultNaN, IE, ERR_NONE, kInf, db(2.0)),
        ROW("fmod", RN64, kDefaultNaN, IE, ERR_NONE, kMinusInf, kInf),
        ROW("fmod", RN64, D(db(3.0)), NONE, ERR_NONE, db(3.0), kInf),
        ROW("fmod", RN64, D(db(-3.0)), NONE, ERR_NONE, db(-3.0), kMinusInf),
        ROW("fmod", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN, db(2.0)),
        ROW("fmod", RN64, D(kMinusQNaN), NONE, ERR_NONE, kMinusQNaN, kInf),
        ROW("fmod", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaN, db(2.0)),
    });
}

// The remainder is exact: neither the rounding mode nor the precision touches it.
TEST(Fmod, EveryControlWord) {
    const uint16_t words[] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RZ24};
    std::vector<Case> rows;
    for (uint16_t cw : words) {
        rows.push_back(ROW("fmod", cw, D(0x0194F722A6F79F9C), NONE, ERR_NONE, db(1e300), db(1e-300)));
        rows.push_back(ROW("fmod", cw, kMinusZero, NONE, ERR_NONE, db(-4.0), db(2.0)));
        rows.push_back(ROW("fmod", cw, D(0xBFF8000000000002), NONE, ERR_NONE, 0xC00C000000000001, db(2.0)));
        rows.push_back(ROW("fmodf", cw, F(0x0068F60E), NONE, ERR_NONE, fb(1e38f), fb(1e-38f)));
    }
    run_cases(rows);
}

TEST(Fmod, Float) {
    run_cases({
        ROW("fmodf", RN64, F(fb(1.5f)), NONE, ERR_NONE, fb(5.5f), fb(2.0f)),
        ROW("fmodf", RN64, F(fb(-1.5f)), NONE, ERR_NONE, fb(-5.5f), fb(-2.0f)),
        ROW("fmodf", RN64, kMinusZero, NONE, ERR_NONE, fb(-4.0f), fb(2.0f)),
        ROW("fmodf", RN64, F(0x0068F60E), NONE, ERR_NONE, fb(1e38f), fb(1e-38f)),  // 9.639159e-39, subnormal
        ROW("fmodf", RN64, F(fb(3.0f)), NONE, ERR_NONE, fb(3.0f), fb(0.0f)),
        ROW("fmodf", RN64, F(fb(3.0f)), NONE, ERR_NONE, fb(3.0f), fb(-0.0f)),
        ROW("fmodf", RN64, F(fb(3.0f)), IE, ERR_NONE, fb(3.0f), 0x7FC00000),
        ROW("fmodf", RN64, kDefaultNaN, IE, ERR_NONE, 0x7F800000, fb(2.0f)),
        ROW("fmodf", RN64, F(fb(3.0f)), NONE, ERR_NONE, fb(3.0f), 0xFF800000),
        ROW("fmodf", RN64, F(0xFFC00123), NONE, ERR_NONE, 0xFFC00123, fb(2.0f)),
        ROW("fmodf", RN64, F(0x7FC00001), IE, ERR_NONE, 0x7F800001, fb(2.0f)),
    });
}

TEST(Modf, Double) {
    run_cases({
        ROW("modf", RN64, X(0.75L), NONE, ERR_NONE, db(3.75)).out(db(3.0)),
        ROW("modf", RN64, X(-0.5L), NONE, ERR_NONE, db(-3.5)).out(db(-3.0)),
        ROW("modf", RN64, kPlusZero, NONE, ERR_NONE, db(1e300)).out(db(1e300)),
        ROW("modf", RN64, kMinusZero, NONE, ERR_NONE, db(-1e300)).out(db(-1e300)),
        ROW("modf", RN64, X(0.25L), NONE, ERR_NONE, db(0.25)).out(db(0.0)),
        ROW("modf", RN64, X(-0.25L), NONE, ERR_NONE, db(-0.25)).out(db(-0.0)),
        ROW("modf", RN64, kPlusZero, NONE, ERR_NONE, db(2.0)).out(db(2.0)),
        ROW("modf", RN64, kMinusZero, NONE, ERR_NONE, db(-2.0)).out(db(-2.0)),
        // -0 is not below 0: the integral part is the constant +0
        ROW("modf", RN64, kMinusZero, NONE, ERR_NONE, db(-0.0)).out(db(0.0)),
        ROW("modf", RN64, kPlusZero, NONE, ERR_NONE, db(0.0)).out(db(0.0)),
        ROW("modf", RN64, D(0x8000000000000001), NONE, ERR_NONE, 0x8000000000000001).out(db(-0.0)),
        // the mask boundaries: e = 0, 20, 21, 52, 53
        ROW("modf", RN64, D(0x3CB0000000000000), NONE, ERR_NONE, 0x3FF0000000000001).out(db(1.0)),  // 2^-52
        ROW("modf", RN64, X(0.75L), NONE, ERR_NONE, db(1048576.75)).out(db(1048576.0)),
        ROW("modf", RN64, X(-0.5L), NONE, ERR_NONE, db(-2097152.5)).out(db(-2097152.0)),
        ROW("modf", RN64, X(0.5L), NONE, ERR_NONE, db(4503599627370495.5)).out(db(4503599627370495.0)),
        ROW("modf", RN64, kPlusZero, NONE, ERR_NONE, db(4503599627370497.0)).out(db(4503599627370497.0)),
        ROW("modf", RN64, kMinusZero, NONE, ERR_NONE, db(-9007199254740994.0)).out(db(-9007199254740994.0)),
        ROW("modf", RN64, kPlusZero, NONE, ERR_NONE, kInf).out(kInf),
        ROW("modf", RN64, kMinusZero, NONE, ERR_NONE, kMinusInf).out(kMinusInf),
        // a NaN: invalid from the sign test, the NaN (sign kept) in *ip, +0 delivered
        ROW("modf", RN64, kPlusZero, IE, ERR_NONE, kQNaN).out(kQNaN),
        ROW("modf", RN64, kPlusZero, IE, ERR_NONE, kMinusQNaN).out(kMinusQNaN),
        ROW("modf", RN64, kPlusZero, IE, ERR_NONE, kSNaN).out(0x7FF8000000000001),
    });
}

// A fraction is exact whatever the caller's mode and precision (24-bit precision
// included: the fraction is built from the bits cut off, not subtracted).
TEST(Modf, EveryMode) {
    std::vector<Case> rows;
    for (uint16_t cw : {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24}) {
        rows.push_back(ROW("modf", cw, X(0x3FFE, 0xFFFFFFFFFFFFF000), NONE, ERR_NONE, 0x3FFFFFFFFFFFFFFF).out(db(1.0)));
        rows.push_back(ROW("modf", cw, D(db(0.75)), NONE, ERR_NONE, db(123456789.75)).out(db(123456789.0)));
        rows.push_back(ROW("modf", cw, X(-0.5L), NONE, ERR_NONE, db(-3.5)).out(db(-3.0)));
        rows.push_back(ROW("modf", cw, D(0xBFEFFFFFFFFFFFF0), NONE, ERR_NONE, 0xC02FFFFFFFFFFFFF).out(db(-15.0)));
        rows.push_back(ROW("modff", cw, X(-0.5L), NONE, ERR_NONE, fb(-3.5f)).out(fb(-3.0f)));
    }
    run_cases(rows);
}

// Every path boundary of modf, a row on each side, under the four rounding modes at
// 64-, 53- and 24-bit precision: |x| below and above 1 (no integral part), a
// fraction cut off or none (the subtraction whose zero takes the mode's sign: -0
// under round-down), e = 51, 52 and 53 (nothing left to cut: the constant zero).
// modff on the float values at the same places.
struct ModfRow {
    const char *fn;
    uint64_t x;
    std::array<uint64_t, 4> frac;  // the fraction stored as a double: nearest, down, up, zero
    uint64_t ip;
    int line;
};
#define MODF_ROW(fn, x, ip, ...) ModfRow{fn, x, __VA_ARGS__, ip, __LINE__}

TEST(Modf, PathBoundaries) {
    constexpr uint64_t kBelowOne = 0x3FEFFFFFFFFFFFFF, kAboveOne = 0x3FF0000000000001, kNeg = 0x8000000000000000;
    constexpr uint64_t kTwoM52 = 0x3CB0000000000000;
    constexpr std::array<uint64_t, 4> kZero = {0, 0, 0, 0}, kMinusZeroF = {kNeg, kNeg, kNeg, kNeg};
    constexpr std::array<uint64_t, 4> kSubtracted = {0, kNeg, 0, 0}, kSubtractedNeg = {kNeg, 0, kNeg, kNeg};
    auto all = [](uint64_t v) { return std::array<uint64_t, 4>{v, v, v, v}; };
    const ModfRow table[] = {
        MODF_ROW("modf", kBelowOne, db(0.0), all(kBelowOne)),
        MODF_ROW("modf", kBelowOne | kNeg, db(-0.0), all(kBelowOne | kNeg)),
        MODF_ROW("modf", kAboveOne, db(1.0), all(kTwoM52)),
        MODF_ROW("modf", kAboveOne | kNeg, db(-1.0), all(kTwoM52 | kNeg)),
        MODF_ROW("modf", db(1.0), db(1.0), kSubtracted),
        MODF_ROW("modf", db(-1.0), db(-1.0), kSubtractedNeg),
        MODF_ROW("modf", db(4503599627370495.5), db(4503599627370495.0), all(db(0.5))),
        MODF_ROW("modf", db(-4503599627370495.5), db(-4503599627370495.0), all(db(-0.5))),
        MODF_ROW("modf", db(4503599627370496.0), db(4503599627370496.0), kSubtracted),
        MODF_ROW("modf", db(-4503599627370497.0), db(-4503599627370497.0), kSubtractedNeg),
        MODF_ROW("modf", db(9007199254740992.0), db(9007199254740992.0), kZero),
        MODF_ROW("modf", db(-9007199254740992.0), db(-9007199254740992.0), kMinusZeroF),
        MODF_ROW("modff", fb(0.99999994f), fb(0.0f), all(db(0.99999994f))),
        MODF_ROW("modff", fb(-1.0000001f), fb(-1.0f), all(db(-1.0000001f + 1.0f))),
        MODF_ROW("modff", fb(8388607.5f), fb(8388607.0f), all(db(0.5))),
        MODF_ROW("modff", fb(-8388608.0f), fb(-8388608.0f), kSubtractedNeg),
        MODF_ROW("modff", fb(1e30f), fb(1e30f), kZero),
    };
    const uint16_t kWords[12] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24};
    std::vector<Case> rows;
    for (const ModfRow &m : table) {
        for (int k = 0; k < 12; ++k) {
            rows.push_back(Case{m.fn, kWords[k], D(m.frac[k % 4]), NONE, ERR_NONE, {m.x}, __FILE__, m.line}.out(m.ip));
        }
    }
    run_cases(rows);
}

TEST(Modf, Float) {
    run_cases({
        ROW("modff", RN64, X(-0.5L), NONE, ERR_NONE, fb(-3.5f)).out(fb(-3.0f)),
        ROW("modff", RN64, X(0.75L), NONE, ERR_NONE, fb(3.75f)).out(fb(3.0f)),
        ROW("modff", RN64, F(0x34000000), NONE, ERR_NONE, 0x3F800001).out(fb(1.0f)),  // 2^-23
        ROW("modff", RN64, X(-0.25L), NONE, ERR_NONE, fb(-0.25f)).out(fb(-0.0f)),
        ROW("modff", RN64, kMinusZero, NONE, ERR_NONE, fb(-0.0f)).out(fb(0.0f)),
        ROW("modff", RN64, kPlusZero, NONE, ERR_NONE, fb(1e30f)).out(fb(1e30f)),
        ROW("modff", RN64, kMinusZero, NONE, ERR_NONE, fb(-8388609.0f)).out(fb(-8388609.0f)),
        ROW("modff", RN64, kMinusZero, NONE, ERR_NONE, 0xFF800000).out(0xFF800000),
        ROW("modff", RN64, kPlusZero, IE, ERR_NONE, 0xFFC00123).out(0xFFC00123),
        ROW("modff", RN64, kPlusZero, IE, ERR_NONE, 0x7F800001).out(0x7FC00001),
    });
}

}  // namespace
