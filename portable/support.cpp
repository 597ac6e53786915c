// IEEE support: copysign, finite, signal_inf.
//
// copysign and finite look only at the top 16 bits of a double (sign, exponent
// field, four fraction bits); every other bit, NaN payloads included, passes
// through.  A result is delivered through the extended register, so a signalling
// NaN handed back by copysign is quieted there, with the invalid flag.
//
//   copysign(x, y)  x with the sign bit of y (y may be a NaN: its sign bit counts)
//   finite(x)       1 unless the exponent field is all ones
//   signal_inf()    -1.0 / 0.0: -inf with divide-by-zero
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

constexpr uint16_t kMagnitude = 0x7FFF;  // everything but the sign, in the top 16 bits
constexpr uint16_t kExponent = 0x7FF0;   // the exponent field, in the top 16 bits

inline uint16_t top16(double x) { return uint16_t(kx::bits(x) >> 48); }

const double kMinusOne = -1.0;  // 0xBFF0000000000000
const double kZero = 0.0;       // 0x0000000000000000

}  // namespace

extern "C" long double copysign(kx::arg_double x, kx::arg_double y) {
    const uint16_t top = uint16_t((top16(x) & kMagnitude) | (top16(y) & ~kMagnitude));
    const double r = kx::from_bits((kx::bits(x) & 0x0000FFFFFFFFFFFFull) | uint64_t(top) << 48);
    return kx::x87::load(r);
}

extern "C" int finite(kx::arg_double x) { return (top16(x) & kExponent) != kExponent; }

extern "C" long double signal_inf(void) { return kx::x87::load(kMinusOne) / kx::x87::load(kZero); }
