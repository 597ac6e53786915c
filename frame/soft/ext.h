// kx::ext on the soft build: the unit's 80-bit value as the model holds it.
//
// A class of its own, so that nothing converts to or from it by accident: the x87
// code's implicit conversions (a double constant used where an extended value is
// wanted, a double variable left in a register with excess precision) do not
// compile here, and the functions spell them out through frame/x87.h (load, widen,
// store_double, round_double), which on the x87 builds are the same instructions.
//
// The operators are the unit's arithmetic (fadd, fsub, fmul, fdiv) under the
// model's control word; their definitions are in frame/soft/x87.h, beside the other
// wrappers, with the forms of a double or float operand: the instruction's memory
// operand (faddl, fmuls, ...), loaded exactly, with the load's flags, then operated on.  There
// are no comparison operators: comparisons are the frame's fcom (signalling),
// which is what every comparison of the library compiles to on i386.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx {

class ext {
public:
    ext() = default;
    constexpr explicit ext(soft::X80 v) : v_(v) {}
    static constexpr ext from_pattern(uint16_t se, uint64_t significand) { return ext(soft::X80{significand, se}); }
    constexpr soft::X80 x80() const { return v_; }

private:
    soft::X80 v_;
};

inline ext operator+(ext a, ext b);
inline ext operator-(ext a, ext b);
inline ext operator*(ext a, ext b);
inline ext operator/(ext a, ext b);

}  // namespace kx
