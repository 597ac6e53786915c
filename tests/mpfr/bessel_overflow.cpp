// The calls of tests/cases/bessel_overflow.h, whose recurrence overflows, against
// MPFR's exact values: the stored result is the exact value rounded under the call's
// control word (sign, zero, smallest subnormal or largest double included), or, for
// the limit of a scale overflowed where the true value is a subnormal, the zero of
// the true value's sign.
#include <gtest/gtest.h>

#include <math.h>
#include <mpfr.h>
#include <stdio.h>

#include "tests/cases/bessel_overflow.h"

namespace {

using namespace kx::test;

mpfr_rnd_t rounding(uint16_t cw) {
    switch (cw & 0x0C00) {
    case ck::kDown: return MPFR_RNDD;
    case ck::kUp: return MPFR_RNDU;
    case ck::kZero: return MPFR_RNDZ;
    default: return MPFR_RNDN;
    }
}

TEST(BesselOverflow, StoredResultsFollowTheExactValue) {
    mpfr_t x, exact;
    mpfr_init2(x, 53);
    mpfr_init2(exact, 200);
    int checked = 0;
    const OverflowCall *last = nullptr;  // rows of one argument follow each other: one exact value
    for (const OverflowCall &c : kOverflowCalls) {
        if (c.n > 2000000) continue;  // beyond what MPFR's jn computes in time
        if (!last || last->fn[0] != c.fn[0] || last->n != c.n || last->x != c.x) {
            mpfr_set_d(x, c.x, MPFR_RNDN);
            if (c.fn[0] == 'j')
                mpfr_jn(exact, c.n, x, MPFR_RNDN);
            else
                mpfr_yn(exact, c.n, x, MPFR_RNDN);  // yn(3000, 27.7) takes MPFR half a second
            last = &c;
        }
        ASSERT_TRUE(mpfr_regular_p(exact)) << c.fn << "(" << c.n << ", " << c.x << ")";
        const Outcome o = call(c.fn, c.cw, {uint64_t(uint32_t(c.n)), db(c.x)});
        uint64_t bits;
        ck::store(o.result, 8, c.cw, &bits);
        const double stored = __builtin_bit_cast(double, bits);
        const double want = mpfr_get_d(exact, rounding(c.cw));  // gradual underflow and overflow included
        char what[96];
        snprintf(what, sizeof what, "%s(%d, %.17g) under %s", c.fn, c.n, c.x, ck::describe_cw(c.cw).c_str());
        EXPECT_EQ(signbit(stored), mpfr_signbit(exact) != 0) << what;
        if (c.rounded_truth) {
            EXPECT_EQ(bits, db(want)) << what << ": stored " << stored << ", exact rounded " << want;
        } else {
            EXPECT_LT(fabs(want), 2.2250738585072014e-308) << what;  // the true value is subnormal
            EXPECT_EQ(stored, 0.0) << what;
        }
        ++checked;
    }
    EXPECT_GE(checked, 14);
    mpfr_clears(x, exact, (mpfr_ptr)0);
}

}  // namespace
