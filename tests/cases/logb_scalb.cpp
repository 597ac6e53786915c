// logb and scalb: the exponent-field cases, the overflow and underflow values that
// only the caller's store turns into inf and 0, gradual underflow, the subnormal
// pre-scaling, fractional N, and which NaN comes back with which flag.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

constexpr uint64_t kInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
constexpr uint64_t kMinSub = 0x0000000000000001, kMaxSub = 0x000FFFFFFFFFFFFF, kMinNormal = 0x0010000000000000;
constexpr uint64_t kMax = 0x7FEFFFFFFFFFFFFF;
constexpr uint64_t kQuiet = 0x7FF8000000000123, kSignalling = 0x7FF0000000000001;

// 1.7e308 + 1.7e308 and 3.0e-308 * 3.0e-308 as the unit forms them under 53-bit
// precision in round-to-nearest, which is what scalb delivers under every precision
// control (the product has 106 bits: under 64-bit precision it would end in ...20E8).
const Want kOverflowValue = X(0x43FF, 0xF2168983B9DBB000);
const Want kUnderflowValue = X(0x3803, 0xE8AEB4A196952000);

TEST(Logb, ExponentField) {
    run_cases({
        ROW("logb", RN64, D(db(3.0)), NONE, ERR_NONE, db(8.0)),
        ROW("logb", RN64, D(db(0.0)), NONE, ERR_NONE, db(1.0)),
        ROW("logb", RN64, D(db(-1.0)), NONE, ERR_NONE, db(0.75)),
        ROW("logb", RN64, D(db(-1.0)), NONE, ERR_NONE, db(-0.75)),
        ROW("logb", RN64, D(db(1023.0)), NONE, ERR_NONE, kMax | 0x8000000000000000),
        ROW("logb", RN64, D(db(-1022.0)), NONE, ERR_NONE, kMinNormal),
        // every subnormal is -1022, not the exponent of its leading bit
        ROW("logb", RN64, D(db(-1022.0)), NONE, ERR_NONE, kMinSub),
        ROW("logb", RN64, D(db(-1022.0)), NONE, ERR_NONE, kMaxSub | 0x8000000000000000),
        // zeros: signal_inf, -1/0
        ROW("logb", RN64, X(0xFFFF, 0x8000000000000000), ZE, ERR_NONE, db(0.0)),
        ROW("logb", RD53, X(0xFFFF, 0x8000000000000000), ZE, ERR_NONE, db(-0.0)),
        // infinities and NaNs: the argument with its sign cleared
        ROW("logb", RN64, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, kMinusInf),
        ROW("logb", RN64, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, kInf),
        ROW("logb", RN64, D(kQuiet), NONE, ERR_NONE, kQuiet | 0x8000000000000000),
        ROW("logb", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSignalling | 0x8000000000000000),
    });
}

TEST(Scalb, ExactAndSpecialArguments) {
    run_cases({
        ROW("scalb", RN64, D(db(8.0)), NONE, ERR_NONE, db(1.0), db(3.0)),
        ROW("scalb", RN64, D(db(-0.1875)), NONE, ERR_NONE, db(-3.0), db(-4.0)),
        ROW("scalb", RN64, D(0x7FE8000000000000), NONE, ERR_NONE, db(1.5), db(1023.0)),
        ROW("scalb", RN64, D(kMax), NONE, ERR_NONE, db(1.0) | 0x000FFFFFFFFFFFFF, db(1023.0)),
        // zeros and infinities come back whatever N is, a NaN N included, without a flag
        ROW("scalb", RN64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0), db(5.0)),
        ROW("scalb", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0), kQuiet),
        ROW("scalb", RN64, D(kInf), NONE, ERR_NONE, kInf, db(-5000.0)),
        ROW("scalb", RN64, D(kMinusInf), NONE, ERR_NONE, kMinusInf, kQuiet),
        // a NaN x: itself (quieted), the signalling comparison raising invalid
        ROW("scalb", RN64, D(kQuiet), IE, ERR_NONE, kQuiet, db(1.0)),
        ROW("scalb", RN64, D(0xFFF8000000000123), IE, ERR_NONE, 0xFFF8000000000123, db(1.0)),
        ROW("scalb", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSignalling, db(1.0)),
        // with a small negative integral N as well: e + N looks like a normal exponent
        ROW("scalb", RN64, D(kQuiet), IE, ERR_NONE, kQuiet, db(-1.0)),
        ROW("scalb", RN64, D(kMinusInf), NONE, ERR_NONE, kMinusInf, db(-5.0)),
        // a fraction of N is dropped after adding the biased exponent
        ROW("scalb", RN64, D(db(1.0)), NONE, ERR_NONE, db(1.0), db(0.5)),
        ROW("scalb", RN64, D(db(0.5)), NONE, ERR_NONE, db(1.0), db(-0.5)),
        ROW("scalb", RN64, D(db(0.75)), NONE, ERR_NONE, db(3.0), db(-1.5)),
        ROW("scalb", RN64, D(db(4.0)), PE, ERR_NONE, db(1.0), db(2.9)),  // 1025.9 rounded to double
        ROW("scalb", RN64, D(db(-3.0)), PE, ERR_NONE, db(-3.0), db(1e-300)),  // 1024 + 1e-300 rounds to 1024
        ROW("scalb", RN64, D(db(1.5)), PE, ERR_NONE, db(3.0), db(-0.99)),
    });
}

