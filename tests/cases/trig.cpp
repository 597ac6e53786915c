// sin, cos, tan, their float forms and their register-argument entries: the unit's
// instruction below 2^63, the exact reduction by R at and above it, what the
// instructions make of zeros, infinities and NaNs, and the register stack on every
// path (tan's 1.0 must never stay behind).
//
// The reduced arguments below were computed apart from the library, in exact integer
// arithmetic: r = x - q R with q the integer nearest x / R (R = 14488038916154245685).
// The references apply the instruction to that r, so a fault in the reduction (a
// wrong modulus, a truncated quotient, a step cut short) shows as a different result.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// The instruction on an extended operand, as the reference of a row.
template <uint16_t SE, uint64_t M>
long double fsin_at() {
    long double v = kx::from_ext(SE, M);
    u::hide(v);
    u::fsin(v);
    return v;
}
template <uint16_t SE, uint64_t M>
long double fcos_at() {
    long double v = kx::from_ext(SE, M);
    u::hide(v);
    u::fcos(v);
    return v;
}
template <uint16_t SE, uint64_t M>
long double fptan_at() {
    long double v = kx::from_ext(SE, M);
    u::hide(v);
    return u::fptan(v);
}
// ... and on a double operand, loaded as the library loads it.
template <uint64_t B>
long double fsin_of() {
    long double v = u::load(kx::from_bits(B));
    u::fsin(v);
    return v;
}
template <uint64_t B>
long double fcos_of() {
    long double v = u::load(kx::from_bits(B));
    u::fcos(v);
    return v;
}
template <uint64_t B>
long double fptan_of() {
    return u::fptan(u::load(kx::from_bits(B)));
}

constexpr uint64_t kTwo63 = 0x43E0000000000000;       // 2^63
constexpr uint64_t kBelowTwo63 = 0x43DFFFFFFFFFFFFF;  // 9223372036854774784, the last double in range
constexpr uint64_t kAboveTwo63 = 0x43E0000000000001;  // 2^63 + 2048
constexpr uint64_t k1e19 = 0x43E158E460913D00;
constexpr uint64_t k1e300 = 0x7E37E43C8800759C;
constexpr uint64_t kDblMax = 0x7FEFFFFFFFFFFFFF;
constexpr uint64_t kMinus = 0x8000000000000000;

// Reduced arguments, sign-and-exponent then significand.
#define R_TWO63 0xC03D, 0x921FB54442D1846A      // 2^63 -> -5264666879299469877
#define R_MTWO63 0x403D, 0x921FB54442D1846A     // -2^63 -> 5264666879299469877
#define R_ABOVE 0xC03D, 0x921FB54442D1746A      // 2^63 + 2048 -> -5264666879299467829
#define R_1E19 0xC03C, 0xF922DE765E0308D4       // 1e19 -> -4488038916154245685
#define R_1E300 0x4039, 0xBE7E56335B3F5E40      // 1e300 -> 428953234151439090
#define R_M1E300 0xC039, 0xBE7E56335B3F5E40     // -1e300 -> -428953234151439090
#define R_DBLMAX 0xC03D, 0xBD3070C31A05BD3C     // DBL_MAX -> -6816260027654004382
#define R_FLTMAX 0x403A, 0xCAB2000C1FE3B1D0     // FLT_MAX -> 912858537099410205
#define R_MFLTMAX 0xC03A, 0xCAB2000C1FE3B1D0    // -FLT_MAX -> -912858537099410205
#define R_TWO64 0x403C, 0xDBC095777A5CF72C      // 2^64 -> 3958705157555305931
#define R_TWO16383 0x403D, 0xAB51B9F04EAEB844   // 2^16383 -> 6172426247681301538
#define R_EXTMAX 0x403B, 0xE31A383A09D89950     // largest extended -> 2045556752241070890

using special::kPlusZero;
using special::kMinusZero;
using special::kDefaultNaN;
const Want kOne = X(0x3FFF, 0x8000000000000000);

