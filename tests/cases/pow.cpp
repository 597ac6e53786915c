// pow, powf and f_powrr: the whole classification in its order, the range tests,
// the power m 2^n formed by the scale (a double wherever it is a normal one), the
// scaling below the double normal range, and the computed path under the control
// words it depends on.
#include <gtest/gtest.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// The reference of the computed path is the benchmark's bare sequence (held to
// korvex's results by korvex-bench --check), run under the row's control word: the
// processor's own fyl2x, f2xm1 and fscale, no bits typed in.  x has bits XB (a
// negative base stands for its magnitude, the power negated for odd y), y bits YB.
extern "C" long double bare_pow(double, double);

template <uint64_t XB, uint64_t YB>
long double pow_ref() {
    const double y = kx::from_bits(YB);
    const long double r = bare_pow(kx::from_bits(XB & 0x7FFFFFFFFFFFFFFF), y);
    return (XB >> 63) && (u::store_int64(u::load(y)) & 1) ? u::fchs(r) : r;
}

uint16_t flags_of(long double (*fn)(), uint16_t cw) {
    uint16_t raised = 0;
    kx::callkit::evaluate(fn, cw, &raised);
    return raised & kx::callkit::kIeeeFlags;
}

constexpr uint64_t kPInf = 0x7FF0000000000000, kNInf = 0xFFF0000000000000;
constexpr uint64_t kQNaN = 0x7FF8000000000000, kQNaN2 = 0xFFF80000000000AB;
constexpr uint64_t kSNaN = 0x7FF0000000000001, kSNaN2 = 0xFFF4000000000000;
constexpr uint64_t kPZero = 0x0000000000000000, kNZero = 0x8000000000000000;
constexpr uint64_t kMinSub = 0x0000000000000001, kNMinSub = 0x8000000000000001;
constexpr uint64_t kOne = 0x3FF0000000000000, kNOne = 0xBFF0000000000000;
constexpr uint64_t kTwo = 0x4000000000000000, kNTwo = 0xC000000000000000;
constexpr uint64_t kHalf = 0x3FE0000000000000, kNHalf = 0xBFE0000000000000;
constexpr uint64_t kAboveOne = 0x3FF0000000000001, kBelowOne = 0x3FEFFFFFFFFFFFFF;
constexpr uint64_t k2p32p31 = 0x41F8000000000000;   // 2^32 + 2^31, even
constexpr uint64_t k2p32p1 = 0x41F0000000100000;    // 2^32 + 1, odd
constexpr uint64_t k2p52p1 = 0x4330000000000001;    // 2^52 + 1, odd
constexpr uint64_t k2p52ph = 0x432FFFFFFFFFFFFF;    // 2^52 - 1/2, not an integer
constexpr uint64_t k2p63 = 0x43E0000000000000;      // 2^63: the int64 store fails
constexpr uint64_t k2p32ph = 0x41F0000000080000;    // 2^32 + 1/2, not an integer

const Want kPlusInfX = X(0x7FFF, 0x8000000000000000);
const Want kMinusInfX = X(0xFFFF, 0x8000000000000000);
const Want kPlusZeroX = X(0x0000, 0);
const Want kMinusZeroX = X(0x8000, 0);
using special::kOneX;
using special::kDefaultNaN;
const Want kMinusOneX = X(0xBFFF, 0x8000000000000000);
const Want kInfD = D(0x7FF0000000000000);
const Want kMinusInfD = D(0xFFF0000000000000);

