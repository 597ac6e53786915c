/* The call-recording trampoline for 64-bit Windows (Microsoft x64 convention): calls
   one entry of the library the way a compiled caller would, and records what the
   unit looked like around the call.  The 32-bit form is trampoline.S; the frame and
   the record differ because registers carry the arguments here.

   int kx_call_raw64(const struct kx_frame64 *frame, struct kx_raw64 *raw);

   frame: +0 function, +8 RCX RDX R8 R9 (4 x 8 bytes), +40 the low 64 bits of
          XMM0..XMM3 (4 x 8 bytes), +72 stack argument words, +80 their count,
          +88 control word for the call, +92 mode (bit 0: pop ST(0) into the record
          after the call, bit 1: operand in ST(0), the 80-bit value at +96, bit 2:
          trapping call, below),
          +112 pre-fill count k (0..8), +120 the k 80-bit values pushed before the
          call (first pushed first)
   raw:   +0 RAX, +8 the low 64 bits of XMM0, +16 status word after the call,
          +18 control word after the call, +20 environment before the call
          (28 bytes), +48 environment after it, +76 the 80-bit ST(0) (mode bit 0),
          +86 the k values popped after it (last pushed first)

   The caller of this routine sorts the arguments into registers and stack words
   (the first four by position, in RCX..R9 or XMM0..3; a double or float goes in the
   XMM register of its position, and a variadic callee would want it in both, which
   no entry is).  This routine loads all eight registers, copies the stack words
   above the 32 bytes of shadow space that every callee owns, and aligns RSP to 16
   at the call.

   The status flags are cleared before the call, so the flags recorded are the ones
   the call raised.  The caller's control word is restored and the register stack
   emptied on the way out, whatever the callee left behind.  Returns 0.

   A trapping call (mode bit 2): an fwait follows the call (kx_trap_wait64), so that a
   pending unmasked exception of the call arrives there at the latest.  The process's
   exception filter resumes the thread at kx_trap_resume64 with the registers of the
   fault, which are the callee's: its own saves of the callee-saved registers are
   still on the stack it left, never popped.  So this routine saves every register
   the convention makes callee-saved (RBX, RBP, RDI, RSI, R12-R15, XMM6-XMM15), not
   only those it uses, and the resume restores them all from this frame, found from
   the stack pointer kept in kx_trap_sp64, and returns 1 with only the environment
   before the call recorded.  One thread at a time makes trapping calls.

   The unwind directives describe the frame, every save included: the exception is
   dispatched by walking the stack from the raising instruction in the library up
   through this frame to the thread's top-level filter, and a frame described wrongly
   ends that walk (the process dies, or the walk resumes with wrong registers).  The
   resume itself does not unwind: it takes nothing from the walk. */

#include "saves_win64.inc"

    .data
    .p2align 3
kx_trap_sp64:
    .quad 0

    .text
    .p2align 4
    .globl kx_call_raw64
    .def kx_call_raw64; .scl 2; .type 32; .endef
    .seh_proc kx_call_raw64
kx_call_raw64:
    KX_PUSH_NONVOL
    subq $200, %rsp                /* RSP 16-aligned: XMM6..15 at +32..+191, the word at +192 */
    .seh_stackalloc 200
    KX_SAVE_XMM6_15 32
    movq %rsp, %rbp
    .seh_setframe %rbp, 0
    .seh_endprologue
    fnstcw 192(%rbp)               /* the caller's control word */
    movq %rcx, %rsi
    movq %rdx, %rdi
    testl $4, 92(%rsi)
    jz 11f
    movq %rbp, kx_trap_sp64(%rip)  /* trapping: the frame kx_trap_resume64 returns from */
11:

    /* Room for the stack words above the shadow space, RSP 16-byte aligned. */
    movq 80(%rsi), %rcx
    leaq 32(,%rcx,8), %rax
    movq %rsp, %rdx
    subq %rax, %rdx
    andq $-16, %rdx
    movq %rdx, %rsp
    movq 72(%rsi), %rdx
1:  testq %rcx, %rcx
    jz 2f
    decq %rcx
    movq (%rdx,%rcx,8), %rax
    movq %rax, 32(%rsp,%rcx,8)
    jmp 1b
2:
    fninit
    movl 112(%rsi), %ecx
    movq 120(%rsi), %rax
5:  testl %ecx, %ecx
    jz 6f
    fldt (%rax)
    addq $10, %rax
    decl %ecx
    jmp 5b
