/* The register-argument entries of sin, cos and tan for 64-bit Windows: the operand
   is on top of the x87 register stack, and the result replaces it, as in the 32-bit
   entries (trig_reg.S).
   sin_reg, sinf_reg -> sin_core      cos_reg, cosf_reg -> cos_core
   tan_reg, tanf_reg -> tan_core
   The trap of this target: GCC for x86_64-w64-mingw32 passes a long double by
   reference and returns one through a hidden pointer, so the body is called as
   body(&result, &operand): RCX holds the result slot, RDX the operand's.  fstpt and
   fldt move all 80 bits unchanged (a signalling NaN stays signalling, a denormal
   raises nothing).  The frame: 32 bytes of shadow space for the callee, the operand
   at 32, the result at 48; 72 bytes keep RSP 16-byte aligned at the inner call.
   The unwind directives give each entry its .pdata/.xdata record, so that a debugger
   or an exception crossing the call can walk through it. */
#if defined(_WIN64)
#define REG_ENTRY(a, b, body)        \
    .p2align 4;                      \
    .globl a;                        \
    .def a; .scl 2; .type 32; .endef;\
    .globl b;                        \
    .def b; .scl 2; .type 32; .endef;\
    .seh_proc a;                     \
a:;                                  \
b:;                                  \
    subq $72, %rsp;                  \
    .seh_stackalloc 72;              \
    .seh_endprologue;                \
    fstpt 32(%rsp);                  \
    leaq 48(%rsp), %rcx;             \
    leaq 32(%rsp), %rdx;             \
    call body;                       \
    fldt 48(%rsp);                   \
    addq $72, %rsp;                  \
    ret;                             \
    .seh_endproc

    .text
REG_ENTRY(sin_reg, sinf_reg, sin_core)
REG_ENTRY(cos_reg, cosf_reg, cos_core)
REG_ENTRY(tan_reg, tanf_reg, tan_core)
#endif
/* Assembled empty elsewhere; an ELF object still says that it needs no executable
   stack, or the linker would mark the whole library so. */
#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
