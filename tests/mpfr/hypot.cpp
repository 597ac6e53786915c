// hypot and cabs against MPFR: the error of the stored double, over operand pairs
// drawn from several ratio ranges (the two forms of hypot meet at A/B = 2, the
// shortcut starts at an exponent gap of 31).
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Worst {
    double ulps = 0;
    double x = 0, y = 0;
    std::string where() const {
        char buf[96];
        snprintf(buf, sizeof buf, "at (%.17g, %.17g)", x, y);
        return buf;
    }
};

// splitmix64: a fixed sequence, so a failure names the same witness every run.
uint64_t next(uint64_t &s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
double uniform(uint64_t &s) { return double(next(s) >> 11) * 0x1p-53; }  // [0, 1)

// n pairs: x = m1 * 2^ex, y = m2 * 2^(ex - gap), m in [1, 2), ex in [-1000, 1000],
// gap uniform in [gap_lo, gap_hi]; stored as double under cw.
Worst measure(const char *fn, double gap_lo, double gap_hi, int n, uint16_t cw, uint64_t seed) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    uint64_t s = seed;
    for (int i = 0; i < n; ++i) {
        const int ex = int(uniform(s) * 2000) - 1000;
        const double gap = gap_lo + (gap_hi - gap_lo) * uniform(s);
        const double x = ldexp(1 + uniform(s), ex);
        const double y = ldexp(1 + uniform(s), ex) * exp2(-gap);
        Outcome o = call(fn, cw, {db(x), db(y)});
        uint64_t bits;
        kx::callkit::store(o.result, 8, cw, &bits);
        mpfr_exact(exact, mpfr_hypot, x, y);
        const double err = ulp_error(__builtin_bit_cast(double, bits), exact);
        if (err > w.ulps) w = {err, x, y};
    }
    mpfr_clear(exact);
    return w;
}

// Measured on 40000 pairs per range, worst error in ulps and its witness:
//             gap 0-1 (A/B <= 2)            gap 1-8                        gap 8-31
//   hypot 64  0.5052 (3.21e-70, 4.69e-70)   0.5034 (1.20e-233, 7.27e-234)  0.5002 (1.40e34, 1.80e26)
//   hypot 53  1.1061 (2.04e287, 2.15e287)   0.7237 (3.67e-215, 1.80e-215)  0.5000 (2.38e211, 3.00e207)
//   cabs  64  0.5003 (3.46e235, 3.43e235)   0.5003 (6.79e13, 3.20e13)      0.5003 (8.72e-128, 7.35e-132)
//   cabs  53  1.0853 (25268.02, 11775.29)   1.1614 (5.44e-96, 5.20e-98)    1.1080 (1.18e57, 3.97e53)
// Under 64-bit precision hypot rounds once, at the caller's store, and cabs's two
// stores to double add almost nothing to half an ulp; under 53-bit precision every
// intermediate step rounds to double.  The operations are IEEE ones (no transcendental instruction), so these
// figures do not depend on the processor; the bounds leave a little room.
TEST(HypotAccuracy, AgainstMpfr) {
    struct Range {
        double lo, hi;
    };
    const Range ranges[] = {{0, 1}, {1, 8}, {8, 31}};
    const double hypot64[] = {0.51, 0.51, 0.501}, hypot53[] = {1.12, 0.75, 0.501};
    const double cabs64[] = {0.501, 0.501, 0.501}, cabs53[] = {1.1, 1.17, 1.12};
    for (int k = 0; k < 3; ++k) {
        const Range &r = ranges[k];
        Worst w;
        w = measure("hypot", r.lo, r.hi, 40000, RN64, 1 + k);
        EXPECT_LE(w.ulps, hypot64[k]) << "hypot " << w.where();
        w = measure("hypot", r.lo, r.hi, 40000, RN53, 11 + k);
        EXPECT_LE(w.ulps, hypot53[k]) << "hypot/53 " << w.where();
        w = measure("cabs", r.lo, r.hi, 40000, RN64, 21 + k);
        EXPECT_LE(w.ulps, cabs64[k]) << "cabs " << w.where();
        w = measure("cabs", r.lo, r.hi, 40000, RN53, 31 + k);
        EXPECT_LE(w.ulps, cabs53[k]) << "cabs/53 " << w.where();
    }
}

}  // namespace
