// The approximations inside the transcendental operations, before their rounding
// test: for the tests that measure each kernel's error against its stated bound
// (a bound that is too small, or a kernel that errs beyond it, would let a wrong
// rounding through on rare arguments that no random sample finds).
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft::detail {

enum TransOp { kOpF2xm1, kOpYl2x, kOpYl2xp1, kOpAtan2, kOpSin, kOpCos, kOpTan };

// (-1)^neg * m * 2^(e - 127) (m[0] high, top bit set) with an error below 2^err
// units of m's last bit; ok false where the path does not apply.
struct Approx {
    uint64_t m[2];
    int32_t e;
    bool neg;
    int err;
    bool ok;
};

// The 128-bit pass of the wide path (fast = false) or the fixed-point fast path
// (fast = true; sin, cos, tan only) for finite operands inside the range, after
// the special cases.
Approx approx(TransOp op, X80 y, X80 x, bool fast);

// The rounding test on a 128-bit approximation: true, with the result rounded under
// the model's control word in out, when [v - 2^err, v + 2^err] lies strictly
// inside one rounding cell of the result; false when the operation must go wider.
bool decide(const Approx &a, X80 &out);

}  // namespace kx::soft::detail
