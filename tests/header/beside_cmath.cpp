// korvex.h beside <cmath>, <complex> and <random> (C++11 on), in either order
// (KX_MATH_FIRST), from C++98 to C++20 with -pedantic and warnings as errors: on
// glibc the declarations must carry <math.h>'s exception clause (noexcept,
// throw() before C++11), on Windows none.  cabs takes the compiler's complex type;
// the structures go by reference to f_cdabs / f_cabs.
#ifndef KX_MATH_FIRST
#include "korvex.h"
#endif
#include <cmath>
#include <complex>
#if __cplusplus >= 201103L
#include <random>
#endif
#ifdef KX_MATH_FIRST
#include "korvex.h"
#endif

int kx_beside_cmath();

int kx_beside_cmath() {
    korvex_complex z = {3.0, 4.0};
    korvex_complexf w = {3.0f, 4.0f};
    __extension__ __complex__ double c = 2.0;
    std::complex<double> s(1.0, 2.0);
    double r = exp(1.0) + std::exp(1.0f) + f_cdabs(&z) + f_cabs(&w) + cabs(c) + std::abs(s);
#if __cplusplus >= 201103L
    std::mt19937 g;
    std::normal_distribution<double> normal;
    r += normal(g);
#endif
    return int(r) + KORVEX_VERSION_MAJOR;
}
