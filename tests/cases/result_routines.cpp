// The special-result routines (called in the internal build) and _matherr.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

// Checks the routines that produce special results, and a _matherr that answers zero. The result
// form in a row decides what is tested: X looks at the extended value as returned, while D and F
// include the narrowing to double or float with the flags that this raises. This is why
// signal_overflow has PE alone in its X rows but OE and PE in its D and F rows.
TEST(SpecialResults, Table) {
    // The same default NaN is expected in extended form and, in the D and F rows, as its double
    // and float patterns.
    const Want nan = X(0xFFFF, 0xC000000000000000);
    // For the routines that take a sign selector, 0 means positive and 1 negative. Directed modes
    // move the overflow result: rounding toward zero stores the largest finite double, not
    // infinity. The pass_nan rows follow the widening: payload 0x123 shifted left by 11 bits
    // becomes 0x91800, and 2^-1074 gets the exponent word 16383 - 1074 = 0x3BCD.
    std::vector<Case> rows = {
        // exact values from the tables, no flag, under any control word
        ROW("signed_zero", RN64, X(0x0000, 0), NONE, ERR_NONE, 0),
        ROW("signed_zero", RD53, X(0x8000, 0), NONE, ERR_NONE, 1),
        ROW("signed_one", RN64, X(0x3FFF, 0x8000000000000000), NONE, ERR_NONE, 0),
        ROW("signed_one", RZ24, X(0xBFFF, 0x8000000000000000), NONE, ERR_NONE, 1),
        ROW("signed_inf", RN64, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, 0),
        ROW("signed_inf", RN64, X(0xFFFF, 0x8000000000000000), NONE, ERR_NONE, 1),
        // +inf * +0: the default NaN, with invalid
        ROW("signal_nan", RN64, nan, IE, ERR_NONE),
        ROW("signal_nan", RZ53, nan, IE, ERR_NONE),
        ROW("signal_nan", RN64, D(0xFFF8000000000000), IE, ERR_NONE),
        ROW("signal_nan", RN64, F(0xFFC00000), IE, ERR_NONE),
        // V * H: finite in extended, rounded by the caller's control word; the
        // overflow is the caller's store
        ROW("signal_overflow", RN64, X(0x7FFE, 0x80020001FFFFFFFE), PE, ERR_NONE, 0),
        ROW("signal_overflow", RZ64, X(0x7FFE, 0x80020001FFFFFFFD), PE, ERR_NONE, 0),
        ROW("signal_overflow", RU64, X(0x7FFE, 0x80020001FFFFFFFE), PE, ERR_NONE, 0),
        ROW("signal_overflow", RN53, X(0x7FFE, 0x8002000200000000), PE, ERR_NONE, 0),
        ROW("signal_overflow", RN64, X(0xFFFE, 0x80020001FFFFFFFE), PE, ERR_NONE, 1),
        ROW("signal_overflow", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, 0),
        ROW("signal_overflow", RN64, D(0xFFF0000000000000), OE | PE, ERR_NONE, 1),
        ROW("signal_overflow", RZ64, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_NONE, 0),
        ROW("signal_overflow", RD64, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_NONE, 0),
        ROW("signal_overflow", RU64, D(0xFFEFFFFFFFFFFFFF), OE | PE, ERR_NONE, 1),
        ROW("signal_overflow", RN64, F(0x7F800000), OE | PE, ERR_NONE, 0),
        ROW("signal_overflow", RZ53, F(0xFF7FFFFF), OE | PE, ERR_NONE, 1),
        ROW("signal_overflow", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, 2),  // lowest bit only
        ROW("signal_overflow", RN64, D(0xFFF0000000000000), OE | PE, ERR_NONE, 3),
        // T * S: far below the extended subnormals
        ROW("signal_underflow", RN64, X(0x0000, 0), UE | PE, ERR_NONE, 0),
        ROW("signal_underflow", RN64, X(0x8000, 0), UE | PE, ERR_NONE, 1),
        ROW("signal_underflow", RZ53, X(0x8000, 0), UE | PE, ERR_NONE, 1),
        ROW("signal_underflow", RU64, X(0x0000, 1), UE | PE, ERR_NONE, 0),
        ROW("signal_underflow", RD64, X(0x8000, 1), UE | PE, ERR_NONE, 1),
        ROW("signal_underflow", RU64, D(0x0000000000000001), UE | PE, ERR_NONE, 0),
        ROW("signal_underflow", RN64, X(0x8000, 0), UE | PE, ERR_NONE, 3),
        // the argument itself, converted exactly
        ROW("pass_nan", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123),
        ROW("pass_nan", RN64, X(0xFFFF, 0xC000000000091800), NONE, ERR_NONE, 0xFFF8000000000123),
        ROW("pass_nan", RZ24, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("pass_nan", RZ24, X(0x3FFF, 0xFFFFFFFFFFFFF800), NONE, ERR_NONE, 0x3FFFFFFFFFFFFFFF),
        ROW("pass_nan", RN64, X(0x3BCD, 0x8000000000000000), NONE, ERR_NONE, 0x0000000000000001),
        ROW("pass_nanf", RN64, F(0x7FC00001), NONE, ERR_NONE, 0x7FC00001),
        ROW("pass_nanf", RN64, X(0xFFFF, 0x8000000000000000), NONE, ERR_NONE, 0xFF800000),
        ROW("pass_nanf", RN53, X(0x3F6A, 0x8000000000000000), NONE, ERR_NONE, 0x00000001),
    };
    // Overflow and underflow show up in the flags only; errno is expected to stay at ERR_NONE here
    // too.
    run_cases(rows);
}

// The answer must be 0 for a null argument, a valid address and an unusable one alike, so the
// result cannot depend on what the argument points to.
TEST(Matherr, AnswersZeroAndReadsNothing) {
    // Distinct nonzero values, so that a store of zero into the record would be noticeable.
    int record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Row arguments are 64-bit integers, so the pointer is converted through uintptr_t and then
    // widened.
    const uint64_t anywhere = uint64_t(uintptr_t(record));
    run_cases({
        ROW("_matherr", RN64, I(0), NONE, ERR_NONE, 0),
        ROW("_matherr", RZ53, I(0), NONE, ERR_NONE, anywhere),
        ROW("_matherr", RN64, I(0), NONE, ERR_NONE, 0xFFFFFFF0),  // never dereferenced
    });
    // Checked after the calls, since the rows themselves compare only the result, flags and errno,
    // not the memory behind the argument.
    EXPECT_EQ(record[0], 1);
}

}  // namespace
