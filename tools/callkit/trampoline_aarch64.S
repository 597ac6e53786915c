/* aarch64 form of the call-recording trampoline: calls one entry of the library
   the way a compiled caller would (AAPCS64) and records the host's floating-point
   state around the call.

   int kx_call_raw_a64(const struct kx_frame_a64 *frame, struct kx_raw_a64 *raw);

   frame: +0 function, +8 the eight integer argument registers x0-x7, +72 the
          eight SIMD argument registers (the low 8 bytes of v0-v7; a float in the
          low 4)
   raw:   +0 x0 after the call (an int result in w0), +8 the low 8 bytes of v0
          (a double result in d0, a float in s0), +16 FPSR after the call

   FPSR's cumulative flags are cleared just before the call, so the flags in raw
   are the ones the call raised in the host; nothing but the branch lies between
   the clearing and the callee.  The library's own words (its control word and the
   status word with the denormal-operand flag) are set and read through its calls
   by invoke_aarch64.inc.  Returns 0. */
#define FUNC(n) .globl n; .type n, %function; n:
#define END(n) .size n, .-n

    .text
    .p2align 4
FUNC(kx_call_raw_a64)
    stp x29, x30, [sp, #-32]!
    mov x29, sp
    stp x19, x20, [sp, #16]
    mov x19, x0
    mov x20, x1
    ldp d0, d1, [x19, #72]
    ldp d2, d3, [x19, #88]
    ldp d4, d5, [x19, #104]
    ldp d6, d7, [x19, #120]
    ldr x16, [x19]
    ldp x0, x1, [x19, #8]
    ldp x2, x3, [x19, #24]
    ldp x4, x5, [x19, #40]
    ldp x6, x7, [x19, #56]
    msr fpsr, xzr
    blr x16
    mrs x9, fpsr
    str x0, [x20]
    str d0, [x20, #8]
    str x9, [x20, #16]
    mov w0, #0
    ldp x19, x20, [sp, #16]
    ldp x29, x30, [sp], #32
    ret
END(kx_call_raw_a64)

    .section .note.GNU-stack,"",%progbits
