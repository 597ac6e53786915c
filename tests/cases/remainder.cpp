// remainder, fabs, fabsf: exact results, the ties of the nearest quotient, the sign
// of a zero remainder, long reductions, and the special operands of the unit.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

using special::kDefaultNaN;
// Operands are handed over as raw bit patterns, so the infinities are spelled that way too: the
// exponent field is all ones and the fraction zero. A nonzero fraction would make the pattern a
// NaN and change which rows raise invalid.
constexpr uint64_t kInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
// The largest finite double and 2^-1074. Each finite double is an integer multiple of 2^-1074, so
// the remainder of kMax by kMinSub is exactly zero, although the quotient is far beyond any
// integer type.
constexpr uint64_t kMax = 0x7FEFFFFFFFFFFFFF, kMinSub = 0x0000000000000001;

// Expected values follow x - n*y, with n the integer nearest x/y and ties going to the even n:
// 5.5/2 = 2.75 gives n = 3 and 5.5 - 6 = -0.5. When |x| is under half of |y|, n is 0 and x comes
// back unchanged. errno stays clear even where the invalid flag is raised.
TEST(Remainder, Cases) {
    // Each row gives the control word, result, flags and errno before x and y. The 24-bit rows
    // need more than 24 bits to hold their answer: 3 + 2^-51 by 2 has n = 2 and leaves -(1 -
    // 2^-51), which would collapse to -1 if rounded. The round-down zero row matters because a
    // cancelling subtraction would give -0 in that mode. A quiet NaN divided by zero raises
    // nothing, since the NaN takes precedence over the invalid operation.
    std::vector<Case> rows = {
        ROW("remainder", RN64, D(db(-0.5)), NONE, ERR_NONE, db(5.5), db(2.0)),
        ROW("remainder", RN64, D(db(1.0)), NONE, ERR_NONE, db(5.0), db(2.0)),   // 2.5 rounds to 2
        ROW("remainder", RN64, D(db(-1.0)), NONE, ERR_NONE, db(7.0), db(2.0)),  // 3.5 rounds to 4
        ROW("remainder", RN64, D(db(-1.0)), NONE, ERR_NONE, db(-5.0), db(2.0)),
        ROW("remainder", RN64, D(db(-2.0)), NONE, ERR_NONE, db(6.0), db(-4.0)),  // -1.5 rounds to -2
        ROW("remainder", RN64, D(db(1.5)), NONE, ERR_NONE, db(-5.5), db(-3.5)),
        // a zero remainder has the sign of x
        ROW("remainder", RN64, X(0x8000, 0), NONE, ERR_NONE, db(-4.0), db(2.0)),
        ROW("remainder", RN64, X(0x0000, 0), NONE, ERR_NONE, db(4.0), db(-2.0)),
        ROW("remainder", RD64, X(0x0000, 0), NONE, ERR_NONE, db(4.0), db(2.0)),
        ROW("remainder", RN64, X(0x8000, 0), NONE, ERR_NONE, db(-0.0), db(2.0)),
        // the result is exact whatever the caller's precision
        ROW("remainder", RN24, D(0xBFEFFFFFFFFFFFFC), NONE, ERR_NONE, 0x4008000000000001, db(2.0)),
        ROW("remainder", RZ24, D(0xBFF0000000000004), NONE, ERR_NONE, 0x4013FFFFFFFFFFFF, db(3.0)),
        // many partial steps: the loop runs until the unit reports completion
        ROW("remainder", RN64, D(0x0194F722A6F79F9C), NONE, ERR_NONE, db(1e300), db(1e-300)),
        ROW("remainder", RN64, X(0x0000, 0), NONE, ERR_NONE, kMax, kMinSub),
        ROW("remainder", RN64, D(0x80000A5C3DDBDE8A), NONE, ERR_NONE, kMax, 0x00003739A252B281),
        ROW("remainder", RN64, X(0x0000, 0), NONE, ERR_NONE, db(1e300), db(3.0)),
        ROW("remainder", RN64, D(0x81A56E1FC2F8F359), NONE, ERR_NONE, 0x81A56E1FC2F8F359, db(1e300)),
        // special operands, as the unit defines them
        ROW("remainder", RN64, kDefaultNaN, IE, ERR_NONE, db(3.0), db(0.0)),
        ROW("remainder", RN64, kDefaultNaN, IE, ERR_NONE, db(3.0), db(-0.0)),
        ROW("remainder", RN64, kDefaultNaN, IE, ERR_NONE, db(0.0), db(0.0)),
        ROW("remainder", RN64, kDefaultNaN, IE, ERR_NONE, kInf, db(2.0)),
        ROW("remainder", RN64, kDefaultNaN, IE, ERR_NONE, kMinusInf, kInf),
        ROW("remainder", RN64, D(db(3.0)), NONE, ERR_NONE, db(3.0), kInf),
        ROW("remainder", RN64, D(db(-3.0)), NONE, ERR_NONE, db(-3.0), kMinusInf),
        ROW("remainder", RN64, X(0x8000, 0), NONE, ERR_NONE, db(-0.0), kInf),
        ROW("remainder", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123, db(2.0)),
        ROW("remainder", RN64, D(0xFFF8000000000000), NONE, ERR_NONE, db(2.0), 0xFFF8000000000000),
        ROW("remainder", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123, db(0.0)),
        ROW("remainder", RN64, D(0x7FF8000000000001), IE, ERR_NONE, db(2.0), 0x7FF0000000000001),  // quieted
        ROW("remainder", RN64, D(0x7FF8000000000001), IE, ERR_NONE, 0x7FF0000000000001, db(2.0)),
    };
    run_cases(rows);
}

