/* The calls of variables.f90 and constants.f90 made to korvex from C: each line a
   korvex function's name and the bits of its result stored to its type. */
#include <stdio.h>
#include <string.h>
#include "korvex.h"

/* Copying the bytes with memcpy keeps the exact pattern, so signed zeros and last-bit differences
   show; 0.5 prints as 3FE0000000000000. */
static void d(const char *name, double r) {
    unsigned long long u;
    memcpy(&u, &r, sizeof u);
    printf("%s %016llX\n", name, u);
}
/* The float counterpart of d, with eight hex digits: 0.5f prints as 3F000000. */
static void f(const char *name, float r) {
    unsigned int u;
    memcpy(&u, &r, sizeof u);
    printf("%s %08X\n", name, u);
}

int main(void) {
    /* volatile forces each argument to be loaded at run time; otherwise the compiler could fold
       calls such as sin(1e22) and print its own value. */
    volatile double big = 1e22, half = 0.5, one = 1.0, three = 3.0, ten = 10.0, twohalf = 2.5, two = 2.0;
    volatile float bigf = 1e10f, halff = 0.5f, twof = 2.0f, pointthree = 0.3f;
    volatile int n = 3;
    d("sin", sin(big));
    d("cos", cos(big));
    d("tan", tan(big));
    d("asin", asin(half));
    d("acos", acos(half));
    d("atan", atan(half));
    d("atan2", atan2(one, three));
    d("sinh", sinh(half));
    d("cosh", cosh(half));
    d("tanh", tanh(half));
    d("asinh", asinh(half));
    /* acosh is real only from 1 upwards, so it takes two where its neighbours take half. */
    d("acosh", acosh(two));
    d("atanh", atanh(half));
    d("exp", exp(half));
    d("log", log(ten));
    d("log10", log10(three));
    d("hypot", hypot(one, three));
    d("erf", erf(half));
    d("erfc", erfc(half));
    d("lgamma", lgamma(twohalf));
    d("j0", j0(twohalf));
    d("j1", j1(twohalf));
    /* Order 3 exceeds the argument 2.5, so this exercises jn below its order. */
    d("jn", jn(n, twohalf));
    d("y0", y0(twohalf));
    d("y1", y1(twohalf));
    d("yn", yn(n, twohalf));
    d("fmod", fmod(ten, three));
    d("pow", pow(ten, twohalf));
    f("sinf", sinf(bigf));
    f("cosf", cosf(bigf));
    f("tanf", tanf(halff));
    f("asinf", asinf(halff));
    f("acosf", acosf(halff));
    f("atanf", atanf(halff));
    f("atan2f", atan2f(halff, twof));
    f("sinhf", sinhf(halff));
    f("coshf", coshf(halff));
    f("tanhf", tanhf(halff));
    f("asinhf", asinhf(halff));
    f("acoshf", acoshf(twof));
    f("atanhf", atanhf(halff));
    f("expf", expf(halff));
    f("logf", logf(twof));
    f("log10f", log10f(twof));
    f("hypotf", hypotf(halff, twof));
    /* 0.3f lies slightly above 0.3, so the remainder after six multiples falls just under 0.2. */
    f("fmodf", fmodf(twof, pointthree));
    f("powf", powf(twof, halff));
    return 0;
}
