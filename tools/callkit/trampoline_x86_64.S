/* x86-64 (System V) form of the call-recording trampoline: calls one entry of the
   library the way a compiled caller would, and records the unit around the call.

   int kx_call_raw64(const struct kx_frame64 *frame, struct kx_raw64 *raw);

   frame: +0 function, +8 the six integer argument registers (rdi, rsi, rdx, rcx,
          r8, r9), +56 the eight SSE argument registers (the low 8 bytes of xmm0 to
          xmm7), +120 control word for the call, +124 mode (bit 0: result in ST(0),
          an 80-bit value; bit 1: operand in ST(0) at +128; bit 2: trapping call,
          below), +128 pointer to that
          operand, +136 pre-fill count k (0..8), +144 pointer to the k 80-bit values
          pushed before the call (first pushed first)
   raw:   +0 RAX, +8 the low 8 bytes of XMM0, +16 status word after the call, +18
          control word after the call, +20 environment before the call (28 bytes),
          +48 environment after it, +76 the 80-bit result in ST(0) (bit 0 of mode),
          +86 the k values popped after the result (last pushed first)

   As in the i386 form: the pushes come before the flags are cleared, the flags in
   raw are the ones the call raised, and the caller's control word is restored and
   the register stack emptied on the way out.  A public double or float entry
   returns in XMM0 and leaves the register stack as it found it.  Returns 0.

   A trapping call (mode bit 2), as in the i386 form: an fwait follows the call
   (kx_trap_wait64), so that a pending unmasked exception of the call arrives there at
   the latest; the process's handler resumes at kx_trap_resume64, which discards it,
   unwinds to the stack pointer kept before the call and returns 1, with only the
   environment before the call recorded.  One thread at a time makes trapping calls
   (the stack pointer is kept in one word). */

/* System V only: the Windows x64 convention is trampoline_win64.S's. */
#include "frame/asm.h"

    .data
    .p2align 3
    .hidden kx_trap_sp64
kx_trap_sp64:
    .quad 0

    .text
    .p2align 4
FUNC(kx_call_raw64)
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $24, %rsp                 /* (%rsp): the caller's control word; 16-aligned */
    fnstcw (%rsp)
    movq %rdi, %r12
    movq %rsi, %r13
    testl $4, 124(%r12)
    jz 11f
    movq %rsp, kx_trap_sp64(%rip)  /* trapping: where kx_trap_resume64 unwinds to */
11:

    fninit
    movq 136(%r12), %rcx
    movq 144(%r12), %rax
1:  testq %rcx, %rcx
    jz 2f
    fldt (%rax)
    addq $10, %rax
    decq %rcx
    jmp 1b
2:  testl $2, 124(%r12)
    jz 3f
    movq 128(%r12), %rax
    fldt (%rax)
3:  fnstenv 20(%r13)                /* masks every exception: the case's word comes after */
    fnclex
    fldcw 120(%r12)
    movsd 56(%r12), %xmm0
    movsd 64(%r12), %xmm1
    movsd 72(%r12), %xmm2
    movsd 80(%r12), %xmm3
    movsd 88(%r12), %xmm4
    movsd 96(%r12), %xmm5
    movsd 104(%r12), %xmm6
    movsd 112(%r12), %xmm7
    movq 8(%r12), %rdi
    movq 16(%r12), %rsi
    movq 24(%r12), %rdx
    movq 32(%r12), %rcx
    movq 40(%r12), %r8
    movq 48(%r12), %r9
    call *(%r12)
    testl $4, 124(%r12)            /* flags only: RAX, XMM0 and the unit as the call left them */
    jz 10f
    .globl kx_trap_wait64
kx_trap_wait64:
    fwait
10: movq %rax, (%r13)
    movsd %xmm0, 8(%r13)
    fnstsw 16(%r13)
    fnstcw 18(%r13)
    fnstenv 48(%r13)
    testl $1, 124(%r12)
    jz 4f
    fstpt 76(%r13)
4:  movq 136(%r12), %rcx
    leaq 86(%r13), %rax
7:  testq %rcx, %rcx
    jz 8f
    fstpt (%rax)
    addq $10, %rax
    decq %rcx
    jmp 7b
8:  fninit
    fldcw (%rsp)
    xorl %eax, %eax
.Lcall_return64:                   /* EAX: 0, or 1 from kx_trap_resume64 */
    leaq -40(%rbp), %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
END(kx_call_raw64)

/* Where the exception handler resumes a trapping call: kx_call_raw64's frame is
   found from the stack pointer it kept (the callee may have left RBP anything). */
    .p2align 4
FUNC(kx_trap_resume64)
    fninit                         /* no-wait: discards the pending exception */
    movq kx_trap_sp64(%rip), %rsp
    leaq 64(%rsp), %rbp
    fldcw (%rsp)
    movl $1, %eax
    jmp .Lcall_return64
END(kx_trap_resume64)

/* The caller's store of a result.

   uint16_t kx_store_raw64(const void *ext80, uint32_t cw, uint32_t kind, void *out);

   Loads the 80-bit value and stores it as a double (kind 8) or a float (kind 4)
   under control word cw; returns the flags that the store raised.  The caller's
   control word is restored. */
    .p2align 4
FUNC(kx_store_raw64)
    subq $24, %rsp
    fnstcw (%rsp)
    movl %esi, 4(%rsp)
    fninit
    fldcw 4(%rsp)
    fldt (%rdi)
    cmpl $4, %edx
    je 1f
    fstpl (%rcx)
    jmp 2f
1:  fstps (%rcx)
2:  fnstsw %ax
    movzwl %ax, %eax
    fninit
    fldcw (%rsp)
    addq $24, %rsp
    ret
END(kx_store_raw64)

/* The same, for a computation: calls fn() under control word cw with the flags
   cleared, stores its 80-bit result at out and returns the flags it raised.

   uint16_t kx_eval_raw64(long double (*fn)(void), uint32_t cw, void *out); */
    .p2align 4
FUNC(kx_eval_raw64)
    pushq %rbx
    subq $16, %rsp                 /* 16-aligned at the call */
    movq %rdx, %rbx
    fnstcw (%rsp)
    movl %esi, 4(%rsp)
    fninit
    fldcw 4(%rsp)
    call *%rdi
    fstpt (%rbx)
    fnstsw %ax
    movzwl %ax, %eax
    fninit
    fldcw (%rsp)
    addq $16, %rsp
    popq %rbx
    ret
END(kx_eval_raw64)

    .section .note.GNU-stack,"",@progbits
