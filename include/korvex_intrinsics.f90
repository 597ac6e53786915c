! korvex_intrinsics: Fortran generic interfaces that send the intrinsic functions to
! korvex's C functions, for programs that want every call computed by korvex
! (docs/fortran.md).  Compile this file with the program, which says
!
!     use korvex_intrinsics
!
! A generic interface named like an intrinsic extends it: a call whose arguments
! match one of the specific procedures below calls that procedure (an external C
! function), any other call stays the intrinsic.  The compiler knows nothing of these
! functions, so it neither evaluates calls with constant arguments itself (gfortran
! does, at every optimisation level, for SIN(1D22) and the like) nor merges SIN and
! COS of one argument into glibc's sincos, nor computes SQRT inline.
!
! REAL(8) forms go to the double functions, REAL(4) forms to the float functions where
! korvex has them (ERF, ERFC, LOG_GAMMA and the Bessel functions are REAL(8) only).
! ABS of a COMPLEX goes to f_cabs / f_cdabs (the value by reference); MOD to fmod /
! fmodf.  The ** operator of intrinsic types cannot be redefined: write
! pow(x, y) / powf(x, y) for a real power that must be korvex's.
module korvex_intrinsics
    use, intrinsic :: iso_c_binding, only: c_double, c_float, c_int, c_double_complex, c_float_complex
    implicit none
    private
    public :: sin, cos, tan, asin, acos, atan, sinh, cosh, tanh, asinh, acosh, atanh
    public :: exp, log, log10, sqrt, atan2, hypot, erf, erfc, log_gamma
    public :: bessel_j0, bessel_j1, bessel_y0, bessel_y1, bessel_jn, bessel_yn, abs, mod, pow, powf

    interface sin
        real(c_double) function kx_sin(x) bind(C, name="sin")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_sinf(x) bind(C, name="sinf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface cos
        real(c_double) function kx_cos(x) bind(C, name="cos")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_cosf(x) bind(C, name="cosf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface tan
        real(c_double) function kx_tan(x) bind(C, name="tan")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_tanf(x) bind(C, name="tanf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface asin
        real(c_double) function kx_asin(x) bind(C, name="asin")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_asinf(x) bind(C, name="asinf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface acos
        real(c_double) function kx_acos(x) bind(C, name="acos")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_acosf(x) bind(C, name="acosf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface atan
        real(c_double) function kx_atan(x) bind(C, name="atan")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_atanf(x) bind(C, name="atanf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface sinh
        real(c_double) function kx_sinh(x) bind(C, name="sinh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_sinhf(x) bind(C, name="sinhf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface cosh
        real(c_double) function kx_cosh(x) bind(C, name="cosh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_coshf(x) bind(C, name="coshf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface tanh
        real(c_double) function kx_tanh(x) bind(C, name="tanh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_tanhf(x) bind(C, name="tanhf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface asinh
        real(c_double) function kx_asinh(x) bind(C, name="asinh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_asinhf(x) bind(C, name="asinhf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface acosh
        real(c_double) function kx_acosh(x) bind(C, name="acosh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_acoshf(x) bind(C, name="acoshf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface atanh
        real(c_double) function kx_atanh(x) bind(C, name="atanh")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_atanhf(x) bind(C, name="atanhf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface exp
        real(c_double) function kx_exp(x) bind(C, name="exp")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_expf(x) bind(C, name="expf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface log
        real(c_double) function kx_log(x) bind(C, name="log")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_logf(x) bind(C, name="logf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface log10
        real(c_double) function kx_log10(x) bind(C, name="log10")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_log10f(x) bind(C, name="log10f")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface sqrt
        real(c_double) function kx_sqrt(x) bind(C, name="sqrt")
            import :: c_double
            real(c_double), value :: x
        end function
        real(c_float) function kx_sqrtf(x) bind(C, name="sqrtf")
            import :: c_float
            real(c_float), value :: x
        end function
    end interface
    interface atan2
        real(c_double) function kx_atan2(y, x) bind(C, name="atan2")
            import :: c_double
            real(c_double), value :: y, x
        end function
        real(c_float) function kx_atan2f(y, x) bind(C, name="atan2f")
            import :: c_float
            real(c_float), value :: y, x
        end function
    end interface
    interface hypot
        real(c_double) function kx_hypot(x, y) bind(C, name="hypot")
            import :: c_double
            real(c_double), value :: x, y
        end function
        real(c_float) function kx_hypotf(x, y) bind(C, name="hypotf")
            import :: c_float
            real(c_float), value :: x, y
        end function
    end interface
    interface erf
        real(c_double) function kx_erf(x) bind(C, name="erf")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface erfc
        real(c_double) function kx_erfc(x) bind(C, name="erfc")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface log_gamma
        real(c_double) function kx_lgamma(x) bind(C, name="lgamma")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface bessel_j0
        real(c_double) function kx_j0(x) bind(C, name="j0")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface bessel_j1
        real(c_double) function kx_j1(x) bind(C, name="j1")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface bessel_y0
        real(c_double) function kx_y0(x) bind(C, name="y0")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface bessel_y1
        real(c_double) function kx_y1(x) bind(C, name="y1")
            import :: c_double
            real(c_double), value :: x
        end function
    end interface
    interface bessel_jn
        real(c_double) function kx_jn(n, x) bind(C, name="jn")
            import :: c_double, c_int
            integer(c_int), value :: n
            real(c_double), value :: x
        end function
    end interface
    interface bessel_yn
        real(c_double) function kx_yn(n, x) bind(C, name="yn")
            import :: c_double, c_int
            integer(c_int), value :: n
            real(c_double), value :: x
        end function
    end interface
    interface abs
        real(c_double) function kx_f_cdabs(z) bind(C, name="f_cdabs")
            import :: c_double, c_double_complex
            complex(c_double_complex), intent(in) :: z
        end function
        real(c_float) function kx_f_cabs(z) bind(C, name="f_cabs")
            import :: c_float, c_float_complex
            complex(c_float_complex), intent(in) :: z
        end function
    end interface
    interface mod
        real(c_double) function kx_fmod(x, y) bind(C, name="fmod")
            import :: c_double
            real(c_double), value :: x, y
        end function
        real(c_float) function kx_fmodf(x, y) bind(C, name="fmodf")
            import :: c_float
            real(c_float), value :: x, y
        end function
    end interface
    interface pow
        real(c_double) function kx_pow(x, y) bind(C, name="pow")
            import :: c_double
            real(c_double), value :: x, y
        end function
    end interface
    interface powf
        real(c_float) function kx_powf(x, y) bind(C, name="powf")
            import :: c_float
            real(c_float), value :: x, y
        end function
    end interface
end module korvex_intrinsics
