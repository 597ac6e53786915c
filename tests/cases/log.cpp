// log, log10, logf, log10f: every class of the classification and the computed
// path under the control words it depends on.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// c * log2(x) as the unit computes it, on the argument with bits B (double, or float
// when F is set): the constant first, then the argument, then fyl2x.
template <bool Decimal, uint64_t B, bool F = false>
long double log_ref() {
    long double c = Decimal ? u::fldlg2() : u::fldln2();
    long double v;
    if (F) {
        const float x = kx::from_bits32(uint32_t(B));
        v = u::load(x);
    } else {
        const double x = kx::from_bits(B);
        v = u::load(x);
    }
    return u::fyl2x(c, v);
}

// Flags that a reference raises under cw (fyl2x may or may not report an exact
// result as inexact, depending on the processor).
uint16_t flags_of(long double (*fn)(), uint16_t cw) {
    uint16_t raised = 0;
    kx::callkit::evaluate(fn, cw, &raised);
    return raised & kx::callkit::kIeeeFlags;
}

constexpr uint64_t kTwo = 0x4000000000000000;
constexpr uint64_t kMinSub = 0x0000000000000001;
constexpr uint64_t kMaxSub = 0x000FFFFFFFFFFFFF;
constexpr uint64_t kMax = 0x7FEFFFFFFFFFFFFF;

using special::kPlusInf;
using special::kMinusInf;
using special::kDefaultNaN;

TEST(Log, Classification) {
    std::vector<Case> rows;
    for (const char *fn : {"log", "log10"}) {
        const std::vector<Case> r = {
            // +0 reaches the instruction: -inf with divide-by-zero, errno untouched
            ROW(fn, RN64, kMinusInf, ZE, ERR_NONE, 0x0000000000000000),
            ROW(fn, RD53, kMinusInf, ZE, ERR_NONE, 0x0000000000000000),
            // -0 is a domain error answered without a flag
            ROW(fn, RN64, kMinusInf, NONE, ERR_DOM, 0x8000000000000000),
            // other negatives: domain error, default NaN
            ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, db(-1.0)),
            ROW(fn, RN64, D(0xFFF8000000000000), IE, ERR_DOM, db(-1.0)),
            ROW(fn, RZ64, kDefaultNaN, IE, ERR_DOM, 0x8000000000000001),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, 0xFFEFFFFFFFFFFFFF),
            // infinities and NaNs never touch errno
            ROW(fn, RN64, kPlusInf, NONE, ERR_NONE, 0x7FF0000000000000),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000),
            ROW(fn, RN64, D(0x7FF8000000000000), NONE, ERR_NONE, 0x7FF8000000000000),
            ROW(fn, RN64, D(0xFFF80000000ABCDE), NONE, ERR_NONE, 0xFFF80000000ABCDE),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000001),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF7FFFFFFFFFFFF),
            // log of 1 is +0, under every rounding mode, and exact: no flag
            ROW(fn, RN64, X(0x0000, 0), NONE, ERR_NONE, 0x3FF0000000000000),
            ROW(fn, RD64, X(0x0000, 0), NONE, ERR_NONE, 0x3FF0000000000000),
        };
        rows.insert(rows.end(), r.begin(), r.end());
    }
    for (const char *fn : {"logf", "log10f"}) {
        const std::vector<Case> r = {
            ROW(fn, RN64, kMinusInf, ZE, ERR_NONE, 0x00000000),
            ROW(fn, RN64, kMinusInf, NONE, ERR_DOM, 0x80000000),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, fb(-1.0f)),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, 0x80000001),
            ROW(fn, RN64, kPlusInf, NONE, ERR_NONE, 0x7F800000),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0xFF800000),
            ROW(fn, RN64, F(0x7FC00001), NONE, ERR_NONE, 0x7FC00001),
            ROW(fn, RN64, F(0xFFC00000), NONE, ERR_NONE, 0xFFC00000),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x7F800001),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, 0x7FBFFFFF),
            ROW(fn, RN64, X(0x0000, 0), NONE, ERR_NONE, 0x3F800000),
        };
        rows.insert(rows.end(), r.begin(), r.end());
    }
    // positive subnormals go to the instruction unchanged
    rows.push_back(ROW("log", RN64, R(log_ref<false, kMinSub>), REF_FLAGS, ERR_NONE, kMinSub));
    rows.push_back(ROW("log", RN64, D(0xC0874385446D71C3), PE, ERR_NONE, kMinSub));  // -744.4400719213812
    rows.push_back(ROW("log10", RN64, R(log_ref<true, kMaxSub>), REF_FLAGS, ERR_NONE, kMaxSub));
    rows.push_back(ROW("logf", RN64, R(log_ref<false, 0x00000001, true>), REF_FLAGS, ERR_NONE, 0x00000001));
    rows.push_back(ROW("log10f", RN64, R(log_ref<true, 0x007FFFFF, true>), REF_FLAGS, ERR_NONE, 0x007FFFFF));
    rows.push_back(ROW("log", RN64, R(log_ref<false, kMax>), REF_FLAGS, ERR_NONE, kMax));
    rows.push_back(ROW("log10", RN64, D(db(3.0)), PE, ERR_NONE, db(1000.0)));
    run_cases(rows);
}

