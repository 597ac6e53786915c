/* A MinGW program that includes <math.h> beside korvex.h, in either order
   (KX_MATH_FIRST), and calls every exported function: its import table must name
   all of them under korvex.dll.  It also checks, by running, the two functions whose
   inline <math.h> forms are told apart by their results: sinhf(200) stores ERANGE
   (the inline form goes through sinh(200.0), which is in range), and expf(0.5f) is
   korvex's value, not (float)exp(0.5).  Exit status 0 when all is korvex's. */
#ifdef KX_MATH_FIRST
#include <math.h>
#include "korvex.h"
#else
#include "korvex.h"
#include <math.h>
#endif
#include <errno.h>
#include <stdio.h>
#include <string.h>

static volatile double d = 0.5, d2 = 2.0;
static volatile float f = 0.5f, f2 = 2.0f;
static volatile int n = 3;

static int same(double got, double want) {
    return memcmp(&got, &want, sizeof got) == 0;
}

int main(void) {
    struct korvex_complex z = {3.0, 4.0};
    struct korvex_complexf w = {3.0f, 4.0f};
    __extension__ __complex__ double c = 3.0;
    __extension__ __complex__ float cf = 3.0f;
    double ip;
    float ipf;
    volatile double sum = 0;
    float big = 200.0f;
    int failures = 0;

    sum += _matherr(0) + acos(d) + acosf(f) + acosh(d2) + acoshf(f2) + asin(d) + asinf(f);
    sum += asinh(d) + asinhf(f) + atan(d) + atan2(d, d2) + atan2f(f, f2) + atanf(f);
    sum += atanh(d) + atanhf(f) + cabs(c) + cabsf(cf) + cbrt(d) + cbrtf(f) + ceil(d) + ceilf(f);
    sum += copysign(d, -d2) + cos(d) + cosf(f) + cosh(d) + coshf(f) + erf(d) + erfc(d);
    sum += exp(d) + expf(f) + f90_atan2(d, d2) + f90_atan2f(f, f2) + f_cabs(&w) + f_cdabs(&z);
    sum += f_powrr(f, f2) + fabs(-d) + fabsf(-f) + finite(d) + floor(d) + floorf(f);
    sum += fmod(d2, d) + fmodf(f2, f) + gamma(d2) + hypot(d, d2) + hypotf(f, f2) + j0(d) + j1(d);
    sum += jn(n, d) + lgamma(d2) + log(d) + log10(d) + log10f(f) + log1p(d) + log1pf(f);
    sum += log__L(d) + logb(d) + logf(f) + modf(d2, &ip) + modff(f2, &ipf) + pow(d, d2);
    sum += powf(f, f2) + remainder(d2, d) + rint(d) + rintf(f) + scalb(d, d2) + signal_inf();
    sum += sin(d) + sinf(f) + sinh(d) + sinhf(f) + sqrt(d) + sqrtf(f) + tan(d) + tanf(f);
    sum += tanh(d) + tanhf(f) + y0(d) + y1(d) + yn(n, d);

    errno = 0;
    sum += sinhf(big);
    if (errno != ERANGE) {
        printf("sinhf(200): errno %d, want %d\n", errno, ERANGE);
        failures++;
    }
#if defined(_WIN64)
    /* The x86-64 entry stores its result once, to float: that alone does not tell
       korvex from the inline form, so the errno check above carries the weight. */
    if (!same(expf(f), 1.6487212181091309)) {
#else
    /* Not rounded to float: (float)exp(0.5) would be 1.6487212181091309. */
    if (!same(expf(f), 1.6487212707001282)) {
#endif
        printf("expf(0.5f) = %.17g is not korvex's\n", (double)expf(f));
        failures++;
    }
    errno = 0;
    sum += coshf(-big);
    if (errno != ERANGE) {
        printf("coshf(-200): errno %d, want %d\n", errno, ERANGE);
        failures++;
    }
    printf("%d failures\n", failures);
    return failures != 0;
}
