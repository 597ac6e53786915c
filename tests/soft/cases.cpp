// The operations' decisions, one row each, as measured on the unit: the rounding
// at the range ends under each precision control, when underflow is raised, C1,
// the default NaN and which NaN propagates, the invalid cases, zero-divide, the
// remainders' partial steps, the integer stores' range, fscale, frndint, the
// constants under each rounding mode, the classes of fxam and the comparisons.
// Each row holds the expected bits, so the model is checked against fixed values
// (as it will be where there is no unit), and the unit of this host is checked
// against the same rows: a row that no longer describes the unit fails there.
#include <gtest/gtest.h>

#include "dispatch.h"
#include "sweep.h"

namespace kx::soft::test {
namespace {

// op, control word, status word before, operands, results, status word after
// (flags and C0-C3).  A store's result is its integer or bit pattern in the
// significand (an int32 sign-extended); fcomi's is CF | ZF << 1 | PF << 2; a
// load's operand is its pattern in a's significand.
struct Row {
    const char *op;
    uint16_t cw, sw_in;
    X80 a, b, want, want2;
    uint16_t sw;
};

const Row kRows[] = {
    // just below 2^-16382 by 2^-16446: tiny after rounding at 64 bits, underflow
    {"fmul", 0x037F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3FFE}, {0x8000000000000000ull, 0x0001}, {0x8000000000000000ull, 0x0001}, {0, 0}, 0x0230},
    // the same at 53 bits rounds to 2^-16382 before the range is met: no underflow
    {"fmul", 0x027F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3FFE}, {0x8000000000000000ull, 0x0001}, {0x8000000000000000ull, 0x0001}, {0, 0}, 0x0220},
    // 53 ones: tiny at 53 bits; denormalised, a tie that rounds up to 2^-16382: underflow, C1
    {"fmul", 0x027F, 0x0000, {0xFFFFFFFFFFFFF800ull, 0x3FFE}, {0x8000000000000000ull, 0x0001}, {0x8000000000000000ull, 0x0001}, {0, 0}, 0x0230},
    // the same at 64 bits: an exact denormal raises nothing
    {"fmul", 0x037F, 0x0000, {0xFFFFFFFFFFFFF800ull, 0x3FFE}, {0x8000000000000000ull, 0x0001}, {0x7FFFFFFFFFFFFC00ull, 0}, {0, 0}, 0x0000},
    // a 53-bit denormal ends at bit 11 of the field
    {"fmul", 0x027F, 0x0000, {0xAAAAAAAAAAAAAAABull, 0x3FF5}, {0x8000000000000000ull, 0x0001}, {0x002AAAAAAAAAA800ull, 0}, {0, 0}, 0x0030},
    // a 24-bit denormal ends at bit 40
    {"fmul", 0x007F, 0x0000, {0xAAAAAAAAAAAAAAABull, 0x3FF5}, {0x8000000000000000ull, 0x0001}, {0x002AAB0000000000ull, 0}, {0, 0}, 0x0230},
    // 1.5 units of 2^-16445 rounded up: 2 units, C1
    {"fmul", 0x0B7F, 0x0000, {0xC000000000000001ull, 0x3FC0}, {0x8000000000000000ull, 0x0001}, {0x0000000000000002ull, 0}, {0, 0}, 0x0230},
    // half the smallest denormal, nearest: ties to zero
    {"fmul", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FBE}, {0x8000000000000000ull, 0x0001}, {0, 0}, {0, 0}, 0x0030},
    // half the smallest denormal, up: the smallest denormal
    {"fmul", 0x0B7F, 0x0000, {0x8000000000000000ull, 0x3FBE}, {0x8000000000000000ull, 0x0001}, {0x0000000000000001ull, 0}, {0, 0}, 0x0230},
    // overflow to infinity, C1
    {"fmul", 0x037F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0x8000000000000000ull, 0x4000}, {0x8000000000000000ull, 0x7FFF}, {0, 0}, 0x0228},
    // overflow toward zero: the largest value
    {"fmul", 0x0F7F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0x8000000000000000ull, 0x4000}, {0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0, 0}, 0x0028},
    // overflow toward zero at 53 bits: the largest 53-bit value
    {"fmul", 0x0E7F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0x8000000000000000ull, 0x4000}, {0xFFFFFFFFFFFFF800ull, 0x7FFE}, {0, 0}, 0x0028},
    // 1/3 rounds up: C1 set
    {"fdiv", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0x4000}, {0xAAAAAAAAAAAAAAABull, 0x3FFD}, {0, 0}, 0x0220},
    // 1/3 toward zero: C1 cleared, C0 C2 C3 kept
    {"fdiv", 0x0F7F, 0x4700, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0x4000}, {0xAAAAAAAAAAAAAAAAull, 0x3FFD}, {0, 0}, 0x4520},
    // 1/3 at 53 bits
    {"fdiv", 0x027F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0x4000}, {0xAAAAAAAAAAAAA800ull, 0x3FFD}, {0, 0}, 0x0020},
    // 1/3 at 24 bits
    {"fdiv", 0x007F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0x4000}, {0xAAAAAB0000000000ull, 0x3FFD}, {0, 0}, 0x0220},
    // inf - inf: invalid, the default NaN
    {"fsub", 0x037F, 0x0000, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x7FFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // 0 * inf: invalid
    {"fmul", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0x8000000000000000ull, 0xFFFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // 0 / 0: invalid
    {"fdiv", 0x037F, 0x0000, {0x0000000000000000ull, 0x8000}, {0x0000000000000000ull, 0x0000}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // inf / inf: invalid
    {"fdiv", 0x037F, 0x0000, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0xFFFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // denormal / 0: zero-divide alone, no denormal flag
    {"fdiv", 0x037F, 0x0000, {0x0000000000001234ull, 0x8000}, {0x0000000000000000ull, 0x0000}, {0x8000000000000000ull, 0xFFFF}, {0, 0}, 0x0004},
    // 0 / denormal: the denormal flag
    {"fdiv", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0x0000000000001234ull, 0x0000}, {0, 0}, {0, 0}, 0x0002},
    // sqrt(-1): invalid
    {"fsqrt", 0x037F, 0x0000, {0x8000000000000000ull, 0xBFFF}, {0, 0}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // sqrt(-0) is -0
    {"fsqrt", 0x037F, 0x0000, {0x0000000000000000ull, 0x8000}, {0, 0}, {0x0000000000000000ull, 0x8000}, {0, 0}, 0x0000},
    // sqrt of a negative denormal: invalid, no denormal flag
    {"fsqrt", 0x037F, 0x0000, {0x0000000000000001ull, 0x8000}, {0, 0}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // sqrt(2) at 24 bits
    {"fsqrt", 0x007F, 0x0000, {0x8000000000000000ull, 0x4000}, {0, 0}, {0xB504F30000000000ull, 0x3FFF}, {0, 0}, 0x0020},
    // all ones with an even exponent: the root's first 64 bits all ones (the top
    // seed), kept toward zero and rounded up to 2^19 at 53 bits
    {"fsqrt", 0x0F7F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x4024}, {0, 0}, {0xFFFFFFFFFFFFFFFFull, 0x4011}, {0, 0}, 0x0020},
    {"fsqrt", 0x0A7F, 0x0132, {0xFFFFFFFFFFFFFFFFull, 0x4024}, {0, 0}, {0x8000000000000000ull, 0x4012}, {0, 0}, 0x0332},
    // all ones with an odd exponent
    {"fsqrt", 0x037F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3FFF}, {0, 0}, {0xB504F333F9DE6484ull, 0x3FFF}, {0, 0}, 0x0220},
    // just above 4: the lowest root seed
    {"fsqrt", 0x037F, 0x0000, {0x8000000000000001ull, 0x4001}, {0, 0}, {0x8000000000000000ull, 0x4000}, {0, 0}, 0x0020},
    // sqrt of the denormal 2^-16444: 2^-8222 exactly, the denormal flag
    {"fsqrt", 0x037F, 0x0000, {0x0000000000000002ull, 0x0000}, {0, 0}, {0x8000000000000000ull, 0x1FE1}, {0, 0}, 0x0002},
    // two quiet NaNs: the larger significand
    {"fadd", 0x037F, 0x0000, {0xC000000000000001ull, 0x7FFF}, {0xC000000000000002ull, 0x7FFF}, {0xC000000000000002ull, 0x7FFF}, {0, 0}, 0x0000},
    // equal significands: the positive one, either order
    {"fadd", 0x037F, 0x0000, {0xC000000000000001ull, 0x7FFF}, {0xC000000000000001ull, 0xFFFF}, {0xC000000000000001ull, 0x7FFF}, {0, 0}, 0x0000},
    // equal significands, the other order
    {"fadd", 0x037F, 0x0000, {0xC000000000000001ull, 0xFFFF}, {0xC000000000000001ull, 0x7FFF}, {0xC000000000000001ull, 0x7FFF}, {0, 0}, 0x0000},
    // a signalling NaN's significand read before quieting: the quiet one is larger
    {"fadd", 0x037F, 0x0000, {0x8000000000000002ull, 0x7FFF}, {0xC000000000000001ull, 0x7FFF}, {0xC000000000000001ull, 0x7FFF}, {0, 0}, 0x0001},
    // a signalling NaN: quieted, invalid
    {"fadd", 0x037F, 0x0000, {0x8000000000000001ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000001ull, 0x7FFF}, {0, 0}, 0x0001},
    // a NaN and a denormal: no denormal flag
    {"fadd", 0x037F, 0x0000, {0xC000000000000001ull, 0x7FFF}, {0x0000000000000001ull, 0x0000}, {0xC000000000000001ull, 0x7FFF}, {0, 0}, 0x0000},
    // an unnormal operand: invalid, the default NaN
    {"fadd", 0x037F, 0x0000, {0x8000000000000000ull, 0x4000}, {0x0000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // x - x rounding down: -0
    {"fadd", 0x047F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0xBFFF}, {0x0000000000000000ull, 0x8000}, {0, 0}, 0x0000},
    // +0 + -0: +0
    {"fadd", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0x0000000000000000ull, 0x8000}, {0, 0}, {0, 0}, 0x0000},
    // x + 0 rounds to the precision control
    {"fadd", 0x067F, 0x0000, {0x8000000000000001ull, 0x4000}, {0x0000000000000000ull, 0x0000}, {0x8000000000000000ull, 0x4000}, {0, 0}, 0x0020},
    // a pseudo-denormal comes back as the normal of its value
    {"fadd", 0x037F, 0x0000, {0x8000000000000000ull, 0x8000}, {0x0000000000000000ull, 0x0000}, {0x8000000000000000ull, 0x8001}, {0, 0}, 0x0002},
    // fprem of inf: invalid, C2 and C1 cleared, C0 C3 kept
    {"fprem", 0x037F, 0x4700, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x4101},
    // fprem by 0: invalid
    {"fprem", 0x037F, 0x4700, {0x8000000000000000ull, 0x3FFF}, {0x0000000000000000ull, 0x0000}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x4101},
    // fprem by inf: x, quotient 0
    {"fprem", 0x037F, 0x4700, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0, 0}, 0x0000},
    // 2^65 away: one partial step to 2^32 of y, C2 set
    {"fprem", 0x037F, 0x0000, {0xDEADBEEF12345679ull, 0x4040}, {0xC90FDAA22168C235ull, 0x4000}, {0x8FB7C3C2807446E3ull, 0x4020}, {0, 0}, 0x0400},
    // 200 binades: the step leaves 160
    {"fprem", 0x037F, 0x0000, {0xDEADBEEF12345679ull, 0x40C8}, {0xC90FDAA22168C235ull, 0x4000}, {0xC67E533CB3CCD152ull, 0x40A0}, {0, 0}, 0x0400},
    // 63 binades: complete, quotient bits in C0 C3 C1
    {"fprem", 0x037F, 0x0000, {0xDEADBEEF12345679ull, 0x403F}, {0xC90FDAA22168C235ull, 0x4000}, {0xB57F2EF5266D375Aull, 0x3FFF}, {0, 0}, 0x4300},
    // fprem1, complete: nearest quotient
    {"fprem1", 0x037F, 0x0000, {0xDEADBEEF12345679ull, 0x403F}, {0xC90FDAA22168C235ull, 0x4000}, {0xB57F2EF5266D375Aull, 0x3FFF}, {0, 0}, 0x4300},
    // fprem1 of x above y/2: x - y, C1 for q0
    {"fprem1", 0x037F, 0x0000, {0xDEADBEEF12345679ull, 0x3FFF}, {0xC90FDAA22168C235ull, 0x4000}, {0xB371F655309D2DF1ull, 0xBFFF}, {0, 0}, 0x0200},
    // a pseudo-denormal below y: x rewritten normal
    {"fprem", 0x037F, 0x0000, {0xFFFFC00000000000ull, 0x8000}, {0xEB4E86C28C000000ull, 0x3FBD}, {0xFFFFC00000000000ull, 0x8001}, {0, 0}, 0x0002},
    // 2^31: out of range, invalid, the indefinite
    {"store_int32", 0x037F, 0x0000, {0x8000000000000000ull, 0x401E}, {0, 0}, {0xFFFFFFFF80000000ull, 0}, {0, 0}, 0x0001},
    // -2^31 fits
    {"store_int32", 0x037F, 0x0000, {0x8000000000000000ull, 0xC01E}, {0, 0}, {0xFFFFFFFF80000000ull, 0}, {0, 0}, 0x0000},
    // 2^31 - 1/8 rounds to 2^31 at nearest: invalid
    {"store_int32", 0x037F, 0x0000, {0xFFFFFFFFC0000000ull, 0x401D}, {0, 0}, {0xFFFFFFFF80000000ull, 0}, {0, 0}, 0x0001},
    // 2^63: invalid
    {"store_int64", 0x037F, 0x0000, {0x8000000000000000ull, 0x403E}, {0, 0}, {0x8000000000000000ull, 0}, {0, 0}, 0x0001},
    // -2^63 fits
    {"store_int64", 0x037F, 0x0000, {0x8000000000000000ull, 0xC03E}, {0, 0}, {0x8000000000000000ull, 0}, {0, 0}, 0x0000},
    // a NaN: invalid
    {"store_int64", 0x037F, 0x0000, {0xC000000000000000ull, 0x7FFF}, {0, 0}, {0x8000000000000000ull, 0}, {0, 0}, 0x0001},
    // 0.75 up: 1, inexact, C1
    {"store_int32", 0x0B7F, 0x0000, {0xC000000000000000ull, 0x3FFE}, {0, 0}, {0x0000000000000001ull, 0}, {0, 0}, 0x0220},
    // a denormal: 0, inexact, no denormal flag
    {"store_int32", 0x037F, 0x0000, {0x0000000000000001ull, 0x0000}, {0, 0}, {0, 0}, {0, 0}, 0x0020},
    // 2^-1023: a double denormal, exact
    {"store_double", 0x037F, 0x0000, {0x8000000000000000ull, 0x3C00}, {0, 0}, {0x0008000000000000ull, 0}, {0, 0}, 0x0000},
    // just below 2^-1022, nearest: rounds to 2^-1022, not tiny at 53 bits, no underflow
    {"store_double", 0x037F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3C00}, {0, 0}, {0x0010000000000000ull, 0}, {0, 0}, 0x0220},
    // half the smallest double denormal: 0, underflow
    {"store_double", 0x037F, 0x0000, {0x8000000000000000ull, 0x3BCC}, {0, 0}, {0, 0}, {0, 0}, 0x0030},
    // an extended denormal: underflow, no denormal flag
    {"store_double", 0x037F, 0x0000, {0x0000000000000001ull, 0x0000}, {0, 0}, {0, 0}, {0, 0}, 0x0030},
    // rounds up past the largest double: overflow
    {"store_double", 0x037F, 0x0000, {0xFFFFFFFFFFFFFC00ull, 0x43FE}, {0, 0}, {0x7FF0000000000000ull, 0}, {0, 0}, 0x0228},
    // toward zero: the largest double
    {"store_double", 0x0F7F, 0x0000, {0xFFFFFFFFFFFFFC00ull, 0x43FE}, {0, 0}, {0x7FEFFFFFFFFFFFFFull, 0}, {0, 0}, 0x0020},
    // a signalling NaN: quieted, invalid
    {"store_double", 0x037F, 0x0000, {0x8000000000000001ull, 0x7FFF}, {0, 0}, {0x7FF8000000000000ull, 0}, {0, 0}, 0x0001},
    // a pseudo-NaN: invalid, the default NaN
    {"store_double", 0x037F, 0x0000, {0x4000000000000000ull, 0x7FFF}, {0, 0}, {0xFFF8000000000000ull, 0}, {0, 0}, 0x0001},
    // a float denormal and a little, up: one unit more, underflow, C1
    {"store_float", 0x0B7F, 0x0000, {0x8000000000000001ull, 0x3F80}, {0, 0}, {0x0000000000400001ull, 0}, {0, 0}, 0x0230},
    // fxtract of 0: zero-divide, -inf and the zero
    {"fxtract", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0, 0}, {0x8000000000000000ull, 0xFFFF}, {0, 0}, 0x0004},
    // fxtract of -0
    {"fxtract", 0x037F, 0x0000, {0x0000000000000000ull, 0x8000}, {0, 0}, {0x8000000000000000ull, 0xFFFF}, {0x0000000000000000ull, 0x8000}, 0x0004},
    // a denormal: its true exponent, the denormal flag
    {"fxtract", 0x037F, 0x0000, {0x0000000000000003ull, 0x0000}, {0, 0}, {0x8078000000000000ull, 0xC00D}, {0xC000000000000000ull, 0x3FFF}, 0x0002},
    // -inf: +inf and -inf
    {"fxtract", 0x037F, 0x0000, {0x8000000000000000ull, 0xFFFF}, {0, 0}, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0xFFFF}, 0x0000},
    // 1.5 * 2^-16445, nearest: a tie, to the even 2 units; underflow, C1
    {"fscale", 0x037F, 0x0000, {0xC000000000000000ull, 0x3FFF}, {0x807A000000000000ull, 0xC00D}, {0x0000000000000002ull, 0}, {0, 0}, 0x0230},
    // toward zero: 1 unit
    {"fscale", 0x0F7F, 0x0000, {0xC000000000000000ull, 0x3FFF}, {0x807A000000000000ull, 0xC00D}, {0x0000000000000001ull, 0}, {0, 0}, 0x0030},
    // 1 * 2^16384: overflow
    {"fscale", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x400D}, {0x8000000000000000ull, 0x7FFF}, {0, 0}, 0x0228},
    // toward zero: the largest
    {"fscale", 0x0F7F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x400D}, {0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0, 0}, 0x0028},
    // n = 1.875 is truncated to 1
    {"fscale", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0xF000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x4000}, {0, 0}, 0x0000},
    // the precision control does not apply
    {"fscale", 0x007F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3FFF}, {0x8000000000000000ull, 0x3FFF}, {0xFFFFFFFFFFFFFFFFull, 0x4000}, {0, 0}, 0x0000},
    // 0 * 2^+inf: invalid
    {"fscale", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0x8000000000000000ull, 0x7FFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // inf * 2^-inf: invalid
    {"fscale", 0x037F, 0x0000, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0xFFFF}, {0xC000000000000000ull, 0xFFFF}, {0, 0}, 0x0001},
    // 1 * 2^+inf: inf
    {"fscale", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x7FFF}, {0, 0}, 0x0000},
    // 1 * 2^-inf: +0
    {"fscale", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000000ull, 0xFFFF}, {0, 0}, {0, 0}, 0x0000},
    // 2.5 at nearest: 2, inexact
    {"frndint", 0x037F, 0x0000, {0xA000000000000000ull, 0x4000}, {0, 0}, {0x8000000000000000ull, 0x4000}, {0, 0}, 0x0020},
    // 2.5 up: 3, inexact, C1
    {"frndint", 0x0B7F, 0x0000, {0xA000000000000000ull, 0x4000}, {0, 0}, {0xC000000000000000ull, 0x4000}, {0, 0}, 0x0220},
    // -0.25 down: -1
    {"frndint", 0x077F, 0x0000, {0x8000000000000000ull, 0xBFFD}, {0, 0}, {0x8000000000000000ull, 0xBFFF}, {0, 0}, 0x0220},
    // -0.25 nearest: -0
    {"frndint", 0x037F, 0x0000, {0x8000000000000000ull, 0xBFFD}, {0, 0}, {0x0000000000000000ull, 0x8000}, {0, 0}, 0x0020},
    // 2^63 - 1 at 24-bit precision control: unchanged, exact
    {"frndint", 0x007F, 0x0000, {0xFFFFFFFFFFFFFFFEull, 0x403D}, {0, 0}, {0xFFFFFFFFFFFFFFFEull, 0x403D}, {0, 0}, 0x0000},
    // a denormal: +0, inexact, denormal
    {"frndint", 0x037F, 0x0000, {0x0000000000000001ull, 0x0000}, {0, 0}, {0, 0}, {0, 0}, 0x0022},
    // pi at nearest rounds up
    {"fldpi", 0x037F, 0x0000, {0, 0}, {0, 0}, {0xC90FDAA22168C235ull, 0x4000}, {0, 0}, 0x0000},
    // pi down
    {"fldpi", 0x077F, 0x0000, {0, 0}, {0, 0}, {0xC90FDAA22168C234ull, 0x4000}, {0, 0}, 0x0000},
    // pi up
    {"fldpi", 0x0B7F, 0x0000, {0, 0}, {0, 0}, {0xC90FDAA22168C235ull, 0x4000}, {0, 0}, 0x0000},
    // pi toward zero
    {"fldpi", 0x0F7F, 0x0000, {0, 0}, {0, 0}, {0xC90FDAA22168C234ull, 0x4000}, {0, 0}, 0x0000},
    // precision control does not apply
    {"fldpi", 0x007F, 0x0000, {0, 0}, {0, 0}, {0xC90FDAA22168C235ull, 0x4000}, {0, 0}, 0x0000},
    // log2 10 at nearest rounds down
    {"fldl2t", 0x037F, 0x0000, {0, 0}, {0, 0}, {0xD49A784BCD1B8AFEull, 0x4000}, {0, 0}, 0x0000},
    // log2 10 up
    {"fldl2t", 0x0B7F, 0x0000, {0, 0}, {0, 0}, {0xD49A784BCD1B8AFFull, 0x4000}, {0, 0}, 0x0000},
    // log2 e down
    {"fldl2e", 0x077F, 0x0000, {0, 0}, {0, 0}, {0xB8AA3B295C17F0BBull, 0x3FFF}, {0, 0}, 0x0000},
    // ln 2 nearest
    {"fldln2", 0x037F, 0x0000, {0, 0}, {0, 0}, {0xB17217F7D1CF79ACull, 0x3FFE}, {0, 0}, 0x0000},
    // ln 2 toward zero
    {"fldln2", 0x0F7F, 0x0000, {0, 0}, {0, 0}, {0xB17217F7D1CF79ABull, 0x3FFE}, {0, 0}, 0x0000},
    // log10 2 up
    {"fldlg2", 0x0B7F, 0x0000, {0, 0}, {0, 0}, {0x9A209A84FBCFF799ull, 0x3FFD}, {0, 0}, 0x0000},
    // fld1 clears C1 only
    {"fld1", 0x037F, 0x4700, {0, 0}, {0, 0}, {0x8000000000000000ull, 0x3FFF}, {0, 0}, 0x4500},
    // fcomi of a NaN: unordered, invalid, condition codes kept
    {"fcomi", 0x037F, 0x4700, {0xC000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0x0000000000000007ull, 0}, {0, 0}, 0x4701},
    // fucomi of a quiet NaN: unordered, no flag
    {"fucomi", 0x037F, 0x0000, {0xC000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0x0000000000000007ull, 0}, {0, 0}, 0x0000},
    // fucomi of a signalling NaN: invalid
    {"fucomi", 0x037F, 0x0000, {0xA000000000000000ull, 0x7FFF}, {0x8000000000000000ull, 0x3FFF}, {0x0000000000000007ull, 0}, {0, 0}, 0x0001},
    // fcom: denormal above -0, C1 cleared
    {"fcom", 0x037F, 0x4200, {0x0000000000000001ull, 0x0000}, {0x0000000000000000ull, 0x8000}, {0, 0}, {0, 0}, 0x0002},
    // +0 equals -0
    {"fcomi", 0x037F, 0x0000, {0x0000000000000000ull, 0x0000}, {0x0000000000000000ull, 0x8000}, {0x0000000000000002ull, 0}, {0, 0}, 0x0000},
    // ftst of a negative denormal: below, denormal
    {"ftst", 0x037F, 0x0000, {0x0000000000000001ull, 0x8000}, {0, 0}, {0, 0}, {0, 0}, 0x0102},
    // fxam of a denormal: C3 C2, the sign in C1
    {"fxam", 0x037F, 0x0000, {0x0000000000000001ull, 0x8000}, {0, 0}, {0, 0}, {0, 0}, 0x4600},
    // fxam of an unnormal: unsupported
    {"fxam", 0x037F, 0x0000, {0x0000000000000000ull, 0x4000}, {0, 0}, {0, 0}, {0, 0}, 0x0000},
    // fxam of a pseudo-denormal: a denormal
    {"fxam", 0x037F, 0x0000, {0x8000000000000000ull, 0x0000}, {0, 0}, {0, 0}, {0, 0}, 0x4400},
    // fxam of the default NaN
    {"fxam", 0x037F, 0x0000, {0xC000000000000000ull, 0xFFFF}, {0, 0}, {0, 0}, {0, 0}, 0x0300},
    // a signalling NaN double: quieted, invalid
    {"load_double", 0x037F, 0x4700, {0x7FF0000000000001ull, 0}, {0, 0}, {0xC000000000000800ull, 0x7FFF}, {0, 0}, 0x4501},
    // a double denormal: normalised, the denormal flag
    {"load_double", 0x037F, 0x0000, {0x0000000000000001ull, 0}, {0, 0}, {0x8000000000000000ull, 0x3BCD}, {0, 0}, 0x0002},
    // a float denormal
    {"load_float", 0x037F, 0x0000, {0x00000001ull, 0}, {0, 0}, {0x8000000000000000ull, 0x3F6A}, {0, 0}, 0x0002},
    // 53 ones below 2^-1022: tiny, rounds up to 2^-1022 with underflow
    {"store_double", 0x037F, 0x0000, {0xFFFFFFFFFFFFF800ull, 0x3C00}, {0, 0}, {0x0010000000000000ull, 0}, {0, 0}, 0x0230},
    // 1 - (2^-64 + a little): the jammed bits decide the rounding
    {"fsub", 0x037F, 0x0000, {0x8000000000000000ull, 0x3FFF}, {0x8000000000000001ull, 0x3FBF}, {0xFFFFFFFFFFFFFFFFull, 0x3FFE}, {0, 0}, 0x0220},
    // a tie that carries into the next binade
    {"fadd", 0x037F, 0x0000, {0xFFFFFFFFFFFFFFFFull, 0x3FFF}, {0x8000000000000000ull, 0x3FBF}, {0x8000000000000000ull, 0x4000}, {0, 0}, 0x0220},
};

std::string row_text(const Row &r) {
    return std::string(r.op) + " cw " + hex(r.cw) + " sw " + hex(r.sw_in) + ": " + show(r.a) + " " + show(r.b);
}

void check(Run side, const char *who) {
    for (const Row &r : kRows) {
        Done d;
        ASSERT_TRUE(run(side, r.op, r.a, r.b, r.cw, r.sw_in, d)) << "no operation " << r.op;
        EXPECT_TRUE(same(d.r, r.want) && same(d.r2, r.want2) && d.sw == r.sw)
            << row_text(r) << "\n  want " << show(r.want) << " " << show(r.want2) << " sw " << hex(r.sw) << "\n  "
            << who << " " << show(d.r) << " " << show(d.r2) << " sw " << hex(d.sw);
    }
}

TEST(SoftCases, TheModelGivesTheMeasuredResults) { check(Run::Model, "model"); }
TEST(SoftCases, TheUnitOfThisHostGivesThemToo) { check(Run::Unit, "unit"); }

}  // namespace
}  // namespace kx::soft::test
