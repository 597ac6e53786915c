// References for the transcendental operations of the software unit: MPFR (the
// correctly rounded value of the operation the unit performs) and the host's own
// instruction (for agreement rates only: its last bit depends on the processor).
#pragma once

#include <mpfr.h>
#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft::ref {

enum Op { kF2xm1, kFyl2x, kFyl2xp1, kFpatan, kFsin, kFcos, kFptan, kOpCount };
extern const char *const kOpName[kOpCount];

// The correctly rounded result of op on (y, x) (x alone for the one-operand ones)
// under rounding control rc (0..3), with the unit's 64-bit significand and range,
// denormals included; trigonometric arguments reduced exactly by pi rounded to 66
// bits.  Only for finite operands inside the instruction's range.
X80 mpfr_result(Op op, X80 y, X80 x, unsigned rc);
// The same value at out's precision, rounded by rnd (the ternary value returned).
int mpfr_value(Op op, X80 y, X80 x, mpfr_ptr out, mpfr_rnd_t rnd);
// |v - exact| in units of v's last bit, v = (-1)^neg m 2^(e - 127), m[0] high.
double approx_error(Op op, X80 y, X80 x, const uint64_t (&m)[2], int32_t e, bool neg);

// How close op's exact value lies to a rounding boundary of the 64-bit format
// (a representable value or a midpoint): -log2 of the distance in units of the
// last place; about 1 for a random value, large for a hard case.
double boundary_closeness(Op op, X80 y, X80 x);

// The host's instruction under control word cw: result and status word (flags and
// C1/C2).
struct Hw {
    X80 r;
    uint16_t sw;
};
Hw host(Op op, X80 y, X80 x, uint16_t cw);

// The model's result and status word, the model's control word set to cw.
Hw model(Op op, X80 y, X80 x, uint16_t cw);

}  // namespace kx::soft::ref
