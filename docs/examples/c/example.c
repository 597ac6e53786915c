/* A C program on korvex: results stored as double, errno for range errors.
   Build against the installed library (PREFIX), korvex before -lm:
     Linux:   gcc -m32 -O2 -fno-builtin example.c $(pkg-config --cflags --libs korvex) -lm
     Windows: i686-w64-mingw32-gcc -O2 -fno-builtin example.c -I PREFIX/include -L PREFIX/lib -lkorvex
   Without -fno-builtin GCC computes copysign, finite and the calls with constant
   arguments itself, and those checks would pass without korvex.
   It prints each check and exits 1 if one of them fails. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "korvex.h"

static int failures = 0;

static void check(const char *what, double got, double want) {
    /* Compare the stored doubles bit for bit: -0.0 against 0.0 counts. */
    int ok = memcmp(&got, &want, sizeof got) == 0 || (got != got && want != want);
    printf("%-28s %-24.17g %s\n", what, got, ok ? "ok" : "WRONG");
    if (!ok) failures++;
}

int main(void) {
    double inf = 1e308 * 10.0;
    double r;

    check("exp(1)", exp(1.0), 2.7182818284590451);
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
    /* The x86-64 and aarch64 builds return a float function's value stored as a float. */
    check("expf(0.5f)", expf(0.5f), 1.6487212181091309);
#else
    /* A float function's value is not rounded to float: stored as a double it gives
       the double nearest e^0.5, where a float result would give 1.6487212181091309. */
    check("expf(0.5f)", expf(0.5f), 1.6487212707001282);
#endif

    /* exp(710) is finite in extended precision; it overflows when stored. */
    errno = 0;
    r = exp(710.0);
    check("exp(710)", r, inf);
    printf("%-28s %d\n", "  errno", errno);
    if (errno != 0) failures++;

    /* |x| >= 16384 is a range error. */
    errno = 0;
    r = exp(-20000.0);
    check("exp(-20000)", r, 0.0);
    printf("%-28s %d\n", "  errno", errno);
    if (errno != ERANGE) failures++;

    check("pow(-2, 3)", pow(-2.0, 3.0), -8.0);
    check("sqrt(2)", sqrt(2.0), 1.4142135623730951);
    check("log(1)", log(1.0), 0.0);
    check("atan2(1, 1) * 4", atan2(1.0, 1.0) * 4.0, 3.1415926535897931);

    /* log of a negative number is a domain error: errno 33 and the default NaN. */
    errno = 0;
    r = log(-1.0);
    check("log(-1)", r, r != r ? r : 0.0);
    printf("%-28s %d\n", "  errno", errno);
    if (errno != EDOM || r == r) failures++;

    check("copysign(3, -0.0)", copysign(3.0, -0.0), -3.0);
    check("finite(inf)", finite(inf), 0.0);

    printf("%s\n", failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
