/* The register-argument entries of sin, cos and tan: the operand is already on top
   of the x87 register stack, and the result replaces it.

   sin_reg, sinf_reg -> sin_core      cos_reg, cosf_reg -> cos_core
   tan_reg, tanf_reg -> tan_core

   The two entries of one operation are one piece of code.  Each spills ST(0) to
   its frame with fstpt and calls the C body (x87/trig.cpp) with it as an ordinary
   long double argument: fstpt and fldt move all 80 bits unchanged (a signalling NaN
   stays signalling, a denormal raises nothing), so the body sees exactly what the
   caller pushed, and the register stack is one value deep again on return.
   12 bytes keep a 16-byte aligned caller's alignment at the inner call. */

#if !defined(_WIN64)  /* 64-bit Windows: trig_reg_win64.S */
#include "frame/asm.h"

#if defined(__x86_64__) && !defined(_WIN32)
/* x86-64 (System V): a long double argument is passed in memory, 16 bytes at the
   top of the stack at the call; 24 bytes keep the call 16-byte aligned.  The body
   is bound inside the library (-Bsymbolic), so the PLT call is a direct one. */
#define REG_ENTRY(a, b, body) \
    .p2align 4;               \
    FUNC(a)                   \
    FUNC(b)                   \
    subq $24, %rsp;           \
    fstpt (%rsp);             \
    call body@PLT;            \
    addq $24, %rsp;           \
    ret;                      \
    END(a);                   \
    END(b)
#else
#define REG_ENTRY(a, b, body) \
    .p2align 4;               \
    FUNC(a)                   \
    FUNC(b)                   \
    subl $12, %esp;           \
    fstpt (%esp);             \
    call SYM(body);           \
    addl $12, %esp;           \
    ret;                      \
    END(a);                   \
    END(b)
#endif

    .text
REG_ENTRY(sin_reg, sinf_reg, sin_core)
REG_ENTRY(cos_reg, cosf_reg, cos_core)
REG_ENTRY(tan_reg, tanf_reg, tan_core)

#endif
#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
