// powf, f_powrr: pow on the operands widened to double, its result as delivered.
//
// Both floats go through the unit as doubles' values: exact for every float, except
// that a signalling NaN comes out quiet, with the invalid flag of the load.  errno
// and every other flag are pow's; a result beyond the float range but inside the
// double range is no range error here and overflows only at the caller's store.
// Measured worst error: 0.4999 ulp at powf(66.4090805, -3.45910553e-06), 64- and 53-bit precision.
#include "frame/x87.h"
#include "x87/pow.h"

namespace {

namespace pd = kx::pow_detail;

constexpr uint32_t kBitsInf = kx::bits_of(__builtin_inff()), kBitsOne = kx::bits_of(1.0f);
constexpr uint32_t kExpMaskF = kx::Format<float>::kExpMask;

// pow's common case read on the float patterns (x positive and finite, not 1; y
// finite, not +-0 and not 1: the same test as pow's on the widened doubles) goes
// straight to pow's computation on the floats, each loaded as the value of its
// double.  Every other case widens both to double, stored where pow's classification
// reads their words; the store is the one-argument form, as a double returned by
// value may be copied through the unit on its way to the variable.  pow's code runs
// inline either way: called as a function it would cost a call and, from
// position-independent code, the GOT pointer.
inline kx::ext pow_widened(const float &x, const float &y) {
    const uint32_t bx = kx::bits(x), by = kx::bits(y);
    const bool x_plain = bx < kBitsInf && bx != 0 && bx != kBitsOne;
    const bool y_plain = (by & kExpMaskF) != kExpMaskF && (by & 0x7FFFFFFF) != 0 && by != kBitsOne;
    if (x_plain && y_plain) return pd::power(x, y, 0);
    double dx, dy;
    kx::x87::store_double(kx::x87::load(x), dx);
    kx::x87::store_double(kx::x87::load(y), dy);
    return pd::pow_classified(dx, dy);
}

}  // namespace

// Kept apart (no_icf): folded into one, the second entry would copy its operands
// through the unit on the way to the first.
extern "C" [[gnu::no_icf]] kx::ext powf(float x, float y) { return pow_widened(x, y); }
extern "C" [[gnu::no_icf]] kx::ext f_powrr(float x, float y) { return pow_widened(x, y); }
