/* The CMake consumer's program: a few calls whose stored results show that they
   reached korvex.  Exits 1 if one of them is wrong. */
#include <stdio.h>
#include <string.h>

#include "korvex.h"

static int failures = 0;

static void check(const char *what, double got, double want) {
    int ok = memcmp(&got, &want, sizeof got) == 0;
    printf("%-20s %-24.17g %s\n", what, got, ok ? "ok" : "WRONG");
    if (!ok) failures++;
}

int main(void) {
    printf("korvex %s\n", KORVEX_VERSION);
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
    /* The x86-64 and aarch64 builds return a float function's value stored as a float. */
    check("expf(0.5f)", expf(0.5f), 1.6487212181091309);
#else
    /* Not rounded to float: the double nearest e^0.5 (a float result would give
       1.6487212181091309). */
    check("expf(0.5f)", expf(0.5f), 1.6487212707001282);
#endif
    check("floor(-2.5)", floor(-2.5), -3.0);
    check("copysign(3, -0.0)", copysign(3.0, -0.0), -3.0);
    check("f_powrr(2, 10)", f_powrr(2.0f, 10.0f), 1024.0);
    return failures ? 1 : 0;
}
