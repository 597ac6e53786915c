/* Floors of the portable family: for each function, a sequence that performs the
   floating-point arithmetic its algorithm prescribes on the path of its benchmark
   row's inputs, in the prescribed order, with the prescribed roundings to double
   (stores and loads) and nothing else.  What a floor leaves out:
   - the classification and the special cases that the row's inputs never reach
     (finiteness, zero and range tests), as the bare x87 sequences do;
   - the calls between the library's own functions, which are inlined: logb of a
     normal double is its exponent field, scalb of a normal double by an integer
     whose result stays normal is an exact scaling, copysign is a sign selection;
   - roundings to double of values that are doubles already.
   Powers of two 2^j are formed as the float with exponent field j + 127 (one 32-bit
   store and load, which store forwarding serves), so a floor assumes |j| <= 126 on
   its row; `korvex-bench --check` verifies bit for bit, on every input of the row,
   that each floor gives korvex's 80-bit result, so a floor cannot drop arithmetic
   that changes a result on its row.  Where a floor needs the scaling by a power of
   two beyond that range (cbrt's initial approximation and its chopped value, whose
   exponents span the double range), it uses fscale.

   Built into a position-dependent executable: constants by absolute address. */

#include "frame/asm.h"

    .section .rodata
    .p2align 3
fl_one:        .double 1.0
fl_minus_one:  .double -1.0
fl_two:        .double 2.0
fl_halves:     .double 1.0, 0.5              /* indexed by "z + t >= sqrt 2" */
fl_signed_half: .double 0.5, -0.5
fl_sqrt2:      .quad 0x3FF6A09E667F3BCD
fl_highln2:    .quad 0x3FE62E42FEE00000
fl_lowln2:     .quad 0x3DEA39EF35793C76
fl_L7:         .quad 0x3FC2F039F0085122
fl_L6:         .quad 0x3FC39A1EC014045B
fl_L5:         .quad 0x3FC74663CC94342F
fl_L4:         .quad 0x3FCC71C52150BEA6
fl_L3:         .quad 0x3FD24924941E07B4
fl_L2:         .quad 0x3FD999999997FF24
fl_L1:         .quad 0x3FE5555555555592
/* cbrt */
fl_cD:         .quad 0xBFE691DE2532C834
fl_cE:         .quad 0x3FF6A0EA0EA0EA0F
fl_cF:         .quad 0x3FF9B6DB6DB6DB6E
fl_cG:         .quad 0x3FD6DB6DB6DB6DB7
fl_cC:         .quad 0x3FE15F15F15F15F1
/* hypot */
fl_hhigh:      .quad 0x4003504F333F9DE6
fl_hlow:       .quad 0x3CA21165F626CDD5
/* rint, rintf */
fl_two23:      .double 8388608.0, -8388608.0

    .text

/* The frame every floor that needs memory uses: FRAME bytes below the return
   address, so the first argument is at FRAME + 4(%esp). */
#define FRAME 64
#define W 0          /* a double handed on: 1 + x, or log1p's argument */
#define K 8          /* int k */
#define P 12         /* float 2^-k */
#define XD 16        /* Xd */
#define SD 24        /* S */
#define HD 32        /* H */
#define CD 40        /* C' */
#define ZZ 48        /* s*s, the kernel's argument */
#define TMP 56

/* log1p of the double (sfx l) or float (sfx s) at \src, for a normal x > -1 with
   |x| >= 1e-20 and k within the float exponent range.  Result in ST(0), the stack
   otherwise as it was. */
.macro LOG1P sfx, src
    fld1
    fadd\sfx \src
    fstpl W(%esp)                   /* 1 + x rounded to double */
    movl W+4(%esp), %eax
    shrl $20, %eax
    subl $1023, %eax                /* k = logb(1 + x) */
    movl $127, %edx
    subl %eax, %edx
    shll $23, %edx
    movl %edx, P(%esp)
    flds P(%esp)                    /* t = 2^-k */
    fld %st(0)
    fmul\sfx \src                   /* z = x 2^-k, t */
    fldl fl_sqrt2
    fld %st(1)
    fadd %st(3), %st                /* z + t, sqrt2, z, t */
    fcomip %st(1), %st
    fstp %st(0)
    setae %cl                       /* normalise: k + 1, z/2, t/2 */
    movzbl %cl, %ecx
    addl %ecx, %eax
    movl %eax, K(%esp)
    fmull fl_halves(,%ecx,8)
    fxch
    fmull fl_halves(,%ecx,8)        /* t, z */
    fsubl fl_one                    /* T = t - 1, z */
    fld %st(0)
    fadd %st(2), %st                /* X = T + z, T, z */
    fstl XD(%esp)
    fld %st(2)
    fsub %st(1), %st                /* z - X, X, T, z */
    faddp %st, %st(2)               /* X, c, z */
    fld %st(0)
    faddl fl_two
    fdivr %st(1), %st               /* s = X / (2 + X), X, c, z */
    fstl SD(%esp)
    fld %st(1)
    fmul %st(0), %st
    fmull fl_half
    fstpl HD(%esp)                  /* H = (X X) / 2 */
    fildl K(%esp)
    fmull fl_lowln2
    fadd %st(3), %st                /* k lowln2 + c, s, X, c, z */
    fld %st(3)
    fmul %st(3), %st                /* c X */
    fsubrp
    fstpl CD(%esp)                  /* C' */
    fmul %st(0), %st
    fstpl ZZ(%esp)                  /* X, c, z */
    fldl fl_L7
    fmull ZZ(%esp)
    faddl fl_L6
    fmull ZZ(%esp)
    faddl fl_L5
    fmull ZZ(%esp)
    faddl fl_L4
    fmull ZZ(%esp)
    faddl fl_L3
    fmull ZZ(%esp)
    faddl fl_L2
    fmull ZZ(%esp)
    faddl fl_L1
    fmull ZZ(%esp)                  /* L */
    faddl HD(%esp)
    fmull SD(%esp)
    faddl CD(%esp)
    fldl XD(%esp)
    fsubl HD(%esp)
    faddp
    fildl K(%esp)
    fmull fl_highln2
    faddp
    fstp %st(1)
    fstp %st(1)
    fstp %st(1)
.endm

    .section .rodata
fl_half: .double 0.5
    .text

/* log1p, log1pf */
ALIGNED_FUNC(floor_log1p)
    subl $FRAME, %esp
    LOG1P l, FRAME+4(%esp)
    addl $FRAME, %esp
    ret
END(floor_log1p)
ALIGNED_FUNC(floor_log1pf)
    subl $FRAME, %esp
    LOG1P s, FRAME+4(%esp)
    addl $FRAME, %esp
    ret
END(floor_log1pf)

/* acosh, 1 <= x <= 1e20: log1p(u (v + u)), u = sqrt(x - 1), v = sqrt(x + 1) */
.macro ACOSH ld
    subl $FRAME, %esp
    \ld FRAME+4(%esp)
    faddl fl_minus_one
    fsqrt
    \ld FRAME+4(%esp)
    faddl fl_one
    fsqrt
    fadd %st(1), %st
    fmulp
    fstpl TMP(%esp)
    LOG1P l, TMP(%esp)
    addl $FRAME, %esp
.endm
ALIGNED_FUNC(floor_acosh)
    ACOSH fldl
    ret
END(floor_acosh)
ALIGNED_FUNC(floor_acoshf)
    ACOSH flds
    ret
END(floor_acoshf)

/* asinh, 1e-10 < |x| < 1e20: t = |x|, s = 1/t, q = s + sqrt(s s + 1),
   w = t + t/q rounded, r = log1p(w) rounded, the sign of x put back. */
.macro ASINH ld, signword
    subl $FRAME, %esp
    \ld FRAME+4(%esp)
    fabs
    fld1
    fdiv %st(1), %st                /* s, t */
    fld %st(0)
    fmul %st(0), %st
    fld1
    faddp
    fsqrt
    faddp                           /* q, t */
    fdivr %st(1), %st
    faddp
    fstpl TMP(%esp)                 /* w */
    LOG1P l, TMP(%esp)
    fstpl TMP(%esp)
    fldl TMP(%esp)                  /* r */
    fld %st(0)
    fchs
    testl $0x80000000, FRAME+4+\signword(%esp)
    fcmove %st(1), %st
    fstp %st(1)
    addl $FRAME, %esp
