/* A 64-bit program's rounding mode as korvex sees it: korvex reads the x87 control
   word.  fesetround sets both the x87 control word and MXCSR, so korvex follows it;
   _mm_setcsr sets MXCSR alone, and korvex stays with the x87 mode.  The flags of a
   call (the final store's included) are the x87 unit's, which fetestexcept reads.
   Built against the library the way a program is (-lkorvex), run by ctest. */
#include <fenv.h>
#include <stdio.h>
#include <string.h>
#include <xmmintrin.h>

#include "korvex.h"

static unsigned long long bits(double x) {
    unsigned long long u;
    memcpy(&u, &x, sizeof u);
    return u;
}

static int failures;
static void expect(const char *what, unsigned long long got, unsigned long long want) {
    if (got != want) {
        printf("FAIL %s: got 0x%016llX, want 0x%016llX\n", what, got, want);
        ++failures;
    } else {
        printf("ok   %s\n", what);
    }
}

int main(void) {
    /* exp(1) = 2.71828182845904523536...: 0x4005BF0A8B145769 (2.71828182845904509...)
       to nearest, down and toward zero, 0x4005BF0A8B14576A up. */
    volatile double one = 1.0;
    const unsigned long long nearest = 0x4005BF0A8B145769ull, up = 0x4005BF0A8B14576Aull;
    expect("exp(1) by default", bits(exp(one)), nearest);

    fesetround(FE_UPWARD);
    expect("exp(1) after fesetround(FE_UPWARD)", bits(exp(one)), up);
    fesetround(FE_TONEAREST);

    const unsigned int csr = _mm_getcsr();
    _mm_setcsr((csr & ~0x6000u) | 0x4000u); /* MXCSR: round up */
    expect("exp(1) with only MXCSR set to round up", bits(exp(one)), nearest);
    _mm_setcsr(csr);

    /* The final store's overflow is raised in the call, where fetestexcept sees it. */
    feclearexcept(FE_ALL_EXCEPT);
    volatile double big = 1000.0;
    const double r = exp(big);
    expect("exp(1000) is +infinity", bits(r), 0x7FF0000000000000ull);
    expect("exp(1000) raised overflow", fetestexcept(FE_OVERFLOW) != 0, 1);
    return failures != 0;
}
