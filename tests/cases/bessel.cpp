// j0, j1, y0, y1, jn, yn: exact values, special arguments, the domain errors, the
// symmetries, the regime boundaries (8; x = n for jn) and the rounding to double
// after K(n) = 5 floor((n - 2)/5) recurrence steps.
//
// The small-argument forms are plain arithmetic, so their bits are written out
// (they were checked against an independent evaluation with every operation rounded
// to 64 bits).  Everything that goes through fsincos or fyl2x, whose last bits
// differ between processors, is compared with a reference that runs the same
// instructions (R rows), fed with the double weights that the arithmetic gives.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <chrono>

#include "frame/bits.h"
#include "frame/x87.h"
#include "portable/bessel.h"
#include "bessel_overflow.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;
namespace ck = kx::callkit;

constexpr uint64_t ib(int32_t n) { return uint64_t(uint32_t(n)); }
constexpr uint64_t kSign = 0x8000000000000000;

using special::kDefaultNaN;
using special::kMinusZero;
using special::kOneX;
using special::kPlusZero;

constexpr uint64_t kPlusInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
constexpr uint64_t kQNaN = 0x7FF8000000000123, kSNaN = 0x7FF0000000000001;
constexpr uint64_t kEight = 0x4020000000000000;       // 8
constexpr uint64_t kAboveEight = 0x4020000000000001;  // 8.000000000000002
constexpr uint64_t kBelowEight = 0x401FFFFFFFFFFFFF;  // 7.999999999999999
constexpr uint64_t kTwo63 = 0x43E0000000000000;       // 2^63
constexpr uint64_t k1e19 = 0x43E158E460913D00;        // 1e19

// The references of the R rows: the Bessel floors of the benchmark (bench/floor.S),
// sequences written apart from the library, in assembly, from the method alone.  Run
// under each row's control word they take the processor's own fsincos and fyl2x, so
// no bits that depend on those are typed in; everything after them (the weights,
// the phase, the recurrence with its rounding after K(n) steps, the 16-term fraction,
// the choice of the scale) is their own arithmetic, and none of it calls the library.
// floor_j0 takes |x| (J0 is even), floor_j1 and floor_y* a positive x, floor_jn and
// floor_yn orders from 2 on, floor_jn any sign of x.
extern "C" long double floor_j0(double), floor_j1(double), floor_y0(double), floor_y1(double);
extern "C" long double floor_jn(int, double), floor_yn(int, double);

template <long double (*F)(double), uint64_t Xb>
long double at() {
    return F(kx::from_bits(Xb));
}
template <long double (*F)(double), uint64_t Xb>
long double negated_at() {
    return u::fchs(F(kx::from_bits(Xb)));
}
template <int N, uint64_t Xb>
long double jn_seq() {
    return floor_jn(N, kx::from_bits(Xb));
}
template <int N, uint64_t Xb>
long double yn_seq() {
    return floor_yn(N, kx::from_bits(Xb));
}

