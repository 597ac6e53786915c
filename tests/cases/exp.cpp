// exp and expf: every class of the classification, the range errors, and the
// middle path under the control words it depends on.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "table.h"

namespace {

using namespace kx::test;

// The reference is the benchmark's bare sequence of the computing path (held to
// korvex's results by korvex-bench --check), run under the row's control word: the
// processor's own f2xm1 and fscale, no bits typed in.
extern "C" long double bare_exp(double);

template <uint64_t B>
long double exp_ref() {
    return bare_exp(kx::from_bits(B));
}

constexpr uint64_t kOne = 0x3FF0000000000000;
constexpr uint64_t kTwoM31 = 0x3E00000000000000;       // 2^-31: the first middle argument
constexpr uint64_t kBelowTwoM31 = 0x3DFFFFFFFFFFFFFF;  // the last tiny one
constexpr uint64_t kNearLarge = 0x40CFFFFFFFFFFFFF;    // just below 2^14
constexpr uint64_t kLarge = 0x40D0000000000000;        // 2^14

using special::kPlusInf;
using special::kPlusZero;
using special::kDefaultNaN;
using special::kOneX;

TEST(Exp, Classification) {
    std::vector<Case> rows = {
        // large: errno first, then the special result
        ROW("exp", RN64, D(0x7FF0000000000000), OE | PE, ERR_RANGE, kLarge),
        ROW("exp", RN64, X(0x7FFE, 0x80020001FFFFFFFE), PE, ERR_RANGE, kLarge),
        ROW("exp", RZ64, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_RANGE, kLarge),
        ROW("exp", RN53, D(0x7FF0000000000000), OE | PE, ERR_RANGE, db(1e300)),
        ROW("exp", RN64, kPlusZero, UE | PE, ERR_RANGE, db(-16384.0)),
        ROW("exp", RN64, kPlusZero, UE | PE, ERR_RANGE, db(-1e300)),
        ROW("exp", RU64, X(0x0000, 0x0000000000000001), UE | PE, ERR_RANGE, db(-16384.0)),
        ROW("exp", RN64, kPlusInf, NONE, ERR_RANGE, 0x7FF0000000000000),
        ROW("exp", RN64, kPlusZero, NONE, ERR_RANGE, 0xFFF0000000000000),
        ROW("exp", RN64, X(0x7FFF, 0xC000000000000000), NONE, ERR_RANGE, 0x7FF8000000000000),
        ROW("exp", RN64, D(0x7FF8000000000123), NONE, ERR_RANGE, 0x7FF8000000000123),
        ROW("exp", RN64, D(0xFFF8000000000001), NONE, ERR_RANGE, 0xFFF8000000000001),
        ROW("exp", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7FF0000000000001),
        ROW("exp", RN64, D(0xFFF8000000000000), IE, ERR_RANGE, 0xFFF4000000000000),
        ROW("exp", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7FF7FFFFFFFFFFFF),
        // tiny: 1 + x, one addition under the caller's control word
        ROW("exp", RN64, kOneX, NONE, ERR_NONE, 0x0000000000000000),
        ROW("exp", RN64, kOneX, NONE, ERR_NONE, 0x8000000000000000),
        ROW("exp", RD64, kOneX, NONE, ERR_NONE, 0x8000000000000000),
        ROW("exp", RN64, kOneX, PE, ERR_NONE, 0x0000000000000001),
        ROW("exp", RD64, X(0x3FFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, 0x8000000000000001),
        ROW("exp", RN64, X(0x3FFF, 0x8000000080000000), NONE, ERR_NONE, 0x3DF0000000000000),  // 2^-32
        ROW("exp", RN64, D(0x3FF0000000100000), NONE, ERR_NONE, 0x3DF0000000000000),  // still exact as a double
        ROW("exp", RN64, X(0x3FFF, 0x8000000100000000), PE, ERR_NONE, kBelowTwoM31),
        ROW("exp", RZ64, X(0x3FFF, 0x80000000FFFFFFFF), PE, ERR_NONE, kBelowTwoM31),
        ROW("exp", RZ53, X(0x3FFF, 0x80000000FFFFF800), PE, ERR_NONE, kBelowTwoM31),
        ROW("exp", RN24, X(0x3FFF, 0x8000000000000000), PE, ERR_NONE, kBelowTwoM31),
        // middle: the unit's own sequence, from the first argument past tiny to the last below large
        ROW("exp", RN64, R(exp_ref<kTwoM31>), REF_FLAGS, ERR_NONE, kTwoM31),
        ROW("exp", RN64, R(exp_ref<kNearLarge>), OE | PE, ERR_NONE, kNearLarge),
        ROW("exp", RN64, kPlusInf, OE | PE, ERR_NONE, kNearLarge),
        ROW("exp", RN64, kPlusZero, UE | PE, ERR_NONE, kNearLarge | 0x8000000000000000),
        ROW("exp", RN64, kPlusInf, OE | PE, ERR_NONE, db(12000.0)),
        // beyond the double range the value is finite until the caller stores it
        ROW("exp", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, db(710.0)),
        ROW("exp", RN64, D(0x7FF0000000000000), OE | PE, ERR_NONE, db(1000.0)),
        ROW("exp", RN64, D(0x0000000000000000), UE | PE, ERR_NONE, db(-1000.0)),
        ROW("exp", RN64, D(0x4005BF0A8B145769), PE, ERR_NONE, kOne),
        ROW("exp", RN64, D(0x3FD78B56362CEF38), PE, ERR_NONE, db(-1.0)),

        // expf: the same classes with the float thresholds
        ROW("expf", RN64, F(0x7F800000), OE | PE, ERR_RANGE, fb(16384.0f)),
        ROW("expf", RN64, kPlusZero, UE | PE, ERR_RANGE, fb(-16384.0f)),
        ROW("expf", RN64, kPlusInf, NONE, ERR_RANGE, 0x7F800000),
        ROW("expf", RN64, kPlusZero, NONE, ERR_RANGE, 0xFF800000),
        ROW("expf", RN64, F(0x7FC00000), NONE, ERR_RANGE, 0x7FC00000),
        ROW("expf", RN64, F(0xFFC00123), NONE, ERR_RANGE, 0xFFC00123),
        ROW("expf", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7F800001),
        ROW("expf", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7FBFFFFF),
        ROW("expf", RN64, kOneX, NONE, ERR_NONE, 0x80000000),
        ROW("expf", RN64, X(0x3FFF, 0x8000000080000000), NONE, ERR_NONE, 0x2F800000),  // 2^-32
        ROW("expf", RZ64, X(0x3FFF, 0x80000000FFFFFF00), NONE, ERR_NONE, 0x2FFFFFFF),
        ROW("expf", RN24, X(0x3FFF, 0x8000000000000000), PE, ERR_NONE, 0x2FFFFFFF),
        ROW("expf", RN64, F(0x7F800000), OE | PE, ERR_NONE, fb(100.0f)),
        ROW("expf", RN64, kPlusInf, OE | PE, ERR_NONE, 0x467FFFFF),
    };
    run_cases(rows);
}

// The middle path depends on the caller's rounding mode (frndint, and the rounding of
// the product and the sum) and precision (the product and the sum): compare with the
// unit's own sequence under each of them.
TEST(Exp, MiddlePathUnderEveryControlWord) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("exp", cw, R(exp_ref<kOne>), REF_FLAGS, ERR_NONE, kOne));
        rows.push_back(ROW("exp", cw, R(exp_ref<0xC086232BDD7ABCD2>), REF_FLAGS, ERR_NONE, 0xC086232BDD7ABCD2));
        rows.push_back(ROW("exp", cw, R(exp_ref<0x40C62E42FEFA39EF>), REF_FLAGS, ERR_NONE, 0x40C62E42FEFA39EF));
        rows.push_back(ROW("exp", cw, R(exp_ref<0x3FE0000000000000>), REF_FLAGS, ERR_NONE, 0x3FE0000000000000));
        rows.push_back(ROW("exp", cw, R(exp_ref<0xBFDFFFFFFFFFFFFF>), REF_FLAGS, ERR_NONE, 0xBFDFFFFFFFFFFFFF));
        // |t| < 1/2: under a directed mode n is +-1 and t - n rounds, so the fraction's
        // spelling shows (t - n, not -(n - t)).
        rows.push_back(ROW("exp", cw, R(exp_ref<0x3FC0000000000000>), REF_FLAGS, ERR_NONE, 0x3FC0000000000000));
        rows.push_back(ROW("exp", cw, R(exp_ref<kTwoM31>), REF_FLAGS, ERR_NONE, kTwoM31));
    }
    run_cases(rows);
}

}  // namespace
