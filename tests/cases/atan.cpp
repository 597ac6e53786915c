// atan, atan2, f90_atan2 and their float forms: the zero pairs of the C entries, the
// negative-zero ordinate of the Fortran entries with its signalling comparison, the
// unit's pi and pi/2 (the float forms against the double forms: float_forms.cpp).
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// fpatan with the ordinate and abscissa given as double bits.
template <uint64_t Y, uint64_t X>
long double fpatan_of() {
    long double y = u::load(kx::from_bits(Y));
    long double x = u::load(kx::from_bits(X));
    return u::fpatan(y, x);
}
long double fldpi_ref() { return u::fldpi(); }

constexpr uint64_t kP0 = 0x0000000000000000, kM0 = 0x8000000000000000;
constexpr uint64_t kP1 = 0x3FF0000000000000, kM1 = 0xBFF0000000000000;
constexpr uint64_t kPInf = 0x7FF0000000000000, kMInf = 0xFFF0000000000000;
constexpr uint64_t kQNaN = 0x7FF8000000000123, kSNaN = 0x7FF0000000000001;
constexpr uint64_t kTiny = 0x0000000000000001;  // 2^-1074
constexpr uint32_t fP0 = 0x00000000, fM0 = 0x80000000, fP1 = 0x3F800000, fM1 = 0xBF800000;
constexpr uint32_t fPInf = 0x7F800000, fMInf = 0xFF800000, fQNaN = 0x7FC00123, fSNaN = 0x7F800001;

// The unit's constants under round-to-nearest.
const Want kPi = X(0x4000, 0xC90FDAA22168C235);
const Want kMPi = X(0xC000, 0xC90FDAA22168C235);
const Want kHalfPi = X(0x3FFF, 0xC90FDAA22168C235);
const Want kMHalfPi = X(0xBFFF, 0xC90FDAA22168C235);
using special::kPlusZero;
using special::kMinusZero;

TEST(Atan, OneArgument) {
    std::vector<Case> rows = {
        ROW("atan", RN64, kHalfPi, PE, ERR_NONE, kPInf),
        ROW("atan", RN64, kMHalfPi, PE, ERR_NONE, kMInf),
        ROW("atan", RN53, kHalfPi, PE, ERR_NONE, kPInf),
        ROW("atanf", RN64, kHalfPi, PE, ERR_NONE, fPInf),
        ROW("atanf", RN64, kMHalfPi, PE, ERR_NONE, fMInf),
        ROW("atan", RN64, kMinusZero, NONE, ERR_NONE, kM0),
        ROW("atan", RN64, kPlusZero, NONE, ERR_NONE, kP0),
        ROW("atanf", RN64, kMinusZero, NONE, ERR_NONE, fM0),
        ROW("atan", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN),
        ROW("atan", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSNaN),
        ROW("atanf", RN64, F(fQNaN), NONE, ERR_NONE, fQNaN),
        ROW("atanf", RN64, F(0x7FC00001), IE, ERR_NONE, fSNaN),
        ROW("atan", RN64, D(0x3FE921FB54442D18), PE, ERR_NONE, kP1),  // pi/4
    };
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("atan", cw, R(fpatan_of<kPInf, kP1>), REF_FLAGS, ERR_NONE, kPInf));
        rows.push_back(ROW("atan", cw, R(fpatan_of<kM1, kP1>), REF_FLAGS, ERR_NONE, kM1));
        rows.push_back(ROW("atan", cw, R(fpatan_of<0x4341C37937E08000, kP1>), REF_FLAGS, ERR_NONE, 0x4341C37937E08000));
        rows.push_back(ROW("atanf", cw, R(fpatan_of<0x36A0000000000000, kP1>), REF_FLAGS, ERR_NONE, 0x00000001));
    }
    run_cases(rows);
}

