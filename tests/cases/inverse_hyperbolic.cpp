// acosh, asinh, atanh and their float forms: the values at the ends of each path,
// the domain errors that the arithmetic itself produces (no errno), which NaN comes
// back, asinh's double-rounded and odd result (the float forms as the double
// functions: float_forms.cpp).
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

using special::kDefaultNaN;
using special::kPlusInf;
using special::kMinusInf;
constexpr uint64_t kQuiet = 0x7FF8000000000123, kSignalling = 0x7FF0000000000001;

TEST(Acosh, Cases) {
    run_cases({
        ROW("acosh", RN64, X(0x0000, 0x0000000000000000), PE, ERR_NONE, db(1.0)),  // u = 0; sqrt(2) is inexact
        ROW("acosh", RD64, X(0x8000, 0x0000000000000000), PE, ERR_NONE, db(1.0)),  // 1 + (-1) = -0 rounding down
        ROW("acosh", RN64, D(db(1.3169578969248166)), PE, ERR_NONE, db(2.0)),
        ROW("acosh", RN64, X(0x3FFF, 0xA892138CC021A3E6), PE, ERR_NONE, db(2.0)),  // log1p's sum, not rounded
        ROW("acosh", RN64, D(0x3E56A09E667F3BCD), PE, ERR_NONE, 0x3FF0000000000001),
        ROW("acosh", RN64, D(db(46.744849040440862)), PE, ERR_NONE, db(1e20)),  // still the square-root path
        ROW("acosh", RN64, D(db(49.047434133434905)), PE, ERR_NONE, db(1e21)),  // ln x + ln 2
        ROW("acosh", RN64, D(db(710.47586007394398)), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("acosh", RN64, kPlusInf, NONE, ERR_NONE, 0x7FF0000000000000),
        // below 1: the square root of x - 1 is invalid; no errno
        ROW("acosh", RN64, kDefaultNaN, IE | PE, ERR_NONE, db(0.5)),
        ROW("acosh", RN64, kDefaultNaN, IE | PE, ERR_NONE, 0x3FEFFFFFFFFFFFFF),
        ROW("acosh", RN64, kDefaultNaN, IE, ERR_NONE, db(-1.0)),
        ROW("acosh", RN64, kDefaultNaN, IE, ERR_NONE, db(0.0)),
        ROW("acosh", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000),
        // NaN: the default NaN, never the argument
        ROW("acosh", RN64, kDefaultNaN, IE, ERR_NONE, kQuiet),
        ROW("acosh", RN64, kDefaultNaN, IE, ERR_NONE, kSignalling),
    });
}

TEST(Asinh, Cases) {
    run_cases({
        // small: x itself
        ROW("asinh", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        ROW("asinh", RN64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0)),
        ROW("asinh", RN64, D(db(1e-11)), NONE, ERR_NONE, db(1e-11)),
        ROW("asinh", RN64, D(db(-1e-10)), NONE, ERR_NONE, db(-1e-10)),  // the threshold itself
        ROW("asinh", RN64, D(0x0000000000000001), NONE, ERR_NONE, 0x0000000000000001),
        ROW("asinh", RN64, D(0x3DDB7CDFD9D7BDBC), PE, ERR_NONE, 0x3DDB7CDFD9D7BDBC),  // just above: computed
        // middle: a double value in the extended register
        ROW("asinh", RN64, X(0xBFFE, 0xE1A1B30BCEA13800), PE, ERR_NONE, db(-1.0)),
        ROW("asinh", RN64, X(0x3FFE, 0xE1A1B30BCEA13800), PE, ERR_NONE, db(1.0)),
        ROW("asinh", RN64, D(db(0.48121182505960347)), PE, ERR_NONE, db(0.5)),
        ROW("asinh", RN64, D(db(46.744849040440862)), PE, ERR_NONE, 0x4415AF1D78B58C3F),  // last middle argument
        // large: ln|x| + ln 2, rounded to double, the sign put back
        ROW("asinh", RN64, X(0x4004, 0xBAFAB9B4F49A1800), PE, ERR_NONE, db(1e20)),
        ROW("asinh", RN64, X(0xC004, 0xBAFAB9B4F49A1800), PE, ERR_NONE, db(-1e20)),
        ROW("asinh", RN64, D(db(-710.47586007394398)), PE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("asinh", RN64, kPlusInf, NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("asinh", RN64, kMinusInf, NONE, ERR_NONE, 0xFFF0000000000000),
        // a NaN comes back itself (quieted), the comparison raising invalid
        ROW("asinh", RN64, D(kQuiet), IE, ERR_NONE, kQuiet),
        ROW("asinh", RN64, D(0xFFF8000000000123), IE, ERR_NONE, 0xFFF8000000000123),
        ROW("asinh", RN64, D(0x7FF8000000000001), IE, ERR_NONE, kSignalling),
    });
}

TEST(Atanh, Cases) {
    run_cases({
        ROW("atanh", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        ROW("atanh", RN64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0)),
        // ln 3 / 2 = 0.5493061443340548457: the nearest double under 64-bit precision, the
        // one below (0.54930614433405478) when 53-bit precision rounds the kernel's sums
        ROW("atanh", RN64, D(0x3FE193EA7AAD030B), PE, ERR_NONE, db(0.5)),
        ROW("atanh", RN53, D(0x3FE193EA7AAD030A), PE, ERR_NONE, db(0.5)),
        ROW("atanh", RN64, X(0x3FFE, 0x8C9F53D5681854BD), PE, ERR_NONE, db(0.5)),  // h * log1p, not rounded
        ROW("atanh", RN64, D(0xBFE193EA7AAD030B), PE, ERR_NONE, db(-0.5)),
        ROW("atanh", RN64, D(db(1e-300)), PE, ERR_NONE, db(1e-300)),
        ROW("atanh", RN64, D(db(18.714973875118524)), PE, ERR_NONE, 0x3FEFFFFFFFFFFFFF),
        // poles: 1 - |x| = 0, a division by zero
        ROW("atanh", RN64, kPlusInf, ZE, ERR_NONE, db(1.0)),
        ROW("atanh", RN64, kMinusInf, ZE, ERR_NONE, db(-1.0)),
        ROW("atanh", RD64, kPlusInf, ZE, ERR_NONE, db(1.0)),  // 1 - 1 would be -0 rounding down
        ROW("atanh", RD53, kMinusInf, ZE, ERR_NONE, db(-1.0)),
        // beyond: log1p of a value below -2, or inf/-inf; no errno
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, db(2.0)),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, db(-2.0)),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, 0x3FF0000000000001),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000000),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, kQuiet),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF8000000000000),
        ROW("atanh", RN64, kDefaultNaN, IE, ERR_NONE, kSignalling),
    });
}

