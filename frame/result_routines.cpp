// Special results of the x87 family.
//
// A function of the x87 family ends a special case here instead of returning: the
// routine's value on top of the register stack is the function's result.  Exact
// values (signed zeros, ones, infinities) are loaded from tables and raise nothing;
// the results that stand for a failed operation come from one multiplication of
// the unit, so that the flag a caller tests is the unit's own.
//
//   routine            result                         flags raised here
//   signed_zero(s)     +0 / -0                        none
//   signed_one(s)      +1 / -1                        none
//   signed_inf(s)      +inf / -inf                    none
//   signal_nan()       +inf * +0 = default NaN        invalid
//   signal_overflow(s) V * H(s), about +-5.949e4931   inexact; overflow at the caller's store
//   signal_underflow(s) T * S(s) = +-0                underflow, inexact
//   pass_nan(x)        x, converted exactly           none (quiet NaN or non-NaN)
//   pass_nanf(x)       x, converted exactly           none
//
// The table routines require s to be 0 or 1; the two signal_ routines look only at
// its lowest bit.  None of them touches errno: the caller stores it first.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

using kx::ext;
using kx::from_ext;

const double kZeros[2] = {0.0, -0.0};                                       // 0x0000000000000000, 0x8000000000000000
const double kOnes[2] = {1.0, -1.0};                                        // 0x3FF0000000000000, 0xBFF0000000000000
const double kInfs[2] = {__builtin_inf(), -__builtin_inf()};                // 0x7FF0000000000000, 0xFFF0000000000000

// Operands, as sign-and-exponent then significand.  Kept in memory and loaded at run
// time: the products must be formed by the unit, under the caller's control word.
const ext kN1 = from_ext(0x7FFF, 0x8000000000000000);                       // +inf
const ext kN2 = from_ext(0x0000, 0x0000000000000000);                       // +0
const ext kV = from_ext(0x3FFF, 0x8000FFFFFFFFFFFF);                        // 1 + 2^-15 - 2^-63
const ext kH[2] = {from_ext(0x7FFE, 0x8000FFFFFFFFFFFF),                    // +2^16383 (1 + 2^-15 - 2^-63), ~ +5.9488e4931
                   from_ext(0xFFFE, 0x8000FFFFFFFFFFFF)};                   // the same, negative
const ext kT = from_ext(0x0001, 0xFABCFABCAABBCCDD);                        // ~ 1.95889 * 2^-16382
const ext kS[2] = {from_ext(0x0001, 0xFFFFFFFFFFFFFFFF),                    // +2^-16382 (2 - 2^-63)
                   from_ext(0x8001, 0xFFFFFFFFFFFFFFFF)};                   // the same, negative

// One multiplication of two values that the compiler may not fold.
inline ext unit_product(ext a, ext b) {
    kx::x87::hide(a);
    kx::x87::hide(b);
    return a * b;
}

// The same for operands that must come from memory as they are: written as C
// operands, the extended constants would each be copied to a stack slot on the way.
inline ext unit_product_of(const ext &a, const ext &b) {
    return kx::x87::load(a) * kx::x87::load(b);
}

}  // namespace

extern "C" ext signed_zero(int s) { return kx::x87::widen(kZeros[s]); }
extern "C" ext signed_one(int s) { return kx::x87::widen(kOnes[s]); }
extern "C" ext signed_inf(int s) { return kx::x87::widen(kInfs[s]); }

extern "C" ext signal_nan(void) { return unit_product(kN1, kN2); }

// The exact product, about 2^16383 (1 + 2^-14), still fits the extended range: the
// multiplication only rounds.  The overflow is the caller's, when it stores to
// double or float.
extern "C" ext signal_overflow(int s) { return unit_product_of(kV, kH[s & 1]); }

// The exact product, about 2^-32762, is far below the smallest extended subnormal.
extern "C" ext signal_underflow(int s) { return unit_product_of(kT, kS[s & 1]); }

extern "C" ext pass_nan(double x) { return kx::x87::widen(x); }
extern "C" ext pass_nanf(float x) { return kx::x87::widen(x); }
