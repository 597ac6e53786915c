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

#if defined(__i386__)
#if defined(_WIN32)
#define SYM(n) _##n
#define FUNC(n) .globl SYM(n); .def SYM(n); .scl 2; .type 32; .endef; SYM(n):
#define END(n)
#else
#define SYM(n) n
#define FUNC(n) .globl n; .type n, @function; n:;
#define END(n) .size n, .-n
#endif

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

    .text
REG_ENTRY(sin_reg, sinf_reg, sin_core)
REG_ENTRY(cos_reg, cosf_reg, cos_core)
REG_ENTRY(tan_reg, tanf_reg, tan_core)

#endif
#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
