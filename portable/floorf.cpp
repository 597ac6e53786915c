// floorf, ceilf, rintf.
//
// floorf and ceilf use the unit's round-to-integer under round-down, switched on
// for that one instruction: the caller's control word is saved, only its rounding
// field is changed (precision and exception masks stay), and the saved word is
// loaded back at once.  The operand is pinned before the switch and the result
// after the restore, so that no other arithmetic can run under the temporary mode.
// ceilf(x) is -floorf(-x); the round-to-integer raises inexact when x is not
// integral.  A quiet NaN passes unchanged; a signalling one is quieted when loaded.
//
// rintf adds T = 2^23 with the sign of x and stores the sum as a float: the store
// is the rounding to an integer in the caller's mode; subtracting T again is exact.
// As with rint, a zero result is +0 under round-to-nearest (rintf(-0.3f) = +0).
// Every precision control gives the same integer: under 24 bits the sum rounds once,
// as the store to float would; under 53 or 64 bits it is exact unless |x| < 2^-6
// (2^-17), and there the register's rounding stays far from a half-integer (and a
// directed rounding twice is that rounding once), so the store's rounding counts.
// The comparison is the signalling kind: a NaN raises invalid and is carried through
// the addition.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kTwo23 = 8388608.0;  // 0x4160000000000000, 2^23

constexpr uint16_t kKeepAllButRounding = 0xF3FF;
constexpr uint16_t kRoundDown = 0x0400;
constexpr uint32_t kSignBit = 0x80000000;

long double round_down(long double v) {
    const uint16_t caller = u::fnstcw();
    u::hide(v);
    u::fldcw(uint16_t((caller & kKeepAllButRounding) | kRoundDown));
    long double r = u::frndint(v);
    u::fldcw(caller);
    u::hide(r);
    return r;
}

}  // namespace

extern "C" long double floorf(float x) { return round_down(u::load(x)); }

extern "C" long double ceilf(float x) { return u::fchs(round_down(u::fchs(u::load(x)))); }

// |x| and the signed 2^23 come from the unit (fabs, fchs) rather than from copysign,
// whose result is a double assembled from words.
extern "C" long double rintf(float x) {
    const long double v = u::load(x);
    if (u::fcom(u::fabs(v), u::load(kTwo23)).below) {  // |x| < 2^23, or unordered: x a NaN
        const long double t = kx::bits(x) & kSignBit ? u::fchs(u::load(kTwo23)) : u::load(kTwo23);
        const long double w = u::round_float(v + t);  // the rounding to an integer
        return w - t;
    }
    return v;
}
