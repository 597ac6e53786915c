// The real instruction on this host, run under a given control word with the
// status word cleared before it: the reference of every exact operation of the
// software model.  Operands enter by fldt and results leave by fstpt, which raise
// nothing and change no bit, so what is compared is the instruction's own doing.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft::test {

// What the unit did: its result (or results) and the status word's flags and
// condition codes (the stack top field masked off).
struct Done {
    X80 r;
    X80 r2;  // fxtract's significand, fsincos's cosine, fptan's pushed 1.0
    uint16_t sw;
};

struct Mem80 {
    uint64_t sig;
    uint16_t se, pad[3];
};
inline Mem80 mem(X80 x) { return Mem80{x.sig, x.se, {0, 0, 0}}; }
inline X80 val(const Mem80 &m) { return X80{m.sig, m.se}; }

constexpr uint16_t kSwMask = 0x47FF;  // flags, stack fault, C0-C3 (not TOP, not busy)

// a OP b with a on top: OP is an instruction of the form "fxxx %st(1), %st".
#define KX_REF_BINARY(name, insn)                                                            \
    inline Done name(X80 a, X80 b, uint16_t cw) {                                          \
        Mem80 ma = mem(a), mb = mem(b), mr;                                                \
        uint16_t sw, c0 = 0x037F;                                                          \
        asm volatile("fldt %[b]\n\tfldt %[a]\n\tfnclex\n\tfldcw %[cw]\n\t" insn            \
                     "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]\n\tfstp %%st(0)"       \
                     : [r] "=m"(mr), [sw] "=m"(sw)                                         \
                     : [a] "m"(ma), [b] "m"(mb), [cw] "m"(cw), [c0] "m"(c0)                \
                     : "st", "st(1)", "memory");                                           \
        return Done{val(mr), X80{0, 0}, uint16_t(sw & kSwMask)};                           \
    }
KX_REF_BINARY(hw_fadd, "fadd %%st(1), %%st")
KX_REF_BINARY(hw_fsub, "fsub %%st(1), %%st")
KX_REF_BINARY(hw_fsubr, "fsubr %%st(1), %%st")
KX_REF_BINARY(hw_fmul, "fmul %%st(1), %%st")
KX_REF_BINARY(hw_fdiv, "fdiv %%st(1), %%st")
KX_REF_BINARY(hw_fdivr, "fdivr %%st(1), %%st")
KX_REF_BINARY(hw_fscale, "fscale")
KX_REF_BINARY(hw_fprem, "fprem")
KX_REF_BINARY(hw_fprem1, "fprem1")
#undef KX_REF_BINARY

}  // namespace kx::soft::test
