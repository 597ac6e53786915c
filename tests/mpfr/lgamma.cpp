// lgamma against MPFR: the error of the stored double over each range of the
// classification.  gamma returns lgamma's value bit for bit (checked in the case
// table), so lgamma stands for both.
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

// ln|Gamma(x)|: mpfr_lgamma, which also reports the sign of Gamma.
int mpfr_ln_abs_gamma(mpfr_ptr out, mpfr_srcptr x, mpfr_rnd_t rnd) {
    int sign;
    return mpfr_lgamma(out, &sign, x, rnd);
}

struct Range {
    double lo, hi;
    bool log_spaced;
    bool absolute;  // error in units of 2^-53, for ranges around lgamma's zeros
    double bound64, bound53;
};

// Measured on 4001 points each, stored under round-to-nearest, 64-bit precision /
// 53-bit precision.  Near lgamma's zeros (1 and 2, and one on each side of every
// negative integer, close enough to it to be met by doubles down to about -20) an
// error relative to the value means nothing; there the error is measured in units
// of 2^-53 instead.  The tiny ranges and [100, 1e306] are log-spaced, the others
// even; subnormal arguments are fine because 1/x is formed in the unit's wider range.
//   (0, 8]      [2^-1074, 1e-300]   0.500 ulp at 8.32e-311  / 0.500 at 3.45e-318
//               [1e-300, 1e-3]      0.575 at 2.519e-6       / 0.575 at 2.519e-6
//               [1e-3, 0.8]         7.55 at 0.71350825      / 15.6 at 0.709713
//               [1.2, 1.8]          14.7 at 1.743           / 31.2 at 1.6554
//               [2.2, 8]            1.04 at 2.2841          / 12.7 at 2.2377
//               [0.5, 2.5] abs      2.03 at 1.99            / 4.54 at 0.9955
//   x > 8       (8, 100]            0.522 at 10.162         / 2.78 at 21.409
//               [100, 1e306]        0.500 at 2.68e131       / 1.54 at 32210.69
//   x <= 0      [-1.99, -0.01]      2.38 at -1.504405       / 4.17 at -1.679635
//               [-1e-3, -1e-300]    0.577 at -2.325e-5      / 0.645 at -1.634e-7
//               [-1e-300, -2^-1074] 0.500 at -8.32e-311     / 0.500 at -8.32e-311
//               [-20.1, -2.1] abs   32.1 at -19.4655        / 35.0 at -19.6725
//               [-170.9, -20.1]     0.505 at -22.5128       / 0.536 at -44.1149
//               [-1754.5, -171]     0.500 at -926.725375    / 0.502 at -363.791125
const Range kRanges[] = {
    {5e-324, 1e-300, true, false, 0.52, 0.52},
    {1e-300, 1e-3, true, false, 0.6, 0.6},
    {1e-3, 0.8, false, false, 8, 17},
    {1.2, 1.8, false, false, 16, 34},
    {2.2, 8, false, false, 1.1, 14},
    {0.5, 2.5, false, true, 2.2, 5},
    {8.000000000000002, 100, false, false, 0.55, 3},
    {100, 1e306, true, false, 0.52, 1.7},
    {-1.99, -0.01, false, false, 2.6, 4.5},
    {-1e-3, -1e-300, true, false, 0.6, 0.7},
    {-1e-300, -5e-324, true, false, 0.52, 0.52},
    {-20.1, -2.1, false, true, 35, 38},
    {-170.9, -20.1, false, false, 0.52, 0.56},
    {-1754.5, -171, false, false, 0.52, 0.53},
};

double abs_error(double stored, mpfr_srcptr exact) {
    mpfr_t d;
    mpfr_init2(d, 256);
    mpfr_set_d(d, stored, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 53, MPFR_RNDN);
    const double r = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return r;
}

TEST(LgammaAccuracy, AgainstMpfr) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    for (const Range &r : kRanges) {
        const int n = 4000;
        for (uint16_t cw : {RN64, RN53}) {
            double worst = 0, at = 0;
            for (int i = 0; i <= n; ++i) {
                const double x = r.log_spaced ? r.lo * exp(log(r.hi / r.lo) * i / n) : r.lo + (r.hi - r.lo) * i / n;
                Outcome o = call("lgamma", cw, {db(x)});
                uint64_t bits;
                kx::callkit::store(o.result, 8, cw, &bits);
                mpfr_exact(exact, mpfr_ln_abs_gamma, x);
                const double stored = __builtin_bit_cast(double, bits);
                const double err = r.absolute ? abs_error(stored, exact) : ulp_error(stored, exact);
                if (err > worst) worst = err, at = x;
            }
            EXPECT_LE(worst, cw == RN64 ? r.bound64 : r.bound53)
                << "lgamma on [" << r.lo << ", " << r.hi << "] under " << kx::callkit::describe_cw(cw)
                << ": worst at x = " << at;
        }
    }
    mpfr_clear(exact);
}

}  // namespace