.endm
ALIGNED_FUNC(floor_asinh)
    ASINH fldl, 4
    ret
END(floor_asinh)
ALIGNED_FUNC(floor_asinhf)
    ASINH flds, 0
    ret
END(floor_asinhf)

/* atanh, |x| < 1: a = |x|, q = a / (1 - a), log1p(q + q) (+-1/2) */
.macro ATANH ld, signword
    subl $FRAME, %esp
    \ld FRAME+4(%esp)
    fabs
    fld1
    fsub %st(1), %st
    fdivrp                          /* a / (1 - a) */
    fadd %st(0), %st
    fstpl TMP(%esp)
    LOG1P l, TMP(%esp)
    movl FRAME+4+\signword(%esp), %eax
    shrl $31, %eax
    fmull fl_signed_half(,%eax,8)
    addl $FRAME, %esp
.endm
ALIGNED_FUNC(floor_atanh)
    ATANH fldl, 4
    ret
END(floor_atanh)
ALIGNED_FUNC(floor_atanhf)
    ATANH flds, 0
    ret
END(floor_atanhf)

/* The double with high word %eax and low word 0, as mantissa 2^20 + fraction
   scaled by 2^(exponent - 1043): an integer load and an exact scale, where the
   double assembled in memory from two 32-bit stores would miss store forwarding. */
.macro HIGH_WORD_DOUBLE
    movl %eax, %edx
    andl $0x000FFFFF, %eax
    orl $0x00100000, %eax
    shrl $20, %edx
    subl $1043, %edx
    movl %edx, TMP(%esp)
    movl %eax, TMP+4(%esp)
    fildl TMP(%esp)
    fildl TMP+4(%esp)
    fscale
    fstp %st(1)
.endm

/* cbrt of a normal, nonzero x: the high word divided by three plus the bias, the
   rational correction, the chop to 20 fraction bits raised by one unit, one
   Newton-type step, the rounding to double and the sign. */
.macro CBRT ld
    subl $FRAME, %esp
    \ld FRAME+4(%esp)
    fabs                            /* x = |x| */
.ifc \ld,flds
    movl FRAME+4(%esp), %eax        /* the float's bits as a double's high word */
    andl $0x7FFFFFFF, %eax
    shrl $3, %eax
    addl $0x38000000, %eax
.else
    movl FRAME+8(%esp), %eax
    andl $0x7FFFFFFF, %eax
.endif
    movl $0xAAAAAAAB, %edx          /* / 3, unsigned */
    mull %edx
    shrl $1, %edx
    leal 0x2A9F7893(%edx), %eax
    HIGH_WORD_DOUBLE                /* t, x */
    fld %st(0)
    fmul %st(0), %st
    fdiv %st(2), %st                /* r = t t / x */
    fmul %st(1), %st
    faddl fl_cC                     /* s = r t + C */
    fldl fl_cD
    fdiv %st(1), %st                /* D/s, s, t, x */
    fxch
    faddl fl_cE
    faddp                           /* (E + s) + D/s */
    fdivrl fl_cF
    faddl fl_cG
    fmulp                           /* t, x */
    fstpl W(%esp)
    movl W+4(%esp), %eax
    addl $1, %eax
    HIGH_WORD_DOUBLE                /* chopped and raised t, x */
    fld %st(0)
    fmul %st(0), %st                /* s = t t */
    fdivr %st(2), %st               /* r = x / s, t, x */
    fld %st(1)
    fadd %st(0), %st                /* w = t + t */
    fadd %st(1), %st                /* w + r, r, t, x */
    fxch
    fsub %st(2), %st                /* r - t, w + r, t, x */
    fdivp                           /* (r - t) / (w + r), t, x */
    fmul %st(1), %st
    faddp                           /* t + t r, x */
    fstp %st(1)
    fstpl W(%esp)
    fldl W(%esp)
    fld %st(0)
    fchs
.ifc \ld,flds
    testl $0x80000000, FRAME+4(%esp)
.else
    testl $0x80000000, FRAME+8(%esp)
.endif
    fcmove %st(1), %st
    fstp %st(1)
    addl $FRAME, %esp
.endm
ALIGNED_FUNC(floor_cbrt)
    CBRT fldl
    ret
END(floor_cbrt)
ALIGNED_FUNC(floor_cbrtf)
    CBRT flds
    ret
END(floor_cbrtf)

/* hypot of finite, nonzero x and y whose exponents differ by 30 at most.  The
   larger magnitude is found on the bit patterns (for finite doubles the order of
   the magnitudes is that of their patterns), and a branch, not a select, picks the
   order of the loads: a select would put the comparison into the latency chain. */
.macro HYPOT ld, y
    leal 4(%esp), %eax
    leal \y(%esp), %edx
.ifc \ld,flds
    movl (%eax), %ecx
    andl $0x7FFFFFFF, %ecx
    pushl %ebx
    movl (%edx), %ebx
    andl $0x7FFFFFFF, %ebx
    cmpl %ebx, %ecx                 /* |x| < |y|: swap */
.else
    pushl %ebx
    pushl %esi
    movl 4(%eax), %ecx
    andl $0x7FFFFFFF, %ecx
    movl 4(%edx), %ebx
    andl $0x7FFFFFFF, %ebx
    movl (%eax), %esi
    subl (%edx), %esi
    sbbl %ebx, %ecx                 /* borrow: |x| < |y| */
    popl %esi
.endif
    popl %ebx
    jb 3f                           /* |x| < |y| */
    \ld (%edx)
    fabs
    \ld (%eax)
    fabs                            /* A, B */
    jmp 4f
3:  \ld (%eax)
    fabs
    \ld (%edx)
    fabs
4:
    fxch                            /* B, A */
    fld %st(1)
    fsub %st(1), %st                /* r = A - B, B, A */
    fcomi %st(1), %st
    jbe 1f
    fstp %st(0)                     /* A/B > 2 */
    fld %st(1)
    fdiv %st(1), %st                /* r = A / B */
    fld %st(0)
    fmul %st(0), %st
    faddl fl_one
    fsqrt
    faddp                           /* R = r + sqrt(r r + 1) */
    jmp 2f
1:  fdiv %st(1), %st                /* r = (A - B) / B */
    fld %st(0)
    faddl fl_two
    fmul %st(1), %st                /* t = (r + 2) r, r */
    fld %st(0)
    faddl fl_two
    fsqrt
    faddl fl_sqrt2
    fdivrp                          /* t / (sqrt(2 + t) + sqrt 2), r */
    faddp
    faddl fl_hlow
    faddl fl_hhigh                  /* R */
2:  fld1
    fdivp                           /* 1/R, B, A */
    fmulp
    faddp
.endm
ALIGNED_FUNC(floor_hypot)
    HYPOT fldl, 12
    ret
END(floor_hypot)
ALIGNED_FUNC(floor_hypotf)
    HYPOT flds, 8
    ret
END(floor_hypotf)

/* cabs: both parts scaled by 2^-eA (eA the exponent of the larger, within the
   float exponent range), the sum of squares, its root rounded to double, scaled
   back.  The sum of the two squares does not depend on which part is larger.
   \ld loads a part, \re and \im address them; \hre and \him address the words
   that hold their exponents (a double's high word, or a float's word). */
.macro CABS ld, re, im, hre, him
    movl \hre, %eax
    movl \him, %edx
.ifc \ld,flds
    andl $0x7F800000, %eax
    andl $0x7F800000, %edx
    cmpl %edx, %eax
    cmovb %edx, %eax
    shrl $23, %eax                  /* the float's biased exponent */
    addl $(1023 - 127), %eax        /* as a double's */
.else
    andl $0x7FF00000, %eax
    andl $0x7FF00000, %edx
    cmpl %edx, %eax
    cmovb %edx, %eax
    shrl $20, %eax                  /* biased eA */
.endif
    movl $(127 + 1023), %edx
    subl %eax, %edx
    shll $23, %edx
    movl %edx, P(%esp)              /* 2^-eA */
    subl $(1023 - 127), %eax
    shll $23, %eax
    movl %eax, TMP(%esp)            /* 2^eA */
    flds P(%esp)
    \ld \re
    fmul %st(1), %st
    fmul %st(0), %st
    fxch
    \ld \im
    fmulp
    fmul %st(0), %st
    faddp
    fsqrt
    fstpl W(%esp)
    fldl W(%esp)
    fmuls TMP(%esp)
