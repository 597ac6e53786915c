// The unit's non-transcendental operations in software, under the names and in
// the shapes of frame/x87.h's wrappers, on X80 instead of long double.
//
// Each reads the rounding and precision control from unit().cw and ORs the flags
// it raises into unit().sw, with the unit's masked responses (see unit.h); C1 and
// the other condition codes change as the instruction changes them: an arithmetic
// operation sets C1 when it rounded up in magnitude and leaves C0, C2 and C3; a
// load, a constant, fabs, fchs and the comparisons clear C1.
//
// The operand classes as the unit reads them (kind() below): an exponent field of
// 0 is a zero or a denormal (a pseudo-denormal, integer bit set, is a denormal of
// the same value); 0x7FFF with the integer bit set is an infinity or a NaN; any
// other encoding with the integer bit clear (an unnormal, a pseudo-infinity, a
// pseudo-NaN) is unsupported, and an arithmetic operation on it is invalid and
// delivers the default NaN.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/soft/unit.h"

namespace kx::soft {

using x87::Order;

enum class Kind : uint8_t { Zero, Denormal, Normal, Infinity, QuietNaN, SignallingNaN, Unsupported };
Kind kind(X80 x);
// The NaN that an operation on a and b (of kinds ka and kb) delivers when either is
// a NaN; C1 is left to the caller.
X80 propagate(X80 a, Kind ka, X80 b, Kind kb);

// The unit's default NaN: sign set, quiet bit set, zero payload.
constexpr X80 kDefaultNaN{0xC000000000000000ull, 0xFFFF};

// ---- loads: exact conversion to extended (a signalling NaN is quieted, with invalid;
// a denormal double or float raises the denormal-operand flag) ----
X80 load_double_bits(const uint64_t &u);
X80 load_float_bits(const uint32_t &u);
X80 load(const double &x);
X80 load(const float &x);
X80 load(const int32_t &x);
X80 load(const int64_t &x);
// An extended value as it is (fldt): no flag.
X80 load(const X80 &x);
X80 load_ext(const ExtBits &m);
void store_ext(X80 x, ExtBits &m);

// ---- constants, rounded by the rounding control (not the precision control);
// they raise no flag and clear C1 ----
X80 fld1();
X80 fldz();
X80 fldl2e();
X80 fldl2t();
X80 fldln2();
X80 fldlg2();
X80 fldpi();

// ---- exact operations ----
X80 fabs(X80 x);
X80 fchs(X80 x);
inline X80 select(bool c, X80 a, X80 b) { return c ? b : a; }
// x * 2^trunc(n), rounded only where the result leaves the extended range.
X80 fscale(X80 x, X80 n);

// ---- rounded operations: + - * / and the square root round to the precision
// control; the reversed forms take the operands the other way round (a NaN
// propagates by its significand, not its place, so they give the same NaN) ----
X80 fadd(X80 a, X80 b);
X80 fsub(X80 a, X80 b);   // a - b
X80 fsubr(X80 a, X80 b);  // b - a
X80 fmul(X80 a, X80 b);
X80 fdiv(X80 a, X80 b);   // a / b
X80 fdivr(X80 a, X80 b);  // b / a
X80 fsqrt(X80 x);
// Round to an integer in the current rounding mode.
X80 frndint(X80 x);
// The exponent of x as an integer value and its significand in [1, 2) with x's sign;
// x = 0 gives -infinity and the zero, with zero-divide.
void fxtract(X80 x, X80 &exponent, X80 &significand);

// Partial remainders of x by y (quotient truncated / rounded to nearest), exact.
// x is replaced; the status word has C2 set while the reduction is incomplete and
// the low quotient bits in C0, C3, C1.  Returns unit().sw.
uint16_t fprem(X80 &x, X80 y);
uint16_t fprem1(X80 &x, X80 y);

// Class and sign of x in C3, C2, C0 (and the sign in C1).  Returns unit().sw.
uint16_t fxam(X80 x);

// Comparisons of a with b.  fcom, as the wrapper, is the unit's fcomi: signalling
// (a NaN raises invalid), the order in the returned flags, C1 cleared; fucom is
// fucomi, quiet (only a signalling NaN raises invalid).  fcom_sw and fucom_sw are
// the status-word forms (fcom, fucom): the order in C3, C2, C0; they return
// unit().sw.  ftst compares x with +0 as fcom_sw does.
Order fcom(X80 a, X80 b);
Order fucom(X80 a, X80 b);
uint16_t fcom_sw(X80 a, X80 b);
uint16_t fucom_sw(X80 a, X80 b);
uint16_t ftst(X80 x);
inline bool less_ordered(X80 a, X80 b) {
    const Order o = fcom(a, b);
    return o.below && !o.unordered;
}
inline bool greater_ordered(X80 a, X80 b) {
    const Order o = fcom(a, b);
    return !o.below && !o.equal;  // unordered reads as below and equal
}

// ---- stores: one rounding in the current rounding mode ----
uint64_t store_double_bits(X80 x);
uint32_t store_float_bits(X80 x);
inline double store_double(X80 x) { return __builtin_bit_cast(double, store_double_bits(x)); }
inline void store_double(X80 x, double &d) { d = store_double(x); }
inline float store_float(X80 x) { return __builtin_bit_cast(float, store_float_bits(x)); }
// Out of range, infinite or NaN: invalid, and the integer indefinite (the lowest value).
int32_t store_int32(X80 x);
int64_t store_int64(X80 x);
// x rounded to double or float and loaded back: the value a variable would hold.
X80 round_double(X80 x);
X80 round_float(X80 x);

// ---- control word ----
inline uint16_t fnstcw() { return unit().cw; }
inline void fldcw(uint16_t cw) { unit().cw = cw; }

}  // namespace kx::soft
