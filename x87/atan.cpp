// atan, atan2, the Fortran entries f90_atan2, and their float forms: all on the
// unit's partial arctangent fpatan, atan2(y, x) over the full circle with its own
// handling of signed zeros, infinities and NaNs.  No errno, no special-result routine.
//
//   atan(x)            atan2(x, 1)
//   atan2(y, x)        +0 when y and x are both zeros (all four sign pairs), found on the
//                      bits (a NaN has a non-zero exponent, so never takes this path);
//                      otherwise atan2(y, x)
//   f90_atan2(y, x)    +pi (fldpi, under the caller's rounding) when y is -0 and x < 0,
//                      -inf included; otherwise atan2(y, x), zero pairs included
//
// The Fortran test compares x with 0 by the signalling comparison, after fxam has
// found y to be -0: a NaN x raises invalid there, before fpatan passes the NaN on.
// (Every double and float loads as a zero or a normal extended number, so fxam's
// zero class with the sign set is -0 and nothing else.)
// Measured worst error: 0.5002 ulp at atan2(-0.97466073453697843, 6.9141540587208521), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kZero = 0.0;

// fxam: zero class is C3 set, C2 and C0 clear; C1 is the sign.
inline bool is_minus_zero(kx::ext y) {
    const uint16_t sw = u::fxam(y);
    return (sw & (u::kC3 | u::kC2 | u::kC0 | u::kC1)) == (u::kC3 | u::kC1);
}

// The Fortran entries, once both arguments are loaded.
inline kx::ext f90_atan2_of(kx::ext y, kx::ext x) {
    if (is_minus_zero(y)) {
        if (u::less_ordered(x, u::fldz())) return u::fldpi();  // x against 0, signalling
    }
    return u::fpatan(y, x);
}

}  // namespace

extern "C" kx::ext atan(kx::arg_double x) { return u::fpatan(u::load(x), u::fld1()); }
extern "C" kx::ext atanf(float x) { return u::fpatan(u::load(x), u::fld1()); }

extern "C" kx::ext atan2(kx::arg_double y, kx::arg_double x) {
    if (((kx::hi(y) | kx::hi(x)) & 0x7FFFFFFF) == 0 && (kx::lo(y) | kx::lo(x)) == 0) return u::widen(kZero);
    kx::ext vy = u::load(y);
    kx::ext vx = u::load(x);
    return u::fpatan(vy, vx);
}

extern "C" kx::ext atan2f(float y, float x) {
    if (((kx::bits(y) | kx::bits(x)) & 0x7FFFFFFF) == 0) return u::widen(kZero);
    kx::ext vy = u::load(y);
    kx::ext vx = u::load(x);
    return u::fpatan(vy, vx);
}

extern "C" kx::ext f90_atan2(kx::arg_double y, kx::arg_double x) {
    kx::ext vy = u::load(y);
    kx::ext vx = u::load(x);
    return f90_atan2_of(vy, vx);
}

extern "C" kx::ext f90_atan2f(float y, float x) {
    kx::ext vy = u::load(y);
    kx::ext vx = u::load(x);
    return f90_atan2_of(vy, vx);
}
