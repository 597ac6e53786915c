// pow against MPFR: the error of the stored double result.
#include <gtest/gtest.h>

#include <math.h>

#include <iomanip>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Worst {
    double ulps = 0;
    double x = 0, y = 0;
};

// A fixed sequence of uniform numbers in [0, 1).
struct Uniform {
    uint64_t s;
    double next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * 0x1p-53;
    }
};

// n operand pairs from gen (the same ones on every call), stored as double under cw.
using Gen = void (*)(Uniform &, double *, double *);

Worst worst_pow(int n, uint16_t cw, Gen gen) {
    Uniform u{1};
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i < n; ++i) {
        double x, y;
        gen(u, &x, &y);
        Outcome o = call("pow", cw, {db(x), db(y)});
        uint64_t bits;
        kx::callkit::store(o.result, 8, cw, &bits);
        mpfr_exact(exact, mpfr_pow, x, y);
        const double err = ulp_error(__builtin_bit_cast(double, bits), exact);
        if (err > w.ulps) w = {err, x, y};
    }
    mpfr_clear(exact);
    return w;
}

// x spread logarithmically over [1e-3, 1e3], y over [-100, 100]: z within +-1000.
void moderate(Uniform &u, double *x, double *y) {
    *x = exp((u.next() * 2 - 1) * 6.907755278982137);
    *y = (u.next() * 2 - 1) * 100;
}
// 10^y for y in [290, 308.25]: z up to 1024, n large.
void near_overflow(Uniform &u, double *x, double *y) {
    *x = 10;
    *y = 290 + u.next() * 18.25;
}
// 0.1^y for y in [308, 323.6]: results below the double normal range, rounded twice.
void subnormal_results(Uniform &u, double *x, double *y) {
    *x = 0.1;
    *y = 308 + u.next() * 15.6;
}
// negative bases with integral exponents
void negative_bases(Uniform &u, double *x, double *y) {
    *x = -(1.01 + u.next() * 2);
    *y = floor((u.next() * 2 - 1) * 600);
}

// Measured on 20000 pairs each, stored under round-to-nearest:
//   moderate, 64-bit precision         0.6478 ulp at pow(479.51018624147343, 58.61471525126256)
//   10^y near overflow                 0.6598 ulp at y = 294.09911080436075
//   0.1^y below the normal range       0.6267 ulp (of 2^-1074) at y = 308.22265169048353
//   negative bases, integral y         0.6487 ulp at pow(-2.3279623001878091, 570)
//   moderate, 53-bit precision         0.6921 ulp at pow(0.0015455478420293637, 50.796374788587229)
//   10^y near overflow, 53-bit         0.6598 ulp at y = 294.09911080436075
// m is rounded to double, so every in-range result carries that rounding on top of
// the error of z and of f2xm1; under 53-bit precision f = z - n rounds as well.  The
// bounds leave a little room for the processor's fyl2x and f2xm1.
TEST(PowAccuracy, AgainstMpfr) {
    const struct {
        Gen gen;
        uint16_t cw;
        double bound;
    } sets[] = {
        {moderate, RN64, 0.70},       {near_overflow, RN64, 0.70}, {subnormal_results, RN64, 0.67},
        {negative_bases, RN64, 0.70}, {moderate, RN53, 0.75},      {near_overflow, RN53, 0.70},
    };
    for (const auto &set : sets) {
        const Worst w = worst_pow(20000, set.cw, set.gen);
        EXPECT_LE(w.ulps, set.bound) << std::setprecision(17) << "at pow(" << w.x << ", " << w.y << ") under "
                                     << kx::callkit::describe_cw(set.cw);
    }
}

}  // namespace