TEST(Trig, SpecialArguments) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("sin", cw, kPlusZero, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("sin", cw, kMinusZero, NONE, ERR_NONE, kMinus));
        rows.push_back(ROW("tan", cw, kPlusZero, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("tan", cw, kMinusZero, NONE, ERR_NONE, kMinus));
        rows.push_back(ROW("cos", cw, kOne, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("cos", cw, kOne, NONE, ERR_NONE, kMinus));
        rows.push_back(ROW("sinf", cw, kMinusZero, NONE, ERR_NONE, 0x80000000));
        rows.push_back(ROW("tanf", cw, kMinusZero, NONE, ERR_NONE, 0x80000000));
        rows.push_back(ROW("cosf", cw, kOne, NONE, ERR_NONE, 0x80000000));
    }
    const char *const dbl[] = {"sin", "cos", "tan"};
    const char *const flt[] = {"sinf", "cosf", "tanf"};
    for (int k = 0; k < 3; ++k) {
        // infinities: invalid, the default NaN, errno untouched
        rows.push_back(ROW(dbl[k], RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000000));
        rows.push_back(ROW(dbl[k], RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000));
        rows.push_back(ROW(flt[k], RN64, kDefaultNaN, IE, ERR_NONE, 0x7F800000));
        rows.push_back(ROW(flt[k], RN64, kDefaultNaN, IE, ERR_NONE, 0xFF800000));
        // a quiet NaN passes unchanged; a signalling one comes back quieted, with invalid
        rows.push_back(ROW(dbl[k], RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123));
        rows.push_back(ROW(dbl[k], RN64, D(0xFFF8000000000000), NONE, ERR_NONE, 0xFFF8000000000000));
        rows.push_back(ROW(dbl[k], RN64, D(0x7FF8000000000001), IE, ERR_NONE, 0x7FF0000000000001));
        rows.push_back(ROW(dbl[k], RN64, D(0xFFFC000000000000), IE, ERR_NONE, 0xFFF4000000000000));
        rows.push_back(ROW(flt[k], RN64, F(0x7FC00123), NONE, ERR_NONE, 0x7FC00123));
        rows.push_back(ROW(flt[k], RN64, F(0xFFE00000), IE, ERR_NONE, 0xFFA00000));
    }
    run_cases(rows);
}

// At the boundary and above it: the unit's own result for the last double below 2^63,
// the instruction on the exactly reduced argument from 2^63 on.  Under every control
// word: the reduction is exact and raises nothing of its own.
TEST(Trig, ReductionAtAndAbove2To63) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("sin", cw, R(fsin_of<kBelowTwo63>), REF_FLAGS, ERR_NONE, kBelowTwo63));
        rows.push_back(ROW("cos", cw, R(fcos_of<kBelowTwo63>), REF_FLAGS, ERR_NONE, kBelowTwo63));
        rows.push_back(ROW("tan", cw, R(fptan_of<kBelowTwo63>), REF_FLAGS, ERR_NONE, kBelowTwo63));
        rows.push_back(ROW("sin", cw, R(fsin_at<R_TWO63>), REF_FLAGS, ERR_NONE, kTwo63));
        rows.push_back(ROW("cos", cw, R(fcos_at<R_TWO63>), REF_FLAGS, ERR_NONE, kTwo63));
        rows.push_back(ROW("tan", cw, R(fptan_at<R_TWO63>), REF_FLAGS, ERR_NONE, kTwo63));
        rows.push_back(ROW("sin", cw, R(fsin_at<R_1E300>), REF_FLAGS, ERR_NONE, k1e300));
        rows.push_back(ROW("tan", cw, R(fptan_at<R_1E19>), REF_FLAGS, ERR_NONE, k1e19));
    }
    rows.insert(rows.end(), {
        ROW("sin", RN64, R(fsin_at<R_MTWO63>), REF_FLAGS, ERR_NONE, kTwo63 | kMinus),
        ROW("sin", RN64, R(fsin_at<R_ABOVE>), REF_FLAGS, ERR_NONE, kAboveTwo63),
        ROW("sin", RN64, R(fsin_at<R_1E19>), REF_FLAGS, ERR_NONE, k1e19),
        ROW("sin", RN64, R(fsin_at<R_M1E300>), REF_FLAGS, ERR_NONE, k1e300 | kMinus),
        ROW("sin", RN64, R(fsin_at<R_DBLMAX>), REF_FLAGS, ERR_NONE, kDblMax),
        ROW("cos", RN64, R(fcos_at<R_1E19>), REF_FLAGS, ERR_NONE, k1e19),
        ROW("cos", RN64, R(fcos_at<R_1E300>), REF_FLAGS, ERR_NONE, k1e300),
        ROW("cos", RN64, R(fcos_at<R_M1E300>), REF_FLAGS, ERR_NONE, k1e300 | kMinus),
        ROW("cos", RN64, R(fcos_at<R_DBLMAX>), REF_FLAGS, ERR_NONE, kDblMax | kMinus),
        ROW("tan", RN64, R(fptan_at<R_MTWO63>), REF_FLAGS, ERR_NONE, kTwo63 | kMinus),
        ROW("tan", RN64, R(fptan_at<R_1E300>), REF_FLAGS, ERR_NONE, k1e300),
        ROW("tan", RN64, R(fptan_at<R_DBLMAX>), REF_FLAGS, ERR_NONE, kDblMax),
        // the float forms reduce the same way
        ROW("sinf", RN64, R(fsin_at<R_TWO63>), REF_FLAGS, ERR_NONE, 0x5F000000),
        ROW("cosf", RN64, R(fcos_at<R_TWO63>), REF_FLAGS, ERR_NONE, 0x5F000000),
        ROW("tanf", RN64, R(fptan_at<R_TWO63>), REF_FLAGS, ERR_NONE, 0x5F000000),
        ROW("sinf", RN64, R(fsin_at<R_TWO64>), REF_FLAGS, ERR_NONE, 0x5F800000),
        ROW("sinf", RN64, R(fsin_at<R_FLTMAX>), REF_FLAGS, ERR_NONE, 0x7F7FFFFF),
        ROW("tanf", RN64, R(fptan_at<R_MFLTMAX>), REF_FLAGS, ERR_NONE, 0xFF7FFFFF),
    });
    run_cases(rows);
}

