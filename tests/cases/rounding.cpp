// floor, ceil, rint and their float forms: exact results and signed zeros, the
// boundaries of the bit masks, NaNs and the invalid flag of the comparisons, every
// rounding mode for rint/rintf, and floorf/ceilf under every control word (each row
// also checks that the control word comes back as it was).
#include <string.h>

#include <gtest/gtest.h>

#include <array>

#include "table.h"

namespace {

using namespace kx::test;

using special::kPlusZero;
using special::kMinusZero;
using special::kPlusInf;
using special::kMinusInf;

constexpr uint64_t kInf = 0x7FF0000000000000, kQNaN = 0x7FF8000000000123, kMinusQNaN = 0xFFF8000000000123,
                   kSNaN = 0x7FF0000000000001;
constexpr uint64_t kInff = 0x7F800000, kQNaNf = 0x7FC00123, kSNaNf = 0x7F800001;

TEST(Rounding, Floor) {
    run_cases({
        ROW("floor", RN64, D(db(2.0)), NONE, ERR_NONE, db(2.5)),
        ROW("floor", RN64, D(db(-3.0)), NONE, ERR_NONE, db(-2.5)),
        ROW("floor", RN64, D(db(-3.0)), NONE, ERR_NONE, db(-3.0)),  // no fraction: no increment
        ROW("floor", RN64, kPlusZero, NONE, ERR_NONE, db(0.7)),
        ROW("floor", RN64, D(db(-1.0)), NONE, ERR_NONE, db(-0.5)),
        ROW("floor", RN64, D(db(-1.0)), NONE, ERR_NONE, 0x8000000000000001),  // -2^-1074
        ROW("floor", RN64, kPlusZero, NONE, ERR_NONE, 0x000FFFFFFFFFFFFF),
        ROW("floor", RN64, kPlusZero, NONE, ERR_NONE, db(0.0)),
        ROW("floor", RN64, kMinusZero, NONE, ERR_NONE, db(-0.0)),
        // the boundaries of the masks: e = 20 (high word only), 21 (low word from bit 31), 52 (nothing)
        ROW("floor", RN64, D(db(1048576.0)), NONE, ERR_NONE, db(1048576.75)),
        ROW("floor", RN64, D(db(-1048577.0)), NONE, ERR_NONE, db(-1048576.75)),
        ROW("floor", RN64, D(db(2097152.0)), NONE, ERR_NONE, db(2097152.5)),
        ROW("floor", RN64, D(db(-2097153.0)), NONE, ERR_NONE, db(-2097152.5)),
        ROW("floor", RN64, D(db(1.0)), NONE, ERR_NONE, 0x3FFFFFFFFFFFFFFF),
        ROW("floor", RN64, D(db(4503599627370495.0)), NONE, ERR_NONE, db(4503599627370495.5)),
        ROW("floor", RN64, D(db(-4503599627370496.0)), NONE, ERR_NONE, db(-4503599627370495.5)),
        ROW("floor", RN64, D(db(4503599627370497.0)), NONE, ERR_NONE, db(4503599627370497.0)),
        ROW("floor", RN64, D(db(-4503599627370497.0)), NONE, ERR_NONE, db(-4503599627370497.0)),
        ROW("floor", RN64, D(0xFFEFFFFFFFFFFFFF), NONE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("floor", RN64, kPlusInf, NONE, ERR_NONE, kInf),
        ROW("floor", RN64, kMinusInf, NONE, ERR_NONE, 0xFFF0000000000000),
        // NaNs: the comparison is signalling; the NaN comes back as loaded
        ROW("floor", RN64, D(kQNaN), IE, ERR_NONE, kQNaN),
        ROW("floor", RN64, D(kMinusQNaN), IE, ERR_NONE, kMinusQNaN),
        ROW("floor", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaN),
    });
}

TEST(Rounding, Ceil) {
    run_cases({
        ROW("ceil", RN64, D(db(3.0)), NONE, ERR_NONE, db(2.5)),
        ROW("ceil", RN64, D(db(-2.0)), NONE, ERR_NONE, db(-2.5)),
        ROW("ceil", RN64, kMinusZero, NONE, ERR_NONE, db(-0.5)),
        ROW("ceil", RN64, kMinusZero, NONE, ERR_NONE, 0x8000000000000001),
        ROW("ceil", RN64, D(db(1.0)), NONE, ERR_NONE, 0x0000000000000001),
        ROW("ceil", RN64, D(db(1.0)), NONE, ERR_NONE, db(0.5)),
        ROW("ceil", RN64, kMinusZero, NONE, ERR_NONE, db(-0.0)),
        ROW("ceil", RN64, kPlusZero, NONE, ERR_NONE, db(0.0)),
        ROW("ceil", RN64, D(db(-4.0)), NONE, ERR_NONE, db(-4.0)),
        ROW("ceil", RN64, D(db(1048577.0)), NONE, ERR_NONE, db(1048576.75)),
        ROW("ceil", RN64, D(db(2097153.0)), NONE, ERR_NONE, db(2097152.5)),
        ROW("ceil", RN64, D(db(4503599627370496.0)), NONE, ERR_NONE, db(4503599627370495.5)),
        ROW("ceil", RN64, kPlusInf, NONE, ERR_NONE, kInf),
        ROW("ceil", RN64, kMinusInf, NONE, ERR_NONE, 0xFFF0000000000000),
        ROW("ceil", RN64, D(kQNaN), IE, ERR_NONE, kQNaN),
        ROW("ceil", RN64, D(kMinusQNaN), IE, ERR_NONE, kMinusQNaN),
        ROW("ceil", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaN),
    });
}

// floor and ceil work on the bits: the caller's rounding mode changes nothing.
TEST(Rounding, FloorCeilIgnoreTheRoundingMode) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("floor", cw, D(db(-3.0)), NONE, ERR_NONE, db(-2.5)));
        rows.push_back(ROW("floor", cw, D(db(2.0)), NONE, ERR_NONE, db(2.5)));
        rows.push_back(ROW("floor", cw, D(db(-1.0)), NONE, ERR_NONE, 0x8000000000000001));
        rows.push_back(ROW("ceil", cw, D(db(3.0)), NONE, ERR_NONE, db(2.5)));
        rows.push_back(ROW("ceil", cw, kMinusZero, NONE, ERR_NONE, db(-0.5)));
        rows.push_back(ROW("ceil", cw, D(db(4503599627370496.0)), NONE, ERR_NONE, db(4503599627370495.5)));
    }
    run_cases(rows);
}

