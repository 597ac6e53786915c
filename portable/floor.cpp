// floor, ceil, rint.
//
// floor masks the fraction bits of |x| (see integral.h) and so raises no flag for
// any number: for a negative x with a fraction the result is -(t + 1), t the
// integral part of |x|.  t + 1 is formed on the integer or on the bit pattern, never
// by an addition in the unit: under 24-bit precision control the unit rounds that
// sum once t passes 2^24 (floor(-16777216.5) would come out -16777216, with
// inexact).  ceil(x) is -floor(-x), both negations exact sign changes, so
// ceil(-0.5) = -0.
//
// rint rounds in the caller's mode with the unit's round-to-integer, which follows
// the rounding control and ignores the precision control: one rounding, inexact
// when it rounds.  (Adding and subtracting 2^52 with the sign of x gives the same
// integer under 53-bit precision only: under 64 bits the sum rounds twice, in the
// register and at the store to double, so rint(2.5000000000000004) came out 2;
// under 24 bits it rounds to 24 bits and rint(1000.3) came out 0.)  A zero result
// takes the sign that the sum of T and -T has in the caller's mode, T = 2^52 with
// the sign of x: +0 under round-to-nearest whatever the sign of x (rint(-0.3) = +0),
// -0 under round-down whatever the sign of x.  The round-to-integer keeps the sign
// of x instead, so below 1 the integer r (0 or +-1) is passed through (r + 2) - 2:
// exact in every precision, the same integer, and a zero with the mode's sign.
// |x| >= 2^52 is already integral.
//
// The comparisons are the signalling kind: a NaN raises invalid.  floor delivers
// a NaN as it was loaded (quieted); rint carries it through the addition.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;
using kx::portable::kSignBit;

const double kZero = 0.0;                 // 0x0000000000000000
const double kTwo = 2.0;                  // 0x4000000000000000
const double kTwo52 = 4503599627370496.0;  // 0x4330000000000000, 2^52
using kx::portable::kExponentWord;
using kx::portable::kHighOne;
using kx::portable::kHighTwo52;
using kx::portable::kFractionField;
constexpr uint64_t kUnit = 0x0010000000000000ull;  // the implicit bit
constexpr int kInt32Exponent = 30;  // up to this exponent (|x| < 2^31) the integral part is an int32

// floor of |x| = t (y the pattern of |x|, e its exponent, t that of its integral
// part), or with below set -(t + 1) (x negative with a fraction cut off).  The value
// is loaded as a double pattern only where nothing cheaper is exact: that pattern
// is written as two words, and its load misses store forwarding.  Below 2^31 it is
// an int32, one store (-(t + 1) >= -2^31 still fits); above, t + 1 < 2^53 is the
// pattern of t plus one unit in its last integral bit, a carry into the exponent
// field included (2^k - 1 + 1 = 2^k).
inline kx::ext integral(uint64_t t, uint64_t y, int e, bool below) {
    if (e <= kInt32Exponent) {
        const int32_t n = e < 0 ? 0 : int32_t(((y & kFractionField) | kUnit) >> (52 - e));
        return u::load(below ? -n - 1 : n);
    }
    if (below) return u::fchs(u::load_double_bits(t + (uint64_t(1) << (52 - e))));
    return u::load_double_bits(t);
}

// floor of the value v, whose double bit pattern is xb (v = x or -x).
inline kx::ext floor_of(kx::ext v, uint64_t xb) {
    // +-0 keep their sign; a NaN comes back (unordered reads as equal).
    if (u::fcom(v, u::load(kZero)).equal) return v;

    const uint64_t y = xb & ~kSignBit;
    const int e = kx::portable::unbiased_exponent(y);
    const uint64_t t = e < 0 ? 0 : e > kx::portable::kFractionBits ? y : kx::portable::clear_fraction(y, e);
    const bool negative = xb & kSignBit;
    if (t == y) return negative ? u::fchs(u::fabs(v)) : u::fabs(v);  // no fraction: v itself
    return integral(t, y, e, negative);
}

}  // namespace

extern "C" kx::ext floor(kx::arg_double x) { return floor_of(u::load(x), kx::bits(x)); }

// -x is formed in the unit, not as a bit pattern: a double assembled in memory from
// two words and loaded whole would miss store forwarding.
extern "C" kx::ext ceil(kx::arg_double x) {
    return u::fchs(floor_of(u::fchs(u::load(x)), kx::bits(x) ^ kSignBit));
}

namespace {

// |x| comes from the unit (fabs) rather than from copysign, whose result is a double
// assembled from words.  A NaN goes through unchanged: its comparison is unordered
// (invalid), and the round-to-integer, like the sum with 2^52 before it, passes the
// quiet NaN that the load left.
[[gnu::noinline]] kx::ext rint_general(const double &x) {
    const kx::ext v = u::load(x);
    if (!u::fcom(u::fabs(v), u::load(kTwo52)).below) return v;  // |x| >= 2^52, ordered
    const kx::ext r = u::frndint(v);  // the rounding to an integer; a quiet NaN passes
    if ((kx::hi(x) & kExponentWord) >= kHighOne) return r;  // |x| >= 1: r is not 0
    return (r + u::load(kTwo)) - u::load(kTwo);  // a zero takes the mode's sign
}

}  // namespace

// 1 <= |x| < 2^52, read from the high word, is the common case: the round-to-integer
// alone.  The general path's comparison with 2^52 raises nothing there and its
// outcome is known, so it is not made; with no constant to load, the common case
// needs no PIC set-up.  Below 1, from 2^52 up and for NaNs the general path runs.
extern "C" kx::ext rint(kx::arg_double x) {
    if ((kx::hi(x) & kExponentWord) - kHighOne < kHighTwo52 - kHighOne) return u::frndint(u::load(x));
    return rint_general(x);
}