TEST(Pow, SpecialOperands) {
    std::vector<Case> rows = {
        // 1. infinite and NaN bases
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kQNaN, kNZero),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kQNaN, kPZero),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kSNaN, kPZero),  // the signalling NaN is never loaded
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kPInf, kNZero),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kNInf, kPZero),
        ROW("pow", RN64, D(kQNaN2), NONE, ERR_NONE, kQNaN2, kTwo),
        ROW("pow", RN64, D(kQNaN2), NONE, ERR_NONE, kQNaN2, kSNaN),  // x's NaN rule first
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kSNaN, kOne),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kSNaN2, kQNaN),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kPInf, db(2.0)),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kPInf, kOne),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kPInf, kPInf),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kPInf, kMinSub),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kPInf, db(-2.0)),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kPInf, kNInf),
        ROW("pow", RN64, D(kQNaN), NONE, ERR_NONE, kPInf, kQNaN),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kPInf, kSNaN),
        // -inf: a negative base; with an integral y it is computed, z = +-inf
        ROW("pow", RN64, kMinusInfX, NONE, ERR_NONE, kNInf, kOne),
        ROW("pow", RN64, kMinusInfD, OE | PE, ERR_RANGE, kNInf, db(3.0)),
        ROW("pow", RN64, kMinusZeroX, UE | PE, ERR_RANGE, kNInf, db(-3.0)),
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, kNInf, db(2.0)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kNInf, db(-2.0)),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNInf, db(0.5)),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNInf, kQNaN),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kNInf, kPInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kNInf, kNInf),

        // 6. zero bases
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kPZero, db(3.0)),
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, db(3.0)),
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, db(2.0)),  // the sign stays, even y
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, db(0.5)),
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, kOne),
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, kMinSub),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kPZero, kPInf),
        ROW("pow", RN64, kMinusZeroX, NONE, ERR_NONE, kNZero, kPInf),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kNZero, kNZero),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kPZero, kPZero),
        ROW("pow", RN64, kPlusInfX, ZE, ERR_DOM, kPZero, db(-1.0)),
        ROW("pow", RN64, kMinusInfX, ZE, ERR_DOM, kNZero, db(-1.0)),
        ROW("pow", RN64, kMinusInfX, ZE, ERR_DOM, kNZero, db(-2.0)),
        ROW("pow", RN64, kPlusInfX, ZE, ERR_DOM, kPZero, kNInf),
        ROW("pow", RZ53, kMinusInfX, ZE, ERR_DOM, kNZero, kNMinSub),
        ROW("pow", RN64, D(kQNaN2), NONE, ERR_NONE, kPZero, kQNaN2),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kNZero, kSNaN),

        // 3./4. negative and unit bases
        ROW("pow", RN64, D(db(-0.1)), NONE, ERR_NONE, db(-0.1), kOne),
        ROW("pow", RN64, D(kNMinSub), NONE, ERR_NONE, kNMinSub, kOne),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kNTwo, kNZero),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNTwo, db(0.5)),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNTwo, kQNaN),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNTwo, kSNaN),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNTwo, kMinSub),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNOne, db(2.5)),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNHalf, k2p32ph),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_DOM, kNHalf, k2p52ph),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kOne, kPInf),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kOne, kNInf),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kOne, kQNaN),  // a quiet NaN too
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kOne, kSNaN),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kNOne, kPInf),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kNOne, kNInf),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kOne, db(2.5)),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kOne, kMinSub),
        ROW("pow", RD64, kOneX, NONE, ERR_NONE, kOne, db(-1e300)),
        ROW("pow", RN64, kMinusOneX, NONE, ERR_NONE, kNOne, db(3.0)),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kNOne, db(4.0)),
        ROW("pow", RN64, kMinusOneX, NONE, ERR_NONE, kNOne, db(-7.0)),
        ROW("pow", RN64, kMinusOneX, NONE, ERR_NONE, kNOne, k2p52p1),
        ROW("pow", RN64, kMinusOneX, NONE, ERR_NONE, kNOne, k2p32p1),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kNOne, k2p32p31),
        // from 2^63 on the parity store fails: even, with its invalid flag
        ROW("pow", RN64, kOneX, IE, ERR_NONE, kNOne, k2p63),
        ROW("pow", RN64, kOneX, IE, ERR_NONE, kNOne, db(-1e300)),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kOne, k2p63),  // parity only for a negative base

        ROW("pow", RN64, D(db(0.1)), NONE, ERR_NONE, db(0.1), kOne),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kTwo, kNZero),
        ROW("pow", RN64, kOneX, NONE, ERR_NONE, kMinSub, kPZero),
        ROW("pow", RN64, D(kMinSub), NONE, ERR_NONE, kMinSub, kOne),

        // 5. infinite and NaN exponents; |x| against 1 through the words
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kTwo, kPInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kHalf, kPInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kTwo, kNInf),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kHalf, kNInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kNHalf, kPInf),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kNTwo, kPInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kNTwo, kNInf),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kAboveOne, kPInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, kBelowOne, kPInf),
        ROW("pow", RN64, kPlusInfX, NONE, ERR_NONE, kMinSub, kNInf),
        ROW("pow", RN64, kPlusZeroX, NONE, ERR_NONE, 0x7FEFFFFFFFFFFFFF, kNInf),
        ROW("pow", RN64, D(kQNaN), NONE, ERR_NONE, kTwo, kQNaN),
        ROW("pow", RN64, D(kQNaN2), NONE, ERR_NONE, kHalf, kQNaN2),
        ROW("pow", RN64, kDefaultNaN, IE, ERR_NONE, kTwo, kSNaN),
    };
    run_cases(rows);
}

