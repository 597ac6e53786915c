// The x87 unit, one operation per wrapper.
//
// This header is the only place where the library names x87 instructions.
// Ordinary +, -, *, / on kx::ext (frame/ext.h) compile to the unit's own arithmetic and
// round under the caller's control word, so they are written as C.  Everything
// else goes through here:
//
//  - every wrapper is a volatile asm, so the compiler neither folds it nor moves
//    it across another wrapper (a constant load must happen at run time, under
//    the caller's rounding mode, and fldcw must stay where it is written);
//  - store_double / store_float are the only way to round to double or float:
//    GCC keeps doubles in x87 registers with excess precision, so a C cast is no
//    rounding at all;
//  - fcom is the signalling comparison (a NaN operand raises invalid); GCC's own
//    comparisons may be the quiet kind;
//  - load() is how an argument enters the unit.  GCC feels free to copy a double
//    through the x87 (fldl/fstpl) and to hoist such loads above a branch; a load
//    of a signalling NaN raises invalid and quiets it, so an argument is loaded
//    only through here, once the classification has looked at its bits;
//  - hide() pins a value: it is computed before this point and not re-derived or
//    folded after it.  Around a temporary rounding mode, hide the operand before
//    the first fldcw and the result after the restoring one.
//
// Instructions that report through C2 (fsin, fcos, fptan, fprem, fprem1, fxam)
// read the status word in the same asm: arithmetic in between would leave the
// condition codes undefined.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87_words.h"

#if defined(KX_SOFT_UNIT)
// The same wrappers, names and shapes, on the software model of the unit.
#include "frame/soft/x87.h"
#else

