// The trigonometric functions and their inverses against MPFR: the error of the
// stored double (float) result, and the reduction above 2^63 checked bit for bit
// against MPFR's exact remainder.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include "frame/x87.h"
#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

struct Worst {
    double ulps = 0;
    double at = 0, at2 = 0;
};

// Worst error of fn over n + 1 evenly spread arguments of [lo, hi], stored as a
// double (bits 53) or float (bits 24) under round-to-nearest with precision cw.
Worst worst1(const char *fn, mpfr_fn1 ref, double lo, double hi, int n, uint16_t cw = RN64, int bits = 53) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        double x = lo + (hi - lo) * i / n;
        if (bits == 24) x = double(float(x));
        Outcome o = bits == 24 ? call(fn, cw, {fb(float(x))}) : call(fn, cw, {db(x)});
        uint64_t stored;
        kx::callkit::store(o.result, bits == 24 ? 4 : 8, cw, &stored);
        const double got = bits == 24 ? double(__builtin_bit_cast(float, uint32_t(stored))) : __builtin_bit_cast(double, stored);
        mpfr_exact(exact, ref, x);
        const double err = ulp_error(got, exact, bits);
        if (err > w.ulps) w = {err, x, 0};
    }
    mpfr_clear(exact);
    return w;
}

// The same for a two-argument function over an n x n grid of [lo, hi]^2.
Worst worst2(const char *fn, mpfr_fn2 ref, double lo, double hi, int n) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double y = lo + (hi - lo) * i / n, x = lo + (hi - lo) * j / n;
            Outcome o = call(fn, RN64, {db(y), db(x)});
            uint64_t stored;
            kx::callkit::store(o.result, 8, RN64, &stored);
            mpfr_exact(exact, ref, y, x);
            const double err = ulp_error(__builtin_bit_cast(double, stored), exact);
            if (err > w.ulps) w = {err, y, x};
        }
    }
    mpfr_clear(exact);
    return w;
}

// Measured with 20001 points over [-3, 3] ([-1.5, 1.5] for tan): sin 0.5000 ulp,
// tan 0.5001, but cos 4.339 at x = -1.5708: the unit reduces by its own 66-bit pi, and
// next to a zero of the result that error is what is left.  Over [-100, 100] the same
// shows near the zeros of all three: sin 4.027 at -78.54, cos 4.343 and tan 5.073 at
// -98.96.  sinf, stored to float, 0.5000 over [-10, 10].  The bounds leave room for
// other makers' fsin, fcos and fptan, whose last bits differ.
TEST(TrigAccuracy, SinCosTan) {
    Worst w;
    w = worst1("sin", mpfr_sin, -3, 3, 20000);
    EXPECT_LE(w.ulps, 0.51) << "sin at " << w.at;
    w = worst1("cos", mpfr_cos, -3, 3, 20000);
    EXPECT_LE(w.ulps, 5) << "cos at " << w.at;
    w = worst1("tan", mpfr_tan, -1.5, 1.5, 20000);
    EXPECT_LE(w.ulps, 0.51) << "tan at " << w.at;
    w = worst1("sin", mpfr_sin, -100, 100, 20000);
    EXPECT_LE(w.ulps, 5) << "sin at " << w.at;
    w = worst1("cos", mpfr_cos, -100, 100, 20000);
    EXPECT_LE(w.ulps, 5) << "cos at " << w.at;
    w = worst1("tan", mpfr_tan, -100, 100, 20000);
    EXPECT_LE(w.ulps, 6) << "tan at " << w.at;
    w = worst1("sinf", mpfr_sin, -10, 10, 5000, RN64, 24);
    EXPECT_LE(w.ulps, 0.501) << "sinf at " << w.at;
}

