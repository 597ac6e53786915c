/* The bare x87 instruction sequences of the x87-family computing paths, each as a C
   function with the library's calling convention (arguments on the stack, result in
   ST(0)).  A sequence does the arithmetic that its function's path prescribes for the
   inputs of its benchmark row, in the prescribed order, and nothing else: no
   classification, no special cases.  The benchmark sets a korvex function against
   its sequence; the difference is the cost of the classification and the special-case
   handling around it.  `korvex-bench --check` verifies that each sequence gives
   korvex's exact 80-bit results on its row's inputs, so a sequence that skips work
   (or does other work) is caught.

   Built into a position-dependent executable: the constants are reached by absolute
   addresses, as no GOT set-up belongs to the arithmetic.  The case tables link the
   same sequences as the references of their rows, into the tests of both builds:
   on Windows (COFF) a C name carries a leading underscore and has no ELF size. */

#include "frame/asm.h"

#ifdef __ELF__
    .section .rodata
#else
    .section .rdata,"dr"
#endif
    .p2align 4
bare_two_log2e:   .quad 0xB8AA3B295C17F0BC     /* 2 log2(e), extended */
                  .short 0x4000
    .p2align 3
bare_half:        .double 0.5
bare_signed_half: .double 0.5, -0.5
bare_one:         .double 1.0, -1.0
bare_minus_two:   .double -2.0, 2.0
bare_two:         .double 2.0

    .text

/* The exponential kernel: ST(0) = t  ->  ST(0) = g = 2^f - 1, ST(1) = n, with
   n = rint(t) and f formed as n - t and then negated. */
.macro KERNEL
    fld %st(0)
    frndint                  /* n, t */
    fsub %st, %st(1)         /* n, n - t (AT&T: st(1) = st - st(1)) */
    fxch
    fchs                     /* f, n */
    f2xm1                    /* g, n */
.endm

/* 2^t for exp: n = rint(t), f = t - n, 2^f - 1, + 1, scaled by n */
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

/* Each sequence once as a macro over the load of its argument (fldl or flds),
   then its double and float functions. */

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

/* asin x = atan2(x, sqrt((1 + x)(1 - x))); acos x = atan2(sqrt(...), x) */
.macro COFACTOR ld
    fld1
    \ld 4(%esp)
    fadd %st(1), %st         /* 1 + x, 1 */
    fxch
    \ld 4(%esp)
    fsubrp                   /* 1 - x, 1 + x */
    fmulp
    fsqrt
.endm

.macro ASIN_OF ld
    COFACTOR \ld
    \ld 4(%esp)
    fxch                     /* s, x: atan2(x, s) */
    fpatan
.endm

.macro ACOS_OF ld
    COFACTOR \ld
    \ld 4(%esp)              /* x, s: atan2(s, x) */
    fpatan
.endm

/* EAX = the sign bit s of the argument: in the high word of a double, in the only
   word of a float */
.macro SIGN_INDEX ld
    movl 8(%esp), %eax
.ifc \ld,flds
    movl 4(%esp), %eax
.endif
    shrl $31, %eax
.endm

/* ST(0) times H[s] = +-0.5 */
.macro SIGNED_HALF ld
    SIGN_INDEX \ld
    fmull bare_signed_half(,%eax,8)
.endm

/* sinh and cosh, 32 <= |x| < 1024: e^|x| / 2 by the scale, no division */
.macro SINH_LARGE_OF ld
    \ld 4(%esp)
    fabs
    fldl2e
    fmulp
    KERNEL
    fld1
    faddp                    /* h, n */
    SIGNED_HALF \ld
    fscale
    fstp %st(1)
.endm

.macro COSH_LARGE_OF ld
    \ld 4(%esp)
    fabs
    fldl2e
    fmulp
    KERNEL
    fld1
    faddp                    /* h, n */
    fxch
    fld1
    fsubrp                   /* n - 1, h */
    fxch
    fscale
    fstp %st(1)
.endm

/* sinh, |x| < 0.5: U = 2^(|x| log2 e) - 1 with no split, (U + U/(1 + U)) H[s] */
.macro SINH_SMALL_OF ld
    \ld 4(%esp)
    fabs
    fldl2e
    fmulp
    f2xm1                    /* U */
    fld1
    fadd %st(1), %st         /* 1 + U, U */
    fdivr %st(1), %st        /* U / (1 + U), U */
    faddp                    /* U + U/(1 + U) */
    SIGNED_HALF \ld
.endm

/* the middle range, |x| < 32: P = e^|x|, Q = 1/P; cosh (P + Q) / 2, sinh -(Q - P) H[s] */
.macro EXP_ABS ld
    \ld 4(%esp)
    fabs
    fldl2e
    fmulp
    KERNEL
    fld1
    faddp
    fscale
    fstp %st(1)              /* P */
    fld1
    fdiv %st(1), %st         /* Q, P */
.endm

.macro COSH_MIDDLE_OF ld
    EXP_ABS \ld
    faddp
    fmull bare_half
.endm

.macro SINH_MIDDLE_OF ld
    EXP_ABS \ld
    fsubp                    /* Q - P */
    fchs
    SIGNED_HALF \ld
.endm