6:  testl $2, 92(%rsi)
    jz 3f
    fldt 96(%rsi)
3:  fnstenv 20(%rdi)               /* masks every exception: the case's word comes after */
    fnclex
    fldcw 88(%rsi)
    movq (%rsi), %r11
    movq 8(%rsi), %rcx
    movq 16(%rsi), %rdx
    movq 24(%rsi), %r8
    movq 32(%rsi), %r9
    movq 40(%rsi), %xmm0
    movq 48(%rsi), %xmm1
    movq 56(%rsi), %xmm2
    movq 64(%rsi), %xmm3
    call *%r11
    testl $4, 92(%rsi)             /* flags only: RAX, XMM0 and the unit as the call left them */
    jz 10f
    .globl kx_trap_wait64
kx_trap_wait64:
    fwait
10: movq %rax, (%rdi)
    movq %xmm0, 8(%rdi)
    fnstsw 16(%rdi)
    fnstcw 18(%rdi)
    fnstenv 48(%rdi)
    testl $1, 92(%rsi)
    jz 4f
    fstpt 76(%rdi)
4:  movl 112(%rsi), %ecx
    leaq 86(%rdi), %rax
7:  testl %ecx, %ecx
    jz 8f
    fstpt (%rax)
    addq $10, %rax
    decl %ecx
    jmp 7b
8:  fninit
    fldcw 192(%rbp)
    xorl %eax, %eax
.Lcall_return64:                   /* RBP: the frame; EAX: 0, or 1 from kx_trap_resume64 */
    KX_LOAD_XMM6_15 32, %rbp
    leaq 200(%rbp), %rsp
    KX_POP_NONVOL
    ret
    .seh_endproc

/* Where the exception filter resumes a trapping call, with the callee's registers:
   the frame comes from the word kept before the call, the rest from the frame. */
    .p2align 4
    .globl kx_trap_resume64
    .def kx_trap_resume64; .scl 2; .type 32; .endef
kx_trap_resume64:
    fninit                         /* no-wait: discards the pending exception */
    movq kx_trap_sp64(%rip), %rbp
    fldcw 192(%rbp)
    movl $1, %eax
    jmp .Lcall_return64

/* The caller's store of a result.

   uint16_t kx_store_raw64(const void *ext80, uint32_t cw, uint32_t kind, void *out);

   Loads the 80-bit value and stores it as a double (kind 8) or a float (kind 4)
   under control word cw; returns the flags that the store raised.  The caller's
   control word is restored.  A leaf: it keeps its two words in the shadow space the
   caller provides, so RSP never moves and no unwind data is needed. */
    .p2align 4
    .globl kx_store_raw64
    .def kx_store_raw64; .scl 2; .type 32; .endef
kx_store_raw64:
    fnstcw 8(%rsp)
    movl %edx, 16(%rsp)
    fninit
    fldcw 16(%rsp)
    fldt (%rcx)
    cmpl $4, %r8d
    je 1f
    fstpl (%r9)
    jmp 2f
1:  fstps (%r9)
2:  fnstsw %ax
    movzwl %ax, %eax
    fninit
    fldcw 8(%rsp)
    ret

/* The same, for a computation: calls fn() under control word cw with the flags
   cleared, stores its 80-bit result at out and returns the flags it raised.

   uint16_t kx_eval_raw64(long double (*fn)(), uint32_t cw, void *out);

   GCC for this target returns a long double through a hidden pointer: fn is called
   with RCX pointing at a 16-byte slot of this frame, which it fills with fstpt, and
   the 10 bytes are copied to out. */
    .p2align 4
    .globl kx_eval_raw64
    .def kx_eval_raw64; .scl 2; .type 32; .endef
    .seh_proc kx_eval_raw64
kx_eval_raw64:
    pushq %rbx
    .seh_pushreg %rbx
    subq $48, %rsp
    .seh_stackalloc 48
    .seh_endprologue
    fnstcw 64(%rsp)                /* the caller's control word, in its shadow space */
    movl %edx, 72(%rsp)
    movq %r8, %rbx
    movq %rcx, %rax
    fninit
    fldcw 72(%rsp)
    leaq 32(%rsp), %rcx
    call *%rax
    fnstsw %ax
    movq 32(%rsp), %rdx
    movq %rdx, (%rbx)
    movw 40(%rsp), %dx
    movw %dx, 8(%rbx)
    movzwl %ax, %eax
    fninit
    fldcw 64(%rsp)
    addq $48, %rsp
    popq %rbx
    ret
    .seh_endproc