TEST(Rounding, Rint) {
    run_cases({
        ROW("rint", RN64, kPlusZero, PE, ERR_NONE, db(0.5)),
        ROW("rint", RN64, D(db(2.0)), PE, ERR_NONE, db(1.5)),
        ROW("rint", RN64, D(db(2.0)), PE, ERR_NONE, db(2.5)),  // ties to even
        ROW("rint", RN64, D(db(-2.0)), PE, ERR_NONE, db(-1.5)),
        ROW("rint", RN64, D(db(-2.0)), PE, ERR_NONE, db(-2.5)),
        ROW("rint", RN64, D(db(3.0)), NONE, ERR_NONE, db(3.0)),
        ROW("rint", RN64, kPlusZero, PE, ERR_NONE, db(-0.3)),  // T - T is +0 under nearest
        ROW("rint", RN64, kPlusZero, NONE, ERR_NONE, db(-0.0)),
        ROW("rint", RN64, kPlusZero, PE, ERR_NONE, 0x8000000000000001),
        ROW("rint", RN64, D(db(4503599627370496.0)), PE, ERR_NONE, db(4503599627370495.5)),
        ROW("rint", RN64, D(db(-4503599627370494.0)), PE, ERR_NONE, db(-4503599627370494.5)),
        ROW("rint", RN64, D(db(4503599627370495.0)), NONE, ERR_NONE, db(4503599627370495.0)),
        // |x| >= 2^52: delivered as it is
        ROW("rint", RN64, D(db(4503599627370496.0)), NONE, ERR_NONE, db(4503599627370496.0)),
        ROW("rint", RN64, D(db(-4503599627370497.0)), NONE, ERR_NONE, db(-4503599627370497.0)),
        ROW("rint", RN64, D(db(1e300)), NONE, ERR_NONE, db(1e300)),
        ROW("rint", RN64, kPlusInf, NONE, ERR_NONE, kInf),
        ROW("rint", RN64, kMinusInf, NONE, ERR_NONE, 0xFFF0000000000000),
        // a NaN is unordered (invalid) and goes through the addition
        ROW("rint", RN64, D(kQNaN), IE, ERR_NONE, kQNaN),
        ROW("rint", RN64, D(kMinusQNaN), IE, ERR_NONE, kMinusQNaN),
        ROW("rint", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaN),
        // the sum is rounded as a double: 64-bit precision does not leak into the result
        ROW("rint", RN64, D(db(4503599627370496.0)), PE, ERR_NONE, 0x432FFFFFFFFFFFFF),
    });
}

