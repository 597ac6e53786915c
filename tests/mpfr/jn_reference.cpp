// The high-order jn reference of korvex-ulp's bound table (the backward recurrence,
// for orders where MPFR's jn gives up) agrees with MPFR's jn where both work: near
// the turning point, far below it, and at a zero of J0 with a large order.
#include <gtest/gtest.h>

#include <math.h>
#include <mpfr.h>

#include "tools/ulp/jn_reference.h"

namespace {

TEST(JnReference, BackwardRecurrenceAgreesWithMpfr) {
    mpfr_t a, b, x;
    mpfr_inits2(128, a, b, (mpfr_ptr)0);
    mpfr_init2(x, 53);
    const struct {
        int n;
        double x;
    } points[] = {{10000, 9990.0}, {9000, 2500.25}, {300, 2.404825557695773}};
    for (const auto &p : points) {
        mpfr_set_d(x, p.x, MPFR_RNDN);
        mpfr_jn(a, p.n, x, MPFR_RNDN);
        kx::ulp::jn_backward(b, p.n, p.x);
        mpfr_sub(b, b, a, MPFR_RNDN);
        mpfr_div(b, b, a, MPFR_RNDN);
        EXPECT_LE(fabs(mpfr_get_d(b, MPFR_RNDN)), 1e-30) << "jn(" << p.n << ", " << p.x << ")";
    }
    mpfr_clears(a, b, x, (mpfr_ptr)0);
}

}  // namespace
