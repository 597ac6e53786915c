// erf and erfc against MPFR: the error of the stored double, over each range of
// the two functions' classification (erf is odd bit for bit, so its positive side
// stands for both).
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Range {
    const char *fn;
    mpfr_fn1 exact;
    double lo, hi;
    bool log_spaced;
    double bound64, bound53;  // measured worst (witness in the comment) plus a little room
};

// Measured on 4001 points each (log-spaced for the tiny range), stored under
// round-to-nearest, 64-bit precision / 53-bit precision:
//   erf  [0, 0.5)        0.612 ulp at 0.1065     / 3.14 at 0.225
//   erf  [1e-300, 1e-5]  0.612 at 3.06e-74       / 1.93 at 2.01e-7
//   erf  [0.5, 10)       1.000 at 0.644875       / 1.59 at 0.526125
//   erfc [0, 0.5)        0.538 at 0.489875       / 3.47 at 0.479875
//   erfc (-10, 0)        0.850 at -0.62          / 1.09 at -0.5025
//   erfc [0.5, 2]        2.28 at 0.5165          / 7.87 at 1.71275
//   erfc [2, 4]          2.15e4 at 3.9195        / the same
//   erfc [4, 10)         1.43e8 at 9.9865        / the same
// Beyond x = 3 the tail's rational approximation itself is the limit: evaluated
// exactly, its relative error grows to 3.4e-12 at x = 4 and 1.6e-8 near x = 10.
const Range kRanges[] = {
    {"erf", mpfr_erf, 0, 0.49999999999999994, false, 0.65, 3.4},
    {"erf", mpfr_erf, 1e-300, 1e-5, true, 0.65, 2.1},
    {"erf", mpfr_erf, 0.5, 9.999999999999998, false, 1.05, 1.7},
    {"erfc", mpfr_erfc, 0, 0.49999999999999994, false, 0.57, 3.7},
    {"erfc", mpfr_erfc, -9.999999999999998, -1e-300, false, 0.9, 1.2},
    {"erfc", mpfr_erfc, 0.5, 2, false, 2.4, 8.3},
    {"erfc", mpfr_erfc, 2, 4, false, 2.2e4, 2.2e4},
    {"erfc", mpfr_erfc, 4, 9.999999999999998, false, 1.5e8, 1.5e8},
};

TEST(ErfAccuracy, AgainstMpfr) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    for (const Range &r : kRanges) {
        const int n = 4000;
        for (uint16_t cw : {RN64, RN53}) {
            double worst = 0, at = 0;
            for (int i = 0; i <= n; ++i) {
                const double x = r.log_spaced ? r.lo * exp(log(r.hi / r.lo) * i / n) : r.lo + (r.hi - r.lo) * i / n;
                Outcome o = call(r.fn, cw, {db(x)});
                uint64_t bits;
                kx::callkit::store(o.result, 8, cw, &bits);
                mpfr_exact(exact, r.exact, x);
                const double err = ulp_error(__builtin_bit_cast(double, bits), exact);
                if (err > worst) worst = err, at = x;
            }
            EXPECT_LE(worst, cw == RN64 ? r.bound64 : r.bound53)
                << r.fn << " on [" << r.lo << ", " << r.hi << "] under " << kx::callkit::describe_cw(cw)
                << ": worst at x = " << at;
        }
    }
    mpfr_clear(exact);
}

}  // namespace
