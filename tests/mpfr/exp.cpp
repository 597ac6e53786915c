// exp and expf against MPFR: the error of the stored double (float) result.
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

// Worst error over evenly spread arguments of [lo, hi], stored as double under
// round-to-nearest with the given precision control.
double worst_exp(double lo, double hi, int n, uint16_t cw, double *where) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    double worst = 0;
    for (int i = 0; i <= n; ++i) {
        double x = lo + (hi - lo) * i / n;
        Outcome o = call("exp", cw, {db(x)});
        uint64_t bits;
        kx::callkit::store(o.result, 8, cw, &bits);
        mpfr_exact(exact, mpfr_exp, x);
        double err = ulp_error(__builtin_bit_cast(double, bits), exact);
        if (err > worst) {
            worst = err;
            *where = x;
        }
    }
    mpfr_clear(exact);
    return worst;
}

// Measured on 20001 points each: 0.7256 ulp at x = -651.56 over [-700, 700] and
// 0.5005 ulp at x = 0.4592 over [-1, 1] under 64-bit precision.  Under 53-bit
// precision t = x log2 e is rounded to 53 bits and its error is magnified by |t|:
// 351 ulp at x = -488.67.  The bounds leave a little room for the processor's
// f2xm1, whose last bits differ between makers.
TEST(ExpAccuracy, AgainstMpfr) {
    double where = 0;
    EXPECT_LE(worst_exp(-700, 700, 20000, RN64, &where), 0.75) << "at x = " << where;
    EXPECT_LE(worst_exp(-1, 1, 20000, RN64, &where), 0.51) << "at x = " << where;
    EXPECT_LE(worst_exp(-700, 700, 20000, RN53, &where), 400) << "at x = " << where;
}

}  // namespace
