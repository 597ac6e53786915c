// sinh, cosh, sinhf, coshf: each range on both sides of its bounds, the errno rule
// (|x| >= 1024, float 128, even where the result is computed), the special results
// beyond 16384, and the computing paths under the control words they depend on.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "table.h"

namespace {

using namespace kx::test;

// The references are the benchmark's bare sequences of each computing path (held to
// korvex's results by korvex-bench --check), run under the row's control word: the
// processor's own f2xm1 and fscale, no bits typed in.
extern "C" long double bare_sinh_small(double), bare_sinh_middle(double), bare_sinh(double),
    bare_cosh_middle(double), bare_cosh(double);

template <long double (*Seq)(double), uint64_t B>
long double on() {
    return Seq(kx::from_bits(B));
}
template <uint64_t B>
long double sinh_small_ref() { return on<bare_sinh_small, B>(); }
template <uint64_t B>
long double sinh_mid_ref() { return on<bare_sinh_middle, B>(); }
template <uint64_t B>
long double sinh_large_ref() { return on<bare_sinh, B>(); }
template <uint64_t B>
long double cosh_mid_ref() { return on<bare_cosh_middle, B>(); }
template <uint64_t B>
long double cosh_large_ref() { return on<bare_cosh, B>(); }

constexpr uint64_t kNeg = 0x8000000000000000;
constexpr uint64_t kBelowHalf = 0x3FDFFFFFFFFFFFFF, kHalf = 0x3FE0000000000000;
constexpr uint64_t kBelow32 = 0x403FFFFFFFFFFFFF, k32 = 0x4040000000000000;
constexpr uint64_t kBelow1024 = 0x408FFFFFFFFFFFFF, k1024 = 0x4090000000000000;
constexpr uint64_t kBelow16384 = 0x40CFFFFFFFFFFFFF, k16384 = 0x40D0000000000000;
constexpr uint64_t k709 = 0x4086280000000000, k711 = 0x4086380000000000;
// e^x / 2 stays inside the extended range up to 16384 ln 2 + ln 2 = 11357.2: formed
// with the halving in the scale, cosh(11357) is finite; 11357.5 overflows the scale.
constexpr uint64_t k11357 = 0x40C62E8000000000, k11357_5 = 0x40C62EC000000000;
constexpr uint64_t k1 = 0x3FF0000000000000, kQuarter = 0x3FD0000000000000;

using special::kOneX;
using special::kDefaultNaN;
using special::kMinusZero;
using special::kPlusZero;
const Want kPlusInf = X(0x7FFF, 0x8000000000000000), kMinusInf = X(0xFFFF, 0x8000000000000000);
// signal_overflow's value, finite in extended.
const Want kOverflowPos = X(0x7FFE, 0x80020001FFFFFFFE), kOverflowNeg = X(0xFFFE, 0x80020001FFFFFFFE);
const Want kDoubleInf = D(0x7FF0000000000000), kDoubleMinusInf = D(0xFFF0000000000000);

TEST(Hyperbolic, ZerosAreExact) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("cosh", cw, kOneX, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("cosh", cw, kOneX, NONE, ERR_NONE, kNeg));
        rows.push_back(ROW("coshf", cw, kOneX, NONE, ERR_NONE, 0x80000000));
        rows.push_back(ROW("sinh", cw, kPlusZero, NONE, ERR_NONE, 0x0000000000000000));
        rows.push_back(ROW("sinh", cw, kMinusZero, NONE, ERR_NONE, kNeg));
        rows.push_back(ROW("sinhf", cw, kPlusZero, NONE, ERR_NONE, 0x00000000));
        rows.push_back(ROW("sinhf", cw, kMinusZero, NONE, ERR_NONE, 0x80000000));
    }
    run_cases(rows);
}

