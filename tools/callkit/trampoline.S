/* Calls one entry of the library the way a compiled caller would, and records what
   the unit looked like around the call.

   int kx_call_raw(const struct kx_frame *frame, struct kx_raw *raw);

   frame: +0 function, +4 argument words, +8 word count, +12 control word for the
          call, +16 mode (bit 0: floating-point result, bit 1: operand in ST(0) at
          +20, an 80-bit value, bit 2: trapping call, below), +24 pre-fill count k
          (0..8), +28 the k 80-bit values pushed before the call (first pushed first)
   raw:   +0 EAX, +4 status word after the call, +6 control word after the call,
          +8 environment before the call (28 bytes), +36 environment after it,
          +64 the 80-bit result (when bit 0 of mode is set), +76 the k values
          popped after the result (last pushed first)

   The pre-fill plays a caller that breaks the convention by leaving values on the
   register stack: the callee then has only 8 - k registers (less the operand) to
   itself.  The pushes happen before the flags are cleared, so a stack fault the
   call causes is the call's own.

   The status flags are cleared before the call, so the flags in raw are the ones
   the call raised.  The caller's control word is restored and the register stack
   emptied on the way out, whatever the callee left behind.  Returns 0.

   A trapping call (mode bit 2) is for a caller that unmasks exceptions.  The x87
   reports an unmasked exception at the next waiting instruction after the one that
   raised it, so an fwait follows the call (kx_trap_wait is its address): a pending
   exception of the call arrives there at the latest, before anything is recorded.
   The process's exception handler, having taken the processor's exception, resumes
   at kx_trap_resume, which discards the exception, unwinds to kx_call_raw's caller
   and returns 1; raw then holds only the environment before the call.  Only one
   thread may make trapping calls at a time (the stack pointer to unwind to is kept
   in one word); plain calls never touch that word and may run on any thread. */

#include "frame/asm.h"

#if defined(_WIN32)
#define SP_ADDRESS(reg) movl $SYM(kx_trap_sp), reg
#else
/* Position-independent: the executable may be a PIE. */
#define SP_ADDRESS(reg) call 9f; 9: popl reg; addl $kx_trap_sp-9b, reg
#endif

    .data
    .p2align 2
#if !defined(_WIN32)
    .hidden kx_trap_sp
#endif
LABEL(kx_trap_sp)
    .long 0

    .text
    .p2align 4
FUNC(kx_call_raw)
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp                  /* -16(%ebp): the caller's control word */
    fnstcw -16(%ebp)
    movl 8(%ebp), %esi
    movl 12(%ebp), %edi
    testl $4, 16(%esi)
    jz 11f
    SP_ADDRESS(%eax)               /* trapping: where kx_trap_resume unwinds to */
    movl %esp, (%eax)
11:
    /* Align so that the callee sees a 16-byte aligned stack at the call. */
    movl 8(%esi), %ecx
    leal (,%ecx,4), %eax
    movl %esp, %edx
    subl %eax, %edx
    andl $-16, %edx
    addl %eax, %edx
    movl %edx, %esp
    movl 4(%esi), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:
    fninit
    movl 24(%esi), %ecx
    movl 28(%esi), %eax
5:  testl %ecx, %ecx
    jz 6f
    fldt (%eax)
    addl $10, %eax
    decl %ecx
    jmp 5b
6:  testl $2, 16(%esi)
    jz 3f
    movl 20(%esi), %eax
    fldt (%eax)
3:  fnstenv 8(%edi)                 /* masks every exception: the case's word comes after */
    fnclex
    fldcw 12(%esi)
    call *(%esi)
    testl $4, 16(%esi)             /* flags only: EAX and the unit stay as the call left them */
    jz 10f
LABEL(kx_trap_wait)
    fwait
10: movl %eax, (%edi)
    fnstsw 4(%edi)
    fnstcw 6(%edi)
    fnstenv 36(%edi)
    testl $1, 16(%esi)
    jz 4f
    fstpt 64(%edi)
4:  movl 24(%esi), %ecx
    leal 76(%edi), %eax
7:  testl %ecx, %ecx
    jz 8f
    fstpt (%eax)
    addl $10, %eax
    decl %ecx
    jmp 7b
8:  fninit
    fldcw -16(%ebp)
    xorl %eax, %eax
.Lcall_return:                     /* EAX: 0, or 1 from kx_trap_resume */
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
END(kx_call_raw)

/* Where the exception handler resumes a trapping call: the frame of kx_call_raw is
   found from the stack pointer it kept. */
    .p2align 4
FUNC(kx_trap_resume)
    fninit                         /* no-wait: discards the pending exception */
    SP_ADDRESS(%eax)
    movl (%eax), %esp
    leal 16(%esp), %ebp
    fldcw -16(%ebp)
    movl $1, %eax
    jmp .Lcall_return
END(kx_trap_resume)

/* The caller's store of a result.

   uint16_t kx_store_raw(const void *ext80, uint32_t cw, uint32_t kind, void *out);

   Loads the 80-bit value and stores it as a double (kind 8) or a float (kind 4)
   under control word cw; returns the flags that the store raised.  The caller's
   control word is restored. */
    .p2align 4
FUNC(kx_store_raw)
    pushl %ebp
    movl %esp, %ebp
    subl $8, %esp
    fnstcw -4(%ebp)
    movl 8(%ebp), %eax
    movl 20(%ebp), %edx
    fninit
    fldcw 12(%ebp)
    fldt (%eax)
    cmpl $4, 16(%ebp)
    je 1f
    fstpl (%edx)
    jmp 2f
1:  fstps (%edx)
2:  fnstsw %ax
    movzwl %ax, %eax
    fninit
    fldcw -4(%ebp)
    leave
    ret
END(kx_store_raw)

/* The same, for a computation: calls fn() under control word cw with the flags
   cleared, stores its 80-bit result at out and returns the flags it raised. */
    .p2align 4
FUNC(kx_eval_raw)
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    subl $8, %esp
    fnstcw -8(%ebp)
    andl $-16, %esp
    fninit
    fldcw 12(%ebp)
    call *8(%ebp)
    movl 16(%ebp), %edx
    fstpt (%edx)
    fnstsw %ax
    movzwl %ax, %eax
    fninit
    fldcw -8(%ebp)
    movl -4(%ebp), %ebx
    leave
    ret
END(kx_eval_raw)

#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
