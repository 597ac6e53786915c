// asin, acos and their float forms: the end-point tables (double pi and pi/2, not the
// unit's), the domain error for every other argument outside (-1, 1) and for every
// NaN, and the computed path on both sides of the boundary.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// The computed path, step by step on the unit: s = sqrt((1 + x)(1 - x)), then
// atan2(s, x) for acos and atan2(x, s) for asin.
template <uint64_t B>
long double acos_ref() {
    long double x = u::load(kx::from_bits(B));
    long double s = u::fsqrt((u::fld1() + x) * (u::fld1() - x));
    return u::fpatan(s, x);
}
template <uint64_t B>
long double asin_ref() {
    long double x = u::load(kx::from_bits(B));
    long double s = u::fsqrt((u::fld1() + x) * (u::fld1() - x));
    return u::fpatan(x, s);
}

using special::kPlusZero;
using special::kMinusZero;
using special::kDefaultNaN;
const Want kDoublePi = X(0x4000, 0xC90FDAA22168C000);         // 0x400921FB54442D18
const Want kDoubleHalfPi = X(0x3FFF, 0xC90FDAA22168C000);     // 0x3FF921FB54442D18
const Want kDoubleMHalfPi = X(0xBFFF, 0xC90FDAA22168C000);    // 0xBFF921FB54442D18
const Want kUnitHalfPi = X(0x3FFF, 0xC90FDAA22168C235);       // fpatan(1, 0) to nearest

constexpr uint64_t kBelowOne = 0x3FEFFFFFFFFFFFFF;  // 1 - 2^-53
constexpr uint64_t kAboveOne = 0x3FF0000000000001;  // 1 + 2^-52
constexpr uint64_t kHalf = 0x3FE0000000000000;
constexpr uint64_t kTiny = 0x0000000000000001;  // 2^-1074
constexpr uint64_t kMinus = 0x8000000000000000;

TEST(Asin, EndPointsAndZeros) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        // the tables: exact doubles, no flag, whatever the control word
        rows.push_back(ROW("acos", cw, kPlusZero, NONE, ERR_NONE, db(1.0)));
        rows.push_back(ROW("acos", cw, kDoublePi, NONE, ERR_NONE, db(-1.0)));
        rows.push_back(ROW("asin", cw, kDoubleHalfPi, NONE, ERR_NONE, db(1.0)));
        rows.push_back(ROW("asin", cw, kDoubleMHalfPi, NONE, ERR_NONE, db(-1.0)));
        rows.push_back(ROW("acosf", cw, kPlusZero, NONE, ERR_NONE, fb(1.0f)));
        rows.push_back(ROW("acosf", cw, kDoublePi, NONE, ERR_NONE, fb(-1.0f)));
        rows.push_back(ROW("asinf", cw, kDoubleHalfPi, NONE, ERR_NONE, fb(1.0f)));
        rows.push_back(ROW("asinf", cw, kDoubleMHalfPi, NONE, ERR_NONE, fb(-1.0f)));
        // signed zeros: asin keeps the sign, acos is the unit's pi/2 from atan2(1, +-0)
        rows.push_back(ROW("asin", cw, kPlusZero, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("asin", cw, kMinusZero, NONE, ERR_NONE, kMinus));
        rows.push_back(ROW("asinf", cw, kMinusZero, NONE, ERR_NONE, 0x80000000));
        rows.push_back(ROW("acos", cw, R(acos_ref<0>), PE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("acos", cw, R(acos_ref<kMinus>), PE, ERR_NONE, kMinus));
        rows.push_back(ROW("acosf", cw, R(acos_ref<kMinus>), PE, ERR_NONE, 0x80000000));
    }
    rows.insert(rows.end(), {
        // the unit's pi/2 in full, not the double's
        ROW("acos", RN64, kUnitHalfPi, PE, ERR_NONE, 0x0000000000000000),
        ROW("acos", RN53, kUnitHalfPi, PE, ERR_NONE, kMinus),
        ROW("acosf", RN64, kUnitHalfPi, PE, ERR_NONE, 0x00000000),
        // stored, the table's pi is the double pi again
        ROW("acos", RN64, D(0x400921FB54442D18), NONE, ERR_NONE, db(-1.0)),
        ROW("asinf", RN64, D(0xBFF921FB54442D18), NONE, ERR_NONE, fb(-1.0f)),
    });
    run_cases(rows);
}