TEST(Hyperbolic, RangesAndTheirBounds) {
    run_cases({
        // sinh: small form below 0.5, (P - 1/P)/2 from 0.5
        ROW("sinh", RN64, R(sinh_small_ref<kQuarter>), REF_FLAGS, ERR_NONE, kQuarter),
        ROW("sinh", RN64, R(sinh_small_ref<kQuarter | kNeg>), REF_FLAGS, ERR_NONE, kQuarter | kNeg),
        ROW("sinh", RN64, R(sinh_small_ref<kBelowHalf>), REF_FLAGS, ERR_NONE, kBelowHalf),
        ROW("sinh", RN64, R(sinh_small_ref<0x0000000000000001>), REF_FLAGS, ERR_NONE, 0x0000000000000001),
        ROW("sinh", RN64, R(sinh_mid_ref<kHalf>), REF_FLAGS, ERR_NONE, kHalf),
        ROW("sinh", RN64, R(sinh_mid_ref<kHalf | kNeg>), REF_FLAGS, ERR_NONE, kHalf | kNeg),
        // (P +- 1/P)/2 below 32, P/2 from 32 on
        ROW("sinh", RN64, R(sinh_mid_ref<kBelow32>), REF_FLAGS, ERR_NONE, kBelow32),
        ROW("sinh", RN64, R(sinh_large_ref<k32>), REF_FLAGS, ERR_NONE, k32),
        ROW("sinh", RN64, R(sinh_large_ref<k32 | kNeg>), REF_FLAGS, ERR_NONE, k32 | kNeg),
        ROW("cosh", RN64, R(cosh_mid_ref<kQuarter>), REF_FLAGS, ERR_NONE, kQuarter),
        ROW("cosh", RN64, R(cosh_mid_ref<kBelow32 | kNeg>), REF_FLAGS, ERR_NONE, kBelow32 | kNeg),
        ROW("cosh", RN64, R(cosh_large_ref<k32>), REF_FLAGS, ERR_NONE, k32),
        ROW("cosh", RN64, R(cosh_large_ref<k32 | kNeg>), REF_FLAGS, ERR_NONE, k32 | kNeg),
        // beyond the double range: finite in extended, no errno until 1024
        ROW("cosh", RN64, R(cosh_large_ref<k709>), REF_FLAGS, ERR_NONE, k709),
        ROW("cosh", RN64, D(0x7FCD422D2BE5DC9B), PE, ERR_NONE, k709),  // 4.1092037e307
        ROW("cosh", RN64, R(cosh_large_ref<k711>), REF_FLAGS, ERR_NONE, k711),
        ROW("cosh", RN64, kDoubleInf, OE | PE, ERR_NONE, k711),
        ROW("sinh", RN64, kDoubleMinusInf, OE | PE, ERR_NONE, k711 | kNeg),
        ROW("cosh", RN64, R(cosh_large_ref<kBelow1024>), REF_FLAGS, ERR_NONE, kBelow1024),
        // from 1024 errno is set, and the computed value is still the result
        ROW("cosh", RN64, R(cosh_large_ref<k1024>), REF_FLAGS, ERR_RANGE, k1024),
        ROW("sinh", RN64, R(sinh_large_ref<k1024 | kNeg>), REF_FLAGS, ERR_RANGE, k1024 | kNeg),
        ROW("cosh", RN64, R(cosh_large_ref<k11357>), REF_FLAGS, ERR_RANGE, k11357),
        ROW("sinh", RN64, R(sinh_large_ref<k11357 | kNeg>), REF_FLAGS, ERR_RANGE, k11357 | kNeg),
        ROW("cosh", RN64, kPlusInf, OE | PE, ERR_RANGE, k11357_5),
        ROW("sinh", RN64, kMinusInf, OE | PE, ERR_RANGE, k11357_5 | kNeg),
        ROW("cosh", RN64, kPlusInf, OE | PE, ERR_RANGE, db(12000.0)),
        ROW("cosh", RZ64, X(0x7FFE, 0xFFFFFFFFFFFFFFFF), OE | PE, ERR_RANGE, db(12000.0)),
        ROW("sinh", RN64, kPlusInf, OE | PE, ERR_RANGE, kBelow16384),
        // from 16384 on: signal_overflow, finite until the caller stores it
        ROW("cosh", RN64, kOverflowPos, PE, ERR_RANGE, k16384),
        ROW("cosh", RN64, kDoubleInf, OE | PE, ERR_RANGE, k16384),
        ROW("cosh", RN64, kOverflowPos, PE, ERR_RANGE, db(-1e300)),
        ROW("cosh", RZ53, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_RANGE, db(-1e300)),
        ROW("sinh", RN64, kOverflowNeg, PE, ERR_RANGE, db(-1e300)),
        ROW("sinh", RN64, kDoubleMinusInf, OE | PE, ERR_RANGE, db(-1e300)),
        ROW("sinh", RN64, kOverflowPos, PE, ERR_RANGE, 0x7FEFFFFFFFFFFFFF),
        // infinities and NaNs: errno 34 as well
        ROW("cosh", RN64, kPlusInf, NONE, ERR_RANGE, 0x7FF0000000000000),
        ROW("cosh", RN64, kPlusInf, NONE, ERR_RANGE, 0xFFF0000000000000),
        ROW("sinh", RN64, kPlusInf, NONE, ERR_RANGE, 0x7FF0000000000000),
        ROW("sinh", RN64, kMinusInf, NONE, ERR_RANGE, 0xFFF0000000000000),
        ROW("cosh", RN64, D(0x7FF8000000000123), NONE, ERR_RANGE, 0x7FF8000000000123),
        ROW("cosh", RN64, D(0xFFF8000000000000), NONE, ERR_RANGE, 0xFFF8000000000000),
        ROW("sinh", RN64, D(0xFFF8000000000001), NONE, ERR_RANGE, 0xFFF8000000000001),
        ROW("cosh", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7FF0000000000001),  // only the low word set
        ROW("cosh", RN64, kDefaultNaN, IE, ERR_RANGE, 0xFFF7FFFFFFFFFFFF),
        ROW("sinh", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7FF0000000000001),
        ROW("sinh", RN64, kDefaultNaN, IE, ERR_RANGE, 0xFFF4000000000000),
    });
}

