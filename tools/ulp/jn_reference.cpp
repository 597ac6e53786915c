#include "jn_reference.h"

namespace kx::ulp {

// The recurrence starts at N = n + 3000 with J(N + 1) = 0, J(N) = 1: the truncation
// that this start leaves is below 2^-900 for x < n <= 10^5, far under the 320 bits.
// The running values grow by many binades on the way down, so they and the sum are
// scaled back together whenever the exponent passes 10^5 (MPFR's range is wide, but
// not without end).
void jn_backward(mpfr_ptr out, long n, double x) {
    const long top = n + 3000;
    mpfr_t xr, a, b, c, sum, w, at_n;
    mpfr_inits2(320, xr, a, b, c, sum, w, at_n, (mpfr_ptr)0);
    mpfr_set_d(xr, x, MPFR_RNDN);
    mpfr_set_ui(a, 0, MPFR_RNDN);  // order top + 1
    mpfr_set_ui(b, 1, MPFR_RNDN);  // order top
    mpfr_set_ui(sum, 0, MPFR_RNDN);
    mpfr_set_ui(at_n, 0, MPFR_RNDN);
    for (long i = top; i >= 1; --i) {  // b = order i, a = order i + 1 -> order i - 1
        mpfr_mul_ui(c, b, 2 * i, MPFR_RNDN);
        mpfr_div(c, c, xr, MPFR_RNDN);
        mpfr_sub(c, c, a, MPFR_RNDN);
        mpfr_swap(a, b);
        mpfr_swap(b, c);
        if (i - 1 == n) mpfr_set(at_n, b, MPFR_RNDN);
        if ((i - 1) % 2 == 0) {
            mpfr_mul_ui(w, b, i - 1 == 0 ? 1 : 2, MPFR_RNDN);
            mpfr_add(sum, sum, w, MPFR_RNDN);
        }
        if (mpfr_get_exp(b) > 100000) {
            mpfr_mul_2si(a, a, -100000, MPFR_RNDN);
            mpfr_mul_2si(b, b, -100000, MPFR_RNDN);
            mpfr_mul_2si(sum, sum, -100000, MPFR_RNDN);
            mpfr_mul_2si(at_n, at_n, -100000, MPFR_RNDN);
        }
    }
    mpfr_div(out, at_n, sum, MPFR_RNDN);
    mpfr_clears(xr, a, b, c, sum, w, at_n, (mpfr_ptr)0);
}

}  // namespace kx::ulp