TEST(Scalb, OverflowAndUnderflowValues) {
    run_cases({
        // N > 2100, or k >= 2047: 1.7e308 + 1.7e308, always positive
        ROW("scalb", RN64, kOverflowValue, NONE, ERR_NONE, db(3.0), db(2100.5)),
        ROW("scalb", RN64, D(kInf), OE | PE, ERR_NONE, db(3.0), db(2100.0)),
        ROW("scalb", RN64, D(kInf), OE | PE, ERR_NONE, db(-3.0), db(3000.0)),
        ROW("scalb", RN64, D(kInf), OE | PE, ERR_NONE, db(-1.0), kInf),
        ROW("scalb", RN64, D(kInf), OE | PE, ERR_NONE, db(1.5), db(1024.0)),
        ROW("scalb", RZ64, D(kMax), OE | PE, ERR_NONE, db(1.5), db(1024.0)),
        ROW("scalb", RD53, D(kMax), OE | PE, ERR_NONE, db(-1.5), db(1024.0)),
        ROW("scalb", RN64, D(kInf), OE | PE, ERR_NONE, kMinSub, db(2100.0)),  // via the pre-scaling
        // N < -2100, N a NaN, or k <= -54: 3.0e-308 squared, always positive
        ROW("scalb", RN64, kUnderflowValue, PE, ERR_NONE, db(-3.0), db(-3000.0)),
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, db(-3.0), db(-3000.0)),
        ROW("scalb", RU64, D(kMinSub), UE | PE, ERR_NONE, db(-3.0), db(-3000.0)),
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, db(1.0), kMinusInf),
        ROW("scalb", RN64, D(db(0.0)), IE | UE | PE, ERR_NONE, db(1.0), kQuiet),
        ROW("scalb", RN64, D(db(0.0)), IE | UE | PE, ERR_NONE, db(-1.0), kSignalling),
        ROW("scalb", RN64, kUnderflowValue, PE, ERR_NONE, db(1.0), db(-1077.0)),
        ROW("scalb", RN64, kUnderflowValue, PE, ERR_NONE, kMax, db(-2100.0)),
    });
}

