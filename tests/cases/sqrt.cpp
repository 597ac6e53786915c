// sqrt and sqrtf: the classification, and the root rounded to the caller's
// precision control and rounding mode.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

using special::kPlusInf;
using special::kDefaultNaN;

// A negative argument has three outcomes here. A nonzero finite one, down to the smallest
// subnormal, expects the default NaN with IE and ERR_DOM. Minus infinity expects the same NaN and
// flag but ERR_NONE, and -0 expects itself with neither. A signalling NaN also comes back as the
// default NaN, so its payload is lost, while a quiet NaN keeps its payload and raises nothing.
TEST(Sqrt, Classification) {
    // X takes the sign and exponent word, then the 64-bit significand with its leading bit
    // explicit. For db(4.0) the exponent is 0x4000 - 0x3FFF = 1 and the significand
    // 0x8000000000000000 is 1.0, so the root is 2. PE marks an inexact root: 2^-1074 has an even
    // exponent and expects NONE, while the float 2^-149 gives 2^-74.5 and expects PE.
    std::vector<Case> rows = {
        ROW("sqrt", RN64, X(0x4000, 0x8000000000000000), NONE, ERR_NONE, db(4.0)),
        ROW("sqrt", RN64, X(0x0000, 0), NONE, ERR_NONE, 0x0000000000000000),
        // -0 goes to the instruction: -0, no flag, no errno
        ROW("sqrt", RN64, X(0x8000, 0), NONE, ERR_NONE, 0x8000000000000000),
        ROW("sqrt", RD53, X(0x8000, 0), NONE, ERR_NONE, 0x8000000000000000),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_DOM, db(-1.0)),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_DOM, 0x8000000000000001),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_DOM, 0xFFEFFFFFFFFFFFFF),
        ROW("sqrt", RN64, kPlusInf, NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000),
        ROW("sqrt", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123),
        ROW("sqrt", RN64, D(0xFFF8000000000000), NONE, ERR_NONE, 0xFFF8000000000000),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000001),
        ROW("sqrt", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF4000000000000),
        // subnormals: 2^-1074 has the exact root 2^-537; the largest one rounds once
        ROW("sqrt", RN64, X(0x3DE6, 0x8000000000000000), NONE, ERR_NONE, 0x0000000000000001),
        ROW("sqrt", RN64, D(0x1FFFFFFFFFFFFFFF), PE, ERR_NONE, 0x000FFFFFFFFFFFFF),
        ROW("sqrt", RN64, X(0x41FE, 0xFFFFFFFFFFFFFC00), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),

        ROW("sqrtf", RN64, X(0x4000, 0x8000000000000000), NONE, ERR_NONE, fb(4.0f)),
        ROW("sqrtf", RN64, X(0x8000, 0), NONE, ERR_NONE, 0x80000000),
        ROW("sqrtf", RN64, kDefaultNaN, IE, ERR_DOM, fb(-1.0f)),
        ROW("sqrtf", RN64, kDefaultNaN, IE, ERR_DOM, 0x80000001),
        ROW("sqrtf", RN64, kPlusInf, NONE, ERR_NONE, 0x7F800000),
        ROW("sqrtf", RN64, kDefaultNaN, IE, ERR_NONE, 0xFF800000),
        ROW("sqrtf", RN64, F(0xFFC00000), NONE, ERR_NONE, 0xFFC00000),
        ROW("sqrtf", RN64, F(0x7FC00005), NONE, ERR_NONE, 0x7FC00005),
        ROW("sqrtf", RN64, kDefaultNaN, IE, ERR_NONE, 0x7F800001),
        ROW("sqrtf", RN64, X(0x3FB4, 0xB504F333F9DE6484), PE, ERR_NONE, 0x00000001),  // 2^-74.5
    };
    run_cases(rows);
}

// sqrt(2) = 1.6A09E667F3BCC908B2FB... in hex: one rounding to the caller's precision
// in the caller's mode, never to double by the function.
TEST(Sqrt, RootFollowsTheControlWord) {
    // The significand of sqrt(2) continues past 64 bits as B504F333F9DE6484 597D..., so only RU64
    // ends in 6485. At 53 bits the low 11 bits go: they hold 0x484, above the half of 0x400, so
    // RN53 and RU53 both give 6800 and RD53 gives 6000. At 24 bits the rest starts with 0x33,
    // below half, so RN24 stays at F3 and only RU24 reaches F4. The sqrtf rows expect the same
    // extended values, not ones narrowed to float.
    std::vector<Case> rows = {
        ROW("sqrt", RN64, X(0x3FFF, 0xB504F333F9DE6484), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RD64, X(0x3FFF, 0xB504F333F9DE6484), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RZ64, X(0x3FFF, 0xB504F333F9DE6484), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RU64, X(0x3FFF, 0xB504F333F9DE6485), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RN53, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RD53, X(0x3FFF, 0xB504F333F9DE6000), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RU53, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RN24, X(0x3FFF, 0xB504F30000000000), PE, ERR_NONE, db(2.0)),
        ROW("sqrt", RU24, X(0x3FFF, 0xB504F40000000000), PE, ERR_NONE, db(2.0)),
        ROW("sqrtf", RN64, X(0x3FFF, 0xB504F333F9DE6484), PE, ERR_NONE, fb(2.0f)),
        ROW("sqrtf", RZ53, X(0x3FFF, 0xB504F333F9DE6000), PE, ERR_NONE, fb(2.0f)),
        ROW("sqrtf", RD24, X(0x3FFF, 0xB504F30000000000), PE, ERR_NONE, fb(2.0f)),
        // an exact root raises nothing under any precision
        ROW("sqrt", RN24, X(0x4002, 0xC000000000000000), NONE, ERR_NONE, db(144.0)),
    };
    run_cases(rows);
}

}  // namespace
