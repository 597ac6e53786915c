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
// eA = 1023, and rounds once more when A is subnormal.
//
// f_cdabs is the Fortran entry: the value comes by reference, and is copied.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

constexpr uint64_t kExponent = 0x7FF0000000000000ull;
constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;

const double kZero = 0.0;  // 0x0000000000000000

// m: a magnitude's bit pattern.
inline int32_t unbiased_exponent(uint64_t m) { return int32_t(m >> 52) - 1023; }

}  // namespace

// The parts stay bit patterns until they are loaded (see x87::load_double_bits): a
// signalling NaN in a part that is not examined must not meet the unit.
extern "C" long double cabs(korvex_complex z) {
    const uint64_t a = kx::bits(z.re) & kMagnitude, b = kx::bits(z.im) & kMagnitude;
    if ((a & kExponent) == kExponent) return u::load_double_bits(a);
    if ((b & kExponent) == kExponent) return u::load_double_bits(b);

    const u::Order o = u::fcom(u::load_double_bits(b), u::load_double_bits(a));
    const bool b_larger = !o.below && !o.equal;  // b > a
    const uint64_t big = b_larger ? b : a, small = b_larger ? a : b;
    if (big == 0) return u::load(kZero);
    if (small == 0) return u::load_double_bits(big);
    const int32_t e = unbiased_exponent(big);
    if (e - unbiased_exponent(small) > 30) return u::load_double_bits(big);

    const int32_t down = -e;
    const long double A = u::fscale(u::load_double_bits(big), u::load(down));
    const long double B = u::fscale(u::load_double_bits(small), u::load(down));
    const long double q = u::round_double(u::fsqrt(A * A + B * B));
    return u::round_double(u::fscale(q, u::load(e)));
}

extern "C" long double f_cdabs(const korvex_complex *p) {
    korvex_complex z;
    __builtin_memcpy(&z, p, sizeof z);
    return cabs(z);
}
