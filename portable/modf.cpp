// modf: the fraction of x, with the integral part stored through ip.
//
// The sign comes off first (a signalling comparison with 0: a NaN raises invalid
// and counts as not negative), the magnitude y is split on its bit pattern (see
// integral.h), and the sign goes back on both parts.  The order fixes the zeros:
//   |x| < 1      ip = +0 for x = -0 (the constant, and -0 is not below 0), else +-0;
//                the fraction is x
//   integral x   the fraction is y - i = +0, negated for a negative x: modf(-2) = -0
//   +-inf, NaN   ip = x and the fraction +-0; a NaN keeps its sign in ip and the
//                fraction is +0
// The fraction is built from the bits cut off, not subtracted in the unit: y - i is
// exact under 53- or 64-bit precision, but under 24-bit precision control the
// subtraction rounds a fraction of more than 24 significant bits (with inexact).
// Where nothing is cut off the subtraction stays: its zero is exact in every
// precision and takes the mode's sign (-0 under round-down: modf(2) delivers -0
// there).  The integral part goes through the unit on its way to *ip, so a
// signalling NaN arrives there quieted.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;
using kx::portable::kSignBit;

const double kZero = 0.0;  // 0x0000000000000000

// The fraction of y, whose bits below the units bit (e from 0 to 52) are cut, a
// non-zero integer: normalised, its leading bit becomes the implicit one and the
// exponent says where it stood (2^(e - 52) is the weight of the lowest bit).
inline uint64_t fraction_bits(uint64_t cut, int e) {
    const int lead = 63 - __builtin_clzll(cut);
    const uint64_t exponent = uint64_t(lead + e - 52 + 1023) << 52;
    return exponent | ((cut << (52 - lead)) & kx::portable::kFractionField);
}

}  // namespace

extern "C" kx::ext modf(kx::arg_double x, double *ip) {
    const bool neg = u::less_ordered(u::load(x), u::load(kZero));
    const uint64_t y = neg ? kx::bits(x) ^ kSignBit : kx::bits(x);
    const int e = kx::portable::unbiased_exponent(y);

    kx::ext i, f;
    if (e < 0) {
        i = u::load(kZero);
        f = u::load_double_bits(y);
    } else if (e <= kx::portable::kFractionBits) {
        const uint64_t whole = kx::portable::clear_fraction(y, e);
        i = u::load_double_bits(whole);
        const uint64_t cut = y - whole;
        if (cut != 0) {
            const uint64_t fb = fraction_bits(cut, e);
            f = u::load_double_bits(fb);
        } else {
            f = u::load_double_bits(y) - i;
        }
    } else {
        i = u::load_double_bits(y);
        f = u::load(kZero);
    }
    if (neg) {
        i = u::fchs(i);
        f = u::fchs(f);
    }
    *ip = u::store_double(i);
    return f;
}