// The range tests on zd, before the power is formed.
TEST(Pow, RangeErrors) {
    std::vector<Case> rows = {
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, kTwo, db(1024.0)),
        ROW("pow", RZ64, D(0x7FEFFFFFFFFFFFFF), OE | PE, ERR_RANGE, kTwo, db(1024.0)),
        ROW("pow", RN64, X(0x7FFE, 0x80020001FFFFFFFE), PE, ERR_RANGE, kTwo, db(1024.0)),
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, db(10.0), db(308.5)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kTwo, db(-1075.0)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kHalf, db(1075.0)),
        // negative only for a negative base with odd y
        ROW("pow", RN64, kMinusInfD, OE | PE, ERR_RANGE, kNTwo, db(1025.0)),
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, kNTwo, db(1024.0)),
        ROW("pow", RN64, kMinusZeroX, UE | PE, ERR_RANGE, kNTwo, db(-1075.0)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kNTwo, db(-1076.0)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kNMinSub, db(2.0)),
        ROW("pow", RN64, kMinusInfD, OE | PE, ERR_RANGE, kNMinSub, db(-1.0)),
        // z overflows the double range when it is rounded to zd
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, 0x7FEFFFFFFFFFFFFF, db(1e307)),
        ROW("pow", RN64, kPlusZeroX, OE | UE | PE, ERR_RANGE, kMinSub, db(1e306)),
        ROW("pow", RN64, kPlusZeroX, UE | PE, ERR_RANGE, kTwo, db(-1e300)),
        // integers beyond 2^32, with the exact test: the signed power, not a domain error
        ROW("pow", RN64, kInfD, OE | PE, ERR_RANGE, kNTwo, k2p32p31),
        ROW("pow", RN64, kMinusInfD, OE | PE, ERR_RANGE, kNTwo, k2p32p1),
        ROW("pow", RN64, kMinusZeroX, UE | PE, ERR_RANGE, kNHalf, k2p52p1),
        ROW("pow", RN64, kMinusZeroX, UE | PE, ERR_RANGE, kNTwo, k2p52p1 | 0x8000000000000000),
        ROW("pow", RN64, kInfD, IE | OE | PE, ERR_RANGE, kNTwo, k2p63),
        ROW("pow", RN64, kPlusZeroX, IE | UE | PE, ERR_RANGE, kNTwo, db(-1e300)),
    };
    run_cases(rows);
}

// Results of the computation whose value is exact: the flags are those of the unit's
// own sequence (fyl2x reports an exact result as inexact on some processors).
TEST(Pow, ExactPowers) {
    std::vector<Case> rows = {
        ROW("pow", RN64, D(db(1024.0)), flags_of(pow_ref<kTwo, 0x4024000000000000>, RN64), ERR_NONE, kTwo, db(10.0)),
        ROW("pow", RN64, D(0x7FE0000000000000), flags_of(pow_ref<kTwo, 0x408FF80000000000>, RN64), ERR_NONE, kTwo, db(1023.0)),
        ROW("pow", RN64, D(0x0010000000000000), flags_of(pow_ref<kTwo, 0xC08FF00000000000>, RN64), ERR_NONE, kTwo, db(-1022.0)),
        // below the normal range: fscale in extended; the store is exact, no underflow
        ROW("pow", RN64, X(0x3BCD, 0x8000000000000000), flags_of(pow_ref<kTwo, 0xC090C80000000000>, RN64), ERR_NONE, kTwo, db(-1074.0)),
        ROW("pow", RN64, D(kMinSub), flags_of(pow_ref<kTwo, 0xC090C80000000000>, RN64), ERR_NONE, kTwo, db(-1074.0)),
        ROW("pow", RN64, X(0x3C00, 0x8000000000000000), flags_of(pow_ref<kTwo, 0xC08FF20000000000>, RN64), ERR_NONE, kTwo, db(-1023.0)),
        ROW("pow", RN64, D(0xC020000000000000), flags_of(pow_ref<kNTwo, 0x4008000000000000>, RN64), ERR_NONE, kNTwo, db(3.0)),
        ROW("pow", RN64, D(db(4.0)), flags_of(pow_ref<kNTwo, 0x4000000000000000>, RN64), ERR_NONE, kNTwo, db(2.0)),
        ROW("pow", RN64, D(kMinSub), flags_of(pow_ref<kNTwo, 0xC090C80000000000>, RN64), ERR_NONE, kNTwo, db(-1074.0)),
        ROW("pow", RN64, D(0x8000000000000002), flags_of(pow_ref<kNTwo, 0xC090C40000000000>, RN64), ERR_NONE, kNTwo, db(-1073.0)),
        ROW("pow", RN64, X(0x3DE6, 0x8000000000000000), flags_of(pow_ref<kMinSub, kHalf>, RN64), ERR_NONE, kMinSub, kHalf),
        // a subnormal exponent: z = 2^-1074 is stored exactly, m rounds to 1
        ROW("pow", RN64, D(kOne), PE, ERR_NONE, kTwo, kMinSub),
    };
    run_cases(rows);
}

