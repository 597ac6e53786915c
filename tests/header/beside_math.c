/* korvex.h beside <math.h>, in either order (KX_MATH_FIRST), compiled as C90, C99 and
   C11 with warnings as errors: the declarations must agree with the system's. */
#ifdef KX_MATH_FIRST
#include <math.h>
#include "korvex.h"
#else
#include "korvex.h"
#include <math.h>
#endif

int kx_beside_math(void);

int kx_beside_math(void) {
    struct korvex_complex z;
    z.re = 3.0;
    z.im = 4.0;
    return (int)(exp(1.0) + f_cdabs(&z) + finite(1.0));
}