// Measured with 20001 points over [-1, 1]: asin 0.5001 ulp, acos 0.5002, and acos
// 0.5004 over [0.999999, 1], where (1 + x)(1 - x) keeps the cancellation exact.
// Under 53-bit precision the sums, the product and the root round to 53 bits:
// asin 1.433 at -0.1181, acos 1.316 at 0.9047.  asinf, stored to float, 0.4996.
TEST(TrigAccuracy, AsinAcos) {
    Worst w;
    w = worst1("asin", mpfr_asin, -1, 1, 20000);
    EXPECT_LE(w.ulps, 0.51) << "asin at " << w.at;
    w = worst1("acos", mpfr_acos, -1, 1, 20000);
    EXPECT_LE(w.ulps, 0.51) << "acos at " << w.at;
    w = worst1("acos", mpfr_acos, 0.999999, 1, 20000);
    EXPECT_LE(w.ulps, 0.51) << "acos at " << w.at;
    w = worst1("asin", mpfr_asin, -1, 1, 20000, RN53);
    EXPECT_LE(w.ulps, 1.6) << "asin (53-bit) at " << w.at;
    w = worst1("acos", mpfr_acos, -1, 1, 20000, RN53);
    EXPECT_LE(w.ulps, 1.5) << "acos (53-bit) at " << w.at;
    w = worst1("asinf", mpfr_asin, -1, 1, 5000, RN64, 24);
    EXPECT_LE(w.ulps, 0.501) << "asinf at " << w.at;
}

// Measured: atan 0.5001 ulp over [-20, 20] (20001 points); atan2 and f90_atan2
// 0.5002 over a 201 x 201 grid of [-5, 5]^2, at (-1.5, -2.55).
TEST(TrigAccuracy, Atan) {
    Worst w;
    w = worst1("atan", mpfr_atan, -20, 20, 20000);
    EXPECT_LE(w.ulps, 0.51) << "atan at " << w.at;
    w = worst2("atan2", mpfr_atan2, -5, 5, 200);
    EXPECT_LE(w.ulps, 0.51) << "atan2 at " << w.at << ", " << w.at2;
    w = worst2("f90_atan2", mpfr_atan2, -5, 5, 200);
    EXPECT_LE(w.ulps, 0.51) << "f90_atan2 at " << w.at << ", " << w.at2;
}

// Above 2^63 the result is the instruction on x rem R (R = 14488038916154245685),
// the remainder taken by MPFR exactly: bit for bit, over random doubles and floats
// of every exponent from 63 up.
TEST(TrigAccuracy, ReductionMatchesExactRemainder) {
    mpfr_t x, modulus, r;
    mpfr_inits2(64, x, modulus, r, (mpfr_ptr)0);
    mpfr_set_str(modulus, "14488038916154245685", 10, MPFR_RNDN);
    srand(20261222);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool single = i % 3 == 2;
        uint64_t bits;
        if (single) {
            const uint32_t e = 190 + uint32_t(rand()) % 64;  // 2^63 .. FLT_MAX
            bits = uint64_t(e) << 23 | (uint32_t(rand()) & 0x7FFFFF) | (i & 8 ? 0x80000000u : 0);
        } else {
            const uint64_t e = 1086 + uint64_t(rand()) % 961;  // 2^63 .. DBL_MAX
            const uint64_t m = (uint64_t(uint32_t(rand())) << 32 | uint32_t(rand())) & 0xFFFFFFFFFFFFF;
            bits = e << 52 | m | (i & 8 ? 0x8000000000000000 : 0);
        }
        const double xv = single ? double(__builtin_bit_cast(float, uint32_t(bits))) : __builtin_bit_cast(double, bits);
        mpfr_set_d(x, xv, MPFR_RNDN);
        mpfr_remainder(r, x, modulus, MPFR_RNDN);  // |r| <= R/2 < 2^63: exact in 64 bits
        const long double rv = mpfr_get_ld(r, MPFR_RNDN);
        long double s = rv, c = rv;
        u::hide(s);
        u::hide(c);
        u::fsin(s);
        u::fcos(c);
        long double t = rv;
        u::hide(t);
        t = u::fptan(t);
        const char *const names[3] = {single ? "sinf" : "sin", single ? "cosf" : "cos", single ? "tanf" : "tan"};
        const long double want[3] = {s, c, t};
        for (int k = 0; k < 3; ++k) {
            Outcome o = call(names[k], RN64, {bits});
            ASSERT_EQ(kx::callkit::hex(o.result), kx::callkit::hex(Ext::of(want[k])))
                << names[k] << "(" << xv << "), reduced argument " << (double)rv;
            ASSERT_EQ(o.depth_after, o.depth_before + 1) << names[k] << "(" << xv << ")";
        }
        ++checked;
    }
    mpfr_clears(x, modulus, r, (mpfr_ptr)0);
    EXPECT_EQ(checked, 3000);
}

}  // namespace
