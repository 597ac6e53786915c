// log__L(z): the polynomial kernel of log1p.
//
// With s = f / (2 + f), ln(1 + f) = 2s + s R(s^2), and
//   R(z) = z (L1 + z (L2 + z (L3 + z (L4 + z (L5 + z (L6 + z L7))))))
// whose coefficients are those of ln((1 + s)/(1 - s)) = 2s + (2/3)s^3 + (2/5)s^5 + ...
// adjusted for |s| < 0.1716 (z < 0.0295).  Horner's rule from L7 down, every step a
// multiplication then an addition in the extended register, and the last
// multiplication by z: R(0) = +0.  No argument check.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

// L7 first: the order of evaluation.
const double kL[7] = {
    kx::from_bits(0x3FC2F039F0085122),  // L7 0.14795612545334175
    kx::from_bits(0x3FC39A1EC014045B),  // L6 0.15314087275331442
    kx::from_bits(0x3FC74663CC94342F),  // L5 0.18183562745289936
    kx::from_bits(0x3FCC71C52150BEA6),  // L4 0.22222198607186278  (2/9)
    kx::from_bits(0x3FD24924941E07B4),  // L3 0.28571428742008753  (2/7)
    kx::from_bits(0x3FD999999997FF24),  // L2 0.39999999999416702  (2/5)
    kx::from_bits(0x3FE5555555555592),  // L1 0.6666666666666734   (2/3)
};

}  // namespace

extern "C" long double log__L(kx::arg_double z) {
    const long double lz = kx::x87::load(z);
    long double acc = kx::x87::load(kL[0]);
    for (int i = 1; i < 7; ++i) acc = acc * lz + kx::x87::load(kL[i]);
    return acc * lz;
}