// Below the double normal range the extended m 2^n is rounded again by the caller.
TEST(Pow, BelowTheNormalRange) {
    std::vector<Case> rows = {
        ROW("pow", RN64, R(pow_ref<kTwo, 0xC090C9999999999A>), REF_FLAGS, ERR_NONE, kTwo, 0xC090C9999999999A),
        ROW("pow", RN64, D(kMinSub), UE | PE, ERR_NONE, kTwo, 0xC090C9999999999A),  // 2^-1074.4
        ROW("pow", RN64, D(kMinSub), UE | PE, ERR_NONE, kTwo, 0xC090CBFFFFFFFFFF),  // just above -1075: 2^-1074 (1 - 1e-16)
        ROW("pow", RN64, R(pow_ref<0x3FF8000000000000, 0xC09BF80000000000>), REF_FLAGS, ERR_NONE, 0x3FF8000000000000, 0xC09BF80000000000),
        ROW("pow", RN64, R(pow_ref<kNHalf, 0x4090C40000000000>), REF_FLAGS, ERR_NONE, kNHalf, 0x4090C40000000000),
    };
    for (uint16_t cw : kAllModes)
        rows.push_back(ROW("pow", cw, R(pow_ref<0x3FB999999999999A, 0x4074000000000000>), REF_FLAGS, ERR_NONE,
                           0x3FB999999999999A, 0x4074000000000000));  // 0.1^320 ~ 1e-320
    run_cases(rows);
}

// In range the result is the double m 2^n: m is 2^f rounded to double in the caller's
// mode.  sqrt(2) = 1.6A09E667F3BCC908... in hex lies far from a double boundary.
TEST(Pow, InRangeResultIsADouble) {
    std::vector<Case> rows = {
        ROW("pow", RN64, D(0x3FF6A09E667F3BCD), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RN64, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RD64, X(0x3FFF, 0xB504F333F9DE6000), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RZ64, X(0x3FFF, 0xB504F333F9DE6000), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RU64, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RN53, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, kTwo, kHalf),
        ROW("pow", RD53, X(0x3FFF, 0xB504F333F9DE6000), PE, ERR_NONE, kTwo, kHalf),
    };
    // 2^(1000.5) and 2^(-1000.5): the scale by 2^n leaves m = sqrt(2) as rounded to double
    rows.push_back(ROW("pow", RN64, X(0x43E7, 0xB504F333F9DE6800), PE, ERR_NONE, kTwo, 0x408F440000000000));
    rows.push_back(ROW("pow", RN64, X(0x3C16, 0xB504F333F9DE6800), PE, ERR_NONE, kTwo, 0xC08F440000000000));
    rows.push_back(ROW("pow", RD64, X(0x3C16, 0xB504F333F9DE6000), PE, ERR_NONE, kTwo, 0xC08F440000000000));
    run_cases(rows);
}

