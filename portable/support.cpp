// IEEE support: copysign, finite, signal_inf.
//
// copysign and finite look only at the sign and the exponent field of a double;
// every other bit, NaN payloads included, passes through.  A result is delivered
// through the extended register, so a signalling NaN handed back by copysign is
// quieted there, with the invalid flag.
//
//   copysign(x, y)  x with the sign bit of y (y may be a NaN: its sign bit counts)
//   finite(x)       1 unless the exponent field is all ones
//   signal_inf()    -1.0 / 0.0: -inf with divide-by-zero
//
// copysign loads x as it is and sets the sign in the unit: fabs, and fchs chosen by
// y's sign bit without a branch.  Both touch the sign bit only, so the result is the
// rewritten double loaded (the load quiets a signalling NaN and raises invalid
// either way).
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

constexpr uint16_t kExponent = 0x7FF0;   // the exponent field, in the top 16 bits

inline uint16_t top16(double x) { return uint16_t(kx::bits(x) >> 48); }

}  // namespace

extern "C" kx::ext copysign(kx::arg_double x, kx::arg_double y) {
    // x as it lies, not rebuilt from words: two 32-bit halves loaded whole miss store forwarding.
    const kx::ext magnitude = kx::x87::fabs(kx::x87::load(x));
    const bool negative = kx::hi(y) >> 31;
    return kx::x87::select(negative, magnitude, kx::x87::fchs(magnitude));
}

extern "C" int finite(kx::arg_double x) { return (top16(x) & kExponent) != kExponent; }

// The operands come from the unit's own constants (fld1, fldz): exact under every
// control word, and no constant in memory, so no address to form in a shared object.
extern "C" kx::ext signal_inf(void) {
    return kx::x87::fchs(kx::x87::fld1()) / kx::x87::fldz();
}
