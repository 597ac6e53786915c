// sinh, cosh, tanh and their float forms against MPFR: the error of the stored
// double (float) result, range by range.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Worst {
    double ulps = 0, at = 0;
};

// Worst error over n + 1 evenly spread arguments of [lo, hi], the result stored as a
// double (or, for the float forms, the argument a float and the result stored as a
// float) under round-to-nearest with the given precision control.
Worst worst(const char *fn, mpfr_fn1 exact_fn, bool single, double lo, double hi, int n, uint16_t cw) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        double x = lo + (hi - lo) * i / n;
        if (single) x = float(x);
        Outcome o = single ? call(fn, cw, {fb(float(x))}) : call(fn, cw, {db(x)});
        uint64_t bits;
        kx::callkit::store(o.result, single ? 4 : 8, cw, &bits);
        double stored = single ? double(__builtin_bit_cast(float, uint32_t(bits))) : __builtin_bit_cast(double, bits);
        mpfr_exact(exact, exact_fn, x);
        double err = ulp_error(stored, exact, single ? 24 : 53);
        if (err > w.ulps) w = {err, x};
    }
    mpfr_clear(exact);
    if (getenv("KX_MEASURE")) printf("%-6s %s [%g, %g]: %.4f ulp at %.17g\n", fn, kx::callkit::describe_cw(cw).c_str(), lo, hi, w.ulps, w.at);
    return w;
}

#define EXPECT_WORST(fn, mpfn, single, lo, hi, cw, bound)                  \
    do {                                                                   \
        Worst w_ = worst(fn, mpfn, single, lo, hi, 20000, cw);             \
        EXPECT_LE(w_.ulps, bound) << fn << " [" << lo << ", " << hi << "] at x = " << w_.at; \
    } while (0)

// Measured on 20001 points per range (worst error, witness):
//   sinh  [-0.5, 0.5]   0.5005 ulp at -0.01115       (the small form)
//   sinh  [-32, 32]     0.5070 ulp at -19.2704
//   cosh  [-32, 32]     0.5058 ulp at -27.8432
//   both  [-710, 710]   0.7468 ulp at -578.082       (t = x log2 e carries the error of
//                                                      its rounding, magnified by |t|)
//   both  under 53-bit precision, [-32, 32]: 21.76 ulp at -31.8752 (t rounded to 53 bits)
//   sinhf, coshf [-89, 89]  0.5000 ulp at -46.2889 (the extended value rounded once to float)
//   tanh  [-0.25, 0.25] 0.5012 ulp at -0.12015;  [-20, 20] 0.5002 ulp at -13.32
//   tanh  under 53-bit precision, [-20, 20]: 3.298 ulp at -0.252 (1 - 2/(P + 1) cancels)
//   tanhf [-10, 10]     0.5000 ulp at -7.045
// Random arguments (korvex-ulp) find a little more: sinh 0.7627 ulp at 648.78, and
// tanh under 53-bit precision 4.608 ulp at 0.25535.  The bounds leave room for that
// and for the processor's f2xm1, whose last bits differ between makers.
TEST(HyperbolicAccuracy, AgainstMpfr) {
    EXPECT_WORST("sinh", mpfr_sinh, false, -0.5, 0.5, RN64, 0.51);
    EXPECT_WORST("sinh", mpfr_sinh, false, -32, 32, RN64, 0.52);
    EXPECT_WORST("sinh", mpfr_sinh, false, -710, 710, RN64, 0.8);
    EXPECT_WORST("cosh", mpfr_cosh, false, -32, 32, RN64, 0.52);
    EXPECT_WORST("cosh", mpfr_cosh, false, -710, 710, RN64, 0.8);
    EXPECT_WORST("sinh", mpfr_sinh, false, -32, 32, RN53, 25);
    EXPECT_WORST("cosh", mpfr_cosh, false, -32, 32, RN53, 25);
    EXPECT_WORST("sinhf", mpfr_sinh, true, -89, 89, RN64, 0.501);
    EXPECT_WORST("coshf", mpfr_cosh, true, -89, 89, RN64, 0.501);
}

TEST(TanhAccuracy, AgainstMpfr) {
    EXPECT_WORST("tanh", mpfr_tanh, false, -0.25, 0.25, RN64, 0.51);
    EXPECT_WORST("tanh", mpfr_tanh, false, -20, 20, RN64, 0.51);
    EXPECT_WORST("tanh", mpfr_tanh, false, -20, 20, RN53, 5);
    EXPECT_WORST("tanhf", mpfr_tanh, true, -10, 10, RN64, 0.501);
}

}  // namespace
