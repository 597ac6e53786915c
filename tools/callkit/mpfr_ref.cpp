#include "mpfr_ref.h"

#include <math.h>

namespace kx::test {

void mpfr_exact(mpfr_ptr out, mpfr_fn1 f, double x) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_prec(out, 200);
    f(out, a, MPFR_RNDN);
    mpfr_clear(a);
}

void mpfr_exact(mpfr_ptr out, mpfr_fn2 f, double x, double y) {
    mpfr_t a, b;
    mpfr_inits2(53, a, b, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    mpfr_set_prec(out, 200);
    f(out, a, b, MPFR_RNDN);
    mpfr_clears(a, b, (mpfr_ptr)0);
}

double ulp_error(double stored, mpfr_srcptr exact, int bits) {
    if (mpfr_nan_p(exact)) return isnan(stored) ? 0.0 : INFINITY;
    if (isnan(stored)) return INFINITY;
    if (mpfr_inf_p(exact)) return (isinf(stored) && (stored > 0) == (mpfr_sgn(exact) > 0)) ? 0.0 : INFINITY;
    // ulp of the exact value's binade, floored at the subnormal spacing.
    const int emin = bits == 24 ? -149 : -1074;
    long e = mpfr_zero_p(exact) ? emin : mpfr_get_exp(exact) - bits;  // exact = m * 2^get_exp, 0.5 <= m < 1
    if (e < emin) e = emin;
    mpfr_t d;
    mpfr_init2(d, 256);
    // Beyond the midpoint between the largest finite value and 2^emax, the correctly
    // rounded result is the infinity itself.
    mpfr_set_ui_2exp(d, 1, bits == 24 ? 128 : 1024, MPFR_RNDN);
    mpfr_t half_ulp;
    mpfr_init2(half_ulp, 64);
    mpfr_set_ui_2exp(half_ulp, 1, (bits == 24 ? 128 : 1024) - bits - 1, MPFR_RNDN);
    mpfr_sub(d, d, half_ulp, MPFR_RNDN);
    mpfr_clear(half_ulp);
    if (isinf(stored) && mpfr_cmpabs(exact, d) >= 0 && (stored > 0) == (mpfr_sgn(exact) > 0)) {
        mpfr_clear(d);
        return 0.0;
    }
    if (isinf(stored)) {
        // An overflowed store against a finite exact value: measure from the largest finite.
        mpfr_set_d(d, stored > 0 ? 1.7976931348623157e308 : -1.7976931348623157e308, MPFR_RNDN);
        if (bits == 24) mpfr_set_d(d, stored > 0 ? 3.4028234663852886e38 : -3.4028234663852886e38, MPFR_RNDN);
    } else {
        mpfr_set_d(d, stored, MPFR_RNDN);
    }
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, -e, MPFR_RNDN);
    double r = mpfr_get_d(d, MPFR_RNDU);
    if (isinf(stored)) r += 1.0;
    mpfr_clear(d);
    return r;
}

bool correctly_rounded(double stored, mpfr_srcptr exact, int bits) {
    if (mpfr_nan_p(exact)) return isnan(stored);
    const double r = bits == 24 ? double(mpfr_get_flt(exact, MPFR_RNDN)) : mpfr_get_d(exact, MPFR_RNDN);
    return r == stored;  // a zero of either sign counts as the zero
}

}  // namespace kx::test