.endm
ALIGNED_FUNC(floor_cabs)
    subl $FRAME, %esp
    CABS fldl, FRAME+4(%esp), FRAME+12(%esp), FRAME+8(%esp), FRAME+16(%esp)
    addl $FRAME, %esp
    ret
END(floor_cabs)
ALIGNED_FUNC(floor_cabsf)
    subl $FRAME, %esp
    CABS flds, FRAME+4(%esp), FRAME+8(%esp), FRAME+4(%esp), FRAME+8(%esp)
    addl $FRAME, %esp
    ret
END(floor_cabsf)
ALIGNED_FUNC(floor_f_cdabs)
    subl $FRAME, %esp
    movl FRAME+4(%esp), %ecx
    CABS fldl, (%ecx), 8(%ecx), 4(%ecx), 12(%ecx)
    addl $FRAME, %esp
    ret
END(floor_f_cdabs)
ALIGNED_FUNC(floor_f_cabs)
    subl $FRAME, %esp
    movl FRAME+4(%esp), %ecx
    CABS flds, (%ecx), 4(%ecx), (%ecx), 4(%ecx)
    addl $FRAME, %esp
    ret
END(floor_f_cabs)

/* log__L: the kernel's Horner sum in z, from L7 */
ALIGNED_FUNC(floor_log__L)
    fldl fl_L7
    fmull 4(%esp)
    faddl fl_L6
    fmull 4(%esp)
    faddl fl_L5
    fmull 4(%esp)
    faddl fl_L4
    fmull 4(%esp)
    faddl fl_L3
    fmull 4(%esp)
    faddl fl_L2
    fmull 4(%esp)
    faddl fl_L1
    fmull 4(%esp)
    ret
END(floor_log__L)

/* signal_inf: -1 / 0 */
ALIGNED_FUNC(floor_signal_inf)
    fldl fl_minus_one
    fdivl fl_zero_one
    ret
END(floor_signal_inf)

/* scalb by an integral N whose result stays normal: the exact scaling */
ALIGNED_FUNC(floor_scalb)
    fldl 12(%esp)
    fldl 4(%esp)
    fscale
    fstp %st(1)
    ret
END(floor_scalb)

/* rint, 1 <= |x| < 2^52: the round-to-integer in the caller's mode */
ALIGNED_FUNC(floor_rint)
    fldl 4(%esp)
    frndint
    ret
END(floor_rint)

/* rintf, |x| < 2^23: w = x + (+-2^23) rounded to float, then w - T */
ALIGNED_FUNC(floor_rintf)
    subl $12, %esp
    movl 16(%esp), %eax
    shrl $31, %eax
    flds 16(%esp)
    faddl fl_two23(,%eax,8)
    fstps (%esp)
    flds (%esp)
    fsubl fl_two23(,%eax,8)
    addl $12, %esp
    ret
END(floor_rintf)

/* copysign: |x|, negated when y's sign bit is set */
ALIGNED_FUNC(floor_copysign)
    fldl 4(%esp)
    fabs
    fld %st(0)
    fchs
    testl $0x80000000, 16(%esp)
    fcmove %st(1), %st
    fstp %st(1)
    ret
END(floor_copysign)

/* logb of a normal x: the exponent field less the bias, loaded as an integer */
ALIGNED_FUNC(floor_logb)
    subl $4, %esp
    movl 12(%esp), %eax
    andl $0x7FF00000, %eax
    shrl $20, %eax
    subl $1023, %eax
    movl %eax, (%esp)
    fildl (%esp)
    addl $4, %esp
    ret
END(floor_logb)

/* fmod, fmodf: the truncating partial remainder until complete, the remainder
   stored to the argument's format and loaded */
.macro FMOD ld, st, y
    subl $12, %esp
    \ld \y+12(%esp)
    \ld 16(%esp)
1:  fprem
    fnstsw %ax
    testw $0x400, %ax
    jnz 1b
    fstp %st(1)
    \st (%esp)
.ifc \st,fstps
    flds (%esp)
.else
    fldl (%esp)
.endif
    addl $12, %esp
.endm
ALIGNED_FUNC(floor_fmod)
    FMOD fldl, fstpl, 12
    ret
END(floor_fmod)
ALIGNED_FUNC(floor_fmodf)
    FMOD flds, fstps, 8
    ret
END(floor_fmodf)

/* floorf, ceilf: round to an integer toward -inf under a copy of the caller's
   control word, then the caller's word again */
.macro FLOORF neg
    subl $8, %esp
    flds 12(%esp)
.ifnb \neg
    fchs
.endif
    fnstcw (%esp)
    movzwl (%esp), %eax
    andl $0xF3FF, %eax
    orl $0x0400, %eax
    movw %ax, 2(%esp)
    fldcw 2(%esp)
    frndint
    fldcw (%esp)
.ifnb \neg
    fchs
.endif
    addl $8, %esp
.endm
ALIGNED_FUNC(floor_floorf)
    FLOORF
    ret
END(floor_floorf)
ALIGNED_FUNC(floor_ceilf)
    FLOORF neg
    ret
END(floor_ceilf)

/* finite: the exponent field is not all ones */
ALIGNED_FUNC(floor_finite)
    movl 8(%esp), %edx
    andl $0x7FF00000, %edx
    xorl %eax, %eax
    cmpl $0x7FF00000, %edx
    setne %al
    ret
END(floor_finite)

/* lgamma and gamma (the same computation): Gamma on [2, 3] by its rational
   approximation, reached by the unit steps of the recurrence (as loops: the
   recursion of the algorithm is internal); ln x as fldln2, fyl2x.  The Horner
   chains start at the top entries; their first steps (0 t + 0, then 0 t + c; and
   0 t + 1, then 1 t + c) are left out, as they give c, and t + c exactly. */
    .section .rodata
    .p2align 3
fl_three:      .double 3.0
fl_eight:      .double 8.0
fl_minus_two:  .double -2.0
fl_minus_half: .double -0.5
fl_zero_one:   .double 0.0, 1.0
fl_pi:         .quad 0x400921FB54442D18
fl_lnsqrt2pi:  .quad 0x3FED67F1C864BEB5
fl_P0: .quad 0xC0E4AE361076BD24
fl_P1: .quad 0xC0D465B7278E2E8D
fl_P2: .quad 0xC0C11D5AEB0A3EB3
fl_P3: .quad 0xC09F621C0F169A87
fl_P4: .quad 0xC07B75497FB5EF7C
fl_P5: .quad 0xC0490DE9AD492516
fl_P6: .quad 0xC01AFAD45CDD0692
fl_Q0: .quad 0xC0E4AE361076BD24
fl_Q1: .quad 0xC0A748C54A1857BD
fl_Q2: .quad 0x40C36A2759609F66
fl_Q3: .quad 0xC097E26DD92D7B10
fl_Q4: .quad 0xC07F3074D854A256
fl_Q5: .quad 0x4067AFF188C245EF
fl_Q6: .quad 0xC03714E08F8B02B5
fl_c0: .quad 0x3FB5555555555545
fl_c1: .quad 0xBF66C16C16B2ACEC
fl_c2: .quad 0x3F4A019FA29F7264
fl_c3: .quad 0xBF4380D01E4F7B8C
fl_c4: .quad 0x3F4B68B992738FBF
fl_c5: .quad 0xBF5AC321034783F9
    .text

/* ST(0) = x in [2, 3]  ->  P(x - 2) / Q(x - 2) */
.macro RATIONAL
    faddl fl_minus_two              /* t */
    fldl fl_P6
    fmul %st(1), %st
    faddl fl_P5
    fmul %st(1), %st
    faddl fl_P4
    fmul %st(1), %st
    faddl fl_P3
    fmul %st(1), %st
    faddl fl_P2
    fmul %st(1), %st
    faddl fl_P1
    fmul %st(1), %st
    faddl fl_P0                     /* N, t */
    fld %st(1)
    faddl fl_Q6
    fmul %st(2), %st
    faddl fl_Q5
    fmul %st(2), %st
    faddl fl_Q4
    fmul %st(2), %st
    faddl fl_Q3
    fmul %st(2), %st
    faddl fl_Q2
    fmul %st(2), %st
    faddl fl_Q1
    fmul %st(2), %st
    faddl fl_Q0                     /* D, N, t */
    fdivrp                          /* N / D, t */
    fstp %st(1)