// Only the sign may change. Quieting sets the top fraction bit as well, so 0xFFF0000000000001
// becomes 0x7FF8000000000001 with invalid raised, while a quiet NaN keeps its payload and raises
// no flag.
TEST(Fabs, Cases) {
    // In the extended format infinity carries an explicit integer bit, hence the significand
    // 0x8000000000000000. The float rows pass 32-bit patterns, where the quiet bit is 0x00400000:
    // 0xFF800001 becomes 0x7FC00001.
    run_cases({
        ROW("fabs", RN64, X(0x0000, 0), NONE, ERR_NONE, db(-0.0)),
        ROW("fabs", RN64, X(0x0000, 0), NONE, ERR_NONE, db(0.0)),
        ROW("fabs", RN64, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, kMinusInf),
        ROW("fabs", RN24, D(0x3FF0000000000001), NONE, ERR_NONE, 0xBFF0000000000001),  // loads are not rounded
        ROW("fabs", RN64, D(kMinSub), NONE, ERR_NONE, 0x8000000000000001),
        ROW("fabs", RN64, D(kMax), NONE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("fabs", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0xFFF8000000000123),  // a NaN loses its sign
        ROW("fabs", RN64, D(0x7FF8000000000000), NONE, ERR_NONE, 0xFFF8000000000000),
        ROW("fabs", RN64, D(0x7FF8000000000001), IE, ERR_NONE, 0xFFF0000000000001),  // quieted on the load
        ROW("fabsf", RN64, F(fb(2.5f)), NONE, ERR_NONE, fb(-2.5f)),
        ROW("fabsf", RN64, X(0x0000, 0), NONE, ERR_NONE, 0x80000000),
        ROW("fabsf", RN64, F(0x00000001), NONE, ERR_NONE, 0x80000001),
        ROW("fabsf", RN64, F(0x7F800000), NONE, ERR_NONE, 0xFF800000),
        ROW("fabsf", RN64, F(0x7FC00123), NONE, ERR_NONE, 0xFFC00123),
        ROW("fabsf", RN64, F(0x7FC00001), IE, ERR_NONE, 0xFF800001),
    });
}

}  // namespace
