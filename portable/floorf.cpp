// floorf, ceilf, rintf.
//
// floorf and ceilf use the unit's round-to-integer under round-down, switched on
// for that one instruction (round_down, integral.h).  ceilf(x) is -floorf(-x); the
// round-to-integer raises inexact when x is not integral.  A quiet NaN passes
// unchanged; a signalling one is quieted when loaded.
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
#include "portable/integral.h"

namespace {

namespace u = kx::x87;

const double kTwo23 = 8388608.0;  // 0x4160000000000000, 2^23

constexpr uint32_t kSignBit = 0x80000000;
constexpr uint32_t kTwo23Bits = __builtin_bit_cast(uint32_t, 0x1p23f);  // 0x4B000000
using kx::portable::round_down;

}  // namespace

extern "C" kx::ext floorf(float x) { return round_down(u::load(x)); }

extern "C" kx::ext ceilf(float x) { return u::fchs(round_down(u::fchs(u::load(x)))); }

namespace {

// |x| and the signed 2^23 come from the unit (fabs, fchs) rather than from copysign,
// whose result is a double assembled from words.
[[gnu::noinline]] kx::ext rintf_general(const float &x) {
    const kx::ext v = u::load(x);
    if (u::fcom(u::fabs(v), u::load(kTwo23)).below) {  // |x| < 2^23, or unordered: x a NaN
        const kx::ext t = kx::bits(x) & kSignBit ? u::fchs(u::load(kTwo23)) : u::load(kTwo23);
        const kx::ext w = u::round_float(v + t);  // the rounding to an integer
        return w - t;
    }
    return v;
}

}  // namespace

// |x| < 2^23, read from the bits, is the common case.  T is the float whose pattern is
// 2^23's with the sign bit of x: no branch on the sign (random signs would mispredict
// it) and no constant to load (no PIC set-up).  The general path's comparison raises
// nothing there (a subnormal x raises denormal at its load either way).  From 2^23 up,
// infinities and NaNs take the general path.
extern "C" kx::ext rintf(float x) {
    const uint32_t b = kx::bits(x);
    if ((b & ~kSignBit) < kTwo23Bits) {
        const float t_float = kx::from_bits32(kTwo23Bits | (b & kSignBit));
        const kx::ext t = u::load(t_float);
        const kx::ext w = u::round_float(u::load(x) + t);  // the rounding to an integer
        return w - t;
    }
    return rintf_general(x);
}