TEST(Bessel, ExactValuesAndSpecialArguments) {
    std::vector<Case> rows;
    for (uint16_t cw : kAllModes) {
        rows.push_back(ROW("j0", cw, kOneX, NONE, ERR_NONE, db(0.0)));  // the entries 0 agree
        rows.push_back(ROW("j0", cw, kOneX, NONE, ERR_NONE, db(-0.0)));
        rows.push_back(ROW("j1", cw, kPlusZero, NONE, ERR_NONE, db(0.0)));  // x times the ratio
        rows.push_back(ROW("j1", cw, kMinusZero, NONE, ERR_NONE, db(-0.0)));
        rows.push_back(ROW("jn", cw, kPlusZero, NONE, ERR_NONE, ib(2), db(-0.0)));  // no arithmetic at all
        rows.push_back(ROW("jn", cw, kPlusZero, NONE, ERR_NONE, ib(-3), db(-0.0)));
        rows.push_back(ROW("jn", cw, kPlusZero, NONE, ERR_NONE, ib(INT_MIN), db(0.0)));
        rows.push_back(ROW("jn", cw, kPlusZero, NONE, ERR_NONE, ib(INT_MIN), db(-0.0)));
        rows.push_back(ROW("jn", cw, kPlusZero, NONE, ERR_NONE, ib(INT_MAX), db(0.0)));
    }
    std::vector<Case> more = {
        ROW("jn", RN64, kPlusZero, NONE, ERR_NONE, ib(2), db(0.0)),
        ROW("jn", RN64, kOneX, NONE, ERR_NONE, ib(0), db(-0.0)),       // j0 itself
        ROW("jn", RN64, kMinusZero, NONE, ERR_NONE, ib(1), db(-0.0)),  // j1 itself
        ROW("jn", RN64, kMinusZero, NONE, ERR_NONE, ib(-1), db(0.0)),  // j1(-x)
        // NaN: j0 inverts the sign (its first step negates), j1 keeps the payload;
        // the comparisons raise invalid, also for a quiet NaN.
        ROW("j0", RN64, D(0xFFF8000000000123), IE, ERR_NONE, kQNaN),
        ROW("j0", RN64, D(0x7FF8000000000123), IE, ERR_NONE, kQNaN | kSign),
        ROW("j0", RN64, D(0xFFF8000000000001), IE, ERR_NONE, kSNaN),
        ROW("j1", RN64, D(0x7FF8000000000123), IE, ERR_NONE, kQNaN),
        ROW("jn", RN64, D(0xFFF8000000000123), IE, ERR_NONE, ib(0), kQNaN),
        ROW("jn", RN64, X(0x7FFF, 0xC000000000000000), IE, ERR_NONE, ib(2), 0x7FF8000000000000),
        ROW("jn", RN53, X(0x7FFF, 0xC000000000000000), IE, ERR_NONE, ib(2), 0x7FF8000000000000),
        ROW("jn", RN64, D(0x7FF8000000000123), IE, ERR_NONE, ib(-7), kQNaN),
        // Infinities: the phase is infinite, and fsincos cannot take it.
        ROW("j0", RN64, kDefaultNaN, IE, ERR_NONE, kPlusInf),
        ROW("j0", RN64, kDefaultNaN, IE, ERR_NONE, kMinusInf),
        ROW("j1", RN64, kDefaultNaN, IE | PE, ERR_NONE, kPlusInf),  // Q1 -> 3/(8x) is not exact
        ROW("j1", RN64, kDefaultNaN, IE | PE, ERR_NONE, kMinusInf),
        ROW("y0", RN64, kDefaultNaN, IE, ERR_NONE, kPlusInf),
        ROW("y1", RN64, kDefaultNaN, IE | PE, ERR_NONE, kPlusInf),
        ROW("jn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(5), kPlusInf),
        ROW("jn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(2), kMinusInf),
        ROW("jn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(-2), kPlusInf),  // order 2 at -inf
        ROW("yn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(7), kPlusInf),
        // Phases at or beyond 2^63: fsincos would not reduce them.
        ROW("j0", RN64, kDefaultNaN, IE | PE, ERR_NONE, k1e19),
        ROW("j0", RN64, kDefaultNaN, IE | PE, ERR_NONE, k1e19 | kSign),
        ROW("j1", RN64, kDefaultNaN, IE | PE, ERR_NONE, k1e19),
        ROW("j1", RZ53, kDefaultNaN, IE | PE, ERR_NONE, k1e19 | kSign),
        ROW("y0", RN64, kDefaultNaN, IE | PE, ERR_NONE, k1e19),
        ROW("y1", RN64, kDefaultNaN, IE | PE, ERR_NONE, k1e19),
        ROW("j0", RN64, kDefaultNaN, IE | UE | PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),  // Q0 ~ -1/(8x) is subnormal
        // at 2^63 itself the subtraction decides: 2^63 - 1 under 64 bits, 2^63 under 53
        ROW("j0", RN53, kDefaultNaN, IE | PE, ERR_NONE, kTwo63),
        ROW("y0", RN53, kDefaultNaN, IE | PE, ERR_NONE, kTwo63),
        ROW("j1", RN53, kDefaultNaN, IE | PE, ERR_NONE, kTwo63),
        // y1 near 0 is -(2/pi)/x, beyond the double range only at the caller's store;
        // at the smallest subnormal j1(x), rounded to double, underflows on the way.
        ROW("y1", RN64, D(0xFFEF7A758770BEE9), PE, ERR_NONE, db(3.6e-309)),
        ROW("y1", RN64, D(0xFFF0000000000000), OE | PE, ERR_NONE, db(3.4e-309)),
        ROW("y1", RN64, D(0xFFF0000000000000), UE | OE | PE, ERR_NONE, 0x0000000000000001),
    };
    rows.insert(rows.end(), more.begin(), more.end());
    run_cases(rows);

    // Below 2^63 the phase is reduced: a number, not a NaN.
    for (const char *fn : {"j0", "y0", "j1", "y1"}) {
        const Outcome o = call(fn, RN64, {kTwo63});
        EXPECT_NE(o.result.se & 0x7FFF, 0x7FFF) << fn << "(2^63) under nearest/64";
    }
}

// Every argument that is not above zero is a domain error, for every order: EDOM,
// then 0/0, the unit's default NaN.
TEST(Bessel, DomainErrors) {
    const uint64_t bad[] = {db(0.0), db(-0.0), db(-1.0), 0x8000000000000001, kMinusInf, kQNaN, kQNaN | kSign, kSNaN};
    std::vector<Case> rows;
    for (uint64_t x : bad) {
        rows.push_back(ROW("y0", RN64, kDefaultNaN, IE, ERR_DOM, x));
        rows.push_back(ROW("y1", RN64, kDefaultNaN, IE, ERR_DOM, x));
        for (int32_t n : {0, 1, 2, -1, -3, 40, INT_MIN, INT_MAX})
            rows.push_back(ROW("yn", RN64, kDefaultNaN, IE, ERR_DOM, ib(n), x));
    }
    for (uint16_t cw : {RD53, RU64, RZ24}) {
        rows.push_back(ROW("y0", cw, kDefaultNaN, IE, ERR_DOM, db(-0.0)));
        rows.push_back(ROW("y1", cw, kDefaultNaN, IE, ERR_DOM, db(-2.5)));
        rows.push_back(ROW("yn", cw, kDefaultNaN, IE, ERR_DOM, ib(2), db(0.0)));
    }
    // the smallest positive argument is not an error
    rows.push_back(ROW("y0", RN64, D(0xC07D9FFC3469E1B4), PE, ERR_NONE, 0x0000000000000001));
    run_cases(rows);
}

// Arguments of both regimes and of the edges, for the symmetry checks.
const double kArgs[] = {0.0,  5e-324, 1e-300, 1e-20, 0.5,  1.0,    2.404825557695773, 3.0,  4.999999999999999,
                        5.0,  7.5,    7.999999999999999, 8.0, 8.000000000000002, 9.0, 12.25, 30.0,  100.0,
                        1e5,  1e15,   9.2e18, 1e19, 1e300};

bool same(const Outcome &a, const Outcome &b) {
    return a.result == b.result && (a.raised & ck::kIeeeFlags) == (b.raised & ck::kIeeeFlags) && a.err == b.err;
}
Outcome negated(Outcome o) {
    o.result.se ^= 0x8000;
    return o;
}
bool symmetric_mode(uint16_t cw) { return (cw & 0x0C00) == ck::kNearest || (cw & 0x0C00) == ck::kZero; }

TEST(Bessel, Symmetries) {
    KX_NEEDS_EXTENDED_RESULTS();
    for (uint16_t cw : kAllModes) {
        const std::string mode = ck::describe_cw(cw);
        for (double v : kArgs) {
            const uint64_t x = db(v), mx = x ^ kSign;
            EXPECT_TRUE(same(call("j0", cw, {mx}), call("j0", cw, {x}))) << "j0 even at " << v << " " << mode;
            // J1 is odd bit for bit where its evaluation mirrors: the large regime
            // negates exactly; the small one multiplies by the signed x, which
            // mirrors unless the rounding is directed.
            const Outcome j1 = call("j1", cw, {x});
            if ((j1.result.se & 0x7FFF) != 0x7FFF && (v > 8 || symmetric_mode(cw))) {
                EXPECT_TRUE(same(call("j1", cw, {mx}), negated(j1))) << "j1 odd at " << v << " " << mode;
            }
            EXPECT_TRUE(same(call("jn", cw, {ib(0), x}), call("j0", cw, {x}))) << v << " " << mode;
            EXPECT_TRUE(same(call("jn", cw, {ib(1), x}), j1)) << v << " " << mode;
            EXPECT_TRUE(same(call("jn", cw, {ib(-1), x}), call("j1", cw, {mx}))) << v << " " << mode;
            for (int32_t n : {2, 3, 6, 7, 12, 13, 40}) {
                EXPECT_TRUE(same(call("jn", cw, {ib(-n), x}), call("jn", cw, {ib(n), mx})))
                    << "jn(" << -n << ", " << v << ") " << mode;
                EXPECT_TRUE(same(call("jn", cw, {ib(-n), mx}), call("jn", cw, {ib(n), x})))
                    << "jn(" << -n << ", -" << v << ") " << mode;
            }
            if (v <= 0) continue;
            EXPECT_TRUE(same(call("yn", cw, {ib(0), x}), call("y0", cw, {x}))) << v << " " << mode;
            const Outcome y1 = call("y1", cw, {x});
            EXPECT_TRUE(same(call("yn", cw, {ib(1), x}), y1)) << v << " " << mode;
            if ((y1.result.se & 0x7FFF) != 0x7FFF) {
                EXPECT_TRUE(same(call("yn", cw, {ib(-1), x}), negated(y1))) << v << " " << mode;
            }
            for (int32_t n : {2, 3, 7, 12, 13}) {
                const Outcome y = call("yn", cw, {ib(n), x});
                if ((y.result.se & 0x7FFF) == 0x7FFF) continue;
                EXPECT_TRUE(same(call("yn", cw, {ib(-n), x}), n % 2 ? negated(y) : y))
                    << "yn(" << -n << ", " << v << ") " << mode;
            }
        }
    }
}

// 8 belongs to the rational forms, the next double to Hankel's.  The weights P and
// Q of the references are the doubles that j0_asymptotic / j1_asymptotic give.
TEST(Bessel, RegimeBoundaryAtEight) {
    run_cases({
        ROW("j0", RN64, X(0x3FFC, 0xAFC53AABF37E80D3), PE, ERR_NONE, kEight),
        ROW("j0", RN64, X(0x3FFC, 0xAFC53AABF37E80D3), PE, ERR_NONE, kEight | kSign),
        ROW("j0", RN64, X(0x3FFC, 0xAFC53AABF37EBCE9), PE, ERR_NONE, kBelowEight),
        ROW("j0", RN64, X(0xBFFD, 0x852587A3211C9B69), PE, ERR_NONE, db(3.0)),
        ROW("j0", RN64, X(0x3FFE, 0xF03F8EAA61F9A330), PE, ERR_NONE, db(0.5)),
        ROW("j1", RN64, X(0x3FFC, 0xF04482B0C3109A75), PE, ERR_NONE, kEight),
        ROW("j1", RN64, X(0xBFFC, 0xF04482B0C3109A75), PE, ERR_NONE, kEight | kSign),
        ROW("j1", RN64, X(0x3FFC, 0xF04482B0C3107649), PE, ERR_NONE, kBelowEight),
        ROW("j1", RN64, X(0x3FFD, 0xE14E4F74B8636264), PE, ERR_NONE, db(1.0)),
        ROW("y0", RN64, R(at<floor_y0, kEight>),
            REF_FLAGS, ERR_NONE, kEight),
        ROW("y1", RN64, R(at<floor_y1, kEight>),
            REF_FLAGS, ERR_NONE, kEight),
        ROW("y0", RN64, R(at<floor_y0, db(1.0)>),
            REF_FLAGS, ERR_NONE, db(1.0)),
        ROW("y1", RN64, R(at<floor_y1, db(1.0)>),
            REF_FLAGS, ERR_NONE, db(1.0)),
        ROW("j0", RN64, R(at<floor_j0, kAboveEight>), REF_FLAGS,
            ERR_NONE, kAboveEight),
        ROW("j0", RN64, R(at<floor_j0, kAboveEight>), REF_FLAGS,
            ERR_NONE, kAboveEight | kSign),
        ROW("y0", RN64, R(at<floor_y0, kAboveEight>), REF_FLAGS,
            ERR_NONE, kAboveEight),
        ROW("j1", RN64, R(at<floor_j1, kAboveEight>), REF_FLAGS,
            ERR_NONE, kAboveEight),
        ROW("j1", RN64,
            R(negated_at<floor_j1, kAboveEight>),
            REF_FLAGS, ERR_NONE, kAboveEight | kSign),
        ROW("y1", RN64, R(at<floor_y1, kAboveEight>), REF_FLAGS,
            ERR_NONE, kAboveEight),
        ROW("j0", RN64, R(at<floor_j0, db(10.0)>), REF_FLAGS,
            ERR_NONE, db(10.0)),
        ROW("y1", RN64, R(at<floor_y1, db(10.0)>), REF_FLAGS,
            ERR_NONE, db(10.0)),
    });
}

// jn goes up from J0 and J1 when x >= n (equality included) and down by Miller's
// method below; each path rounds one running value after K(n) steps.  The downward
// results for x <= 8 are plain arithmetic: their bits are written out.
TEST(Bessel, RecurrencePaths) {
    run_cases({
        ROW("jn", RN64, R(jn_seq<5, db(5.0)>), REF_FLAGS, ERR_NONE, ib(5), db(5.0)),
        ROW("jn", RN64, X(0x3FFD, 0x85B436B27DCDF7F2), PE, ERR_NONE, ib(5), db(4.999999999999999)),
        // K(12) = 10: b rounded after ten downward steps, one more follows (without
        // that rounding the last bits would be ...6BF03B47)
        ROW("jn", RN64, X(0x3FE8, 0xF45AAA306BF04917), PE, ERR_NONE, ib(12), db(3.0)),
        ROW("jn", RN64, X(0x3FE8, 0xF45AAA306BF04917), PE, ERR_NONE, ib(-12), db(-3.0)),
        // K(13) = 10: a rounded after ten upward steps, two more follow
        ROW("jn", RN64, R(jn_seq<13, db(30.0)>), REF_FLAGS, ERR_NONE, ib(13), db(30.0)),
        ROW("jn", RN53, R(jn_seq<13, db(30.0)>), REF_FLAGS, ERR_NONE, ib(13), db(30.0)),
        ROW("jn", RD64, R(jn_seq<13, db(30.0)>), REF_FLAGS, ERR_NONE, ib(13), db(30.0)),
        ROW("jn", RN64, R(jn_seq<7, db(7.5)>), REF_FLAGS, ERR_NONE, ib(7), db(7.5)),
        ROW("jn", RN64, X(0x3FEB, 0xC9A385A3CC7A6B59), PE, ERR_NONE, ib(7), db(1.0)),
        ROW("jn", RN64, X(0x3FF5, 0x9D9AD2381D9CD856), PE, ERR_NONE, ib(6), db(2.0)),
        ROW("jn", RN64, X(0x3F57, 0x9C48A3682FE76171), PE, ERR_NONE, ib(30), db(0.5)),
        ROW("jn", RN64, X(0x3FFB, 0xEB5284AFD4DF3705), PE, ERR_NONE, ib(2), db(1.0)),  // J2(1) = 0.1149034849319...
        ROW("jn", RN64, X(0x3FFC, 0xEDA86406A81CCCC0), PE, ERR_NONE, ib(2), db(-1.5)),   // negative x goes down
        // 2i is exact for every order: past 2^24 a doubling would round it under
        // 24-bit precision (order 2^24 + 3)
        ROW("jn", RN24, R(jn_seq<16777219, db(3e7)>), REF_FLAGS, ERR_NONE, ib(16777219), db(3e7)),
        // yn always goes up, with r = 1/x unrounded, and rounds a after K(n) steps
        ROW("yn", RN64, R(yn_seq<2, db(1.0)>), REF_FLAGS, ERR_NONE, ib(2), db(1.0)),  // -1.65068260681625...
        ROW("yn", RN64, R(yn_seq<13, db(3.0)>), REF_FLAGS, ERR_NONE, ib(13), db(3.0)),
        ROW("yn", RU53, R(yn_seq<13, db(30.0)>), REF_FLAGS, ERR_NONE, ib(13), db(30.0)),
        ROW("yn", RN64, R(+[] { return -yn_seq<13, db(30.0)>(); }), REF_FLAGS, ERR_NONE, ib(-13), db(30.0)),
        // K(11) = 5 and K(16) = 10, where 5 floor((n - 1)/5) would give 10 and 15 (a
        // point the loop never reaches, so no rounding at all): both ways, both
        // functions.  Going down the rounding's error is damped; at these x it still
        // reaches the last bit.
        ROW("jn", RN64, R(jn_seq<11, db(11.0)>), REF_FLAGS, ERR_NONE, ib(11), db(11.0)),
        ROW("jn", RN64, R(jn_seq<11, db(14.5)>), REF_FLAGS, ERR_NONE, ib(11), db(14.5)),
        ROW("jn", RN64, R(jn_seq<16, db(16.0)>), REF_FLAGS, ERR_NONE, ib(16), db(16.0)),
        ROW("jn", RN64, R(jn_seq<16, db(20.0)>), REF_FLAGS, ERR_NONE, ib(16), db(20.0)),
        ROW("jn", RN64, R(jn_seq<11, db(0.5)>), REF_FLAGS, ERR_NONE, ib(11), db(0.5)),
        ROW("jn", RN64, R(jn_seq<11, db(2.5)>), REF_FLAGS, ERR_NONE, ib(11), db(2.5)),
        ROW("jn", RN64, R(jn_seq<16, db(1.0)>), REF_FLAGS, ERR_NONE, ib(16), db(1.0)),
        ROW("jn", RN64, R(jn_seq<16, db(2.25)>), REF_FLAGS, ERR_NONE, ib(16), db(2.25)),
        ROW("yn", RN64, R(yn_seq<11, db(3.0)>), REF_FLAGS, ERR_NONE, ib(11), db(3.0)),
        ROW("yn", RN64, R(yn_seq<11, db(14.5)>), REF_FLAGS, ERR_NONE, ib(11), db(14.5)),
        ROW("yn", RN64, R(yn_seq<16, db(5.0)>), REF_FLAGS, ERR_NONE, ib(16), db(5.0)),
        ROW("yn", RN64, R(yn_seq<16, db(20.0)>), REF_FLAGS, ERR_NONE, ib(16), db(20.0)),
    });
}

// J(n, -x) = (-1)^n J(n, x): both paths mirror under round-to-nearest and toward
// zero.  Beyond -n the upward recurrence serves, as beyond n: Miller's method with
// its fixed 16 terms is far off there (it would give jn(13, -38.103) = 160.37).
TEST(Bessel, NegativeArguments) {
    for (uint16_t cw : {RN64, RZ64, RN53, RZ53}) {
        for (double v : kArgs) {
            if (v == 0) continue;  // jn(n, -0) is +0 for every n >= 2
            const uint64_t x = db(v);
            for (int32_t n : {2, 3, 7, 12, 13, 40}) {
                const Outcome pos = call("jn", cw, {ib(n), x});
                if ((pos.result.se & 0x7FFF) == 0x7FFF) continue;
                EXPECT_TRUE(same(call("jn", cw, {ib(n), x ^ kSign}), n % 2 ? negated(pos) : pos))
                    << "jn(" << n << ", -" << v << ") " << ck::describe_cw(cw);
            }
        }
    }
    run_cases({
        ROW("jn", RN64, R(jn_seq<13, db(-38.103)>), REF_FLAGS, ERR_NONE, ib(13), db(-38.103)),
        ROW("jn", RN64, R(jn_seq<13, db(-38.103)>), REF_FLAGS, ERR_NONE, ib(-13), db(38.103)),
        ROW("jn", RN64, R(jn_seq<5, db(-5.0)>), REF_FLAGS, ERR_NONE, ib(5), db(-5.0)),
        ROW("jn", RD64, R(jn_seq<2, db(-100.0)>), REF_FLAGS, ERR_NONE, ib(-2), db(100.0)),
    });
}

// Below the order, where the downward method ran wrong: next to the zeros of J0 the
// scale J0(x) carried its absolute error into every order, and near x = n the
// 16-term continued fraction did not converge (jn(3, 2.404825557695773) was 0.360
// for 0.199, jn(1000, 999) 0.5 % off).  The stored results must hold 1e-12 of the
// true values (MPFR's, to 17 digits), under 64- and 53-bit precision.
struct Truth {
    int32_t n;
    double x, j;
};
const Truth kBelowOrder[] = {
    {3, 2.404825557695773, 0.19899990535769083},    // first zero of J0
    {3, -2.404825557695773, -0.19899990535769083},
    {3, 2.35, 0.18899462590497768},                 // J0/J1 = 0.054: J1 scale
    {3, 2.475, 0.21195382092034906},                // J0/J1 = -0.071: J0 scale
    {7, 5.520078110286311, 0.088146468415976703},   // second zero
    {7, 5.575, 0.092454643151760163},
    {7, 5.45, 0.08282293658861925},
    {10, 8.653727912911013, 0.099616150172467513},  // third zero (Hankel's form for J0, J1)
    {10, 8.6, 0.095986857097476189},
    {10, 8.725, 0.10454393255836135},
    {30, 29.5, 0.12315204706439073},                // the turning point: 25 terms needed
    {30, 29.99, 0.14351984010023494},
    {30, 19.203982193845967, 4.8619080460356331e-05},  // first argument given 17 terms
    {80, 79.996, 0.10371932996792609},
    {200, 199, 0.064638963576772041},
    {200, 199.9, 0.075293752329093633},
    {1000, 990, 0.012361942456230179},
    {1000, 999, 0.040643307875358622},
    {1000, 999.999, 0.044726573390107008},
    {10000, 9990, 0.012459424680947},
};

TEST(Bessel, BelowTheOrder) {
    for (uint16_t cw : {RN64, RN53}) {
        for (const Truth &t : kBelowOrder) {
            const Outcome o = call("jn", cw, {ib(t.n), db(t.x)});
            uint64_t bits;
            ck::store(o.result, 8, cw, &bits);
            const double got = kx::from_bits(bits);
            EXPECT_LE(fabs(got - t.j), 1e-12 * fabs(t.j))
                << "jn(" << t.n << ", " << t.x << ") = " << got << ", want " << t.j << " " << ck::describe_cw(cw);
        }
    }
    // Each switch, from the side where the result is what it always was (16 terms,
    // the J0 scale) to the side where it changed.  The J1 scale is taken where
    // |J0| < |J1|/16, the rows lie at J0/J1 = +-0.054 and +-0.07 of the first three zeros.
    // Going from 16 terms to 17 changes T below extended precision, so the last 16-term
    // argument (x/n = 0.64 at n = 30) is checked for its bits and the next one, in the
    // table above, for its accuracy.
    std::vector<Case> rows;
    for (uint16_t cw : {RN64, RN53, RU64, RZ24}) {
        std::vector<Case> more = {
            ROW("jn", cw, R(jn_seq<3, db(2.35)>), REF_FLAGS, ERR_NONE, ib(3), db(2.35)),
            ROW("jn", cw, R(jn_seq<3, db(2.404825557695773)>), REF_FLAGS, ERR_NONE, ib(3),
                db(2.404825557695773)),
            ROW("jn", cw, R(jn_seq<3, db(2.475)>), REF_FLAGS, ERR_NONE, ib(3), db(2.475)),
            ROW("jn", cw, R(jn_seq<7, db(5.575)>), REF_FLAGS, ERR_NONE, ib(7), db(5.575)),
            ROW("jn", cw, R(jn_seq<7, db(5.520078110286311)>), REF_FLAGS, ERR_NONE, ib(-7),
                db(-5.520078110286311)),
            ROW("jn", cw, R(jn_seq<7, db(5.45)>), REF_FLAGS, ERR_NONE, ib(7), db(5.45)),
            ROW("jn", cw, R(jn_seq<10, db(8.6)>), REF_FLAGS, ERR_NONE, ib(10), db(8.6)),
            ROW("jn", cw, R(jn_seq<10, db(8.653727912911013)>), REF_FLAGS, ERR_NONE, ib(10),
                db(8.653727912911013)),
            ROW("jn", cw, R(jn_seq<10, db(8.725)>), REF_FLAGS, ERR_NONE, ib(10), db(8.725)),
            ROW("jn", cw, R(jn_seq<30, db(19.203982193845963)>), REF_FLAGS, ERR_NONE, ib(30),
                db(19.203982193845963)),
            ROW("jn", cw, R(jn_seq<30, db(15.0)>), REF_FLAGS, ERR_NONE, ib(30), db(15.0)),  // x = n/2
            // J(390, 46.36) = 9.37e-312 next to the 15th zero of J0: b = J0/J389 is a
            // double, a = J1/J389 is not, and a rounded to double would give 0
            ROW("jn", cw, R(jn_seq<390, db(46.362847530791846)>), REF_FLAGS, ERR_NONE, ib(390),
                db(46.362847530791846)),
        };
        rows.insert(rows.end(), more.begin(), more.end());
    }
    run_cases(rows);
}

// Arguments that make the running values NaNs from the first steps on: the result and
// flags of all 2^31 steps (measured on the full recurrence), at once.
TEST(Bessel, NaNRecurrencesEndEarly) {
    run_cases({
        ROW("jn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(INT_MAX), db(1e300)),  // j0, j1 of a phase beyond 2^63
        ROW("jn", RZ53, kDefaultNaN, IE | PE, ERR_NONE, ib(INT_MAX), kPlusInf),
        ROW("jn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(-INT_MAX), kMinusInf),
        ROW("jn", RN64, X(0x7FFF, 0xC000000000091800), IE, ERR_NONE, ib(INT_MIN), kQNaN),  // r = 1/x a NaN too
        ROW("jn", RN64, X(0x7FFF, 0xE000000000000800), IE, ERR_NONE, ib(INT_MIN), 0x7FF4000000000001),
        ROW("jn", RD64, X(0x7FFF, 0xC00000000022B000), IE, ERR_NONE, ib(INT_MAX - 1), 0xFFF8000000000456),
        ROW("jn", RN53, X(0x7FFF, 0xC00000000022B000), IE, ERR_NONE, ib(1000001), 0xFFF8000000000456),
        ROW("jn", RD24, X(0x7FFF, 0xC000000000000000), IE | PE, ERR_NONE, ib(-INT_MAX), 0x7FF8000000000000),
        ROW("yn", RU24, kDefaultNaN, IE | PE, ERR_NONE, ib(INT_MAX), db(1e300)),
        ROW("yn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(INT_MIN), kPlusInf),
        ROW("yn", RN64, kDefaultNaN, IE | PE, ERR_NONE, ib(1000000), kPlusInf),
    });
}

// The order INT_MIN has no 32-bit negation: it is taken as the even order 2^31.
// Computing it costs 2^31 steps (seconds), so only the cases that end early are
// here; the sign of x is what the folding changes.
TEST(Bessel, OrderIntMin) {
    run_cases({
        ROW("jn", RN64, kPlusZero, NONE, ERR_NONE, ib(INT_MIN), db(-0.0)),
        ROW("yn", RN64, kDefaultNaN, IE, ERR_DOM, ib(INT_MIN), db(-5.0)),
    });
}

// A running value that overflows ends the recurrence at its limit: going down an
// infinite scale gives the signed zero, going up the signed infinity, each with the
// overflow flag of the operation that overflowed.  Carried on, the two infinities
// would meet two steps later and make a NaN.
TEST(Bessel, RecurrenceOverflowEndsAtTheLimit) {
    const Want minus_inf = special::kMinusInf, plus_inf = special::kPlusInf;
    run_cases({
        // J20(1e-20) is about 3.9e-425, far below the doubles, and positive: b passes
        // the double range where it is rounded, after 15 of its 19 steps
        ROW("jn", RN64, kPlusZero, OE | PE, ERR_NONE, ib(20), db(1e-20)),
        ROW("jn", RN53, kPlusZero, OE | PE, ERR_NONE, ib(20), db(1e-20)),
        // odd orders at a negative argument, and the negative order, are negative
        ROW("jn", RN64, kMinusZero, OE | PE, ERR_NONE, ib(21), db(-1e-20)),
        ROW("jn", RN64, kMinusZero, OE | PE, ERR_NONE, ib(-21), db(1e-20)),
        ROW("jn", RN64, kPlusZero, OE | PE, ERR_NONE, ib(22), db(-1e-20)),
        ROW("jn", RN64, kMinusZero, OE | PE, ERR_NONE, ib(401), db(-1e-3)),
        // Y(n) of a tiny argument is hugely negative
        ROW("yn", RN64, minus_inf, OE | PE, ERR_NONE, ib(200), db(1e-10)),
        ROW("yn", RN64, plus_inf, OE | PE, ERR_NONE, ib(-201), db(1e-10)),
        ROW("yn", RN64, minus_inf, OE | PE, ERR_NONE, ib(-200), db(1e-10)),
        // still inside the extended range: the value itself, overflowing only at the store
        ROW("yn", RN64, D(0xFFF0000000000000), OE | PE, ERR_NONE, ib(30), db(1e-10)),
        // past the extended range between two roundings, long before the rounding point
        ROW("jn", RN64, kPlusZero, OE | PE, ERR_NONE, ib(2000), db(1e-3)),
        ROW("jn", RN64, kMinusZero, OE | PE, ERR_NONE, ib(2001), db(-1e-3)),
        ROW("jn", RN64, kPlusZero, OE | PE, ERR_NONE, ib(2002), db(-1e-3)),
        ROW("yn", RN64, minus_inf, OE | PE, ERR_NONE, ib(1000), db(1e-10)),
        ROW("yn", RN64, plus_inf, OE | PE, ERR_NONE, ib(-1001), db(1e-10)),
        // toward zero an overflow saturates at the largest value, and that ends the
        // recurrence as an infinity does (went on, the running values said nothing of
        // J0 and J1 and gave 2^-1075 and 2^-1076 here)
        ROW("jn", RZ64, kPlusZero, OE | PE, ERR_NONE, ib(1404), db(1.3184708457726038e-12)),
        ROW("jn", RZ64, kPlusZero, OE | PE, ERR_NONE, ib(-1114), db(6.8095938032559598e-13)),
    });
}

// Where the rounding saturates an overflow (toward zero, and down or up for one
// sign), the largest finite magnitude ends the recurrence as an infinity does, with
// the same limit; the vanishing jn has the true sign, and is the smallest subnormal
// of that sign where the caller's rounding goes away from zero.  Each call gave
// something else when the recurrence went on (OverflowCall::old); the same calls are
// checked against MPFR in tests/mpfr/bessel_overflow.cpp.
TEST(Bessel, SaturatedOverflowEndsAtTheLimit) {
    std::vector<Case> rows;
    for (const OverflowCall &c : kOverflowCalls)
        rows.push_back(ROW(c.fn, c.cw, X(c.result.se, c.result.m), c.flags, ERR_NONE, ib(c.n), db(c.x)));
    // yn saturated where a is rounded to double, as nearest gives -inf there: the
    // largest value of the precision (going on gave -2.02e2432, the same once stored
    // toward zero).  -DBL_MAX itself would not survive the sign of a negative order
    // under 24-bit precision: s * b rounds it up to -(2^1024 - 2^1000), and +2^1024.
    rows.push_back(ROW("yn", RZ64, X(0xFFFE, 0xFFFFFFFFFFFFFFFF), OE | PE, ERR_NONE, ib(200), db(1e-10)));
    rows.push_back(ROW("yn", RU24, X(0xFFFE, 0xFFFFFF0000000000), OE | PE, ERR_NONE, ib(441), 0x3F542F1B32E86038));
    rows.push_back(ROW("yn", RU24, X(0x7FFE, 0xFFFFFF0000000000), OE | PE, ERR_NONE, ib(-441), 0x3F542F1B32E86038));
    // away from zero for the other sign only: the zero (or, up, the tiny value) again
    rows.push_back(ROW("jn", RU64, kMinusZero, OE | PE, ERR_NONE, ib(21), db(-1e-20)));
    rows.push_back(ROW("jn", RD64, kPlusZero, OE | PE, ERR_NONE, ib(1048576), db(241.5)));
    run_cases(rows);
}

// Five or more values left on the register stack make loads inside the recurrence
// fault: the running values are NaNs from then on, and at x = +-inf (r = 0) they
// never settle, so all 2^31 steps ran (28 s each).  The fault ends the recurrence:
// the result is the NaN it was, with the fault reported.  The time bound is a hang
// guard (a broken end takes 28 s a call; a sound one microseconds), not a measure
// of speed, with room for a loaded machine.
TEST(Bessel, StackFaultEndsTheRecurrence) {
    const ck::Entry *e = ck::find("jn");
    ASSERT_NE(e, nullptr);
    void *fn = resolve(*e);
    ASSERT_NE(fn, nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t x : {db(INFINITY), db(-INFINITY)}) {
        for (int k = 5; k <= ck::kMaxPrefill; ++k) {
            const uint64_t args[2] = {ib(INT_MAX), x};
            ck::Outcome o;
            std::string why;
            ASSERT_TRUE(ck::invoke(fn, *e, args, 2, RN64, &o, &why, k)) << why;
            EXPECT_EQ(o.result.se & 0x7FFF, 0x7FFF) << "jn(INT_MAX, " << (x >> 63 ? "-" : "+") << "inf), " << k
                                                   << " values left: " << ck::hex(o.result);
            EXPECT_NE(o.result.m << 1, 0u) << ck::hex(o.result);  // a NaN, not an infinity
            // The soft build keeps nothing on the unit's register stack: the caller's
            // full stack is no fault of the call's there.
            if (kStoredOnly)
                EXPECT_FALSE(o.raised & ck::kStackFault) << ck::flag_names(o.raised);
            else
                EXPECT_TRUE(o.raised & ck::kStackFault) << ck::flag_names(o.raised);
            EXPECT_EQ(ck::frame_violations(*e, o, RN64), "");  // one result, the control word as set
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "8 calls of jn(INT_MAX, +-inf) at an overfull stack";
}

}  // namespace
