// logb: the unbiased base-2 exponent of a double, as an integral double.
//
// Read from the top 16 bits (sign, exponent field, four fraction bits):
//   exponent field all ones   x with its sign cleared: logb(+-inf) = +inf, a NaN
//                             keeps its payload and loses its sign
//   exponent field e > 0      (e >> 4) - 1023, exact, from -1022 to 1023
//   +-0                       signal_inf(): -inf with divide-by-zero
//   subnormal                 -1022, whatever the position of the leading bit
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

constexpr int kShift = 4;                // position of the exponent field in the top 16 bits
constexpr int kBias = 0x3FF;
constexpr uint16_t kExponent = 0x7FF0;

const double kSubnormalExponent = kx::from_bits(0xC08FF00000000000);  // -1022.0
const double kZero = kx::from_bits(0x0000000000000000);                // 0.0

// Zero and subnormal arguments, apart so that the common paths need no constant and
// no call (and so no PIC register).
[[gnu::noinline, gnu::cold]] kx::ext logb_tiny(const double &x) {
    if (kx::x87::fcom(kx::x87::load(x), kx::x87::load(kZero)).equal) return signal_inf();
    return kx::x87::load(kSubnormalExponent);
}

}  // namespace

extern "C" kx::ext logb(kx::arg_double x) {
    const uint16_t top = uint16_t(kx::bits(x) >> 48);
    const uint16_t e = top & kExponent;
    // +-inf or a NaN: x with its sign cleared.  The load then quiets a signalling NaN
    // with invalid, as it would the double rewritten in memory.
    if (e == kExponent) return kx::x87::fabs(kx::x87::load(x));
    if (e != 0) {
        const int32_t n = int32_t(e >> kShift) - kBias;
        return kx::x87::load(n);
    }
    return logb_tiny(x);
}