// The float forms: the same bounds, except that errno starts at 128.
TEST(Hyperbolic, FloatForms) {
    run_cases({
        ROW("sinhf", RN64, R(sinh_small_ref<db(0.25)>), REF_FLAGS, ERR_NONE, fb(0.25f)),
        ROW("sinhf", RN64, R(sinh_small_ref<db(-0.49999997f)>), REF_FLAGS, ERR_NONE, 0xBEFFFFFF),
        ROW("sinhf", RN64, R(sinh_mid_ref<db(0.5)>), REF_FLAGS, ERR_NONE, fb(0.5f)),
        ROW("sinhf", RN64, R(sinh_mid_ref<db(31.999998f)>), REF_FLAGS, ERR_NONE, 0x41FFFFFF),
        ROW("sinhf", RN64, R(sinh_large_ref<db(-32.0)>), REF_FLAGS, ERR_NONE, fb(-32.0f)),
        ROW("coshf", RN64, R(cosh_mid_ref<db(31.999998f)>), REF_FLAGS, ERR_NONE, 0x41FFFFFF),
        ROW("coshf", RN64, R(cosh_large_ref<db(32.0)>), REF_FLAGS, ERR_NONE, fb(32.0f)),
        // e^100 / 2 is beyond the float range, but errno waits for 128
        ROW("sinhf", RN64, R(sinh_large_ref<db(100.0)>), REF_FLAGS, ERR_NONE, fb(100.0f)),
        ROW("sinhf", RN64, F(0x7F800000), OE | PE, ERR_NONE, fb(100.0f)),
        ROW("coshf", RN64, R(cosh_large_ref<db(127.99999f)>), REF_FLAGS, ERR_NONE, 0x42FFFFFF),
        ROW("coshf", RN64, R(cosh_large_ref<db(128.0)>), REF_FLAGS, ERR_RANGE, fb(128.0f)),
        ROW("sinhf", RN64, R(sinh_large_ref<db(200.0)>), REF_FLAGS, ERR_RANGE, fb(200.0f)),
        ROW("sinhf", RN64, R(sinh_large_ref<db(-1000.0)>), REF_FLAGS, ERR_RANGE, fb(-1000.0f)),
        ROW("coshf", RN64, kPlusInf, OE | PE, ERR_RANGE, fb(12000.0f)),
        ROW("coshf", RN64, kOverflowPos, PE, ERR_RANGE, fb(-16384.0f)),
        ROW("sinhf", RN64, kOverflowNeg, PE, ERR_RANGE, fb(-16384.0f)),
        ROW("sinhf", RN64, F(0xFF800000), OE | PE, ERR_RANGE, 0xFF7FFFFF),
        ROW("coshf", RN64, kPlusInf, NONE, ERR_RANGE, 0xFF800000),
        ROW("sinhf", RN64, kMinusInf, NONE, ERR_RANGE, 0xFF800000),
        ROW("coshf", RN64, F(0x7FC00123), NONE, ERR_RANGE, 0x7FC00123),
        ROW("sinhf", RN64, F(0xFFC00000), NONE, ERR_RANGE, 0xFFC00000),
        ROW("coshf", RN64, kDefaultNaN, IE, ERR_RANGE, 0x7F800001),
        ROW("sinhf", RN64, kDefaultNaN, IE, ERR_RANGE, 0xFFBFFFFF),
    });
}

