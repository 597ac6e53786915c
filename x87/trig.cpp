// sin, cos, tan and their float forms: the unit's fsin, fcos and fptan, plus an exact
// reduction for the arguments that the unit refuses.
//
// There is no special-case filter: zeros, infinities and NaNs are what the
// instruction makes of them (a quiet NaN passes, a signalling one is quieted with
// invalid, an infinity gives the default NaN with invalid).  No errno, no
// special-result routine.
//
// The unit computes F(x) for |x| < 2^63; at and above that it sets C2 and leaves the
// operand alone.  Only then do we reduce, by the partial remainder with the quotient
// rounded to nearest (fprem1) against
//
//   R = 0x403E:C90FDAA22168C235 = 14488038916154245685, the integer nearest pi * 2^62,
//
// repeating while C2 reports the remainder incomplete.  The remainder is exact and
// |r| <= R/2 < 2^63, so F(r) is always in range; the result is F(x rem R), not F(x).
//
// The entries look at the argument's exponent field first: below 2^63 the unit always
// computes F(x), so the instruction runs alone and the status word is not read (the
// read waits for the instruction and costs some 5% of a call).  Every other argument,
// infinities and NaNs included, takes the checked path just described, which gives
// the same results for the small ones too.
//
// tan: fptan pushes 1.0 above the tangent of an in-range operand and pushes nothing
// for an out-of-range one; fptan_checked pops the 1.0 only in the first case, so the
// register stack holds exactly the result on every path.
//
// The float forms load the float exactly and run the same code: sinf(v) and sin(v)
// deliver the same extended value.  The register entries (sin_reg, ..., asm in
// trig_reg.S) hand the operand already in ST(0) to the *_core functions below, which
// are the same code from the step after the load on.
// Measured worst error: 8.296e+04 ulp at cos(436673.52483588975), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const kx::ext kR = kx::from_ext(0x403E, 0xC90FDAA22168C235);  // 14488038916154245685

// x rem R, exact; x is finite with |x| >= 2^63 (the unit has just refused it).
inline kx::ext reduce(kx::ext x) {
    kx::ext r = u::load(kR);
    while (u::fprem1(x, r) & u::kC2) {
    }
    return x;
}

// The reduction and the second try, out of line: R is static data, and the common
// path then needs no GOT pointer to reach it.  x arrives through the stack (fstpt,
// fldt), which moves all 80 bits unchanged and raises nothing.
[[gnu::noinline, gnu::cold]] kx::ext sin_far(kx::ext x) {
    x = reduce(x);
    u::fsin(x);
    return x;
}

[[gnu::noinline, gnu::cold]] kx::ext cos_far(kx::ext x) {
    x = reduce(x);
    u::fcos(x);
    return x;
}

[[gnu::noinline, gnu::cold]] kx::ext tan_far(kx::ext x) {
    x = reduce(x);
    u::fptan_checked(x);
    return x;
}

// |x| < 2^63, read on the exponent field: finite and inside the unit's range.
template <typename T>
inline bool in_range(const T &x) { return kx::exp_field(x) < kx::Format<T>::word_of(0x1p63); }

inline kx::ext sin_of(kx::ext x) {
    if (u::fsin(x) & u::kC2) return sin_far(x);
    return x;
}

inline kx::ext cos_of(kx::ext x) {
    if (u::fcos(x) & u::kC2) return cos_far(x);
    return x;
}

inline kx::ext tan_of(kx::ext x) {
    if (u::fptan_checked(x) & u::kC2) return tan_far(x);
    return x;
}

}  // namespace

// The register entries' bodies: the operand arrives as an ordinary argument (the asm
// entry stores ST(0) to the stack with fstpt, which keeps every bit of it, signalling
// NaNs included, and raises nothing).  Not exported: hidden on ELF, absent from the
// .def on Windows.
#if defined(_WIN32)
#define KX_HIDDEN
#else
#define KX_HIDDEN __attribute__((visibility("hidden")))
#endif
extern "C" KX_HIDDEN kx::ext sin_core(kx::ext x);
extern "C" KX_HIDDEN kx::ext cos_core(kx::ext x);
extern "C" KX_HIDDEN kx::ext tan_core(kx::ext x);

extern "C" kx::ext sin_core(kx::ext x) { return sin_of(x); }
extern "C" kx::ext cos_core(kx::ext x) { return cos_of(x); }
extern "C" kx::ext tan_core(kx::ext x) { return tan_of(x); }

namespace {

// The entries: F straight on the loaded argument when it is in range, else the
// checked path.
template <kx::ext (*InRange)(kx::ext), kx::ext (*Checked)(kx::ext), typename T>
inline kx::ext entry(const T &x) {
    if (in_range(x)) return InRange(u::load(x));
    return Checked(u::load(x));
}

}  // namespace

extern "C" kx::ext sin(kx::arg_double x) { return entry<u::fsin_in_range, sin_of, double>(x); }
extern "C" kx::ext sinf(float x) { return entry<u::fsin_in_range, sin_of>(x); }
extern "C" kx::ext cos(kx::arg_double x) { return entry<u::fcos_in_range, cos_of, double>(x); }
extern "C" kx::ext cosf(float x) { return entry<u::fcos_in_range, cos_of>(x); }
extern "C" kx::ext tan(kx::arg_double x) { return entry<u::fptan, tan_of, double>(x); }
extern "C" kx::ext tanf(float x) { return entry<u::fptan, tan_of>(x); }
