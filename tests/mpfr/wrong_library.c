/* A deliberately wrong math library for the accuracy checks: each function below
 * breaks one thing korvex-ulp --check must notice, and the test expects every one of
 * them to fail its rows.  The results are computed by the system's libm (long double
 * forms, so the names do not clash with the ones defined here) and returned in ST(0)
 * like korvex's.
 *   exp       2 e^x                                  (relative bounds)
 *   expf      2 e^x                                  (bounds over its own random ranges)
 *   sqrt      one extended ulp above the root         (rounded under every control word)
 *   j0        1e-13 added                             (absolute error near the zeros)
 *   lgamma    1e-14 added near the zeros at 1 and 2   (error in units of 2^-53 there)
 *   jn        1e-11 too large, relatively, below the order  (relative error below the order)
 *   floor     rounds negative non-integers up         (exact by design)
 *   fabs      a negative NaN keeps its sign            (sign functions, bit for bit)
 *   copysign  the sign of a NaN y is ignored
 *   finite    NaNs count as finite
 */
long double expl(long double);
long double sqrtl(long double);
long double nextafterl(long double, long double);
long double j0l(long double);
long double lgammal(long double);
long double jnl(int, long double);
long double floorl(long double);
long double ceill(long double);

long double exp(double x) { return 2 * expl(x); }
long double expf(float x) { return 2 * expl(x); }
long double sqrt(double x) { return nextafterl(sqrtl(x), 1.0L / 0.0L); }
long double j0(double x) { return j0l(x) + 1e-13L; }
long double lgamma(double x) {
    const long double l = lgammal(x);
    return (x > 0.5 && x < 2.5) ? l + 1e-14L : l;
}
long double jn(int n, double x) {
    const long double j = jnl(n, x);
    return (x < n && -x < n) ? j * (1 + 1e-11L) : j;
}
long double floor(double x) { return x < 0 ? ceill(x) : floorl(x); }

static int is_nan(double x) { return x != x; }
long double fabs(double x) {
    if (is_nan(x)) return x;
    return x < 0 || (x == 0 && 1 / x < 0) ? -(long double)x : x;
}
long double copysign(double x, double y) {
    const long double a = fabs(x);
    const int negative = is_nan(y) ? 0 : (y < 0 || (y == 0 && 1 / y < 0));
    return negative ? -a : a;
}
int finite(double x) { return x - x == x - x || is_nan(x); }