// Zero ordinates, the edge of each rule: the C entries fold the four zero pairs to
// +0; the Fortran entries give +pi for -0 against any negative abscissa, by fldpi
// (no flag), and let the unit decide the zero pairs.
TEST(Atan, ZeroOrdinates) {
    struct Pair {
        uint64_t y, x;
        uint32_t fy, fx;
        Want c, fortran;
        uint16_t c_flags, fortran_flags;
    };
    const Pair pairs[] = {
        {kP0, kP0, fP0, fP0, kPlusZero, kPlusZero, NONE, NONE},
        {kM0, kP0, fM0, fP0, kPlusZero, kMinusZero, NONE, NONE},
        {kP0, kM0, fP0, fM0, kPlusZero, kPi, NONE, PE},
        {kM0, kM0, fM0, fM0, kPlusZero, kMPi, NONE, PE},
        {kP0, kM1, fP0, fM1, kPi, kPi, PE, PE},
        {kM0, kM1, fM0, fM1, kMPi, kPi, PE, NONE},
        {kM0, kMInf, fM0, fMInf, kMPi, kPi, PE, NONE},
        {kM0, kP1, fM0, fP1, kMinusZero, kMinusZero, NONE, NONE},
        {kP0, kP1, fP0, fP1, kPlusZero, kPlusZero, NONE, NONE},
        {kP1, kP0, fP1, fP0, kHalfPi, kHalfPi, PE, PE},
        {kP1, kM0, fP1, fM0, kHalfPi, kHalfPi, PE, PE},
        {kM1, kM0, fM1, fM0, kMHalfPi, kMHalfPi, PE, PE},
        // the ordinate's NaN-free zero test: a NaN abscissa passes, and only the
        // Fortran comparison raises invalid for a quiet one
        {kM0, kQNaN, fM0, fQNaN, D(kQNaN), D(kQNaN), NONE, IE},
        {kP0, kQNaN, fP0, fQNaN, D(kQNaN), D(kQNaN), NONE, NONE},
        {kM0, kSNaN, fM0, fSNaN, D(0x7FF8000000000001), D(0x7FF8000000000001), IE, IE},
        // a subnormal is no zero: not the zero pair of the C entries
        {kTiny, kM0, 0x00000001, fM0, kHalfPi, kHalfPi, PE, PE},
        {kM0, kTiny, fM0, 0x00000001, kMinusZero, kMinusZero, NONE, NONE},
        {kM0, kTiny | kM0, fM0, 0x80000001, kMPi, kPi, PE, NONE},
    };
    std::vector<Case> rows;
    for (const Pair &p : pairs) {
        rows.push_back(ROW("atan2", RN64, p.c, p.c_flags, ERR_NONE, p.y, p.x));
        rows.push_back(ROW("f90_atan2", RN64, p.fortran, p.fortran_flags, ERR_NONE, p.y, p.x));
        if (p.c.kind == Want::kDouble) continue;  // NaN results: float rows below
        rows.push_back(ROW("atan2f", RN64, p.c, p.c_flags, ERR_NONE, p.fy, p.fx));
        rows.push_back(ROW("f90_atan2f", RN64, p.fortran, p.fortran_flags, ERR_NONE, p.fy, p.fx));
    }
    rows.insert(rows.end(), {
        ROW("atan2f", RN64, F(fQNaN), NONE, ERR_NONE, fM0, fQNaN),
        ROW("f90_atan2f", RN64, F(fQNaN), IE, ERR_NONE, fM0, fQNaN),
        ROW("f90_atan2f", RN64, F(fQNaN), NONE, ERR_NONE, fP0, fQNaN),
        ROW("atan2f", RN64, F(0x7FC00001), IE, ERR_NONE, fM0, fSNaN),
        ROW("f90_atan2f", RN64, F(0x7FC00001), IE, ERR_NONE, fM0, fSNaN),
        ROW("atan2", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN, kP0),
        ROW("atan2", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN, kM0),
        ROW("f90_atan2", RN64, D(kQNaN), NONE, ERR_NONE, kQNaN, kM1),
    });
    // Under the other control words: the +pi of the Fortran rule is fldpi under the
    // caller's rounding, the rest is the unit's arctangent; the C zero pairs stay +0.
    for (uint16_t cw : kAllModes) {
        rows.insert(rows.end(), {
            ROW("f90_atan2", cw, R(fldpi_ref), NONE, ERR_NONE, kM0, kM1),
            ROW("f90_atan2f", cw, R(fldpi_ref), NONE, ERR_NONE, fM0, fMInf),
            ROW("f90_atan2", cw, R(fpatan_of<kM0, kM0>), REF_FLAGS, ERR_NONE, kM0, kM0),
            ROW("f90_atan2", cw, R(fpatan_of<kP0, kM0>), REF_FLAGS, ERR_NONE, kP0, kM0),
            ROW("atan2", cw, R(fpatan_of<kM0, kM1>), REF_FLAGS, ERR_NONE, kM0, kM1),
            ROW("atan2", cw, kPlusZero, NONE, ERR_NONE, kM0, kM0),
            ROW("atan2f", cw, kPlusZero, NONE, ERR_NONE, fM0, fM0),
            ROW("atan2", cw, R(fpatan_of<kP1, kM0>), REF_FLAGS, ERR_NONE, kP1, kM0),
        });
    }
    run_cases(rows);
}

// Infinities are the unit's: none of them invalid.
TEST(Atan, Infinities) {
    std::vector<Case> rows;
    for (const char *fn : {"atan2", "f90_atan2"}) {
        for (uint16_t cw : {RN64, RD64, RU53}) {
            rows.insert(rows.end(), {
                ROW(fn, cw, R(fpatan_of<kPInf, kP1>), REF_FLAGS, ERR_NONE, kPInf, kP1),
                ROW(fn, cw, R(fpatan_of<kMInf, kM1>), REF_FLAGS, ERR_NONE, kMInf, kM1),
                ROW(fn, cw, R(fpatan_of<kP1, kPInf>), REF_FLAGS, ERR_NONE, kP1, kPInf),
                ROW(fn, cw, R(fpatan_of<kM1, kMInf>), REF_FLAGS, ERR_NONE, kM1, kMInf),
                ROW(fn, cw, R(fpatan_of<kPInf, kPInf>), REF_FLAGS, ERR_NONE, kPInf, kPInf),
                ROW(fn, cw, R(fpatan_of<kMInf, kMInf>), REF_FLAGS, ERR_NONE, kMInf, kMInf),
            });
        }
        rows.insert(rows.end(), {
            ROW(fn, RN64, kHalfPi, PE, ERR_NONE, kPInf, kM1),
            ROW(fn, RN64, kMPi, PE, ERR_NONE, kM1, kMInf),
            ROW(fn, RN64, kMinusZero, NONE, ERR_NONE, kM1, kPInf),
            ROW(fn, RN64, D(0x3FE921FB54442D18), PE, ERR_NONE, kPInf, kPInf),   // pi/4
            ROW(fn, RN64, D(0xC002D97C7F3321D2), PE, ERR_NONE, kMInf, kMInf),   // -3pi/4
        });
    }
    run_cases(rows);
}

}  // namespace