TEST(Asin, DomainErrors) {
    std::vector<Case> rows;
    const uint64_t doubles[] = {kAboveOne, kAboveOne | kMinus, db(2.0), db(-1e300), 0x7FEFFFFFFFFFFFFF,
                                0x7FF0000000000000, 0xFFF0000000000000,   // infinities
                                0x7FF8000000000000, 0xFFF8000000000123,   // quiet NaNs: not passed through
                                0x7FF0000000000001, 0x7FF7FFFFFFFFFFFF};  // signalling NaNs
    const uint64_t floats[] = {0x3F800001, 0xBF800001, 0x7F7FFFFF, 0x7F800000, 0xFF800000,
                               0x7FC00000, 0xFFC00123, 0x7F800001, 0x7FBFFFFF};
    for (const char *fn : {"acos", "asin"})
        for (uint64_t x : doubles) rows.push_back(ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, x));
    for (const char *fn : {"acosf", "asinf"})
        for (uint64_t x : floats) rows.push_back(ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, x));
    rows.push_back(ROW("asin", RZ53, D(0xFFF8000000000000), IE, ERR_DOM, 0x7FF8000000000000));
    rows.push_back(ROW("acosf", RD64, F(0xFFC00000), IE, ERR_DOM, 0x3F800001));
    run_cases(rows);
}

// Just inside the boundary, the smallest arguments and a middle one, under every
// control word (the sums, the product and the root round to the caller's precision).
TEST(Asin, ComputedPath) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.insert(rows.end(), {
            ROW("acos", cw, R(acos_ref<kBelowOne>), REF_FLAGS, ERR_NONE, kBelowOne),
            ROW("acos", cw, R(acos_ref<kBelowOne | kMinus>), REF_FLAGS, ERR_NONE, kBelowOne | kMinus),
            ROW("asin", cw, R(asin_ref<kBelowOne>), REF_FLAGS, ERR_NONE, kBelowOne),
            ROW("asin", cw, R(asin_ref<kBelowOne | kMinus>), REF_FLAGS, ERR_NONE, kBelowOne | kMinus),
            ROW("acos", cw, R(acos_ref<kHalf | kMinus>), REF_FLAGS, ERR_NONE, kHalf | kMinus),
            ROW("asin", cw, R(asin_ref<kHalf>), REF_FLAGS, ERR_NONE, kHalf),
            ROW("acos", cw, R(acos_ref<kTiny>), REF_FLAGS, ERR_NONE, kTiny),
            ROW("asin", cw, R(asin_ref<kTiny | kMinus>), REF_FLAGS, ERR_NONE, kTiny | kMinus),
            // the float boundary: 1 - 2^-24, and the smallest subnormal float
            ROW("acosf", cw, R(acos_ref<0x3FEFFFFFE0000000>), REF_FLAGS, ERR_NONE, 0x3F7FFFFF),
            ROW("asinf", cw, R(asin_ref<0xBFEFFFFFE0000000>), REF_FLAGS, ERR_NONE, 0xBF7FFFFF),
            ROW("asinf", cw, R(asin_ref<0x36A0000000000000>), REF_FLAGS, ERR_NONE, 0x00000001),
        });
    }
    rows.insert(rows.end(), {
        // acos(1 - 2^-53) is about 2^-26 (1.4901161e-8): the cancellation near 1 is exact
        ROW("acos", RN64, D(0x3E50000000000000), PE, ERR_NONE, kBelowOne),
        // asin of the smallest subnormal is that subnormal: tiny only once stored, and exact there
        ROW("asin", RN64, D(kTiny), PE, ERR_NONE, kTiny),
    });
    run_cases(rows);
}

}  // namespace
