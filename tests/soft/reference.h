// The real instruction on this host: the reference of every exact operation of the
// software model.  Each runs with the control word and the status word loaded by
// fldenv (so the condition codes it starts from are the test's choice: an
// instruction that leaves C0-C3 alone shows it), operands entering by fldt and
// results leaving by fstpt, which raise nothing and change no bit.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft::test {

// What the unit did: its result (or results) and the status word's flags and
// condition codes (the stack top field masked off).
struct Done {
    X80 r;
    X80 r2;  // the second value: fxtract's significand, fptan's 1.0, fsincos's cosine
    uint16_t sw;
};

struct Mem80 {
    uint64_t sig;
    uint16_t se, pad[3];
};
inline Mem80 mem(X80 x) { return Mem80{x.sig, x.se, {0, 0, 0}}; }
inline X80 val(const Mem80 &m) { return X80{m.sig, m.se}; }

constexpr uint16_t kSwMask = 0x47FF;  // flags, stack fault, C0-C3 (not TOP, not busy)

// The control word and the condition codes and flags an instruction starts from:
// after the operands are loaded (a load clears C1), the environment is stored,
// its control word and status word (all but the stack top) replaced, and loaded
// back.  KX_ENV takes the operands %[p] (a 28-byte buffer), %[cw] and %[si].
#define KX_ENV                                                                               \
    "fnstenv (%[p])\n\tmovw %w[cw], (%[p])\n\tmovw 4(%[p]), %%ax\n\tandw $0x3800, %%ax\n\t" \
    "orw %w[si], %%ax\n\tmovw %%ax, 4(%[p])\n\tfldenv (%[p])\n\t"
#define KX_ENV_IN(cw, sw_in) [p] "r"(envbuf), [cw] "r"(cw), [si] "r"(uint16_t((sw_in) & kSwMask))
#define KX_ENV_BUF uint32_t envbuf[7]

constexpr uint16_t kDefaultCw = 0x037F;

// a OP b with a in ST(0) and b in ST(1); the result is ST(0).
#define KX_REF_BINARY(name, insn)                                                            \
    inline Done name(X80 a, X80 b, uint16_t cw, uint16_t sw_in = 0) {                      \
        Mem80 ma = mem(a), mb = mem(b), mr;                                                \
        KX_ENV_BUF;                                                                        \
        uint16_t sw;                                                                       \
        asm volatile("fldt %[b]\n\tfldt %[a]\n\t" KX_ENV insn                      \
                     "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]\n\tfstp %%st(0)"       \
                     : [r] "=m"(mr), [sw] "=m"(sw)                                         \
                     : [a] "m"(ma), [b] "m"(mb), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)          \
                     : "st", "st(1)", "rax", "memory");                                           \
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
// Comparisons leave their operands: the result register is a unchanged.
KX_REF_BINARY(hw_fcom, "fcom %%st(1)")
KX_REF_BINARY(hw_fucom, "fucom %%st(1)")
#undef KX_REF_BINARY

// fcomi / fucomi report in EFLAGS: CF below, ZF equal, PF unordered.
struct Flags {
    bool below, equal, unordered;
};
#define KX_REF_COMI(name, insn)                                                              \
    inline Done name(X80 a, X80 b, uint16_t cw, Flags &f, uint16_t sw_in = 0) {            \
        Mem80 ma = mem(a), mb = mem(b);                                                    \
        KX_ENV_BUF;                                                                        \
        uint16_t sw;                                                                       \
        bool below, equal, unordered;                                                      \
        asm volatile("fldt %[b]\n\tfldt %[a]\n\t" KX_ENV insn                      \
                     "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstp %%st(0)\n\tfstp %%st(0)"     \
                     : [sw] "=m"(sw), "=@ccc"(below), "=@ccz"(equal), "=@ccp"(unordered)   \
                     : [a] "m"(ma), [b] "m"(mb), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)          \
                     : "st", "st(1)", "rax", "memory");                                           \
        f = Flags{below, equal, unordered};                                                \
        return Done{a, X80{0, 0}, uint16_t(sw & kSwMask)};                                 \
    }
KX_REF_COMI(hw_fcomi, "fcomi %%st(1), %%st")
KX_REF_COMI(hw_fucomi, "fucomi %%st(1), %%st")
#undef KX_REF_COMI

// One operand in ST(0), replaced by the result.
#define KX_REF_UNARY(name, insn)                                                             \
    inline Done name(X80 a, uint16_t cw, uint16_t sw_in = 0) {                             \
        Mem80 ma = mem(a), mr;                                                             \
        KX_ENV_BUF;                                                                        \
        uint16_t sw;                                                                       \
        asm volatile("fldt %[a]\n\t" KX_ENV insn                                   \
                     "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]"                       \
                     : [r] "=m"(mr), [sw] "=m"(sw)                                         \
                     : [a] "m"(ma), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)                       \
                     : "st", "rax", "memory");                                                    \
        return Done{val(mr), X80{0, 0}, uint16_t(sw & kSwMask)};                           \
    }
