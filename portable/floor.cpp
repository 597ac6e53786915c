// floor, ceil, rint.
//
// floor masks the fraction bits of |x| (see integral.h) and so raises no flag for
// any number: for a negative x with a fraction it adds 1 to the magnitude and
// negates.  ceil(x) is -floor(-x), both negations exact sign changes, so
// ceil(-0.5) = -0.
//
// rint rounds in the caller's mode by adding T = 2^52 with the sign of x and storing
// the sum as a double: at that size the units bit is the last bit of the
// significand, so the store is the rounding to an integer (inexact when it rounds).
// Subtracting T again is exact.  A zero result takes the sign that the mode gives
// to T - T: +0 under round-to-nearest whatever the sign of x (rint(-0.3) = +0), -0
// under round-down whatever the sign of x.  |x| >= 2^52 is already integral.
//
// The comparisons are the signalling kind: a NaN raises invalid.  floor delivers
// a NaN as it was loaded (quieted); rint carries it through the addition.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;
using kx::portable::kSignBit;

const double kZero = 0.0;                 // 0x0000000000000000
const double kOne = 1.0;                  // 0x3FF0000000000000
const double kTwo52 = 4503599627370496.0;  // 0x4330000000000000, 2^52
constexpr uint32_t kSignWord = 0x80000000;
constexpr uint64_t kFraction = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kUnit = 0x0010000000000000ull;  // the implicit bit

// The integral part t of |x| (y its pattern, e its exponent) in the unit.  t is
// loaded as a double pattern only where nothing cheaper is exact: that pattern is
// written as two words, and its load misses store forwarding.  With no fraction t is
// |x| itself; below 2^31 it is an int32, one store.
inline long double integral(long double v, uint64_t t, uint64_t y, int e) {
    if (t == y) return u::fabs(v);
    if (e <= 30) {
        const int32_t n = e < 0 ? 0 : int32_t(((y & kFraction) | kUnit) >> (52 - e));
        return u::load(n);
    }
    return u::load_double_bits(t);
}

// floor of the value v, whose double bit pattern is xb (v = x or -x).
inline long double floor_of(long double v, uint64_t xb) {
    const u::Order o = u::fcom(v, u::load(kZero));
    if (o.equal || o.unordered) return v;  // +-0 keep their sign; a NaN comes back

    const uint64_t y = xb & ~kSignBit;
    const int e = kx::portable::unbiased_exponent(y);
    const uint64_t t = e < 0 ? 0 : e > 52 ? y : kx::portable::clear_fraction(y, e);
    long double m = integral(v, t, y, e);
    if (xb & kSignBit) {
        if (t != y) m = m + u::load(kOne);  // a fraction was cut off: one more below
        return u::fchs(m);
    }
    return m;
}

}  // namespace

extern "C" long double floor(kx::arg_double x) { return floor_of(u::load(x), kx::bits(x)); }

// -x is formed in the unit, not as a bit pattern: a double assembled in memory from
// two words and loaded whole would miss store forwarding.
extern "C" long double ceil(kx::arg_double x) {
    return u::fchs(floor_of(u::fchs(u::load(x)), kx::bits(x) ^ kSignBit));
}

// |x| and the signed 2^52 come from the unit (fabs, fchs) rather than from copysign,
// whose result is a double assembled from words.
extern "C" long double rint(kx::arg_double x) {
    const long double v = u::load(x);
    if (!u::fcom(u::fabs(v), u::load(kTwo52)).below) return v;  // |x| >= 2^52, ordered
    const long double t = kx::hi(x) & kSignWord ? u::fchs(u::load(kTwo52)) : u::load(kTwo52);
    const long double w = u::round_double(v + t);  // the rounding to an integer
    return u::fchs(t) + w;
}
