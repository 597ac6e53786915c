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

/* Each sequence once as a macro over the load of its argument (fldl or flds) and
   the stack offset of the second argument, then its double and float functions. */

.macro EXP_OF ld
    \ld 4(%esp)
    fldl2e
    fmulp
    EXP2
.endm

.macro LOG_OF ld, constant
    \constant
    \ld 4(%esp)
    fyl2x
.endm

/* x^y = 2^(y log2 x), the power rounded to double as pow does in range */
.macro POW_OF ld, y
    subl $12, %esp
    \ld \y(%esp)
    \ld 16(%esp)
    fyl2x
    EXP2
    fstpl (%esp)
    fldl (%esp)
    addl $12, %esp
.endm

/* asin x = atan2(x, sqrt(1 - x^2)); acos swaps the operands of fpatan */
.macro ASIN_OF ld
    \ld 4(%esp)
    fld %st(0)
    fmul %st(0), %st
    fld1
    fsubp
    fsqrt
    fpatan
.endm

.macro ACOS_OF ld
    \ld 4(%esp)
    fld %st(0)
    fmul %st(0), %st
    fld1
    fsubp
    fsqrt
    fxch
    fpatan
.endm

/* sinh x = (e^x - e^-x) / 2 and cosh x = (e^x + e^-x) / 2, from one exponential */
.macro SINH_OF ld, combine
    \ld 4(%esp)
    fldl2e
    fmulp
    EXP2
    fld1
    fdiv %st(1), %st
    \combine
    fld1
    fchs
    fxch
    fscale
    fstp %st(1)
.endm

/* tanh x = (e^2x - 1) / (e^2x + 1) */
.macro TANH_OF ld
    \ld 4(%esp)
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
.endm

/* double and float functions from one macro: NAME, macro, extra macro arguments */
.macro PAIR name, body, args:vararg
FUNC(bare_\name)
    \body fldl \args
    ret
END(bare_\name)
FUNC(bare_\name\()f)
    \body flds \args
    ret
END(bare_\name\()f)
.endm

PAIR exp, EXP_OF
PAIR log, LOG_OF, fldln2
PAIR log10, LOG_OF, fldlg2
PAIR asin, ASIN_OF
PAIR acos, ACOS_OF
PAIR sinh, SINH_OF, fsubrp
PAIR cosh, SINH_OF, faddp
PAIR tanh, TANH_OF

.macro ONE_OP ld, op
    \ld 4(%esp)
    \op
.endm

PAIR sqrt, ONE_OP, fsqrt
PAIR sin, ONE_OP, fsin
PAIR cos, ONE_OP, fcos
PAIR fabs, ONE_OP, fabs

.macro TAN_OF ld
    \ld 4(%esp)
    fptan
    fstp %st(0)
.endm
PAIR tan, TAN_OF

.macro ATAN_OF ld
    \ld 4(%esp)
    fld1
    fpatan
.endm
PAIR atan, ATAN_OF

FUNC(bare_pow)
    POW_OF fldl, 24
    ret
END(bare_pow)
FUNC(bare_powf)
    POW_OF flds, 20
    ret
END(bare_powf)

FUNC(bare_atan2)
    fldl 4(%esp)
    fldl 12(%esp)
    fpatan
    ret
END(bare_atan2)
FUNC(bare_atan2f)
    flds 4(%esp)
    flds 8(%esp)
    fpatan
    ret
END(bare_atan2f)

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

    .section .note.GNU-stack,"",@progbits
