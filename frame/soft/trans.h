// The unit's transcendental instructions in software, on X80 values, in the shapes
// of frame/x87.h's wrappers.  Each reads the rounding control from unit().cw and
// ORs the flags it raises into unit().sw; C1 tells whether the result was rounded
// up in magnitude, C2 whether a trigonometric operand was out of range.
//
// Results are the exact value of the operation the unit performs, rounded once to
// 64 bits in the direction of the rounding control.  The precision control does
// not act on these instructions (measured: at 24-bit precision every result still
// carries 64 significant bits), so the model ignores it.
//
// Outside the documented argument ranges the model does what the unit of this
// kind of machine does: f2xm1 of a finite |x| > 1 delivers x itself and fyl2xp1
// of a finite x <= -1 delivers x, both with precision raised; fyl2xp1 of any
// x > -1 computes y * log2(1 + x).  A nonzero finite result always raises
// precision, even where it is exact (f2xm1(1) = 1, fyl2x(3, 2) = 3): the unit does
// so, and a tiny exact one raises underflow too.
//
// Operands are read as ops.h's kind() reads them: an unnormal, a pseudo-infinity
// or a pseudo-NaN is invalid (the default NaN), as on the unit.  Exceptions never
// trap; the masked response is delivered whatever the control word's masks.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft {

// 2^x - 1.
X80 f2xm1(X80 x);
// y * log2(x), one rounding.  x = +-0 gives -sign(y) infinity with divide-by-zero;
// x < 0 is invalid.
X80 fyl2x(X80 y, X80 x);
// y * log2(1 + x), one rounding.
X80 fyl2xp1(X80 y, X80 x);
// atan2(y, x) over the full circle.
X80 fpatan(X80 y, X80 x);

// fsin / fcos: for |x| >= 2^63 C2 is set and x is left unchanged.  Returns the
// status word; x is replaced by the result.
uint16_t fsin(X80 &x);
uint16_t fcos(X80 &x);
X80 fsin_in_range(X80 x);
X80 fcos_in_range(X80 x);
// Both results of one fsincos (one status word for the two); for |x| >= 2^63 C2 is
// set and s and c are x unchanged.
void fsincos(X80 x, X80 &s, X80 &c);
// fptan: tan(x), with the 1.0 the unit pushes above it popped.
X80 fptan(X80 x);
// fptan on any operand: returns the status word.  In range x becomes tan(x); out
// of range C2 is set and x is unchanged.
uint16_t fptan_checked(X80 &x);
// The whole instruction: x becomes tan(x) and `pushed` what the unit pushes above
// it (1.0; the NaN itself for a NaN operand, the default NaN for an infinity).
// Out of range C2 is set, x is unchanged and nothing is pushed (pushed = x).
uint16_t fptan_push(X80 &x, X80 &pushed);

}  // namespace kx::soft
