/* A program without any C run-time, for Microsoft-style linkers (clang
   --target=i686-pc-windows-msvc, lld-link with its default options): it imports
   nothing but korvex.dll and reports through its exit status, 0 when every result
   is korvex's.  mainCRTStartup is the default entry point; main makes the linker
   pick the console subsystem. */
#include "korvex.h"

/* The MSVC ABI references _fltused from any object that uses floating point. */
int _fltused = 0;

static int same(double got, double want) {
    union { double d; unsigned long long u; } a, b;
    a.d = got;
    b.d = want;
    return a.u == b.u;
}

int main(void) {
    volatile double one = 1.0, big = -20000.0, two = 2.0, three = 3.0;
    volatile float half = 0.5f;
    if (!same(exp(one), 2.7182818284590451)) return 1;
    /* A range error in korvex: the extended result underflows to +0 when stored. */
    if (!same(exp(big), 0.0)) return 2;
    if (!same(pow(-two, three), -8.0)) return 3;
#if defined(_WIN64)
    /* The x86-64 entry stores its result once, to float. */
    if (!same(expf(half), 1.6487212181091309)) return 4;
#else
    /* Not rounded to float (a float result would be 1.6487212181091309). */
    if (!same(expf(half), 1.6487212707001282)) return 4;
#endif
    if (!same(floor(-two - 0.5), -3.0)) return 5;
    if (!same(copysign(three, -0.0), -3.0)) return 6;
    if (_matherr(0) != 0) return 7;
    return 0;
}

int mainCRTStartup(void) { return main(); }