.endm

/* ST(0) = Gamma(x) for the double x > 0 at \src; G1, G2 are scratch doubles */
.macro GAMMA_POSITIVE src
    fldl \src
    fldl fl_two
    fcomip %st(1), %st
    ja .Lgp_up\@                    /* x < 2 */
    fldl fl_three
    fcomip %st(1), %st
    jb .Lgp_down\@                  /* x > 3 */
    RATIONAL
    jmp .Lgp_end\@
.Lgp_up\@:
    fld1
    fadd %st(1), %st
    fstpl W(%esp)
    fldl W(%esp)                    /* x1 = x + 1 rounded, x */
    fldl fl_two
    fcomip %st(1), %st
    ja .Lgp_up2\@
    RATIONAL
    fdivp                           /* Gamma(x1) / x (AT&T fdivp: st(1) = st / st(1)) */
    jmp .Lgp_end\@
.Lgp_up2\@:
    fld1
    fadd %st(1), %st
    fstpl TMP(%esp)
    fldl TMP(%esp)                  /* x2, x1, x */
    RATIONAL
    fdivp                           /* / x1 */
    fdivp                           /* / x */
    jmp .Lgp_end\@
.Lgp_down\@:
    xorl %ecx, %ecx
    fld %st(0)                      /* b, x */
.Lgp_step\@:
    fsubl fl_one
    incl %ecx
    fldl fl_three
    fcomip %st(1), %st
    jb .Lgp_step\@                  /* b > 3 */
    fld %st(0)
    RATIONAL                        /* Gamma(b), b, x */
.Lgp_back\@:
    fmul %st(1), %st                /* times b, b + 1, ..., x - 1 */
    fxch
    faddl fl_one
    fxch
    decl %ecx
    jnz .Lgp_back\@
    fstp %st(1)
    fstp %st(1)
.Lgp_end\@:
.endm

ALIGNED_FUNC(floor_lgamma)
ALIGNED_FUNC(floor_gamma)
    subl $FRAME, %esp
    testl $0x80000000, FRAME+8(%esp)
    jnz 3f                          /* x < 0 */
    fldl FRAME+4(%esp)
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
    jb 2f                           /* x > 8 */
    GAMMA_POSITIVE FRAME+4(%esp)
    fldln2
    fxch
    fyl2x                           /* ln Gamma(x) */
    jmp 9f
2:  fldl FRAME+4(%esp)              /* x > 8: the asymptotic series */
    fmul %st(0), %st
    fld1
    fdivp                           /* w = 1 / (x x) */
    fldl fl_c5
    fmul %st(1), %st
    faddl fl_c4
    fmul %st(1), %st
    faddl fl_c3
    fmul %st(1), %st
    faddl fl_c2
    fmul %st(1), %st
    faddl fl_c1
    fmul %st(1), %st
    faddl fl_c0
    fstpl HD(%esp)                  /* S rounded to double */
    fstp %st(0)
    fldln2
    fldl FRAME+4(%esp)
    fyl2x                           /* L = ln x */
    fldl FRAME+4(%esp)
    faddl fl_minus_half
    fmulp
    faddl fl_lnsqrt2pi
    fsubl FRAME+4(%esp)
    fldl HD(%esp)
    fdivl FRAME+4(%esp)
    faddp
    jmp 9f
3:  fldl FRAME+4(%esp)              /* x < 0: the reflection */
    fchs
    fstl XD(%esp)                   /* y = -x */
    fnstcw K(%esp)
    movzwl K(%esp), %eax
    andl $0xF3FF, %eax
    orl $0x0400, %eax
    movw %ax, K+2(%esp)
    fldcw K+2(%esp)
    fld %st(0)
    frndint                         /* k = floor(y), y */
    fldcw K(%esp)
    fld %st(1)
    fsub %st(1), %st
    fldl fl_half
    fcomip %st(1), %st
    fstp %st(0)
    setb %cl                        /* y - k > 0.5: k + 1 */
    movzbl %cl, %ecx
    faddl fl_zero_one(,%ecx,8)
    fsubr %st(1), %st               /* d = y - k, y */
    fabs
    fmull fl_pi
    fsin                            /* s, y */
    GAMMA_POSITIVE XD(%esp)         /* G, s, y */
    fmul %st(2), %st
    fmulp                           /* v = s (G y), y */
    fdivl fl_pi
    fldln2
    fxch
    fyl2x
    fchs
    fstp %st(1)
9:  addl $FRAME, %esp
    ret
END(floor_lgamma)
END(floor_gamma)

/* erf and erfc: the near-zero rational form of erf in t = x^2, the tail form of
   erfc in x with its inline e^(-x^2), and the identities between them on the row's
   paths.  As in lgamma, the Horner chains start at the first entry that is not
   preceded only by zeros (their first steps give that entry exactly). */
    .section .rodata
    .p2align 3
fl_ten:        .double 10.0
fl_pm_one:     .double 1.0, -1.0
fl_pm_2rtpi:   .quad 0x3FF20DD750429B6D, 0xBFF20DD750429B6D   /* +-2/sqrt(pi) */
fl_eP0: .quad 0x40F3A355CF3DD6E3
fl_eP1: .quad 0x40BCEC12490BE90E
fl_eP2: .quad 0x40A793A7E0972FAD
fl_eP3: .quad 0x404301CBCB5FA8F4
fl_eP4: .quad 0x402CAD40B245AD3C
fl_eP5: .quad 0xBFD27BC88ACE4C57
fl_eP6: .quad 0x3F7EEA5DD1008DFF
fl_eQ0: .quad 0x40F3A355CF3DD6E3
fl_eQ1: .quad 0x40E0B510D34AB70E
fl_eQ2: .quad 0x40B8EB99A4F42821
fl_eQ3: .quad 0x4084908FADAA5897
fl_eQ4: .quad 0x40430270EE7552D3
fl_tP0: .quad 0x409C8956EBE436CA
fl_tP1: .quad 0x40A6A40F043D35A7
fl_tP2: .quad 0x40A220E111F934D4
fl_tP3: .quad 0x4091DD0C5C4339B9
fl_tP4: .quad 0x40770850584FE720
fl_tP5: .quad 0x4053453937C88726
fl_tP6: .quad 0x40235A037DA79E5D
fl_tP7: .quad 0x3FE20DD3895B7644
fl_tQ0: .quad 0x409C8956EBE436CA
fl_tQ1: .quad 0x40B35ED3DB48149F
fl_tQ2: .quad 0x40B7C98ADC4067BC
fl_tQ3: .quad 0x40B14D9CE0B71F47
fl_tQ4: .quad 0x40A05CC4CBDADB6B
fl_tQ5: .quad 0x4084ADE39341552A
fl_tQ6: .quad 0x40612404E201F0C5
fl_tQ7: .quad 0x40312659E945701E
    .text

/* ST(0) = a = |x| < 0.5, %eax the sign index  ->  erf(x) */
.macro ERF_NEAR
    fld %st(0)
    fmul %st(0), %st                /* t, a */
    fldl fl_eP6
    fmul %st(1), %st
    faddl fl_eP5
    fmul %st(1), %st
    faddl fl_eP4
    fmul %st(1), %st
    faddl fl_eP3
    fmul %st(1), %st
    faddl fl_eP2
    fmul %st(1), %st
    faddl fl_eP1
    fmul %st(1), %st
    faddl fl_eP0                    /* N, t, a */
    fld %st(1)
    faddl fl_eQ4
    fmul %st(2), %st
    faddl fl_eQ3
    fmul %st(2), %st
    faddl fl_eQ2
    fmul %st(2), %st
    faddl fl_eQ1
    fmul %st(2), %st
    faddl fl_eQ0                    /* D, N, t, a */
    fxch %st(3)                     /* a, N, t, D */
    fmull fl_pm_2rtpi(,%eax,8)      /* (s 2/sqrt(pi)) a */
    fmulp                           /* times N, t, D */
    fstp %st(1)
    fdivp                           /* / D (AT&T fdivp: st(1) = st / st(1)) */
.endm

