// logb: the unbiased base-2 exponent of a double, as an integral double.
//
// Read from the top 16 bits (sign, exponent field, four fraction bits):
//   exponent field all ones   x with its sign cleared: logb(+-inf) = +inf, a NaN
//                             keeps its payload and loses its sign
//   exponent field e > 0      (e >> 4) - 1023, exact, from -1022 to 1023
//   +-0                       signal_inf(): -inf with divide-by-zero
//   subnormal                 -1022, whatever the position of the leading bit
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

constexpr uint16_t kMagnitude = 0x7FFF;  // everything but the sign, in the top 16 bits
constexpr int kShift = 4;                // position of the exponent field in them
constexpr int kBias = 0x3FF;
constexpr uint16_t kExponent = 0x7FF0;

const double kSubnormalExponent = kx::from_bits(0xC08FF00000000000);  // -1022.0
const double kZero = kx::from_bits(0x0000000000000000);                // 0.0

}  // namespace

extern "C" long double logb(kx::arg_double x) {
    const uint16_t top = uint16_t(kx::bits(x) >> 48);
    const uint16_t e = top & kExponent;
    if (e == kExponent) {
        const double r = kx::from_bits(kx::bits(x) & (uint64_t(kMagnitude) << 48 | 0x0000FFFFFFFFFFFFull));
        return kx::x87::load(r);
    }
    if (e != 0) {
        const int32_t n = int32_t(e >> kShift) - kBias;
        return kx::x87::load(n);
    }
    if (kx::x87::fcom(kx::x87::load(x), kx::x87::load(kZero)).equal) return signal_inf();
    return kx::x87::load(kSubnormalExponent);
}