/* tanh, 0.25 <= |x| < 32: P = e^2|x|, result T2[s] / (P + 1) + T1[s] */
.macro TANH_OF ld
    \ld 4(%esp)
    fabs
    fldt bare_two_log2e
    fmulp
    KERNEL
    fld1
    faddp
    fscale
    fstp %st(1)
    fld1
    faddp                    /* d */
    SIGN_INDEX \ld
    fdivrl bare_minus_two(,%eax,8)
    faddl bare_one(,%eax,8)
.endm

/* tanh, |x| < 0.25: U = 2^(2|x| log2 e) - 1 with no split, (+-1 U) / (2 + U) */
.macro TANH_SMALL_OF ld
    \ld 4(%esp)
    fabs
    fldt bare_two_log2e
    fmulp
    f2xm1                    /* U */
    SIGN_INDEX \ld
    fld %st(0)
    fmull bare_one(,%eax,8)  /* +-U, U */
    fxch
    faddl bare_two           /* 2 + U, +-U */
    fdivrp                   /* +-U / (2 + U) */
.endm

/* double and float functions from one macro: NAME, macro, extra macro arguments */
.macro PAIR name, body, args:vararg
ALIGNED_FUNC(bare_\name)
    \body fldl \args
    ret
END(bare_\name)
ALIGNED_FUNC(bare_\name\()f)
    \body flds \args
    ret
END(bare_\name\()f)
.endm

PAIR exp, EXP_OF
PAIR log, LOG_OF, fldln2
PAIR log10, LOG_OF, fldlg2
PAIR asin, ASIN_OF
PAIR acos, ACOS_OF
PAIR sinh, SINH_LARGE_OF
PAIR cosh, COSH_LARGE_OF
PAIR sinh_small, SINH_SMALL_OF
PAIR sinh_middle, SINH_MIDDLE_OF
PAIR cosh_middle, COSH_MIDDLE_OF
PAIR tanh, TANH_OF
PAIR tanh_small, TANH_SMALL_OF

.macro ONE_OP ld, op
    \ld 4(%esp)
    \op
.endm

PAIR sqrt, ONE_OP, fsqrt
PAIR fabs, ONE_OP, fabs

/* sine and cosine: the instruction, then the status word's C2 (out of range) read
   and tested; the reduction it would start is never needed on the row's inputs. */
.macro TRIG_OF ld, op
    \ld 4(%esp)
    \op
    fnstsw %ax
    testw $0x400, %ax
    jnz 9f
9:
.endm
PAIR sin, TRIG_OF, fsin
PAIR cos, TRIG_OF, fcos

.macro TAN_OF ld
    \ld 4(%esp)
    fptan
    fnstsw %ax
    testw $0x400, %ax
    jnz 9f
    fstp %st(0)
9:
.endm
PAIR tan, TAN_OF

.macro ATAN_OF ld
    \ld 4(%esp)
    fld1
    fpatan
.endm
PAIR atan, ATAN_OF

/* x^y, in range: z = y log2 x; zd = z stored as a double (the range tests read it);
   n = rint(z), f = z - n, m = 2^f rounded to double, m 2^n (exact). */
.macro POW_OF ld, y
    subl $12, %esp
    \ld \y(%esp)
    \ld 16(%esp)
    fyl2x
    fstl (%esp)              /* zd */
    fld %st(0)
    frndint
    fxch
    fsub %st(1), %st
    f2xm1
    fld1
    faddp
    fstpl (%esp)             /* m */
    fldl (%esp)
    fscale
    fstp %st(1)
    addl $12, %esp
.endm

ALIGNED_FUNC(bare_pow)
    POW_OF fldl, 24
    ret
END(bare_pow)
ALIGNED_FUNC(bare_powf)
    POW_OF flds, 20
    ret
END(bare_powf)

ALIGNED_FUNC(bare_atan2)
    fldl 4(%esp)
    fldl 12(%esp)
    fpatan
    ret
END(bare_atan2)
ALIGNED_FUNC(bare_atan2f)
    flds 4(%esp)
    flds 8(%esp)
    fpatan
    ret
END(bare_atan2f)

/* the Fortran two-argument arctangent: both loads, the examination of y (is it
   -0?) read from the status word, then the partial arctangent */
.macro F90_ATAN2_OF ld, y
    \ld 4(%esp)
    fxam
    fnstsw %ax
    andw $0x4700, %ax
    cmpw $0x4200, %ax
    je 9f
9:  \ld \y(%esp)
    fpatan
.endm
ALIGNED_FUNC(bare_f90_atan2)
    F90_ATAN2_OF fldl, 12
    ret
END(bare_f90_atan2)
ALIGNED_FUNC(bare_f90_atan2f)
    F90_ATAN2_OF flds, 8
    ret
END(bare_f90_atan2f)

/* the partial remainder, repeated until complete */
ALIGNED_FUNC(bare_remainder)
    fldl 12(%esp)
    fldl 4(%esp)
1:  fprem1
    fnstsw %ax
    testw $0x400, %ax
    jnz 1b
    fstp %st(1)
    ret
END(bare_remainder)

/* The call itself: a function of the same convention that loads its argument and
   returns it.  Its row is the fixed cost of the call, the argument store and the
   result store that every other row carries. */
ALIGNED_FUNC(bench_empty)
    fldl 4(%esp)
    ret
END(bench_empty)
ALIGNED_FUNC(bench_empty2)
    fldl 4(%esp)
    ret
END(bench_empty2)

#ifdef __ELF__
    .section .note.GNU-stack,"",@progbits
#endif
