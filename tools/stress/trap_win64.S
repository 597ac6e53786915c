/* korvex-stress --unmasked on 64-bit Windows: the fixture for the resume of a
   trapping call.  The exception filter resumes with the registers of the fault; a
   callee that has changed a callee-saved register and not yet restored it leaves that
   value behind, and only the trampoline's own saves can put the caller's back.

   uint32_t kx_trap_keeps64(void);
     sets every register the convention makes callee-saved (RBX, RBP, RSI, RDI,
     R12-R15, XMM6-XMM15) to a pattern of its own, makes a trapping call of
     kx_trap_clobber64 through kx_call_raw64 (divide-by-zero unmasked) directly, so
     that no compiled frame between restores anything, and returns a mask of the
     registers that came back changed: bits 0-7 the general registers in that order,
     bits 8-17 XMM6..XMM15, bit 31 if the call returned without the resume.

   void kx_trap_clobber64(void);
     the callee: saves them as compiled code does (its unwind data says where, so the
     exception's walk finds the caller's values), changes them all, then divides by
     zero on the unit and waits, so that the exception arrives here with the changed
     registers in the context. */

#include "../callkit/saves_win64.inc"

    .text
    .p2align 4
    .globl kx_trap_keeps64
    .def kx_trap_keeps64; .scl 2; .type 32; .endef
    .seh_proc kx_trap_keeps64
kx_trap_keeps64:
    KX_PUSH_NONVOL
    subq $504, %rsp                /* shadow space, the frame at +32, the record at +160, XMM6..15 at +336 */
    .seh_stackalloc 504
    KX_SAVE_XMM6_15 336
    .seh_endprologue
    leaq 32(%rsp), %rdi            /* the frame: kx_trap_clobber64, no arguments */
    xorl %eax, %eax
    movl $16, %ecx
    rep stosq
    leaq kx_trap_clobber64(%rip), %rax
    movq %rax, 32(%rsp)
    movl $0x037B, 120(%rsp)        /* +88: divide-by-zero unmasked */
    movl $4, 124(%rsp)             /* +92: a trapping call */
    movabsq $0x5a17000101010101, %rbx
    movabsq $0x5a17000202020202, %rbp
    movabsq $0x5a17000303030303, %rsi
    movabsq $0x5a17000404040404, %rdi
    movabsq $0x5a17000505050505, %r12
    movabsq $0x5a17000606060606, %r13
    movabsq $0x5a17000707070707, %r14
    movabsq $0x5a17000808080808, %r15
    movabsq $0x5a17000909090909, %r11
    movq %r11, %xmm6
    punpcklqdq %xmm6, %xmm6
    movabsq $0x5a17000a0a0a0a0a, %r11
    movq %r11, %xmm7
    punpcklqdq %xmm7, %xmm7
    movabsq $0x5a17000b0b0b0b0b, %r11
    movq %r11, %xmm8
    punpcklqdq %xmm8, %xmm8
    movabsq $0x5a17000c0c0c0c0c, %r11
    movq %r11, %xmm9
    punpcklqdq %xmm9, %xmm9
    movabsq $0x5a17000d0d0d0d0d, %r11
    movq %r11, %xmm10
    punpcklqdq %xmm10, %xmm10
    movabsq $0x5a17000e0e0e0e0e, %r11
    movq %r11, %xmm11
    punpcklqdq %xmm11, %xmm11
    movabsq $0x5a17000f0f0f0f0f, %r11
    movq %r11, %xmm12
    punpcklqdq %xmm12, %xmm12
    movabsq $0x5a17001010101010, %r11
    movq %r11, %xmm13
    punpcklqdq %xmm13, %xmm13
    movabsq $0x5a17001111111111, %r11
    movq %r11, %xmm14
    punpcklqdq %xmm14, %xmm14
    movabsq $0x5a17001212121212, %r11
    movq %r11, %xmm15
    punpcklqdq %xmm15, %xmm15
    leaq 32(%rsp), %rcx
    leaq 160(%rsp), %rdx
    call kx_call_raw64
    movl %eax, %r10d
    xorl %eax, %eax
    movabsq $0x5a17000101010101, %r11
    cmpq %r11, %rbx
    je 1f
    orl $0x1, %eax