// Under 24- and 64-bit precision control the same integers as under 53 bits: the
// rounding is the unit's round-to-integer, t + 1 is formed on the bits.
TEST(Rounding, UnderEveryPrecision) {
    run_cases({
        ROW("rint", RN64, D(db(1.0)), PE, ERR_NONE, db(1.4999999999)),
        ROW("rint", RN64, D(db(3.0)), PE, ERR_NONE, db(2.5000000000000004)),
        ROW("rint", RN64, D(db(1.0)), PE, ERR_NONE, db(0.5) + 1),  // 0.5 + 2^-53
        ROW("rint", RN24, D(db(1000.0)), PE, ERR_NONE, db(1000.3)),
        ROW("rint", RU24, D(db(16777218.0)), PE, ERR_NONE, db(16777217.25)),
        ROW("rint", RD24, kMinusZero, PE, ERR_NONE, db(0.3)),  // a zero keeps the mode's sign
        ROW("rint", RN24, kPlusZero, PE, ERR_NONE, db(-0.3)),
        ROW("rint", RD64, kMinusZero, NONE, ERR_NONE, db(0.0)),
        ROW("floor", RN24, D(db(-16777217.0)), NONE, ERR_NONE, db(-16777216.5)),
        ROW("floor", RN24, D(db(-123456790.0)), NONE, ERR_NONE, db(-123456789.75)),
        ROW("floor", RU24, D(db(-4503599627370496.0)), NONE, ERR_NONE, db(-4503599627370495.5)),  // carry into the exponent
        ROW("floor", RN24, D(db(-2147483648.0)), NONE, ERR_NONE, db(-2147483647.5)),  // -(t + 1) = INT32_MIN
        ROW("ceil", RN24, D(db(123456790.0)), NONE, ERR_NONE, db(123456789.75)),
    });
}

// rint and rintf round in the caller's mode, zeros included: T - T is -0 under
// round-down whatever the argument's sign.
struct ModeCase {
    double x;
    double want[4];  // nearest, down, up, zero
    bool exact;
};
const ModeCase kModeCases[] = {
    {2.5, {2.0, 2.0, 3.0, 2.0}, false},
    {-2.5, {-2.0, -3.0, -2.0, -2.0}, false},
    {3.5, {4.0, 3.0, 4.0, 3.0}, false},
    {-0.7, {-1.0, -1.0, 0.0, 0.0}, false},
    {0.3, {0.0, -0.0, 1.0, 0.0}, false},
    {-0.3, {0.0, -1.0, 0.0, 0.0}, false},
    {0.0, {0.0, -0.0, 0.0, 0.0}, true},
    {-0.0, {0.0, -0.0, 0.0, 0.0}, true},
    {3.0, {3.0, 3.0, 3.0, 3.0}, true},
    {-1048575.5, {-1048576.0, -1048576.0, -1048575.0, -1048575.0}, false},
};

TEST(Rounding, RintInEveryMode) {
    std::vector<Case> rows;
    for (int k = 0; k < 8; ++k) {
        const uint16_t cw = kAllModes[k];
        for (const ModeCase &c : kModeCases) {
            const double w = c.want[k % 4];
            rows.push_back(ROW("rint", cw, D(db(w)), c.exact ? NONE : PE, ERR_NONE, db(c.x)));
            rows.push_back(ROW("rintf", cw, F(fb(float(w))), c.exact ? NONE : PE, ERR_NONE, fb(float(c.x))));
        }
        // rintf's rounding is the store to float, under 53- and 64-bit precision alike
        rows.push_back(ROW("rintf", cw, F(fb(k % 4 == 1 || k % 4 == 3 ? 8388607.0f : 8388608.0f)), PE, ERR_NONE,
                           fb(8388607.5f)));
        rows.push_back(ROW("rint", cw, D(db(k % 4 == 2 ? 1.0 : k % 4 == 1 ? -0.0 : 0.0)), PE, ERR_NONE, 0x0000000000000001));
    }
    run_cases(rows);
}