namespace kx::x87 {

// ---- loads: exact conversion to extended (a signalling NaN is quieted, with invalid) ----
inline ext load(const double &x) {
    ext r;
    asm volatile("fldl %1" : "=t"(r) : "m"(x));
    return r;
}
inline ext load(const float &x) {
    ext r;
    asm volatile("flds %1" : "=t"(r) : "m"(x));
    return r;
}
inline ext load(const int32_t &x) {
    ext r;
    asm volatile("fildl %1" : "=t"(r) : "m"(x));
    return r;
}
inline ext load(const int64_t &x) {
    ext r;
    asm volatile("fildll %1" : "=t"(r) : "m"(x));
    return r;
}
// An extended constant, from memory as it is (fldt raises nothing).  Used as a C
// operand instead (x * k), the constant is copied to a stack slot on the way
// (fld; fstpt): GCC 12 does so for every long double constant, and an 80-bit store
// is slow.
inline ext load(const ext &x) {
    ext r;
    asm volatile("fldt %1" : "=t"(r) : "m"(x));
    return r;
}
// A double given by its bit pattern.  A pattern built with integer operations stays
// an integer until this load: held as a double, GCC may copy it through the unit
// on the way (and a signalling NaN would be quieted there, with invalid).
inline ext load_double_bits(const uint64_t &u) {
    ext r;
    asm volatile("fldl %1" : "=t"(r) : "m"(u));
    return r;
}

// A double, float or int of the program as an extended value: the exact conversion,
// left to the compiler, which may fold it or load it wherever it likes.  For
// constants and for values that need no care (an argument that may be a signalling
// NaN enters through load(), at the point written).
constexpr ext widen(double v) { return v; }
constexpr ext widen(float v) { return v; }
constexpr ext widen(int v) { return v; }

// ---- constants, rounded by the current rounding mode ----
inline ext fld1() { ext r; asm volatile("fld1" : "=t"(r)); return r; }
inline ext fldz() { ext r; asm volatile("fldz" : "=t"(r)); return r; }
inline ext fldl2e() { ext r; asm volatile("fldl2e" : "=t"(r)); return r; }
inline ext fldln2() { ext r; asm volatile("fldln2" : "=t"(r)); return r; }
inline ext fldlg2() { ext r; asm volatile("fldlg2" : "=t"(r)); return r; }
inline ext fldpi() { ext r; asm volatile("fldpi" : "=t"(r)); return r; }

// ---- exact operations ----
inline ext fabs(ext x) { asm volatile("fabs" : "+t"(x)); return x; }
inline ext fchs(ext x) { asm volatile("fchs" : "+t"(x)); return x; }
// c ? b : a without a branch (fcmovne): a register move, exact and flagless.
inline ext select(bool c, ext a, ext b) {
    asm volatile("testb %2, %2\n\tfcmovne %1, %0" : "+t"(a) : "u"(b), "q"(c) : "cc");
    return a;
}

// x * 2^trunc(n): exact unless the extended range is left.
inline ext fscale(ext x, ext n) {
    asm volatile("fscale" : "+t"(x) : "u"(n));
    return x;
}

// ---- rounded operations ----
inline ext fsqrt(ext x) { asm volatile("fsqrt" : "+t"(x)); return x; }
// Round to an integer in the current rounding mode.
inline ext frndint(ext x) { asm volatile("frndint" : "+t"(x)); return x; }
// 2^x - 1, for -1 <= x <= 1.
inline ext f2xm1(ext x) { asm volatile("f2xm1" : "+t"(x)); return x; }
// y * log2(x), one rounding.  x = +0 gives -inf with divide-by-zero; x < 0 is invalid.
inline ext fyl2x(ext y, ext x) {
    ext r;
    asm volatile("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}
// atan2(y, x) over the full circle.
inline ext fpatan(ext y, ext x) {
    ext r;
    asm volatile("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// fsin / fcos: for |x| >= 2^63 the unit sets C2 and leaves x unchanged.
// Returns the status word; x is replaced by the result.
inline uint16_t fsin(ext &x) {
    uint16_t sw;
    asm volatile("fsin\n\tfnstsw %%ax" : "+t"(x), "=a"(sw));
    return sw;
}
inline uint16_t fcos(ext &x) {
    uint16_t sw;
    asm volatile("fcos\n\tfnstsw %%ax" : "+t"(x), "=a"(sw));
    return sw;
}
// The same for an operand known to lie below 2^63 in magnitude (its exponent has been
// looked at): the unit computes the function and C2 needs no reading.
inline ext fsin_in_range(ext x) { asm volatile("fsin" : "+t"(x)); return x; }
inline ext fcos_in_range(ext x) { asm volatile("fcos" : "+t"(x)); return x; }
// fsincos and fptan push a second value only when the operand is in range, so the
// caller must have |x| < 2^63; out of range the register stack would no longer
// match what the compiler expects.
inline void fsincos(ext x, ext &s, ext &c) {
    asm volatile("fsincos" : "=t"(c), "=u"(s) : "0"(x));
}
// Returns tan(x); the 1.0 that the unit pushes above it is popped here.
inline ext fptan(ext x) {
    ext one, t;
    asm volatile("fptan" : "=t"(one), "=u"(t) : "0"(x));
    asm volatile("fstp %%st(0)" : : "t"(one) : "st");
    return t;
}
// fptan on any operand, for callers that cannot rule out |x| >= 2^63: returns the
// status word.  In range (C2 clear) x becomes tan(x) and the 1.0 pushed above it is
// popped here; out of range the unit pushes nothing and x is left unchanged.
inline uint16_t fptan_checked(ext &x) {
    uint16_t sw;
    asm volatile("fptan\n\tfnstsw %%ax\n\ttestw $0x0400, %%ax\n\tjnz 1f\n\tfstp %%st(0)\n1:"
                 : "+t"(x), "=a"(sw)
                 :
                 : "cc");
    return sw;
}

// Partial remainders of x by y (quotient truncated / rounded to nearest), exact.
// x is replaced; the status word has C2 set while the reduction is incomplete and
// the low quotient bits in C0, C3, C1.
inline uint16_t fprem(ext &x, ext y) {
    uint16_t sw;
    asm volatile("fprem\n\tfnstsw %%ax" : "+t"(x), "=a"(sw) : "u"(y));
    return sw;
}
inline uint16_t fprem1(ext &x, ext y) {
    uint16_t sw;
    asm volatile("fprem1\n\tfnstsw %%ax" : "+t"(x), "=a"(sw) : "u"(y));
    return sw;
}

// The status word as it stands: the flags raised so far and the condition codes.
inline uint16_t fnstsw() {
    uint16_t sw;
    asm volatile("fnstsw %%ax" : "=a"(sw));
    return sw;
}

// Class and sign of x in C3, C2, C0 (and the sign in C1).
inline uint16_t fxam(ext x) {
    uint16_t sw;
    asm volatile("fxam\n\tfnstsw %%ax" : "=a"(sw) : "t"(x));
    return sw;
}

// Signalling comparison of a with b: a NaN operand raises invalid and the result
// is unordered, which reads as below and equal at once.
inline Order fcom(ext a, ext b) {
    bool below, equal, unordered;
    asm volatile("fcomi %%st(1), %%st"
                 : "=@ccc"(below), "=@ccz"(equal), "=@ccp"(unordered)
                 : "t"(a), "u"(b));
    return {below, equal, unordered};
}
// The two readings of one signalling comparison that a NaN must not satisfy:
// a < b and a > b, both false when the operands are unordered.
inline bool less_ordered(ext a, ext b) {
    const Order o = fcom(a, b);
    return o.below && !o.unordered;
}
inline bool greater_ordered(ext a, ext b) {
    const Order o = fcom(a, b);
    return !o.below && !o.equal;  // unordered reads as below and equal
}

// ---- stores: one rounding in the current mode ----
inline double store_double(ext x) {
    double d;
    asm volatile("fstpl %0" : "=m"(d) : "t"(x) : "st");
    return d;
}
// The same store straight into d: a double returned by value may be copied to its
// variable through the unit (fldl/fstpl) on the way.
inline void store_double(ext x, double &d) { asm volatile("fstpl %0" : "=m"(d) : "t"(x) : "st"); }
inline float store_float(ext x) {
    float f;
    asm volatile("fstps %0" : "=m"(f) : "t"(x) : "st");
    return f;
}
inline int32_t store_int32(ext x) {
    int32_t i;
    asm volatile("fistpl %0" : "=m"(i) : "t"(x) : "st");
    return i;
}
// Out of range (and for a NaN) the unit stores 0x8000000000000000 and raises invalid.
inline int64_t store_int64(ext x) {
    int64_t i;
    asm volatile("fistpll %0" : "=m"(i) : "t"(x) : "st");
    return i;
}
// x rounded to double and loaded back: the value a double variable would hold.
inline ext round_double(ext x) {
    double d = store_double(x);
    ext r;
    asm volatile("fldl %1" : "=t"(r) : "m"(d));
    return r;
}
inline ext round_float(ext x) {
    float f = store_float(x);
    ext r;
    asm volatile("flds %1" : "=t"(r) : "m"(f));
    return r;
}
// All 80 bits to memory (fstpt) and back (fldt): exact, and no flag for a finite
// value.  A double changed in its top bits is changed here in m.se, a 16-bit store
// that fldt picks up by store forwarding, where a double rebuilt from 32-bit words
// and loaded whole would wait for the words to reach the cache.
inline void store_ext(ext x, ExtBits &m) { asm volatile("fstpt %0" : "=m"(m) : "t"(x) : "st"); }
inline ext load_ext(const ExtBits &m) {
    ext r;
    asm volatile("fldt %1" : "=t"(r) : "m"(m));
    return r;
}

// ---- control word ----
inline uint16_t fnstcw() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void fldcw(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

// Pin x at this point of the program (see the header comment).
inline void hide(ext &x) { asm volatile("" : "+t"(x)); }

}  // namespace kx::x87

#endif