// The register entries take an extended operand, beyond the double range too.  The
// two entries of one operation are the same; the stack check of every row covers the
// reduction path of the tangent.
TEST(Trig, RegisterEntries) {
    std::vector<Case> rows;
    for (const char *fn : {"sin_reg", "sinf_reg"}) {
        rows.insert(rows.end(), {
            ROW(fn, RN64, kMinusZero, NONE, ERR_NONE, 0x0000000000000000, 0x8000),
            ROW(fn, RN64, R(fsin_at<0x403D, 0xFFFFFFFFFFFFFFFF>), REF_FLAGS, ERR_NONE, 0xFFFFFFFFFFFFFFFF, 0x403D),
            ROW(fn, RN64, R(fsin_at<R_TWO63>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0x403E),
            ROW(fn, RN64, R(fsin_at<R_TWO16383>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0x7FFE),
            ROW(fn, RD64, R(fsin_at<R_EXTMAX>), REF_FLAGS, ERR_NONE, 0xFFFFFFFFFFFFFFFF, 0x7FFE),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x8000000000000000, 0xFFFF),
            // a signalling NaN reaches the instruction as it was pushed
            ROW(fn, RN64, X(0x7FFF, 0xE000000000000001), IE, ERR_NONE, 0xA000000000000001, 0x7FFF),
            ROW(fn, RN64, X(0x7FFF, 0xC000000000000123), NONE, ERR_NONE, 0xC000000000000123, 0x7FFF),
        });
    }
    for (const char *fn : {"cos_reg", "cosf_reg"}) {
        rows.insert(rows.end(), {
            ROW(fn, RN64, kOne, NONE, ERR_NONE, 0x0000000000000000, 0x8000),
            ROW(fn, RN64, R(fcos_at<R_MTWO63>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0xC03E),
            ROW(fn, RZ53, R(fcos_at<R_TWO16383>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0x7FFE),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x8000000000000000, 0x7FFF),
        });
    }
    for (const char *fn : {"tan_reg", "tanf_reg"}) {
        rows.insert(rows.end(), {
            ROW(fn, RN64, kMinusZero, NONE, ERR_NONE, 0x0000000000000000, 0x8000),
            ROW(fn, RN64, R(fptan_at<0x3FFF, 0x8000000000000000>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0x3FFF),
            ROW(fn, RN64, R(fptan_at<R_1E19>), REF_FLAGS, ERR_NONE, 0x8AC7230489E80000, 0x403E),
            ROW(fn, RN64, R(fptan_at<R_TWO16383>), REF_FLAGS, ERR_NONE, 0x8000000000000000, 0x7FFE),
            ROW(fn, RU64, R(fptan_at<R_EXTMAX>), REF_FLAGS, ERR_NONE, 0xFFFFFFFFFFFFFFFF, 0x7FFE),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x8000000000000000, 0x7FFF),
            ROW(fn, RN64, X(0xFFFF, 0xC000000000000000), NONE, ERR_NONE, 0xC000000000000000, 0xFFFF),
        });
    }
    run_cases(rows);
}

}  // namespace
