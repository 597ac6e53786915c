/* The bare x87 instruction sequences of the x87-family computing paths, each as a C
   function with the library's calling convention (arguments on the stack, result in
   ST(0)).  The benchmark sets a korvex function against its sequence: the difference
   is the cost of the classification and the special-case handling around it. */

#define FUNC(n) .globl n; .type n, @function; .p2align 4; n:
#define END(n) .size n, .-n

/* ST(0) = t  ->  ST(0) = 2^t: n = rint(t), 2^(t-n) - 1, + 1, scaled by n */
.macro EXP2
    fld %st(0)
    frndint
    fxch
    fsub %st(1), %st
    f2xm1
    fld1
    faddp
    fscale
    fstp %st(1)
.endm

    .text
FUNC(bare_exp)
    fldl 4(%esp)
    fldl2e
    fmulp
    EXP2
    ret
END(bare_exp)

FUNC(bare_expf)
    flds 4(%esp)
    fldl2e
    fmulp
    EXP2
    ret
END(bare_expf)

FUNC(bare_log)
    fldln2
    fldl 4(%esp)
    fyl2x
    ret
END(bare_log)

FUNC(bare_logf)
    fldln2
    flds 4(%esp)
    fyl2x
    ret
END(bare_logf)

FUNC(bare_log10)
    fldlg2
    fldl 4(%esp)
    fyl2x
    ret
END(bare_log10)

FUNC(bare_sqrt)
    fldl 4(%esp)
    fsqrt
    ret
END(bare_sqrt)

FUNC(bare_sqrtf)
    flds 4(%esp)
    fsqrt
    ret
END(bare_sqrtf)

/* x^y = 2^(y log2 x), the power rounded to double as pow does in range */
FUNC(bare_pow)
    subl $12, %esp
    fldl 24(%esp)
    fldl 16(%esp)
    fyl2x
    EXP2
    fstpl (%esp)
    fldl (%esp)
    addl $12, %esp
    ret
END(bare_pow)

FUNC(bare_sin)
    fldl 4(%esp)
    fsin
    ret
END(bare_sin)

FUNC(bare_cos)
    fldl 4(%esp)
    fcos
    ret
END(bare_cos)

FUNC(bare_tan)
    fldl 4(%esp)
    fptan
    fstp %st(0)
    ret
END(bare_tan)

FUNC(bare_sinf)
    flds 4(%esp)
    fsin
    ret
END(bare_sinf)

/* asin x = atan2(x, sqrt(1 - x^2)) */
FUNC(bare_asin)
    fldl 4(%esp)
    fld %st(0)
    fmul %st(0), %st
    fld1
    fsubp
    fsqrt
    fpatan
    ret
END(bare_asin)

/* acos x = atan2(sqrt(1 - x^2), x) */
FUNC(bare_acos)
    fldl 4(%esp)
    fld %st(0)
    fmul %st(0), %st
    fld1
    fsubp
    fsqrt
    fxch
    fpatan
    ret
END(bare_acos)

FUNC(bare_atan)
    fldl 4(%esp)
    fld1
    fpatan
    ret
END(bare_atan)

FUNC(bare_atan2)
    fldl 4(%esp)
    fldl 12(%esp)
    fpatan
    ret
END(bare_atan2)

/* sinh x = (e^x - e^-x) / 2 and cosh x = (e^x + e^-x) / 2, from one exponential */
FUNC(bare_sinh)
    fldl 4(%esp)
    fldl2e
    fmulp
    EXP2
    fld1
    fdiv %st(1), %st
    fsubrp
    fld1
    fchs
    fxch
    fscale
    fstp %st(1)
    ret
END(bare_sinh)

FUNC(bare_cosh)
    fldl 4(%esp)
    fldl2e
    fmulp
    EXP2
    fld1
    fdiv %st(1), %st
    faddp
    fld1
    fchs
    fxch
    fscale
    fstp %st(1)
    ret
END(bare_cosh)

/* tanh x = (e^2x - 1) / (e^2x + 1) */
FUNC(bare_tanh)
    fldl 4(%esp)
    fadd %st(0), %st
    fldl2e
    fmulp
    EXP2
    fld %st(0)
    fld1
    fsubrp
    fxch
    fld1
    faddp
    fdivrp
    ret
END(bare_tanh)

/* the partial remainder, repeated until complete */
FUNC(bare_remainder)
    fldl 12(%esp)
    fldl 4(%esp)
1:  fprem1
    fnstsw %ax
    testw $0x400, %ax
    jnz 1b
    fstp %st(1)
    ret
END(bare_remainder)

FUNC(bare_fabs)
    fldl 4(%esp)
    fabs
    ret
END(bare_fabs)

    .section .note.GNU-stack,"",@progbits