// log(2) and log10(2) are the built-in constants themselves (c * log2(2) = c * 1),
// rounded by the caller's rounding mode and independent of the precision control.
TEST(Log, BuiltInConstants) {
    const uint64_t ln2[4] = {0xB17217F7D1CF79AC, 0xB17217F7D1CF79AB, 0xB17217F7D1CF79AC, 0xB17217F7D1CF79AB};
    const uint64_t lg2[4] = {0x9A209A84FBCFF799, 0x9A209A84FBCFF798, 0x9A209A84FBCFF799, 0x9A209A84FBCFF798};
    std::vector<Case> rows;
    for (int k = 0; k < 8; ++k) {
        const uint16_t cw = kAllModes[k];
        const uint16_t fl = flags_of(log_ref<false, kTwo>, cw);
        rows.push_back(ROW("log", cw, X(0x3FFE, ln2[k % 4]), fl, ERR_NONE, kTwo));
        rows.push_back(ROW("logf", cw, X(0x3FFE, ln2[k % 4]), fl, ERR_NONE, fb(2.0f)));
        rows.push_back(ROW("log10", cw, X(0x3FFD, lg2[k % 4]), flags_of(log_ref<true, kTwo>, cw), ERR_NONE, kTwo));
        rows.push_back(ROW("log10f", cw, X(0x3FFD, lg2[k % 4]), flags_of(log_ref<true, kTwo>, cw), ERR_NONE, fb(2.0f)));
    }
    run_cases(rows);
}

// The computed path follows the caller's rounding mode (the constant and fyl2x), not
// its precision control: compare with the unit's own sequence under each control word.
TEST(Log, ComputedPathUnderEveryControlWord) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("log", cw, R(log_ref<false, 0x4005BF0A8B145769>), REF_FLAGS, ERR_NONE, 0x4005BF0A8B145769));
        rows.push_back(ROW("log", cw, R(log_ref<false, 0x3FEFFFFFFFFFFFFF>), REF_FLAGS, ERR_NONE, 0x3FEFFFFFFFFFFFFF));
        rows.push_back(ROW("log10", cw, R(log_ref<true, 0x4415AF1D78B58C40>), REF_FLAGS, ERR_NONE, 0x4415AF1D78B58C40));
        rows.push_back(ROW("log10", cw, R(log_ref<true, 0x3FF0000000000001>), REF_FLAGS, ERR_NONE, 0x3FF0000000000001));
        rows.push_back(ROW("logf", cw, R(log_ref<false, 0x42F6E979, true>), REF_FLAGS, ERR_NONE, 0x42F6E979));
        rows.push_back(ROW("log10f", cw, R(log_ref<true, 0x3DCCCCCD, true>), REF_FLAGS, ERR_NONE, 0x3DCCCCCD));
    }
    run_cases(rows);
}

}  // namespace