/* ST(0) = x in [0.5, 10)  ->  erfc(x) = e^(-x^2) N / D, N and D rounded to double */
.macro ERFC_TAIL
    fldl fl_tP7
    fmul %st(1), %st
    faddl fl_tP6
    fmul %st(1), %st
    faddl fl_tP5
    fmul %st(1), %st
    faddl fl_tP4
    fmul %st(1), %st
    faddl fl_tP3
    fmul %st(1), %st
    faddl fl_tP2
    fmul %st(1), %st
    faddl fl_tP1
    fmul %st(1), %st
    faddl fl_tP0
    fstpl SD(%esp)                  /* N */
    fld %st(0)
    faddl fl_tQ7
    fmul %st(1), %st
    faddl fl_tQ6
    fmul %st(1), %st
    faddl fl_tQ5
    fmul %st(1), %st
    faddl fl_tQ4
    fmul %st(1), %st
    faddl fl_tQ3
    fmul %st(1), %st
    faddl fl_tQ2
    fmul %st(1), %st
    faddl fl_tQ1
    fmul %st(1), %st
    faddl fl_tQ0
    fstpl HD(%esp)                  /* D */
    fld %st(0)
    fchs
    fmulp                           /* u = x (-x) */
    fldl2e
    fmulp                           /* y */
    fld %st(0)
    frndint
    fxch
    fsub %st(1), %st                /* f = y - k, k */
    f2xm1
    fld1
    faddp
    fscale
    fstp %st(1)                     /* E */
    fmull SD(%esp)
    fdivl HD(%esp)
.endm

ALIGNED_FUNC(floor_erf)
    subl $FRAME, %esp
    movl FRAME+8(%esp), %eax
    shrl $31, %eax
    fldl FRAME+4(%esp)
    fabs                            /* a */
    fldl fl_half
    fcomip %st(1), %st
    jbe 1f
    ERF_NEAR
    jmp 9f
1:  fldl fl_ten
    fcomip %st(1), %st
    ja 2f
    fstp %st(0)                     /* a >= 10: s */
    fldl fl_pm_one(,%eax,8)
    jmp 9f
2:  movl %eax, K(%esp)
    ERFC_TAIL
    fld1
    fsubp                           /* 1 - erfc(a) */
    movl K(%esp), %eax
    fmull fl_pm_one(,%eax,8)
9:  addl $FRAME, %esp
    ret
END(floor_erf)

ALIGNED_FUNC(floor_erfc)
    subl $FRAME, %esp
    xorl %eax, %eax
    fldl FRAME+4(%esp)
    testl $0x80000000, FRAME+8(%esp)
    jz 5f
    fchs                            /* x < 0: 2 - erfc(-x) */
    fldl fl_half
    fcomip %st(1), %st
    jbe 1f
    ERF_NEAR
    fld1
    fsubp
    jmp 3f
1:  fldl fl_ten
    fcomip %st(1), %st
    ja 2f
    fstp %st(0)
    fldz
    jmp 3f
2:  ERFC_TAIL
3:  fldl fl_two
    fsubp                           /* 2 - erfc(-x) */
    jmp 9f
5:  fldl fl_half
    fcomip %st(1), %st
    jbe 6f
    ERF_NEAR                        /* x < 0.5: 1 - erf(x) */
    fld1
    fsubp
    jmp 9f
6:  fldl fl_ten
    fcomip %st(1), %st
    ja 7f
    fstp %st(0)                     /* x >= 10: +0 */
    fldz
    jmp 9f
7:  ERFC_TAIL
9:  addl $FRAME, %esp
    ret
END(floor_erfc)

/* j0, j1, y0, y1: the rational forms on x <= 8 and the asymptotic form beyond,
   on positive arguments.  H_<table> pushes the Horner sum of one coefficient table
   in the variable at ST(v) (ST(w) = ST(v + 1) once pushed), starting, as elsewhere,
   at the first entry not preceded only by zeros. */
    .section .rodata
    .p2align 3
fl_64:   .double 64.0
fl_pio4: .quad 0x3FE921FB54442D18
fl_2opi: .quad 0x3FE45F306DC9C883
    .section .rodata
    .p2align 3
fl_j0n0: .quad 0x443ABF015884A602
fl_j0n1: .quad 0xC41991A3C67DCC60
fl_j0n2: .quad 0x43D624684A0E0535
fl_j0n3: .quad 0xC37E5E058B5576AF
fl_j0n4: .quad 0x43146227228463E0
fl_j0n5: .quad 0xC29D69F32636972D
fl_j0n6: .quad 0x42175987FA1D79AC
fl_j0n7: .quad 0xC1835059DDBF247F
fl_j0n8: .quad 0x40DA3A7796A5C97C
fl_j0d0: .quad 0x443ABF015884A602
fl_j0d1: .quad 0x43D2D5D9206D9A22
fl_j0d2: .quad 0x435ADD39A4C5BC59
fl_j0d3: .quad 0x42D9A4687F1D5AF6
fl_j0d4: .quad 0x42522DB2673187C4
fl_j0d5: .quad 0x41C3F7AF57A62C34
fl_j0d6: .quad 0x4131020C1934DEC6
fl_j0d7: .quad 0x40954C412E137CF9
fl_j0d8: .quad 0x3FF0000000000000
fl_y0n0: .quad 0xC3F7DADCFA02DC52
fl_y0n1: .quad 0x440C91908363136F
fl_y0n2: .quad 0xC3D234549622D9EB
fl_y0n3: .quad 0x437E8B84D805655C
fl_y0n4: .quad 0xC3176D97D06E9706
fl_y0n5: .quad 0x42A2A774218AFFE3
fl_y0n6: .quad 0xC220007945CB94B0
fl_y0n7: .quad 0x418C34B83541447B
fl_y0n8: .quad 0xC0E4334B5BFD9D70
fl_y0d0: .quad 0x44343380210B1480
fl_y0d1: .quad 0x43CD173A8B5765F5
fl_y0d2: .quad 0x435540C93F7DFD8F
fl_y0d3: .quad 0x42D4D5020E5C83F7
fl_y0d4: .quad 0x424E6B8AF5480DD7
fl_y0d5: .quad 0x41C14553E408F827
fl_y0d6: .quad 0x412E91CD485704FF
fl_y0d7: .quad 0x409409CFA396B73B
fl_y0d8: .quad 0x3FF0000000000000
fl_p0n0: .quad 0x41549313455E1DEC
fl_p0n1: .quad 0x416785AC1894E6A2
fl_p0n2: .quad 0x41600BEE2E9C0FAB
fl_p0n3: .quad 0x413EC3874875F6B7
fl_p0n4: .quad 0x4102CBF539E1A1ED
fl_p0n5: .quad 0x40A36A8B3A45B5C5
fl_p0n6: .quad 0x0000000000000000
fl_p0d0: .quad 0x41549313455E1DEC
fl_p0d1: .quad 0x41678890C74AA7DF
fl_p0d2: .quad 0x4160127A219EC261
fl_p0d3: .quad 0x413EE66ACD33B347
fl_p0d4: .quad 0x41030B0DD2513BC6
fl_p0d5: .quad 0x40A46F66C6FD5C36
fl_p0d6: .quad 0x3FF0000000000000
fl_q0n0: .quad 0xC0AF213C164B72D6
fl_q0n1: .quad 0xC0C446B55FD88CB0
fl_q0n2: .quad 0xC0C017887CF5D5FB
fl_q0n3: .quad 0xC0A27BE98F376352
fl_q0n4: .quad 0xC06C486B059968C9
fl_q0n5: .quad 0xC0138C7DFF98AD3D
fl_q0n6: .quad 0x0000000000000000
fl_q0d0: .quad 0x410F213C164B72D6
fl_q0d1: .quad 0x412458F2D90D9CE3
fl_q0d2: .quad 0x41204656BA126860
fl_q0d3: .quad 0x41030BAA90BA58E5
fl_q0d4: .quad 0x40CEAC722A469886
fl_q0d5: .quad 0x40798C57EE32DD7D
fl_q0d6: .quad 0x3FF0000000000000
fl_j1n0: .quad 0x443F81C2E523683D
fl_j1n1: .quad 0xC40CEF86BDED9999
fl_j1n2: .quad 0x43C012D008C7BCEA
fl_j1n3: .quad 0xC35FE006C30BA161
fl_j1n4: .quad 0x42F088DAAD7AF759
fl_j1n5: .quad 0xC273407F5DC0C206
fl_j1n6: .quad 0x41E96E3A40C9A788
fl_j1n7: .quad 0xC151E9B261F60E0A
fl_j1n8: .quad 0x40A51A3ED3F64AC9
fl_j1d0: .quad 0x444F81C2E523683D
fl_j1d1: .quad 0x43E491E139AE7522
fl_j1d2: .quad 0x436B0DDF388A59F6
fl_j1d3: .quad 0x42E7AA6E7871A918
fl_j1d4: .quad 0x425E85BCB84A30F5
fl_j1d5: .quad 0x41CE372A2D2DE908
fl_j1d6: .quad 0x4136EA619851D3CA
fl_j1d7: .quad 0x40991BB9EE66133E
fl_j1d8: .quad 0x3FF0000000000000
fl_y1n0: .quad 0xC4B5195C8ED3CA48
fl_y1n1: .quad 0x44967E24182F7761
fl_y1n2: .quad 0xC4506E0086E7CB12
fl_y1n3: .quad 0x43F305AD30F8D05A
fl_y1n4: .quad 0xC385D36362A32862
fl_y1n5: .quad 0x430B330A69FB0B43
fl_y1n6: .quad 0xC282C6E4EDD9939C
fl_y1n7: .quad 0x41EB1DC60483F7D3
fl_y1n8: .quad 0xC14016D7C523150B
fl_y1n9: .quad 0x0000000000000000
fl_y1d0: .quad 0x44DAE77C50472767
fl_y1d1: .quad 0x44726A615868B701
fl_y1d2: .quad 0x43F9A1642B70B24A
fl_y1d3: .quad 0x437807ED0B6BAC22
fl_y1d4: .quad 0x42F0EB91E0C30F7B
fl_y1d5: .quad 0x4262D10DE8B7D0E2
fl_y1d6: .quad 0x41D0D1993D4AD824
fl_y1d7: .quad 0x4137DA92C1411952
fl_y1d8: .quad 0x40993171B1C37E6B
fl_y1d9: .quad 0x3FF0000000000000
fl_p1n0: .quad 0xC150EBCB74465AE1
fl_p1n1: .quad 0xC162F69CD0299896
fl_p1n2: .quad 0xC159309B4FE5360F
fl_p1n3: .quad 0xC1373F4959E701CC
fl_p1n4: .quad 0xC0FAD000E30F6260
fl_p1n5: .quad 0xC0992E77719C1DDC
fl_p1n6: .quad 0x0000000000000000
fl_p1d0: .quad 0xC150EBCB74465AE1
fl_p1d1: .quad 0xC162F2A58C7A5819
fl_p1d2: .quad 0xC1591EFEDEB3C877
fl_p1d3: .quad 0xC137118181B2C6C0
fl_p1d4: .quad 0xC0FA2FFDC23213A9
fl_p1d5: .quad 0xC096BC09AAB075CC
fl_p1d6: .quad 0x3FF0000000000000
fl_q1n0: .quad 0x40E0389D3AA74F14
fl_q1n1: .quad 0x40F4C99292204D02
fl_q1n2: .quad 0x40F0282D62A30AEB
fl_q1n3: .quad 0x40D20F90D2EA36E0
fl_q1n4: .quad 0x409AA980707718AC
fl_q1n5: .quad 0x4041A1EFE7E82EA6
fl_q1n6: .quad 0x0000000000000000
fl_q1d0: .quad 0x4125A0D1A389BEC5
fl_q1d1: .quad 0x413BC3420AD080AB
fl_q1d2: .quad 0x4135A8C4AB6B2643
fl_q1d3: .quad 0x41186E99BE484C46
fl_q1d4: .quad 0x40E280475A13CE40
fl_q1d5: .quad 0x408AFEB1B81E7B1F
fl_q1d6: .quad 0x3FF0000000000000
    .text