KX_REF_UNARY(hw_fsqrt, "fsqrt")
KX_REF_UNARY(hw_frndint, "frndint")
KX_REF_UNARY(hw_fabs, "fabs")
KX_REF_UNARY(hw_fchs, "fchs")
KX_REF_UNARY(hw_fxam, "fxam")
KX_REF_UNARY(hw_ftst, "ftst")
#undef KX_REF_UNARY

// fxtract: the exponent ends in ST(1), the significand in ST(0).
inline Done hw_fxtract(X80 a, uint16_t cw, uint16_t sw_in = 0) {
    Mem80 ma = mem(a), mexp, msig;
    KX_ENV_BUF;
    uint16_t sw;
    asm volatile("fldt %[a]\n\t" KX_ENV "fxtract\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[s]\n\tfstpt %[x]"
                 : [x] "=m"(mexp), [s] "=m"(msig), [sw] "=m"(sw)
                 : [a] "m"(ma), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)
                 : "st", "st(1)", "rax", "memory");
    return Done{val(mexp), val(msig), uint16_t(sw & kSwMask)};
}

// A constant pushed onto the empty stack.
#define KX_REF_CONST(name, insn)                                                             \
    inline Done name(uint16_t cw, uint16_t sw_in = 0) {                                    \
        Mem80 mr;                                                                          \
        KX_ENV_BUF;                                                                        \
        uint16_t sw;                                                                       \
        asm volatile(KX_ENV insn "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]" \
                     : [r] "=m"(mr), [sw] "=m"(sw)                                         \
                     : KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)                                    \
                     : "st", "rax", "memory");                                                    \
        return Done{val(mr), X80{0, 0}, uint16_t(sw & kSwMask)};                           \
    }
KX_REF_CONST(hw_fld1, "fld1")
KX_REF_CONST(hw_fldz, "fldz")
KX_REF_CONST(hw_fldl2e, "fldl2e")
KX_REF_CONST(hw_fldl2t, "fldl2t")
KX_REF_CONST(hw_fldln2, "fldln2")
KX_REF_CONST(hw_fldlg2, "fldlg2")
KX_REF_CONST(hw_fldpi, "fldpi")
#undef KX_REF_CONST

// Loads from memory: a value of type T by the instruction insn.
#define KX_REF_LOAD(name, T, insn)                                                           \
    inline Done name(T x, uint16_t cw, uint16_t sw_in = 0) {                               \
        Mem80 mr;                                                                          \
        KX_ENV_BUF;                                                                        \
        uint16_t sw;                                                                       \
        asm volatile(KX_ENV insn " %[x]\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]" \
                     : [r] "=m"(mr), [sw] "=m"(sw)                                         \
                     : [x] "m"(x), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)                        \
                     : "st", "rax", "memory");                                                    \
        return Done{val(mr), X80{0, 0}, uint16_t(sw & kSwMask)};                           \
    }
KX_REF_LOAD(hw_load_double, uint64_t, "fldl")
KX_REF_LOAD(hw_load_float, uint32_t, "flds")
KX_REF_LOAD(hw_load_int32, int32_t, "fildl")
KX_REF_LOAD(hw_load_int64, int64_t, "fildll")
#undef KX_REF_LOAD

// Stores to memory: the value's bits as the unit writes them, and the status word.
template <typename T>
struct Stored {
    T bits;
    uint16_t sw;
};
#define KX_REF_STORE(name, T, insn)                                                          \
    inline Stored<T> name(X80 a, uint16_t cw, uint16_t sw_in = 0) {                        \
        Mem80 ma = mem(a);                                                                 \
        KX_ENV_BUF;                                                                        \
        T out;                                                                             \
        uint16_t sw;                                                                       \
        asm volatile("fldt %[a]\n\t" KX_ENV insn " %[o]\n\tfnstsw %[sw]\n\tfldcw %[c0]" \
                     : [o] "=m"(out), [sw] "=m"(sw)                                        \
                     : [a] "m"(ma), KX_ENV_IN(cw, sw_in), [c0] "m"(kDefaultCw)                       \
                     : "st", "rax", "memory");                                                    \
        return Stored<T>{out, uint16_t(sw & kSwMask)};                                     \
    }
KX_REF_STORE(hw_store_double, uint64_t, "fstpl")
KX_REF_STORE(hw_store_float, uint32_t, "fstps")
KX_REF_STORE(hw_store_int32, int32_t, "fistpl")
KX_REF_STORE(hw_store_int64, int64_t, "fistpll")
#undef KX_REF_STORE

}  // namespace kx::soft::test
