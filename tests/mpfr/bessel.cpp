// j0, j1, y0, y1, jn, yn against MPFR: the error of the stored double result.
//
// The Bessel functions oscillate, and near each zero an absolute error of the
// evaluation (the phase x - pi/4 is one rounded subtraction, the rational forms are
// fitted for absolute accuracy) becomes an unbounded relative one.  So the error is
// measured in ulps of max(|exact|, floor), where floor is the size of the function
// there: 1/4 below 8 (J0, J1, Y0, Y1 stay within about 1 there, apart from the
// logarithmic and 1/x growth of Y near 0, which counts relatively), and the envelope
// sqrt(2/(pi x)) of Hankel's form above.  Away from the zeros this is the plain ulp
// error.
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

// Error of stored against exact in ulps of max(|exact|, floor).
double scaled_error(double stored, mpfr_srcptr exact, double floor) {
    if (mpfr_nan_p(exact) || isnan(stored) || isinf(stored)) return ulp_error(stored, exact);
    mpfr_t a;
    mpfr_init2(a, 256);
    mpfr_abs(a, exact, MPFR_RNDN);
    const bool relative = mpfr_cmp_d(a, floor) >= 0;
    mpfr_clear(a);
    if (relative) return ulp_error(stored, exact);
    int e;
    frexp(floor, &e);  // floor = m 2^e, 0.5 <= m < 1: its ulp is 2^(e - 53)
    mpfr_t d;
    mpfr_init2(d, 256);
    mpfr_set_d(d, stored, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 53 - e, MPFR_RNDN);
    const double r = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return r;
}

double envelope(double x) { return x > 8 ? sqrt(2 / (M_PI * x)) : 0.25; }

double stored_double(const Outcome &o, uint16_t cw) {
    uint64_t bits;
    kx::callkit::store(o.result, 8, cw, &bits);
    return __builtin_bit_cast(double, bits);
}

struct Worst {
    double err = 0, at = 0;
    void see(double e, double x) {
        if (e > err || isnan(e)) err = e, at = x;
    }
};

// Worst scaled error of fn (j0, j1, y0, y1) over n + 1 evenly spread points of [lo, hi].
Worst worst1(const char *fn, mpfr_fn1 ref, double lo, double hi, int n, uint16_t cw = RN64) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        const double x = lo + (hi - lo) * i / n;
        mpfr_exact(exact, ref, x);
        w.see(scaled_error(stored_double(call(fn, cw, {db(x)}), cw), exact, envelope(fabs(x))), x);
    }
    mpfr_clear(exact);
    return w;
}

// The same for jn / yn of order k.
Worst worstn(const char *fn, long k, double lo, double hi, int n, uint16_t cw = RN64) {
    mpfr_t exact, a;
    mpfr_init2(exact, 200);
    mpfr_init2(a, 53);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        const double x = lo + (hi - lo) * i / n;
        mpfr_set_d(a, x, MPFR_RNDN);
        if (fn[0] == 'j')
            mpfr_jn(exact, k, a, MPFR_RNDN);
        else
            mpfr_yn(exact, k, a, MPFR_RNDN);
        const double floor = fabs(x) >= fabs(double(k)) ? envelope(fmax(fabs(x), 8.0)) : 0.0;
        w.see(scaled_error(stored_double(call(fn, cw, {uint64_t(uint32_t(k)), db(x)}), cw), exact, floor), x);
    }
    mpfr_clear(exact);
    mpfr_clear(a);
    return w;
}

#define EXPECT_WORST(w, bound) \
    do { \
        const Worst w_ = (w); \
        EXPECT_LE(w_.err, bound) << "at x = " << w_.at; \
    } while (0)