.macro H_j0n v, w
    fldl fl_j0n8
    fmul %st(\w), %st
    faddl fl_j0n7
    fmul %st(\w), %st
    faddl fl_j0n6
    fmul %st(\w), %st
    faddl fl_j0n5
    fmul %st(\w), %st
    faddl fl_j0n4
    fmul %st(\w), %st
    faddl fl_j0n3
    fmul %st(\w), %st
    faddl fl_j0n2
    fmul %st(\w), %st
    faddl fl_j0n1
    fmul %st(\w), %st
    faddl fl_j0n0
.endm

.macro H_j0d v, w
    fld %st(\v)
    faddl fl_j0d7
    fmul %st(\w), %st
    faddl fl_j0d6
    fmul %st(\w), %st
    faddl fl_j0d5
    fmul %st(\w), %st
    faddl fl_j0d4
    fmul %st(\w), %st
    faddl fl_j0d3
    fmul %st(\w), %st
    faddl fl_j0d2
    fmul %st(\w), %st
    faddl fl_j0d1
    fmul %st(\w), %st
    faddl fl_j0d0
.endm

.macro H_y0n v, w
    fldl fl_y0n8
    fmul %st(\w), %st
    faddl fl_y0n7
    fmul %st(\w), %st
    faddl fl_y0n6
    fmul %st(\w), %st
    faddl fl_y0n5
    fmul %st(\w), %st
    faddl fl_y0n4
    fmul %st(\w), %st
    faddl fl_y0n3
    fmul %st(\w), %st
    faddl fl_y0n2
    fmul %st(\w), %st
    faddl fl_y0n1
    fmul %st(\w), %st
    faddl fl_y0n0
.endm

.macro H_y0d v, w
    fld %st(\v)
    faddl fl_y0d7
    fmul %st(\w), %st
    faddl fl_y0d6
    fmul %st(\w), %st
    faddl fl_y0d5
    fmul %st(\w), %st
    faddl fl_y0d4
    fmul %st(\w), %st
    faddl fl_y0d3
    fmul %st(\w), %st
    faddl fl_y0d2
    fmul %st(\w), %st
    faddl fl_y0d1
    fmul %st(\w), %st
    faddl fl_y0d0
.endm

.macro H_p0n v, w
    fldl fl_p0n5
    fmul %st(\w), %st
    faddl fl_p0n4
    fmul %st(\w), %st
    faddl fl_p0n3
    fmul %st(\w), %st
    faddl fl_p0n2
    fmul %st(\w), %st
    faddl fl_p0n1
    fmul %st(\w), %st
    faddl fl_p0n0
.endm

.macro H_p0d v, w
    fld %st(\v)
    faddl fl_p0d5
    fmul %st(\w), %st
    faddl fl_p0d4
    fmul %st(\w), %st
    faddl fl_p0d3
    fmul %st(\w), %st
    faddl fl_p0d2
    fmul %st(\w), %st
    faddl fl_p0d1
    fmul %st(\w), %st
    faddl fl_p0d0
.endm

.macro H_q0n v, w
    fldl fl_q0n5
    fmul %st(\w), %st
    faddl fl_q0n4
    fmul %st(\w), %st
    faddl fl_q0n3
    fmul %st(\w), %st
    faddl fl_q0n2
    fmul %st(\w), %st
    faddl fl_q0n1
    fmul %st(\w), %st
    faddl fl_q0n0
.endm

.macro H_q0d v, w
    fld %st(\v)
    faddl fl_q0d5
    fmul %st(\w), %st
    faddl fl_q0d4
    fmul %st(\w), %st
    faddl fl_q0d3
    fmul %st(\w), %st
    faddl fl_q0d2
    fmul %st(\w), %st
    faddl fl_q0d1
    fmul %st(\w), %st
    faddl fl_q0d0
.endm

.macro H_j1n v, w
    fldl fl_j1n8
    fmul %st(\w), %st
    faddl fl_j1n7
    fmul %st(\w), %st
    faddl fl_j1n6
    fmul %st(\w), %st
    faddl fl_j1n5
    fmul %st(\w), %st
    faddl fl_j1n4
    fmul %st(\w), %st
    faddl fl_j1n3
    fmul %st(\w), %st
    faddl fl_j1n2
    fmul %st(\w), %st
    faddl fl_j1n1
    fmul %st(\w), %st
    faddl fl_j1n0
.endm

