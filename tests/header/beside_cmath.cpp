// korvex.h from C++, beside <cmath>: C linkage, and cabs with the compiler's own
// complex type; the structures go by reference to f_cdabs / f_cabs.
#include <cmath>

#include "korvex.h"

int kx_beside_cmath();

int kx_beside_cmath() {
    korvex_complex z{3.0, 4.0};
    korvex_complexf w{3.0f, 4.0f};
    __complex__ double c = 2.0;
    return int(exp(1.0) + f_cdabs(&z) + f_cabs(&w) + cabs(c));
}
