// jn below its order (|x| < n, Miller's method) against MPFR: the relative error of
// the stored double, wherever J(n, x) is a normal double.
//
// The sample is lean but aimed at the two places where the method can fail: the
// turning point x = n, where the continued fraction needs the most terms (x = n - 1,
// n - 1/2, just below n, and the fractions of n where the length changes), and the
// zeros of J0, where the scale changes from J0 to J1 (each zero, and J0/J1 about
// +-1/16 on either side), plus a spread of x from n/2 down to where J(n) leaves the
// normal doubles.  The orders run from 2 to 1000, with a few points at 10^4 and 10^5.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

double stored(int n, double x, uint16_t cw) {
    const Outcome o = call("jn", cw, {uint64_t(uint32_t(n)), db(x)});
    uint64_t bits;
    kx::callkit::store(o.result, 8, cw, &bits);
    return __builtin_bit_cast(double, bits);
}

// |stored - exact| / |exact|, or -1 where the exact value is not a normal double.
double relative_error(double got, mpfr_srcptr exact) {
    if (fabs(mpfr_get_d(exact, MPFR_RNDN)) < 2.2250738585072014e-308) return -1;
    mpfr_t d;
    mpfr_init2(d, 128);
    mpfr_set_d(d, got, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_div(d, d, exact, MPFR_RNDN);
    const double r = fabs(mpfr_get_d(d, MPFR_RNDU));
    mpfr_clear(d);
    return r;
}

// J(n, x) by MPFR's own jn.
void exact_jn(mpfr_ptr out, int n, double x) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_clear_flags();
    mpfr_jn(out, n, a, MPFR_RNDN);
    mpfr_clear(a);
}

// J(n, x) for orders where mpfr_jn gives up (it aborts on an internal range error at
// n = 10^5): the backward recurrence in 320-bit arithmetic from far above n
// (N = n + 3000, where the truncation is below 2^-900 for x < n <= 10^5), normalised
// by J0 + 2 (J2 + J4 + ...) = 1.
void miller_jn(mpfr_ptr out, int n, double x) {
    const int top = n + 3000;
    mpfr_t xr, a, b, c, sum, w;
    mpfr_inits2(320, xr, a, b, c, sum, w, (mpfr_ptr)0);
    mpfr_set_d(xr, x, MPFR_RNDN);
    mpfr_set_ui(a, 0, MPFR_RNDN);  // order top + 1
    mpfr_set_ui(b, 1, MPFR_RNDN);  // order top
    mpfr_set_ui(sum, 0, MPFR_RNDN);
    mpfr_set_ui(out, 0, MPFR_RNDN);
    for (int i = top; i >= 1; --i) {  // b = order i, a = order i + 1 -> order i - 1
        mpfr_mul_ui(c, b, 2 * i, MPFR_RNDN);
        mpfr_div(c, c, xr, MPFR_RNDN);
        mpfr_sub(c, c, a, MPFR_RNDN);
        mpfr_swap(a, b);
        mpfr_swap(b, c);
        if (i - 1 == n) mpfr_set(out, b, MPFR_RNDN);
        if ((i - 1) % 2 == 0) {
            mpfr_mul_ui(w, b, i - 1 == 0 ? 1 : 2, MPFR_RNDN);
            mpfr_add(sum, sum, w, MPFR_RNDN);
        }
        // keep the scale within range
        if (mpfr_get_exp(b) > 100000) {
            mpfr_mul_2si(a, a, -100000, MPFR_RNDN);
            mpfr_mul_2si(b, b, -100000, MPFR_RNDN);
            mpfr_mul_2si(sum, sum, -100000, MPFR_RNDN);
            mpfr_mul_2si(out, out, -100000, MPFR_RNDN);
        }
    }
    mpfr_div(out, out, sum, MPFR_RNDN);
    mpfr_clears(xr, a, b, c, sum, w, (mpfr_ptr)0);
}

struct Worst {
    double err = 0;
    int n = 0;
    double x = 0;
    long points = 0;
};

void see(Worst &w, int n, double x, mpfr_srcptr exact, uint16_t cw) {
    const double e = relative_error(stored(n, x, cw), exact);
    if (e < 0) return;
    ++w.points;
    if (e > w.err || isnan(e)) w = {e, n, x, w.points};
}