TEST(Rounding, Rintf) {
    run_cases({
        ROW("rintf", RN64, D(db(2.0)), PE, ERR_NONE, fb(2.5f)),
        ROW("rintf", RN64, D(db(4.0)), PE, ERR_NONE, fb(3.5f)),
        ROW("rintf", RN64, D(db(-2.0)), PE, ERR_NONE, fb(-2.5f)),
        ROW("rintf", RN64, kPlusZero, PE, ERR_NONE, fb(-0.3f)),
        ROW("rintf", RN64, kPlusZero, NONE, ERR_NONE, fb(-0.0f)),
        ROW("rintf", RN64, kPlusZero, PE, ERR_NONE, 0x80000001),
        ROW("rintf", RN64, F(fb(8388608.0f)), PE, ERR_NONE, fb(8388607.5f)),
        ROW("rintf", RN64, F(fb(8388609.0f)), NONE, ERR_NONE, fb(8388609.0f)),  // >= 2^23: unchanged
        ROW("rintf", RN64, F(fb(8388608.0f)), NONE, ERR_NONE, fb(8388608.0f)),
        ROW("rintf", RN64, F(fb(-1e30f)), NONE, ERR_NONE, fb(-1e30f)),
        ROW("rintf", RN24, F(fb(8388608.0f)), PE, ERR_NONE, fb(8388607.5f)),
        ROW("rintf", RN24, F(fb(-3.0f)), PE, ERR_NONE, fb(-3.4f)),
        ROW("rintf", RN64, kPlusInf, NONE, ERR_NONE, kInff),
        ROW("rintf", RN64, kMinusInf, NONE, ERR_NONE, 0xFF800000),
        ROW("rintf", RN64, F(kQNaNf), IE, ERR_NONE, kQNaNf),
        ROW("rintf", RN64, F(0xFFC00123), IE, ERR_NONE, 0xFFC00123),
        ROW("rintf", RN64, F(0x7FC00001), IE, ERR_NONE, kSNaNf),
    });
}

// floorf and ceilf switch to round-down for one instruction: the result must not
// depend on the caller's mode or precision, and the caller's control word must come
// back exactly (checked on every row).
TEST(Rounding, FloorfCeilfUnderEveryControlWord) {
    const uint16_t words[] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24};
    std::vector<Case> rows;
    for (uint16_t cw : words) {
        rows.push_back(ROW("floorf", cw, X(2.0L), PE, ERR_NONE, fb(2.5f)));
        rows.push_back(ROW("floorf", cw, X(-3.0L), PE, ERR_NONE, fb(-2.5f)));
        rows.push_back(ROW("floorf", cw, X(-1.0L), PE, ERR_NONE, fb(-0.5f)));
        rows.push_back(ROW("floorf", cw, kPlusZero, PE, ERR_NONE, fb(0.5f)));
        rows.push_back(ROW("floorf", cw, X(-1.0L), PE, ERR_NONE, 0x80000001));
        rows.push_back(ROW("floorf", cw, X(8388607.0L), PE, ERR_NONE, fb(8388607.5f)));
        rows.push_back(ROW("floorf", cw, X(-8388608.0L), PE, ERR_NONE, fb(-8388607.5f)));
        rows.push_back(ROW("floorf", cw, X(-3.0L), NONE, ERR_NONE, fb(-3.0f)));
        rows.push_back(ROW("floorf", cw, kMinusZero, NONE, ERR_NONE, fb(-0.0f)));
        rows.push_back(ROW("floorf", cw, F(fb(1e30f)), NONE, ERR_NONE, fb(1e30f)));
        rows.push_back(ROW("floorf", cw, kMinusInf, NONE, ERR_NONE, 0xFF800000));
        rows.push_back(ROW("ceilf", cw, X(3.0L), PE, ERR_NONE, fb(2.5f)));
        rows.push_back(ROW("ceilf", cw, X(-2.0L), PE, ERR_NONE, fb(-2.5f)));
        rows.push_back(ROW("ceilf", cw, kMinusZero, PE, ERR_NONE, fb(-0.5f)));
        rows.push_back(ROW("ceilf", cw, X(1.0L), PE, ERR_NONE, fb(0.5f)));
        rows.push_back(ROW("ceilf", cw, X(1.0L), PE, ERR_NONE, 0x00000001));
        rows.push_back(ROW("ceilf", cw, X(8388608.0L), PE, ERR_NONE, fb(8388607.5f)));
        rows.push_back(ROW("ceilf", cw, kMinusZero, NONE, ERR_NONE, fb(-0.0f)));
        rows.push_back(ROW("ceilf", cw, kPlusZero, NONE, ERR_NONE, fb(0.0f)));
        rows.push_back(ROW("ceilf", cw, kPlusInf, NONE, ERR_NONE, kInff));
    }
    run_cases(rows);
}