.macro H_j1d v, w
    fld %st(\v)
    faddl fl_j1d7
    fmul %st(\w), %st
    faddl fl_j1d6
    fmul %st(\w), %st
    faddl fl_j1d5
    fmul %st(\w), %st
    faddl fl_j1d4
    fmul %st(\w), %st
    faddl fl_j1d3
    fmul %st(\w), %st
    faddl fl_j1d2
    fmul %st(\w), %st
    faddl fl_j1d1
    fmul %st(\w), %st
    faddl fl_j1d0
.endm

.macro H_y1n v, w
    fldl fl_y1n8
    fmul %st(\w), %st
    faddl fl_y1n7
    fmul %st(\w), %st
    faddl fl_y1n6
    fmul %st(\w), %st
    faddl fl_y1n5
    fmul %st(\w), %st
    faddl fl_y1n4
    fmul %st(\w), %st
    faddl fl_y1n3
    fmul %st(\w), %st
    faddl fl_y1n2
    fmul %st(\w), %st
    faddl fl_y1n1
    fmul %st(\w), %st
    faddl fl_y1n0
.endm

.macro H_y1d v, w
    fld %st(\v)
    faddl fl_y1d8
    fmul %st(\w), %st
    faddl fl_y1d7
    fmul %st(\w), %st
    faddl fl_y1d6
    fmul %st(\w), %st
    faddl fl_y1d5
    fmul %st(\w), %st
    faddl fl_y1d4
    fmul %st(\w), %st
    faddl fl_y1d3
    fmul %st(\w), %st
    faddl fl_y1d2
    fmul %st(\w), %st
    faddl fl_y1d1
    fmul %st(\w), %st
    faddl fl_y1d0
.endm

.macro H_p1n v, w
    fldl fl_p1n5
    fmul %st(\w), %st
    faddl fl_p1n4
    fmul %st(\w), %st
    faddl fl_p1n3
    fmul %st(\w), %st
    faddl fl_p1n2
    fmul %st(\w), %st
    faddl fl_p1n1
    fmul %st(\w), %st
    faddl fl_p1n0
.endm

.macro H_p1d v, w
    fld %st(\v)
    faddl fl_p1d5
    fmul %st(\w), %st
    faddl fl_p1d4
    fmul %st(\w), %st
    faddl fl_p1d3
    fmul %st(\w), %st
    faddl fl_p1d2
    fmul %st(\w), %st
    faddl fl_p1d1
    fmul %st(\w), %st
    faddl fl_p1d0
.endm

.macro H_q1n v, w
    fldl fl_q1n5
    fmul %st(\w), %st
    faddl fl_q1n4
    fmul %st(\w), %st
    faddl fl_q1n3
    fmul %st(\w), %st
    faddl fl_q1n2
    fmul %st(\w), %st
    faddl fl_q1n1
    fmul %st(\w), %st
    faddl fl_q1n0
.endm

.macro H_q1d v, w
    fld %st(\v)
    faddl fl_q1d5
    fmul %st(\w), %st
    faddl fl_q1d4
    fmul %st(\w), %st
    faddl fl_q1d3
    fmul %st(\w), %st
    faddl fl_q1d2
    fmul %st(\w), %st
    faddl fl_q1d1
    fmul %st(\w), %st
    faddl fl_q1d0
.endm

/* The asymptotic factors of order \n for the double x > 8 at \src: P rounded to
   double in SD, Q = (8/x)(N2/D2) rounded to double in HD. */
.macro ASYM n, src
    fldl \src
    fmul %st(0), %st
    fdivrl fl_64                    /* z = 64 / (x x) */
    H_p\n\()n 0, 1
    H_p\n\()d 1, 2
    fdivrp
    fstpl SD(%esp)
    H_q\n\()n 0, 1
    H_q\n\()d 1, 2
    fdivrp
    fldl fl_eight
    fdivl \src
    fmulp
    fstpl HD(%esp)
    fstp %st(0)
.endm

/* ST(0) = sin, cos of the phase theta, ST(2) = s  (from fsincos: cos on top) */
.macro PHASE n, src
.ifc \n,0
    fldl \src
    fsubl fl_pio4
.else
    fldl fl_pio4
    fmull fl_three
    fldl \src
    fsubp                           /* x - 3 pi/4 */
.endif
    fldl fl_2opi
    fdivl \src
    fsqrt
    fxch
    fsincos                         /* cos, sin, s */
.endm

/* J: (P cos + (-Q) sin) s;  Y: (P sin + Q cos) s */
.macro JCOMB
    fmull SD(%esp)
    fxch
    fmull HD(%esp)
    fsubrp
    fmulp
.endm
.macro YCOMB
    fmull HD(%esp)
    fxch
    fmull SD(%esp)
    faddp
    fmulp
.endm

/* J0 and J1 on x <= 8 for the double at \src, t = x x */
.macro J0_SMALL src
    fldl \src
    fmul %st(0), %st
    H_j0n 0, 1
    H_j0d 1, 2
    fdivrp
    fstp %st(1)
.endm
.macro J1_SMALL src
    fldl \src
    fmul %st(0), %st
    H_j1n 0, 1
    H_j1d 1, 2
    fxch
    fmull \src
    fdivp                           /* (N x) / D */
    fstp %st(1)
.endm

#define ARG FRAME+4(%esp)

.macro LARGE_TEST
    fldl ARG
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
.endm

ALIGNED_FUNC(floor_j0)
    subl $FRAME, %esp
    LARGE_TEST
    jae 1f
    ASYM 0, ARG
    PHASE 0, ARG
    JCOMB
    jmp 9f
1:  J0_SMALL ARG
9:  addl $FRAME, %esp
    ret
END(floor_j0)

ALIGNED_FUNC(floor_j1)
    subl $FRAME, %esp
    LARGE_TEST
    jae 1f
    ASYM 1, ARG
    PHASE 1, ARG
    JCOMB
    jmp 9f
1:  J1_SMALL ARG
9:  addl $FRAME, %esp
    ret
END(floor_j1)

/* Y0 and Y1 of the positive double at \src, left in ST(0); SD, HD, ZZ scratch */
.macro Y0_BODY src
    fldl \src
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
    jae 7f
    ASYM 0, \src
    PHASE 0, \src
    YCOMB
    jmp 8f
7:  fldl \src
    fmul %st(0), %st
    H_y0n 0, 1
    fstpl SD(%esp)
    H_y0d 0, 1
    fstpl HD(%esp)
    fstp %st(0)
    J0_SMALL \src
    fstpl ZZ(%esp)                  /* J rounded to double */
    fldl SD(%esp)
    fdivl HD(%esp)
    fldl ZZ(%esp)
    fmull fl_2opi
    fldln2
    fldl \src
    fyl2x
    fmulp
    faddp                           /* N/D + (J 2/pi) L */
8:
.endm

.macro Y1_BODY src
    fldl \src
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
    jae 7f
    ASYM 1, \src
    PHASE 1, \src
    YCOMB
    jmp 8f
7:  fldl \src
    fmul %st(0), %st
    H_y1n 0, 1
    fstpl SD(%esp)
    H_y1d 0, 1
    fstpl HD(%esp)
    fstp %st(0)
    J1_SMALL \src
    fstpl ZZ(%esp)                  /* J rounded to double */
    fldl SD(%esp)
    fmull \src
    fdivl HD(%esp)                  /* R */
    fldl fl_minus_one
    fdivl \src
    fldln2
    fldl \src
    fyl2x
    fmull ZZ(%esp)
    faddp                           /* -1/x + L J */
    fmull fl_2opi
    faddp
8:
.endm

ALIGNED_FUNC(floor_y0)
    subl $FRAME, %esp
    Y0_BODY ARG
    addl $FRAME, %esp
    ret
END(floor_y0)

ALIGNED_FUNC(floor_y1)
    subl $FRAME, %esp
    Y1_BODY ARG
    addl $FRAME, %esp
    ret
END(floor_y1)

/* yn for n >= 2 and x > 0: the upward recurrence from y0 (rounded to double) and
   y1 (extended), the step (b, (2i r) b - a) with r = 1/x, and a rounded to double
   once after K(n) = 5 floor((n - 2)/5) steps. */
#define YN_X FRAME+8(%esp)
#define CI P                        /* 2i, an int */

