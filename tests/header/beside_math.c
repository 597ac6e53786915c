/* korvex.h beside <math.h> and <complex.h>, in either order (KX_MATH_FIRST),
   compiled as C89, GNU C89, C99 and C11 with -pedantic and warnings as errors: the
   declarations must agree with the system's and with the compiler's built-ins (cabs
   takes the compiler's complex type wherever it has one).  <complex.h> is not a C89
   header, but glibc's and MinGW's serve C89 programs too, with cabs on the compiler's
   complex type. */
#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L) || defined(__GNUC__)
#define KX_HAVE_COMPLEX_H
#endif
#ifdef KX_MATH_FIRST
#include <math.h>
#ifdef KX_HAVE_COMPLEX_H
#include <complex.h>
#endif
#include "korvex.h"
#else
#include "korvex.h"
#include <math.h>
#ifdef KX_HAVE_COMPLEX_H
#include <complex.h>
#endif
#endif

int kx_beside_math(void);

int kx_beside_math(void) {
    struct korvex_complex z;
    z.re = 3.0;
    z.im = 4.0;
    return (int)(exp(1.0) + f_cdabs(&z) + finite(1.0) + KORVEX_VERSION_MAJOR);
}