// Every path boundary, a row on each side, under the four rounding modes at 64-, 53-
// and 24-bit precision.  floor and ceil: |x| below and above 1 (no integral part),
// the 32-bit integer load up to 2^31 and the double pattern from there on (with
// -(t + 1) reaching INT32_MIN below it, and the carry into the exponent field at
// 2^32 and 2^52 above it), an integral x (no fraction), e = 52 and beyond.  rint:
// |x| below and at 2^52 (delivered as it is), below 1 (the zero's sign from the mode)
// and at 1.  rintf: below and at 2^23.
struct ModeRow {
    const char *fn;
    uint64_t x;
    std::array<uint64_t, 4> want;  // stored double (float for the float forms): nearest, down, up, zero
    uint16_t flags;
    int line;
};
constexpr std::array<uint64_t, 4> modes(uint64_t n, uint64_t d, uint64_t u, uint64_t z) { return {n, d, u, z}; }
constexpr std::array<uint64_t, 4> same(uint64_t v) { return {v, v, v, v}; }
#define MODE_ROW(fn, x, want, flags) ModeRow{fn, x, want, flags, __LINE__}

const uint16_t kTwelveWords[12] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RD24, RU24, RZ24};

TEST(Rounding, PathBoundaries) {
    constexpr uint64_t kBelowOne = 0x3FEFFFFFFFFFFFFF, kAboveOne = 0x3FF0000000000001, kNeg = 0x8000000000000000;
    const ModeRow table[] = {
        MODE_ROW("floor", kBelowOne, same(db(0.0)), NONE),
        MODE_ROW("floor", kBelowOne | kNeg, same(db(-1.0)), NONE),
        MODE_ROW("floor", kAboveOne, same(db(1.0)), NONE),
        MODE_ROW("floor", kAboveOne | kNeg, same(db(-2.0)), NONE),
        MODE_ROW("floor", db(-1.0), same(db(-1.0)), NONE),
        MODE_ROW("floor", db(2147483647.5), same(db(2147483647.0)), NONE),
        MODE_ROW("floor", db(-2147483647.5), same(db(-2147483648.0)), NONE),
        MODE_ROW("floor", db(2147483648.5), same(db(2147483648.0)), NONE),
        MODE_ROW("floor", db(-2147483648.5), same(db(-2147483649.0)), NONE),
        MODE_ROW("floor", db(4294967295.5), same(db(4294967295.0)), NONE),
        MODE_ROW("floor", db(-4294967295.5), same(db(-4294967296.0)), NONE),
        MODE_ROW("floor", db(-2147483648.0), same(db(-2147483648.0)), NONE),
        MODE_ROW("floor", db(2147483648.0), same(db(2147483648.0)), NONE),
        MODE_ROW("floor", db(4503599627370495.5), same(db(4503599627370495.0)), NONE),
        MODE_ROW("floor", db(-4503599627370495.5), same(db(-4503599627370496.0)), NONE),
        MODE_ROW("floor", db(-4503599627370496.0), same(db(-4503599627370496.0)), NONE),
        MODE_ROW("floor", db(-9007199254740994.0), same(db(-9007199254740994.0)), NONE),
        MODE_ROW("ceil", kBelowOne, same(db(1.0)), NONE),
        MODE_ROW("ceil", kBelowOne | kNeg, same(db(-0.0)), NONE),
        MODE_ROW("ceil", kAboveOne, same(db(2.0)), NONE),
        MODE_ROW("ceil", kAboveOne | kNeg, same(db(-1.0)), NONE),
        MODE_ROW("ceil", db(1.0), same(db(1.0)), NONE),
        MODE_ROW("ceil", db(2147483647.5), same(db(2147483648.0)), NONE),
        MODE_ROW("ceil", db(-2147483647.5), same(db(-2147483647.0)), NONE),
        MODE_ROW("ceil", db(2147483648.5), same(db(2147483649.0)), NONE),
        MODE_ROW("ceil", db(-2147483648.5), same(db(-2147483648.0)), NONE),
        MODE_ROW("ceil", db(4294967295.5), same(db(4294967296.0)), NONE),
        MODE_ROW("ceil", db(-4294967295.5), same(db(-4294967295.0)), NONE),
        MODE_ROW("ceil", db(2147483648.0), same(db(2147483648.0)), NONE),
        MODE_ROW("ceil", db(-4503599627370495.5), same(db(-4503599627370495.0)), NONE),
        MODE_ROW("ceil", db(4503599627370496.0), same(db(4503599627370496.0)), NONE),
        MODE_ROW("ceil", db(9007199254740994.0), same(db(9007199254740994.0)), NONE),
        MODE_ROW("rint", db(4503599627370495.5),
                 modes(db(4503599627370496.0), db(4503599627370495.0), db(4503599627370496.0),
                       db(4503599627370495.0)),
                 PE),
        MODE_ROW("rint", db(-4503599627370495.5),
                 modes(db(-4503599627370496.0), db(-4503599627370496.0), db(-4503599627370495.0),
                       db(-4503599627370495.0)),
                 PE),
        MODE_ROW("rint", db(4503599627370496.0), same(db(4503599627370496.0)), NONE),
        MODE_ROW("rint", db(-4503599627370496.0), same(db(-4503599627370496.0)), NONE),
        MODE_ROW("rint", kAboveOne, modes(db(1.0), db(1.0), db(2.0), db(1.0)), PE),
        MODE_ROW("rint", kAboveOne | kNeg, modes(db(-1.0), db(-2.0), db(-1.0), db(-1.0)), PE),
        MODE_ROW("rint", db(1.0), same(db(1.0)), NONE),
        MODE_ROW("rint", db(-1.0), same(db(-1.0)), NONE),
        MODE_ROW("rint", kBelowOne, modes(db(1.0), db(-0.0), db(1.0), db(0.0)), PE),
        MODE_ROW("rint", kBelowOne | kNeg, modes(db(-1.0), db(-1.0), db(0.0), db(0.0)), PE),
        MODE_ROW("rintf", fb(8388607.5f), modes(fb(8388608.0f), fb(8388607.0f), fb(8388608.0f), fb(8388607.0f)), PE),
        MODE_ROW("rintf", fb(-8388607.5f), modes(fb(-8388608.0f), fb(-8388608.0f), fb(-8388607.0f), fb(-8388607.0f)),
                 PE),
        MODE_ROW("rintf", fb(8388608.0f), same(fb(8388608.0f)), NONE),
        MODE_ROW("rintf", fb(-8388608.0f), same(fb(-8388608.0f)), NONE),
    };
    std::vector<Case> rows;
    for (const ModeRow &m : table) {
        const bool is_float = m.fn[strlen(m.fn) - 1] == 'f';
        for (int k = 0; k < 12; ++k) {
            const uint64_t w = m.want[k % 4];
            rows.push_back(Case{m.fn, kTwelveWords[k], is_float ? F(w) : D(w), m.flags, ERR_NONE, {m.x}, __FILE__,
                                m.line});
        }
    }
    run_cases(rows);
}

TEST(Rounding, FloorfCeilfNaNs) {
    run_cases({
        // a quiet NaN passes the round-to-integer untouched and without a flag
        ROW("floorf", RN64, F(kQNaNf), NONE, ERR_NONE, kQNaNf),
        ROW("floorf", RD64, F(0xFFC00123), NONE, ERR_NONE, 0xFFC00123),
        ROW("ceilf", RN64, F(kQNaNf), NONE, ERR_NONE, kQNaNf),
        ROW("ceilf", RU53, F(0xFFC00123), NONE, ERR_NONE, 0xFFC00123),
        // a signalling one is quieted on loading
        ROW("floorf", RN64, F(0x7FC00001), IE, ERR_NONE, kSNaNf),
        ROW("ceilf", RN64, F(0xFFC00001), IE, ERR_NONE, 0xFF800001),
    });
}

}  // namespace
