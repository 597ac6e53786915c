/* A call into the library with exceptions possibly unmasked.

   int kx_trap_call(const struct kx_frame *frame, struct kx_raw *raw);

   Same frame and record as callkit's kx_call_raw.  Returns 0 when the callee
   returned; an fwait right after the call makes a pending unmasked exception of
   the call arrive there at the latest (kx_trap_wait is its address).  When the
   process's exception handler catches the processor's exception it resumes at
   kx_trap_resume, which unwinds to kx_trap_call's caller and returns 1.  Only one
   thread may use this at a time. */

#if defined(_WIN32)
#define SYM(n) _##n
#define FUNC(n) .globl SYM(n); .def SYM(n); .scl 2; .type 32; .endef; SYM(n):
#define END(n)
#define LABEL(n) .globl SYM(n); SYM(n):
#define SP_ADDRESS(reg) movl $SYM(kx_trap_sp), reg
#else
#define SYM(n) n
#define FUNC(n) .globl n; .type n, @function; n:
#define END(n) .size n, .-n
#define LABEL(n) .globl n; n:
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
FUNC(kx_trap_call)
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp                  /* -16(%ebp): the caller's control word */
    fnstcw -16(%ebp)
    SP_ADDRESS(%eax)
    movl %esp, (%eax)
    movl 8(%ebp), %esi
    movl 12(%ebp), %edi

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
    fnstenv 8(%edi)
    fnclex
    fldcw 12(%esi)
    call *(%esi)
LABEL(kx_trap_wait)
    fwait
    movl %eax, (%edi)
    fnstsw 4(%edi)
    fnstcw 6(%edi)
    fnstenv 36(%edi)
    testl $1, 16(%esi)
    jz 4f
    fstpt 64(%edi)
4:  fninit
    fldcw -16(%ebp)
    xorl %eax, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
END(kx_trap_call)

    .p2align 4
FUNC(kx_trap_resume)
    fninit                         /* no-wait: discards the pending exception */
    SP_ADDRESS(%eax)
    movl (%eax), %esp
    leal 16(%esp), %ebp
    fldcw -16(%ebp)
    movl $1, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
END(kx_trap_resume)

#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