// Measured on the points below (worst scaled error, at): the rational forms are at their worst at the
// edge 8 (J0 42.6 ulps, J1 72.1, Y0 156.5, Y1 91.5: an absolute error near 2e-15
// that the fitted coefficients carry); Hankel's form stays within 1.8 ulps of its
// envelope up to 1000, and grows with x beyond as the phase x - pi/4 is rounded
// once to 64 bits (216 ulps at 7.06e5).  Near 0 Y0 and Y1 are within 1.01 ulps.
TEST(BesselAccuracy, OrdersZeroAndOne) {
    EXPECT_WORST(worst1("j0", mpfr_j0, -8, 8, 2000), 48);         // 42.59 at -8
    EXPECT_WORST(worst1("j1", mpfr_j1, -8, 8, 2000), 80);         // 72.08 at -8
    EXPECT_WORST(worst1("y0", mpfr_y0, 1e-6, 8, 2000), 170);      // 156.5 at 8
    EXPECT_WORST(worst1("y1", mpfr_y1, 1e-6, 8, 2000), 100);      // 91.53 at 8
    EXPECT_WORST(worst1("j0", mpfr_j0, 8.000000000000002, 1000, 2000), 1.5);     // 1.094 at 798.624
    EXPECT_WORST(worst1("j1", mpfr_j1, -1000, -9, 2000), 2.2);                   // 1.777 at -721.03
    EXPECT_WORST(worst1("y0", mpfr_y0, 8.000000000000002, 1000, 2000), 1.6);     // 1.207 at 174.656
    EXPECT_WORST(worst1("y1", mpfr_y1, 8.000000000000002, 1000, 2000), 2.2);     // 1.793 at 706.864
    EXPECT_WORST(worst1("j0", mpfr_j0, 1e5, 1e6, 300), 260);      // 216.5 at 7.06e5
    EXPECT_WORST(worst1("y1", mpfr_y1, 1e5, 1e6, 300), 210);      // 169.4 at 7.06e5
    EXPECT_WORST(worst1("y0", mpfr_y0, 1e-300, 1e-200, 300), 1.0);  // 0.822 at 1e-300
    EXPECT_WORST(worst1("y1", mpfr_y1, 1e-300, 1e-200, 300), 1.2);  // 1.006 at 1e-300
}

// Orders 2 to 50.  Going up (|x| >= n, and yn everywhere) the errors of the order-0
// and order-1 values are carried along and grow mildly with n.  Going down, the
// fixed 16 terms of the continued fraction lose accuracy as |x| nears n: relative
// errors reach 2.1e10 ulps (about 2e-6) for n = 50 just below x = n; near a zero of
// J0 (2.405, 5.520) its relative error enters through the final scaling.
struct OrderBounds {
    long n;
    double inside, near, up, up_negative, y;  // |x| < 0.9n, 0.9n <= x < n, x >= n, x <= -n, yn
};
const OrderBounds kOrders[] = {
    {2, 2.0, 2.5, 22, 22, 70},            // 1.569 at -0.0216, 1.995 at 1.972, 18.04 at +-6, 56.77 at 6
    {5, 75, 21, 60, 60, 210},             // 62.26 at -2.412, 17.36 at 4.908, 50.37 at +-8, 177.7 at 7.985
    {13, 5800, 560, 9.5, 9.5, 270},       // 4778 at -5.522, 461.8 at 11.79, 7.671 at +-13.31, 221.8 at 7.652
    {50, 1.6e5, 2.6e10, 32, 32, 225},     // 1.277e5 at -43.2, 2.109e10 at 49.48, 26.03 at +-55.8, 183.7 at 7.51
};

TEST(BesselAccuracy, IntegerOrders) {
    for (const OrderBounds &b : kOrders) {
        const double k = double(b.n);
        SCOPED_TRACE("order " + std::to_string(b.n));
        EXPECT_WORST(worstn("jn", b.n, -0.9 * k, 0.9 * k, 500), b.inside);
        EXPECT_WORST(worstn("jn", b.n, 0.9 * k, k, 300), b.near);
        EXPECT_WORST(worstn("jn", b.n, k, 3.0 * k, 500), b.up);
        EXPECT_WORST(worstn("jn", b.n, -3.0 * k, -k, 500), b.up_negative);
        EXPECT_WORST(worstn("yn", b.n, 0.01, 3.0 * k, 500), b.y);
    }
}

}  // namespace
