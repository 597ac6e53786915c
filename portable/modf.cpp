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
// The fraction y - i is exact under 53- or 64-bit precision.  The integral part goes
// through the unit on its way to *ip, so a signalling NaN arrives there quieted.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;
using kx::portable::kSignBit;

const double kZero = 0.0;  // 0x0000000000000000

}  // namespace

extern "C" long double modf(kx::arg_double x, double *ip) {
    const u::Order o = u::fcom(u::load(x), u::load(kZero));
    const bool neg = o.below && !o.unordered;
    const uint64_t y = neg ? kx::bits(x) ^ kSignBit : kx::bits(x);
    const int e = kx::portable::unbiased_exponent(y);

    long double i, f;
    if (e < 0) {
        i = u::load(kZero);
        f = u::load_double_bits(y);
    } else if (e <= 52) {
        const uint64_t whole = kx::portable::clear_fraction(y, e);
        i = u::load_double_bits(whole);
        f = u::load_double_bits(y) - i;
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
