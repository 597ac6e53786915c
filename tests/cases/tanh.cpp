// tanh, tanhf: the three ranges on both sides of 0.25 and 32, the saturated value
// under each rounding direction, infinities and NaNs; errno never changes.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "table.h"

namespace {

using namespace kx::test;

// The references are the benchmark's bare sequences of the two computing paths
// (held to korvex's results by korvex-bench --check), run under the row's control
// word: the processor's own f2xm1 and fscale, no bits typed in.
extern "C" long double bare_tanh_small(double), bare_tanh(double);

// The argument's bits are a template parameter so that each instantiation is a function without
// parameters, which R can take and have run later under the row's control word. Nothing here
// checks the range: the row must pick this one for magnitudes below 0.25.
template <uint64_t B>
long double tanh_small_ref() {
    return bare_tanh_small(kx::from_bits(B));
}
// The counterpart for magnitudes from 0.25 up to, but not including, 32. The tanhf rows use it
// too, with B holding the float argument widened to double, which is exact.
template <uint64_t B>
long double tanh_mid_ref() {
    return bare_tanh(kx::from_bits(B));
}

// The sign bit of a double: ORed into a positive pattern it gives the negative argument, and alone
// it is -0.
constexpr uint64_t kNeg = 0x8000000000000000;
// Adjacent doubles, 0.25 - 2^-55 and 0.25, so a bound that is off by one step or uses the wrong
// comparison sends one of them down the other path.
constexpr uint64_t kBelowQuarter = 0x3FCFFFFFFFFFFFFF, kQuarter = 0x3FD0000000000000;
// Adjacent doubles again, 32 - 2^-48 and 32.
constexpr uint64_t kBelow32 = 0x403FFFFFFFFFFFFF, k32 = 0x4040000000000000;

// Finite arguments that round to these values expect PE with them, while infinities expect the
// same bits with NONE, so the flag tells the two cases apart.
const Want kPlusOne = X(0x3FFF, 0x8000000000000000), kMinusOne = X(0xBFFF, 0x8000000000000000);
using special::kDefaultNaN;

TEST(Tanh, Ranges) {
    // In the saturated rows the value lies 2^-70 inside +-1, closer than the nearest representable
    // neighbour. Rounding to nearest gives 1 exactly. Rounding toward zero gives the value just
    // below 1: 1 - 2^-64 at 64 bits (0x3FFE with all ones), 1 - 2^-53 at 53 and 1 - 2^-24 at 24.
    // Directed modes depend on the sign: RD64 gives 1 - 2^-64 for 100 but -1 for -100, and RU64
    // the reverse.
    run_cases({
        ROW("tanh", RN64, X(0x0000, 0), NONE, ERR_NONE, 0x0000000000000000),
        ROW("tanh", RN64, X(0x8000, 0), NONE, ERR_NONE, kNeg),
        ROW("tanh", RD64, X(0x8000, 0), NONE, ERR_NONE, kNeg),
        ROW("tanh", RD64, X(0x0000, 0), NONE, ERR_NONE, 0x0000000000000000),
        ROW("tanhf", RU53, X(0x8000, 0), NONE, ERR_NONE, 0x80000000),
        ROW("tanh", RN64, R(tanh_small_ref<0x0000000000000001>), REF_FLAGS, ERR_NONE, 0x0000000000000001),
        ROW("tanh", RN64, R(tanh_small_ref<db(0.2)>), REF_FLAGS, ERR_NONE, db(0.2)),
        ROW("tanh", RN64, R(tanh_small_ref<kBelowQuarter | kNeg>), REF_FLAGS, ERR_NONE, kBelowQuarter | kNeg),
        ROW("tanh", RN64, R(tanh_mid_ref<kQuarter>), REF_FLAGS, ERR_NONE, kQuarter),
        ROW("tanh", RN64, R(tanh_mid_ref<kQuarter | kNeg>), REF_FLAGS, ERR_NONE, kQuarter | kNeg),
        ROW("tanh", RN64, R(tanh_mid_ref<db(1.0)>), REF_FLAGS, ERR_NONE, db(1.0)),
        // 2/(e^63.8 + 1) is below half an ulp of 1
        ROW("tanh", RN64, kPlusOne, PE, ERR_NONE, db(31.9)),
        ROW("tanh", RN64, kMinusOne, PE, ERR_NONE, kBelow32 | kNeg),
        ROW("tanh", RZ64, X(0x3FFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, db(31.9)),
        // saturated: +-1 - +-2^-70, formed in registers
        ROW("tanh", RN64, kPlusOne, PE, ERR_NONE, k32),
        ROW("tanh", RN64, kMinusOne, PE, ERR_NONE, k32 | kNeg),
        ROW("tanh", RN64, kPlusOne, PE, ERR_NONE, db(1e300)),
        ROW("tanh", RN64, kMinusOne, PE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("tanh", RZ64, X(0x3FFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, db(100.0)),
        ROW("tanh", RZ64, X(0xBFFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, db(-100.0)),
        ROW("tanh", RZ53, X(0x3FFE, 0xFFFFFFFFFFFFF800), PE, ERR_NONE, db(100.0)),
        ROW("tanh", RZ24, X(0x3FFE, 0xFFFFFF0000000000), PE, ERR_NONE, db(100.0)),
        ROW("tanh", RD64, X(0x3FFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, db(100.0)),
        ROW("tanh", RD64, kMinusOne, PE, ERR_NONE, db(-100.0)),
        ROW("tanh", RU64, kPlusOne, PE, ERR_NONE, db(100.0)),
        ROW("tanh", RU64, X(0xBFFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, db(-100.0)),
        ROW("tanh", RZ64, D(0x3FEFFFFFFFFFFFFF), PE, ERR_NONE, db(100.0)),  // and the store keeps it below 1
        // infinities: exact +-1, no flag; NaNs
        ROW("tanh", RN64, kPlusOne, NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("tanh", RZ64, kMinusOne, NONE, ERR_NONE, 0xFFF0000000000000),
        ROW("tanh", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123),
        ROW("tanh", RN64, D(0xFFF8000000000000), NONE, ERR_NONE, 0xFFF8000000000000),
        ROW("tanh", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000001),  // only the low word set
        ROW("tanh", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF4000000000000),

        // tanhf: the same bounds as float words
        ROW("tanhf", RN64, X(0x8000, 0), NONE, ERR_NONE, 0x80000000),
        ROW("tanhf", RN64, R(tanh_small_ref<db(0.24999999f)>), REF_FLAGS, ERR_NONE, 0x3E7FFFFF),
        ROW("tanhf", RN64, R(tanh_mid_ref<db(-0.25)>), REF_FLAGS, ERR_NONE, fb(-0.25f)),
        ROW("tanhf", RZ64, R(tanh_mid_ref<db(31.999998f)>), REF_FLAGS, ERR_NONE, 0x41FFFFFF),
        ROW("tanhf", RZ64, X(0x3FFE, 0xFFFFFFFFFFFFFFFF), PE, ERR_NONE, fb(32.0f)),
        ROW("tanhf", RN64, kMinusOne, PE, ERR_NONE, 0xFF7FFFFF),
        ROW("tanhf", RN64, kMinusOne, NONE, ERR_NONE, 0xFF800000),
        ROW("tanhf", RN64, kPlusOne, NONE, ERR_NONE, 0x7F800000),
        ROW("tanhf", RN64, F(0x7FC00123), NONE, ERR_NONE, 0x7FC00123),
        ROW("tanhf", RN64, kDefaultNaN, IE, ERR_NONE, 0x7F800001),
        ROW("tanhf", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFBFFFFF),
    });
}

TEST(Tanh, PathsUnderEveryControlWord) {
    std::vector<Case> rows;
    // The expected value is computed under the same cw as the call, so one reference serves each
    // precision and rounding mode.
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("tanh", cw, R(tanh_small_ref<db(0.2)>), REF_FLAGS, ERR_NONE, db(0.2)));
        rows.push_back(ROW("tanh", cw, R(tanh_small_ref<db(-1e-5)>), REF_FLAGS, ERR_NONE, db(-1e-5)));
        rows.push_back(ROW("tanh", cw, R(tanh_mid_ref<db(0.7)>), REF_FLAGS, ERR_NONE, db(0.7)));
        rows.push_back(ROW("tanh", cw, R(tanh_mid_ref<db(-3.25)>), REF_FLAGS, ERR_NONE, db(-3.25)));
        // tanh(17) is about 2^-48 short of 1, which 53 and 64 bits can still show but rounding to
        // nearest at 24 bits cannot.
        rows.push_back(ROW("tanh", cw, R(tanh_mid_ref<db(17.0)>), REF_FLAGS, ERR_NONE, db(17.0)));
        // -2.5 is exact in float, so the double reference has the very same argument.
        rows.push_back(ROW("tanhf", cw, R(tanh_mid_ref<db(-2.5)>), REF_FLAGS, ERR_NONE, fb(-2.5f)));
    }
    run_cases(rows);
}

// Odd where the rounding is symmetric.
TEST(Tanh, Symmetry) {
    // The list has values on both sides of 0.25 and of 32, so each of the three ranges is compared
    // with its mirror image.
    const float args[] = {1e-20f, 0.2f, 0.24999999f, 0.25f, 0.9f, 5.0f, 21.0f, 31.999998f, 32.0f, 1e30f};
    // Only nearest and toward-zero modes belong here. Under RD or RU the two signs round to
    // different magnitudes, as the rows for 100 and -100 above show.
    for (uint16_t cw : {RN64, RZ64, RN53, RZ24}) {
        for (float x : args) {
            Outcome p = call("tanh", cw, {db(double(x))});
            Outcome n = call("tanh", cw, {db(-double(x))});
            Ext want = p.result;
            // Bit 15 of se is the sign, so this negates the expected value and leaves the exponent
            // alone: 0x3FFE becomes 0xBFFE.
            want.se ^= 0x8000;
            // Only the result is compared here, not the flags or errno.
            EXPECT_EQ(kx::callkit::hex(n.result), kx::callkit::hex(want)) << "tanh(-" << x << ")";
        }
    }
}

}  // namespace
