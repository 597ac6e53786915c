// log1p, log1pf, cbrt, cbrtf, acosh, asinh, atanh against MPFR: the error of the
// stored result, over even and logarithmic spreads of arguments, under 64- and
// 53-bit precision control (the latter is the Windows default).
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <vector>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Worst {
    double ulps = 0, at = 0;
};

// Worst error of fn over the n + 1 arguments gen(0) ... gen(n), stored to double
// (or to float when bits = 24) under round-to-nearest with cw's precision.
Worst worst(const char *fn, mpfr_fn1 f, const std::function<double(int)> &gen, int n, uint16_t cw, int bits = 53) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        const double x = bits == 24 ? double(float(gen(i))) : gen(i);
        const uint64_t arg = bits == 24 ? fb(float(x)) : db(x);
        Outcome o = call(fn, cw, {arg});
        uint64_t stored;
        kx::callkit::store(o.result, bits == 24 ? 4 : 8, cw, &stored);
        const double got = bits == 24 ? double(__builtin_bit_cast(float, uint32_t(stored))) : __builtin_bit_cast(double, stored);
        mpfr_exact(exact, f, x);
        const double err = ulp_error(got, exact, bits);
        if (err > w.ulps) w = {err, x};
    }
    mpfr_clear(exact);
    return w;
}

std::function<double(int)> even(double lo, double hi, int n) {
    return [=](int i) { return lo + (hi - lo) * i / n; };
}
// sign * 2^e for e evenly spread over [e0, e1].
std::function<double(int)> binades(double sign, double e0, double e1, int n) {
    return [=](int i) { return sign * exp2(e0 + (e1 - e0) * i / n); };
}
// a + sign * 2^-e for e evenly spread over [e0, e1]: arguments approaching a.
std::function<double(int)> towards(double a, double sign, double e0, double e1, int n) {
    return [=](int i) { return a + sign * exp2(-(e0 + (e1 - e0) * i / n)); };
}

// One sweep: the bound under 64-bit and under 53-bit precision control.
struct Sweep {
    const char *fn;
    mpfr_fn1 f;
    std::function<double(int)> gen;
    int n, bits;
    double bound64, bound53;
};

void check(const std::vector<Sweep> &sweeps) {
    for (const Sweep &s : sweeps) {
        for (uint16_t cw : {RN64, RN53}) {
            const Worst w = worst(s.fn, s.f, s.gen, s.n, cw, s.bits);
            EXPECT_LE(w.ulps, cw == RN64 ? s.bound64 : s.bound53)
                << s.fn << " under " << kx::callkit::describe_cw(cw) << ": worst at x = " << w.at;
        }
    }
}

constexpr int N = 20000;

// The reduced argument X is rounded to double for the final sum, and that rounding
// is not part of the correction term: about one ulp at worst, where X loses a bit
// (1 + x just above a power of two, or past the halving at sqrt(2)).  Measured,
// 64-bit / 53-bit precision: 1.049 at x = 0.419129 / 1.738 at x = 0.417529 over
// [-0.9999, 1]; 0.944 / 0.959 over the positive binades; 0.547 / 0.997 over the
// negative ones; 0.518 / 0.872 approaching -1; 1.031 at x = 0.414214026 / 1.618
// just above sqrt(2) - 1, 0.611 / 1.001 just below.  log1pf stored to float: 0.5000.
TEST(PortableAccuracy, Log1p) {
    check({
        {"log1p", mpfr_log1p, even(-0.9999, 1.0, N), N, 53, 1.1, 1.8},
        {"log1p", mpfr_log1p, binades(1, -66, 1023.9, N), N, 53, 1.0, 1.0},
        {"log1p", mpfr_log1p, binades(-1, -66, -0.01, N), N, 53, 0.6, 1.05},
        {"log1p", mpfr_log1p, towards(-1, 1, 1, 53, N), N, 53, 0.55, 0.9},
        {"log1p", mpfr_log1p, towards(M_SQRT2 - 1, 1, 20, 52, 2000), 2000, 53, 1.1, 1.7},
        {"log1p", mpfr_log1p, towards(M_SQRT2 - 1, -1, 20, 52, 2000), 2000, 53, 0.65, 1.05},
        {"log1pf", mpfr_log1p, even(-0.9999, 4.0, N), N, 24, 0.501, 0.501},
    });
}

// Measured: 0.5015 at x = 1.57124 / 0.6625 at x = 1.32357 over [1/8, 8]; 0.5016 /
// 0.6621 over every binade of either sign, subnormals included; cbrtf 0.5000.
TEST(PortableAccuracy, Cbrt) {
    check({
        {"cbrt", mpfr_cbrt, even(0.125, 8.0, N), N, 53, 0.51, 0.7},
        {"cbrt", mpfr_cbrt, binades(1, -1074, 1023.9, N), N, 53, 0.51, 0.7},
        {"cbrt", mpfr_cbrt, binades(-1, -1074, 1023.9, N), N, 53, 0.51, 0.7},
        {"cbrtf", mpfr_cbrt, binades(1, -149, 127.9, N), N, 24, 0.501, 0.501},
    });
}

// Measured, 64-bit / 53-bit precision: acosh 1.345 at x = 1.0706 / 3.268 at
// x = 1.0001 over [1, 3], 1.388 / 2.994 approaching 1, 0.773 / 1.061 over the
// binades; asinh 1.418 at x = -0.0618 / 1.743 over [-3, 3], 0.983 / 1.397 over the
// binades; atanh 1.313 at x = -0.11259 / 2.387 over (-1, 1), 0.734 / 0.826
// approaching 1, 1.283 / 1.525 over the small binades.  Float forms: 0.5000.
TEST(PortableAccuracy, InverseHyperbolic) {
    check({
        {"acosh", mpfr_acosh, even(1.0, 3.0, N), N, 53, 1.4, 3.4},
        {"acosh", mpfr_acosh, towards(1, 1, 1, 52, N), N, 53, 1.45, 3.1},
        {"acosh", mpfr_acosh, binades(1, 0, 1023.9, N), N, 53, 0.8, 1.1},
        {"asinh", mpfr_asinh, even(-3.0, 3.0, N), N, 53, 1.45, 1.8},
        {"asinh", mpfr_asinh, binades(1, -40, 1023.9, N), N, 53, 1.0, 1.45},
        {"atanh", mpfr_atanh, even(-0.9999, 0.9999, N), N, 53, 1.35, 2.45},
        {"atanh", mpfr_atanh, towards(1, -1, 1, 53, N), N, 53, 0.75, 0.85},
        {"atanh", mpfr_atanh, binades(1, -1000, -1, N), N, 53, 1.3, 1.6},
        {"acoshf", mpfr_acosh, even(1.0, 100.0, N), N, 24, 0.501, 0.501},
        {"asinhf", mpfr_asinh, even(-100.0, 100.0, N), N, 24, 0.501, 0.501},
        {"atanhf", mpfr_atanh, even(-0.999, 0.999, N), N, 24, 0.501, 0.501},
    });
}

}  // namespace
