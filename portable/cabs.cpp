// cabs, f_cdabs: the magnitude of a double complex, by scaling.
//
// Special parts are decided from the high words, the real part first: an infinite
// or NaN real part gives |re| whatever im is (so cabs(NaN + inf i) is the NaN and
// cabs(inf + NaN i) is +inf), then an infinite or NaN imaginary part gives |im|.
//
// For finite parts, A >= B the magnitudes: A alone when B is 0 or when the unbiased
// exponents eA, eB (-1023 for a subnormal) differ by more than 30.  Otherwise both
// are scaled by 2^-eA (exact: fscale, whatever the precision control), so that A'
// lies in [1, 2) for a normal A; q = sqrt(A'^2 + B'^2) is formed in the extended
// registers and stored as a double; the result is q 2^eA stored as a double.  That
// last store is exact for a normal result, overflows to +inf when q >= 2 and
// eA = 1023, and rounds once more when A is subnormal.  Away from both ends of the
// exponent range the scaling changes no rounding and is left out (cabs.h).
//
// f_cdabs is the Fortran entry: the value comes by reference and is read in place.
// The work is in cabs.h, shared with cabsf and f_cabs.
// Measured worst error: 0.5003 ulp at cabs(-8.4680135050802965e+299, 6.169698940513691e+298), 64-bit precision; 1.047 ulp at f_cdabs(7.0279783648028267e+299, -7.4310992100954478e+299), 53-bit.
#include "kx_entries.h"
#include "portable/cabs.h"

extern "C" kx::ext cabs(korvex_complex z) { return kx::portable::cabs_value(z.re, z.im); }

extern "C" kx::ext f_cdabs(const korvex_complex *p) { return kx::portable::cabs_value(p->re, p->im); }