TEST(Scalb, GradualUnderflowAndSubnormals) {
    run_cases({
        // k from 0 down to -53: 1.f * 2^-1022 * 2^(k-1), exact in extended
        ROW("scalb", RN64, D(kMinSub), NONE, ERR_NONE, db(1.0), db(-1074.0)),
        ROW("scalb", RN64, D(kMinSub | 0x8000000000000000), NONE, ERR_NONE, db(-1.0), db(-1074.0)),
        ROW("scalb", RN64, X(0x3BCB, 0x8000000000000000), NONE, ERR_NONE, db(1.0), db(-1076.0)),  // k = -53
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, db(1.0), db(-1076.0)),
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, db(1.0), db(-1075.0)),  // a tie, to even
        ROW("scalb", RU64, D(kMinSub), UE | PE, ERR_NONE, db(1.0), db(-1075.0)),
        ROW("scalb", RN64, X(0x3BCD, 0xC000000000000000), NONE, ERR_NONE, db(1.5), db(-1074.0)),
        ROW("scalb", RN64, D(0x0000000000000002), UE | PE, ERR_NONE, db(1.5), db(-1074.0)),
        ROW("scalb", RN64, X(0x3BCB, 0xFFFFFFFFFFFFF800), NONE, ERR_NONE, kMax, db(-2099.0)),  // k = -53
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, kMax, db(-2099.0)),
        ROW("scalb", RU64, D(kMinSub), UE | PE, ERR_NONE, kMax, db(-2099.0)),
        ROW("scalb", RN64, D(0x0008000000000000), NONE, ERR_NONE, db(1.0), db(-1023.0)),  // k = 0
        ROW("scalb", RN64, D(kMinNormal), NONE, ERR_NONE, db(1.0), db(-1022.0)),  // k = 1
        // a subnormal x is brought up by 2^54 first
        ROW("scalb", RN64, D(db(1.0)), NONE, ERR_NONE, kMinSub, db(1074.0)),
        ROW("scalb", RN64, D(0x001FFFFFFFFFFFFE), NONE, ERR_NONE, kMaxSub, db(1.0)),
        ROW("scalb", RN64, D(kMaxSub | 0x8000000000000000), NONE, ERR_NONE, kMaxSub | 0x8000000000000000, db(0.0)),
        ROW("scalb", RN64, X(0x3BFF, 0xFFFFFFFFFFFFF000), NONE, ERR_NONE, kMaxSub, db(-1.0)),
        ROW("scalb", RN64, D(0x0008000000000000), UE | PE, ERR_NONE, kMaxSub, db(-1.0)),
        ROW("scalb", RN64, D(db(0.0)), UE | PE, ERR_NONE, kMinSub, db(-2.0)),
    });
}

// Under 24- and 64-bit precision control the results of 53-bit precision: the
// pre-scaling, the gradual underflow, the overflow and underflow values and the sums
// of a fractional N would otherwise round to the register's precision.
TEST(Scalb, UnderEveryPrecision) {
    run_cases({
        // an integral N keeps all 53 bits of x
        ROW("scalb", RN24, D(0x7FDFFFFFFFFFFFFF), NONE, ERR_NONE, kMax, db(-1.0)),
        ROW("scalb", RZ24, D(0xC01FFFFFFFFFFFFF), NONE, ERR_NONE, db(-1.0) | 0x000FFFFFFFFFFFFF, db(2.0)),
        ROW("scalb", RN24, D(0x001FFFFFFFFFFFFE), NONE, ERR_NONE, kMaxSub, db(1.0)),
        ROW("scalb", RN24, X(0x3BFF, 0xFFFFFFFFFFFFF000), NONE, ERR_NONE, kMaxSub, db(-1.0)),
        ROW("scalb", RZ24, X(0x3BCB, 0xFFFFFFFFFFFFF800), NONE, ERR_NONE, kMax, db(-2099.0)),
        ROW("scalb", RN24, kOverflowValue, NONE, ERR_NONE, db(3.0), db(2100.5)),
        ROW("scalb", RN64, kUnderflowValue, PE, ERR_NONE, db(-3.0), db(-3000.0)),
        ROW("scalb", RN24, kUnderflowValue, IE | PE, ERR_NONE, db(1.0), kQuiet | 0x8000000000000000),
        // 1024 - 2^-44 - 2^-96 rounds once, to 1024 - 2^-43: k = 1023, not 1024
        ROW("scalb", RN64, D(db(1.0)), PE, ERR_NONE, db(2.0), db(-(0x1p-44 + 0x1p-96))),
        ROW("scalb", RN24, D(db(1.0)), NONE, ERR_NONE, db(1.0), db(1.0 - 0x1p-30)),  // 1023 + N is exact
        ROW("scalb", RN24, D(db(1.0)), NONE, ERR_NONE, db(1.0), db(0.5 + 0x1p-30)),
    });
}

// scalb never rounds a result that fits: the same bits under every control word.
TEST(Scalb, ExactUnderEveryControlWord) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("scalb", cw, D(0xC01BFFFFFFFFFFFF), NONE, ERR_NONE, 0xBFFBFFFFFFFFFFFF, db(2.0)));
        rows.push_back(ROW("scalb", cw, D(0x000FFFFFFFFFFFFF), NONE, ERR_NONE, 0x3FFFFFFFFFFFFFFE, db(-1023.0)));
        rows.push_back(ROW("scalb", cw, D(db(1.0)), NONE, ERR_NONE, kMinSub, db(1074.0)));
    }
    run_cases(rows);
}

}  // namespace