1:
    movabsq $0x5a17000202020202, %r11
    cmpq %r11, %rbp
    je 1f
    orl $0x2, %eax
1:
    movabsq $0x5a17000303030303, %r11
    cmpq %r11, %rsi
    je 1f
    orl $0x4, %eax
1:
    movabsq $0x5a17000404040404, %r11
    cmpq %r11, %rdi
    je 1f
    orl $0x8, %eax
1:
    movabsq $0x5a17000505050505, %r11
    cmpq %r11, %r12
    je 1f
    orl $0x10, %eax
1:
    movabsq $0x5a17000606060606, %r11
    cmpq %r11, %r13
    je 1f
    orl $0x20, %eax
1:
    movabsq $0x5a17000707070707, %r11
    cmpq %r11, %r14
    je 1f
    orl $0x40, %eax
1:
    movabsq $0x5a17000808080808, %r11
    cmpq %r11, %r15
    je 1f
    orl $0x80, %eax
1:
    movabsq $0x5a17000909090909, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm6, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x100, %eax
1:
    movabsq $0x5a17000a0a0a0a0a, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm7, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x200, %eax
1:
    movabsq $0x5a17000b0b0b0b0b, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm8, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x400, %eax
1:
    movabsq $0x5a17000c0c0c0c0c, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm9, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x800, %eax
1:
    movabsq $0x5a17000d0d0d0d0d, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm10, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x1000, %eax
1:
    movabsq $0x5a17000e0e0e0e0e, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm11, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x2000, %eax
1:
    movabsq $0x5a17000f0f0f0f0f, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm12, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x4000, %eax
1:
    movabsq $0x5a17001010101010, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm13, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x8000, %eax
1:
    movabsq $0x5a17001111111111, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm14, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x10000, %eax
1:
    movabsq $0x5a17001212121212, %r11
    movq %r11, %xmm0
    punpcklqdq %xmm0, %xmm0
    pcmpeqb %xmm15, %xmm0
    pmovmskb %xmm0, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $0x20000, %eax
1:
    testl %r10d, %r10d
    jnz 1f
    orl $0x80000000, %eax
1:
    KX_LOAD_XMM6_15 336, %rsp
    addq $504, %rsp
    KX_POP_NONVOL
    ret
    .seh_endproc

    .p2align 4
    .globl kx_trap_clobber64
    .def kx_trap_clobber64; .scl 2; .type 32; .endef
    .seh_proc kx_trap_clobber64
kx_trap_clobber64:
    KX_PUSH_NONVOL
    subq $168, %rsp
    .seh_stackalloc 168
    KX_SAVE_XMM6_15 0
    .seh_endprologue
    movq $-1, %rbx
    movq $-1, %rbp
    movq $-1, %rsi
    movq $-1, %rdi
    movq $-1, %r12
    movq $-1, %r13
    movq $-1, %r14
    movq $-1, %r15
    pcmpeqd %xmm6, %xmm6
    pcmpeqd %xmm7, %xmm7
    pcmpeqd %xmm8, %xmm8
    pcmpeqd %xmm9, %xmm9
    pcmpeqd %xmm10, %xmm10
    pcmpeqd %xmm11, %xmm11
    pcmpeqd %xmm12, %xmm12
    pcmpeqd %xmm13, %xmm13
    pcmpeqd %xmm14, %xmm14
    pcmpeqd %xmm15, %xmm15
    fldz
    fld1
    fdiv %st(1), %st               /* ST(0) = 1/0 */
    fwait
    fstp %st(0)
    fstp %st(0)
    KX_LOAD_XMM6_15 0, %rsp
    addq $168, %rsp
    KX_POP_NONVOL
    ret
    .seh_endproc