// Every path depends on the caller's rounding (frndint, the divisions and sums) and
// precision.  In the middle range of sinh the difference is formed as -(1/P - P):
// under a directed mode that rounds the other way from P - 1/P.
TEST(Hyperbolic, PathsUnderEveryControlWord) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("sinh", cw, R(sinh_small_ref<0x3FD5555555555555>), REF_FLAGS, ERR_NONE, 0x3FD5555555555555));
        rows.push_back(ROW("sinh", cw, R(sinh_small_ref<0xBFC0000000000001>), REF_FLAGS, ERR_NONE, 0xBFC0000000000001));
        rows.push_back(ROW("sinh", cw, R(sinh_mid_ref<k1>), REF_FLAGS, ERR_NONE, k1));
        rows.push_back(ROW("sinh", cw, R(sinh_mid_ref<0xC02A000000000000>), REF_FLAGS, ERR_NONE, 0xC02A000000000000));
        rows.push_back(ROW("sinh", cw, R(sinh_large_ref<0xC07F400000000000>), REF_FLAGS, ERR_NONE, 0xC07F400000000000));
        rows.push_back(ROW("cosh", cw, R(cosh_mid_ref<k1 | kNeg>), REF_FLAGS, ERR_NONE, k1 | kNeg));
        rows.push_back(ROW("cosh", cw, R(cosh_mid_ref<0x4024CCCCCCCCCCCD>), REF_FLAGS, ERR_NONE, 0x4024CCCCCCCCCCCD));
        rows.push_back(ROW("cosh", cw, R(cosh_large_ref<0x40862E42FEFA39EF>), REF_FLAGS, ERR_NONE, 0x40862E42FEFA39EF));
        rows.push_back(ROW("coshf", cw, R(cosh_mid_ref<db(0.75)>), REF_FLAGS, ERR_NONE, fb(0.75f)));
        rows.push_back(ROW("sinhf", cw, R(sinh_small_ref<db(-0.375)>), REF_FLAGS, ERR_NONE, fb(-0.375f)));
    }
    run_cases(rows);
}

// sinh is odd and cosh even where the rounding is symmetric (to nearest, toward zero).
TEST(Hyperbolic, Symmetry) {
    const float args[] = {1e-30f, 0.1f, 0.49999997f, 0.5f, 3.0f, 22.5f, 31.999998f, 32.0f, 88.8f, 500.0f, 11357.0f};
    for (uint16_t cw : {RN64, RZ64, RN53, RZ53}) {
        for (float x : args) {
            for (const char *fn : {"sinh", "cosh"}) {
                Outcome p = call(fn, cw, {db(double(x))});
                Outcome n = call(fn, cw, {db(-double(x))});
                Ext want = p.result;
                if (fn[0] == 's') want.se ^= 0x8000;
                EXPECT_EQ(kx::callkit::hex(n.result), kx::callkit::hex(want)) << fn << "(-" << x << ")";
            }
        }
    }
}

}  // namespace