/* The n - 1 steps of the upward recurrence on b, a, r (%ecx = n - 1, %edx = K(n)):
   (b, (2i r) b - a), a rounded to double once after K(n) steps; yn and jn alike. */
.macro UPWARD_STEPS
    movl $2, CI(%esp)
1:  fildl CI(%esp)
    fmul %st(3), %st
    fmul %st(1), %st
    fsub %st(2), %st                /* (2i r) b - a, b, a, r */
    fstp %st(2)
    fxch                            /* b', b, r */
    movl CI(%esp), %eax
    shrl $1, %eax                   /* steps done */
    addl $2, CI(%esp)
    cmpl %edx, %eax
    jne 2f
    fxch                            /* after K(n) steps: a rounded to double */
    fstpl TMP(%esp)
    fldl TMP(%esp)
    fxch
2:  decl %ecx
    jnz 1b
.endm
ALIGNED_FUNC(floor_yn)
    subl $FRAME, %esp
    Y0_BODY YN_X
    fstpl TMP(%esp)
    Y1_BODY YN_X
    fldl TMP(%esp)                  /* a, b */
    fld1
    fdivl YN_X                      /* r, a, b */
    fxch %st(2)                     /* b, a, r */
    movl FRAME+4(%esp), %eax
    subl $2, %eax
    movl $0xCCCCCCCD, %edx
    mull %edx
    shrl $2, %edx
    leal (%edx,%edx,4), %edx        /* K(n) */
    movl FRAME+4(%esp), %ecx
    decl %ecx                       /* n - 1 steps */
    UPWARD_STEPS
    fstp %st(1)
    fstp %st(1)
    addl $FRAME, %esp
    ret
END(floor_yn)

#ifdef __ELF__
    .section .note.GNU-stack,"",@progbits
#endif

/* jn for n >= 2, as the case tables of jn take it for their references (the
   benchmark times jn without a floor: near x = n the library lengthens the
   fraction, which this sequence does not).  J0 is evaluated at |x| and J1 at the
   signed x (the rational form multiplies by it, Hankel's form is turned over), as
   jn's own calls of j0 and j1 do.
     |x| >= n  upward from J0 rounded to double and J1, r = 1/x rounded to double,
               a rounded to double once after K(n) steps (the loop of floor_yn);
     |x| < n   Miller's method with the 16-term fraction: t = q/(2i - t) for
               i = n + 16 .. n + 7, t rounded to double, t = (1/(2i - t)) q for
               i = n + 6 .. n + 1, t rounded again, T = (1/(2n - t)) x; from
               (a, b) = (T, 1) down to order 0 with r = 1/x, b rounded to double
               before the step that follows K(n) steps; then J1 T_d / a where
               |b| < |a|/16 and |x| > 2, else J0 T_d / b_d.
   The 16 terms give T to extended precision only where the library takes 16
   (|x| <= n/2, n <= 7, and beyond as docs/functions/bessel.md says); the rows that
   use this sequence lie there. */
#define JN_N FRAME+4(%esp)
#define JN_X FRAME+8(%esp)
#define JN_SIGN FRAME+15(%esp)
    .section .rodata
    .p2align 3
fl_sixteenth: .double 0.0625
    .text

/* J0(|x|) and J1(x) in ST(0); |x| in XD */
.macro JN_J0
    fldl XD(%esp)
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
    jae 1f
    ASYM 0, XD(%esp)
    PHASE 0, XD(%esp)
    JCOMB
    jmp 2f
1:  J0_SMALL XD(%esp)
2:
.endm
.macro JN_J1
    fldl XD(%esp)
    fldl fl_eight
    fcomip %st(1), %st
    fstp %st(0)
    jae 1f
    ASYM 1, XD(%esp)
    PHASE 1, XD(%esp)
    JCOMB
    testb $0x80, JN_SIGN
    jz 2f
    fchs
    jmp 2f
1:  J1_SMALL JN_X
2:
.endm

/* K(n) = 5 floor((n - 2)/5) into %edx (n in JN_N); %eax changes */
.macro JN_K
    movl JN_N, %eax
    subl $2, %eax
    movl $0xCCCCCCCD, %edx
    mull %edx
    shrl $2, %edx
    leal (%edx,%edx,4), %edx
.endm

ALIGNED_FUNC(floor_jn)
    subl $FRAME, %esp
    fldl JN_X
    fabs
    fstl XD(%esp)
    fildl JN_N
    fcomip %st(1), %st
    fstp %st(0)
    ja 5f                           /* |x| < n: down */

    JN_J0
    fstpl W(%esp)                   /* J0 rounded to double */
    JN_J1
    fldl W(%esp)                    /* a, b */
    fld1
    fdivl JN_X
    fstpl TMP(%esp)
    fldl TMP(%esp)                  /* r rounded to double, a, b */
    fxch %st(2)                     /* b, a, r */
    JN_K
    movl JN_N, %ecx
    decl %ecx                       /* n - 1 steps */
    UPWARD_STEPS
    fstp %st(1)
    fstp %st(1)
    jmp 9f

5:  fldl JN_X
    fmul %st(0), %st                /* q */
    fldz                            /* t, q */
    movl JN_N, %ecx
    addl $16, %ecx                  /* i = n + 16 */
6:  leal (%ecx,%ecx), %eax
    movl %eax, CI(%esp)
    fildl CI(%esp)
    fsub %st(1), %st
    fstp %st(1)                     /* 2i - t, q */
    fdivr %st(1), %st               /* q / (2i - t), q */
    decl %ecx
    movl JN_N, %eax
    addl $7, %eax
    cmpl %eax, %ecx
    jge 6b
    fstpl TMP(%esp)
    fldl TMP(%esp)                  /* t rounded to double */
7:  leal (%ecx,%ecx), %eax
    movl %eax, CI(%esp)
    fildl CI(%esp)
    fsub %st(1), %st
    fstp %st(1)
    fdivrl fl_one                   /* 1 / (2i - t) */
    fmul %st(1), %st                /* times q */
    decl %ecx
    cmpl JN_N, %ecx
    jg 7b
    fstpl TMP(%esp)
    fldl TMP(%esp)                  /* t rounded to double */
    movl JN_N, %eax
    addl %eax, %eax
    movl %eax, CI(%esp)
    fildl CI(%esp)
    fsub %st(1), %st
    fstp %st(1)
    fdivrl fl_one
    fmull JN_X                      /* T = J(n)/J(n-1), q */
    fstp %st(1)                     /* T */
    fstl W(%esp)                    /* T rounded to double */
    fld1
    fdivl JN_X                      /* r, a = T */
    fxch
    fld1                            /* b = 1, a, r */
    JN_K
    xorl %eax, %eax                 /* steps done */
    movl JN_N, %ecx
    decl %ecx                       /* i = n - 1 */
8:  cmpl %edx, %eax
    jne 11f
    fstpl TMP(%esp)                 /* after K(n) steps: b rounded to double */
    fldl TMP(%esp)
11: movl %ecx, CI(%esp)
    shll $1, CI(%esp)
    fildl CI(%esp)
    fmul %st(3), %st
    fmul %st(1), %st
    fsub %st(2), %st                /* c, b, a, r */
    fstp %st(2)
    fxch                            /* b' = c, a' = b, r */
    incl %eax
    decl %ecx
    jnz 8b
    fstp %st(2)                     /* a, b */
    fld %st(0)
    fabs
    fmull fl_sixteenth              /* |a|/16, a, b */
    fld %st(2)
    fabs
    fcomip %st(1), %st
    fstp %st(0)
    jae 12f                         /* |b| >= |a|/16 */
    fldl fl_two
    fldl XD(%esp)
    fcomip %st(1), %st
    fstp %st(0)
    jbe 12f                         /* |x| <= 2 */
    fstpt CD(%esp)                  /* a, 10 bytes over CD and ZZ */
    fstp %st(0)
    JN_J1
    fmull W(%esp)
    fldt CD(%esp)
    fdivr %st(1), %st               /* (J1 T_d) / a */
    fstp %st(1)
    jmp 9f
12: fstp %st(0)
    fstpl TMP(%esp)                 /* b rounded to double */
    JN_J0
    fmull W(%esp)
    fdivl TMP(%esp)                 /* (J0 T_d) / b_d */
9:  addl $FRAME, %esp
    ret
END(floor_jn)