// The computed path depends on the caller's rounding mode (zd, n, the sum and m) and
// precision (the sum, and f = z - n, which is exact only under 64 bits): compare with
// the unit's own sequence under each control word.
TEST(Pow, ComputedPathUnderEveryControlWord) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("pow", cw, R(pow_ref<kTwo, kHalf>), REF_FLAGS, ERR_NONE, kTwo, kHalf));
        rows.push_back(ROW("pow", cw, R(pow_ref<0x4008000000000000, 0x405900060BB2BBAA>), REF_FLAGS, ERR_NONE,
                           0x4008000000000000, 0x405900060BB2BBAA));  // 3^100.000369: f rounds under 53 bits
        rows.push_back(ROW("pow", cw, R(pow_ref<0x4024000000000000, 0x3FD3333333333333>), REF_FLAGS, ERR_NONE,
                           0x4024000000000000, 0x3FD3333333333333));  // 10^0.3
        rows.push_back(ROW("pow", cw, R(pow_ref<0x3FE6666666666666, 0x408F426666666666>), REF_FLAGS, ERR_NONE,
                           0x3FE6666666666666, 0x408F426666666666));  // 0.7^1000.3 ~ 1e-155
        rows.push_back(ROW("pow", cw, R(pow_ref<0xC01C000000000000, 0x4071B00000000000>), REF_FLAGS, ERR_NONE,
                           0xC01C000000000000, 0x4071B00000000000));  // (-7)^283, odd: negative
        rows.push_back(ROW("pow", cw, R(pow_ref<0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE>), REF_FLAGS, ERR_NONE,
                           0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE));  // z just below 1024
        rows.push_back(ROW("pow", cw, R(pow_ref<0x0008000000000000, 0x3FE0000000000000>), REF_FLAGS, ERR_NONE,
                           0x0008000000000000, 0x3FE0000000000000));  // subnormal base
    }
    rows.push_back(ROW("pow", RN24, R(pow_ref<0x4024000000000000, 0x3FD3333333333333>), REF_FLAGS, ERR_NONE,
                       0x4024000000000000, 0x3FD3333333333333));
    // z just below 1024 under 24-bit precision: n = 1024 and p + 1 rounds to 1, so the
    // power is 2^1024.  It stays an extended value for the caller's store to overflow,
    // never an infinity without the overflow flag.
    for (uint16_t cw : {RN24, RU24}) {
        rows.push_back(ROW("pow", cw, R(pow_ref<0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE>), REF_FLAGS, ERR_NONE,
                           0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE));
        rows.push_back(ROW("pow", cw, X(0x43FF, 0x8000000000000000), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE));
        rows.push_back(ROW("pow", cw, kInfD, OE | PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE));
    }
    rows.push_back(ROW("pow", RZ24, R(pow_ref<0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE>), REF_FLAGS, ERR_NONE,
                       0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE));  // n = 1023, m just below 2
    run_cases(rows);
}

// The float entries widen both operands to double and hand back pow's result as
// delivered (the same on every pair: tests/cases/float_forms.cpp); these rows say
// what that means at the float range and for signalling NaNs.
TEST(Pow, FloatEntries) {
    std::vector<Case> rows;
    for (const char *fn : {"powf", "f_powrr"}) {
        const std::vector<Case> r = {
            // a double result, not a float one
            ROW(fn, RN64, X(0x3FFF, 0xB504F333F9DE6800), PE, ERR_NONE, fb(2.0f), fb(0.5f)),
            // beyond the float range but inside the double range: no range error
            ROW(fn, RN64, R(pow_ref<0x4024000000000000, 0x4049000000000000>), REF_FLAGS, ERR_NONE, fb(10.0f), fb(50.0f)),
            ROW(fn, RN64, F(0x7F800000), OE | PE, ERR_NONE, fb(10.0f), fb(50.0f)),
            ROW(fn, RN64, kInfD, OE | PE, ERR_RANGE, fb(10.0f), fb(400.0f)),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_DOM, fb(-2.0f), fb(0.5f)),
            ROW(fn, RN64, kPlusInfX, ZE, ERR_DOM, 0x00000000, fb(-1.0f)),
            // a signalling NaN is quieted by the widening: pow then sees a quiet one
            ROW(fn, RN64, X(0x7FFF, 0xC000010000000000), IE, ERR_NONE, 0x7F800001, fb(2.0f)),
            ROW(fn, RN64, X(0xFFFF, 0xC000020000000000), IE, ERR_NONE, fb(2.0f), 0xFF800002),
            ROW(fn, RN64, kOneX, IE, ERR_NONE, 0x7F800001, 0x00000000),
            ROW(fn, RN64, kDefaultNaN, IE, ERR_NONE, fb(1.0f), 0x7F800001),
        };
        rows.insert(rows.end(), r.begin(), r.end());
    }
    run_cases(rows);
}

}  // namespace