TEST(InverseHyperbolic, FloatFormsDeliverTheDoubleResult) {
    run_cases({
        ROW("acoshf", RN64, D(db(1.3169578969248166)), PE, ERR_NONE, fb(2.0f)),
        ROW("asinhf", RN64, X(0xBFFE, 0xE1A1B30BCEA13800), PE, ERR_NONE, fb(-1.0f)),
        ROW("atanhf", RN64, D(0x3FE193EA7AAD030B), PE, ERR_NONE, fb(0.5f)),
        ROW("atanhf", RN64, kMinusInf, ZE, ERR_NONE, fb(-1.0f)),
        ROW("atanhf", RD64, kMinusInf, ZE, ERR_NONE, fb(-1.0f)),
        ROW("acoshf", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FC00123),
        ROW("asinhf", RN64, F(0xFFC00123), IE, ERR_NONE, 0xFFC00123),
        ROW("asinhf", RN64, F(0x80000000), NONE, ERR_NONE, fb(-0.0f)),
    });
}

// asinh and atanh are odd bit for bit: the magnitude is computed from |x| and the
// sign applied exactly at the end (copysign for asinh, the factor +-1/2 for atanh).
TEST(InverseHyperbolic, OddFunctions) {
    KX_NEEDS_EXTENDED_RESULTS();
    const uint64_t args[] = {0x3FF0000000000000, 0x3FE0000000000000, 0x3DDB7CDFD9D7BDBC, 0x4415AF1D78B58C3F,
                             0x4415AF1D78B58C40, 0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF, 0x3F1A36E2EB1C432D,
                             0x40091EB851EB851F, 0x3FD5555555555555, 0x0000000000000001, 0x7FF0000000000000,
                             0x3FF0000000000000, 0x4000000000000000};
    for (uint16_t cw : kAllModes) {
        for (const char *fn : {"asinh", "atanh"}) {
            for (uint64_t x : args) {
                Outcome p = call(fn, cw, {x});
                Outcome n = call(fn, cw, {x ^ 0x8000000000000000});
                ck::Ext neg = p.result;
                neg.se ^= 0x8000;
                if (p.result.se == 0xFFFF && p.result.m == 0xC000000000000000) neg = p.result;  // the default NaN
                EXPECT_EQ(ck::hex(n.result), ck::hex(neg)) << fn << "(0x" << std::hex << x << ") under " << ck::describe_cw(cw);
                EXPECT_EQ(n.raised & ck::kIeeeFlags, p.raised & ck::kIeeeFlags) << fn << "(0x" << std::hex << x << ")";
            }
        }
    }
}

}  // namespace