// The lean sample of arguments below the order n.
std::vector<double> sample(int n) {
    std::vector<double> xs;
    const double k = n;
    for (double f : {0.1, 0.3, 0.5, 0.51, 0.55, 0.6, 0.7, 0.8, 0.9, 0.95, 0.98}) xs.push_back(f * k);
    for (double d : {2.0, 1.0, 0.5, 0.1, 0.01, 1e-6}) xs.push_back(k - d);
    xs.push_back(nextafter(k, 0));
    for (double d = 1e-2; xs.size() < 40; d *= 1e-4) xs.push_back(k * d);  // down to the subnormal J(n)
    // zeros of J0 below n: the first three, then every fifth, by McMahon's expansion
    // refined on J0's own zero (the sample needs them to a few digits only)
    const double first[] = {2.404825557695773, 5.520078110286311, 8.653727912911013};
    std::vector<double> zeros(first, first + 3);
    for (int m = 8; m < 400; m += 5) {
        const double b = (m - 0.25) * M_PI;
        zeros.push_back(b + 1 / (8 * b) - 31 / (384 * b * b * b));
    }
    for (double z : zeros) {
        if (z + 0.07 >= k) break;
        for (double d : {0.0, 0.055, -0.055, 0.0625, -0.0625, 0.07, -0.07}) xs.push_back(z + d);
    }
    return xs;
}

// Measured on this sample under 64-bit precision: worst 2.61e-14 at
// jn(150, 5.5825781102863106), J0/J1 = 0.0625 at the edge of the J1 band of the second
// zero, where the absolute error of J0 (about 5.7e-16) divides by |J0| = 0.021; at
// orders 10^4 and 10^5 2.22e-14 (jn(100000, 99999.5)).  Before the two switches the
// errors reached 81 % at the first zero of J0 and 0.5 % at jn(1000, 999).  Under
// 53-bit precision every one of the n steps rounds to 53 bits: 1.78e-12 at
// jn(1000, 935.47184623761666) (J0/J1 = 1/16 again) and 2.57e-11 at jn(100000, 99990),
// the recurrence's own rounding, the same on either side of the switches.
TEST(JnBelowOrder, RelativeErrorAgainstMpfr) {
    const int orders[] = {2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 15, 20, 30, 50, 80, 100, 150, 200, 300, 500, 700, 1000};
    mpfr_t exact;
    mpfr_init2(exact, 128);
    for (uint16_t cw : {RN64, RN53}) {
        SCOPED_TRACE(kx::callkit::describe_cw(cw));
        Worst w, high;
        for (int n : orders) {
            for (double x : sample(n)) {
                if (!(x > 0 && x < n)) continue;
                exact_jn(exact, n, x);
                see(w, n, x, exact, cw);
            }
        }
        // Orders 10^4 and 10^5, near the turning point and below it.
        for (double x : {9999.0, 9990.0, 9900.0, 6000.0}) {
            exact_jn(exact, 10000, x);
            see(high, 10000, x, exact, cw);
        }
        for (double x : {99999.5, 99990.0, 99000.0}) {
            miller_jn(exact, 100000, x);
            see(high, 100000, x, exact, cw);
        }
        EXPECT_GT(w.points, 1500);
        const bool full = cw == RN64;
        EXPECT_LE(w.err, full ? 4e-14 : 2.5e-12) << "at jn(" << w.n << ", " << w.x << ")";
        EXPECT_LE(high.err, full ? 4e-14 : 4e-11) << "at jn(" << high.n << ", " << high.x << ")";
    }
    mpfr_clear(exact);
}

// The order-10^5 reference agrees with MPFR's jn where both work.
TEST(JnBelowOrder, BackwardRecurrenceReference) {
    mpfr_t a, b;
    mpfr_inits2(128, a, b, (mpfr_ptr)0);
    const struct {
        int n;
        double x;
    } points[] = {{10000, 9990.0}, {9000, 2500.25}, {300, 2.404825557695773}};
    for (const auto &p : points) {
        exact_jn(a, p.n, p.x);
        miller_jn(b, p.n, p.x);
        mpfr_sub(b, b, a, MPFR_RNDN);
        mpfr_div(b, b, a, MPFR_RNDN);
        EXPECT_LE(fabs(mpfr_get_d(b, MPFR_RNDN)), 1e-30) << "jn(" << p.n << ", " << p.x << ")";
    }
    mpfr_clears(a, b, (mpfr_ptr)0);
}

}  // namespace
