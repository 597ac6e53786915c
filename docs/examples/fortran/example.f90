! A Fortran program on korvex's Fortran entries, declared through bind(C)
! interfaces.  Build against the installed library:
!   Linux:   gfortran -m32 example.f90 -L PREFIX/lib -lkorvex
!   Windows: i686-w64-mingw32-gfortran example.f90 -L PREFIX/lib -lkorvex -static
! Prints each check and stops with code 1 if one fails.
program korvex_fortran
    use, intrinsic :: iso_c_binding
    implicit none

    interface
        ! real to a real power
        real(c_float) function f_powrr(x, y) bind(C, name="f_powrr")
            import :: c_float
            real(c_float), value :: x, y
        end function
        ! |z| of a COMPLEX, passed by reference
        real(c_float) function f_cabs(z) bind(C, name="f_cabs")
            import :: c_float, c_float_complex
            complex(c_float_complex), intent(in) :: z
        end function
        ! |z| of a COMPLEX*16, passed by reference
        real(c_double) function f_cdabs(z) bind(C, name="f_cdabs")
            import :: c_double, c_double_complex
            complex(c_double_complex), intent(in) :: z
        end function
        ! ATAN2, with +pi for a negative-zero ordinate and a negative abscissa
        real(c_double) function f90_atan2(y, x) bind(C, name="f90_atan2")
            import :: c_double
            real(c_double), value :: y, x
        end function
        real(c_float) function f90_atan2f(y, x) bind(C, name="f90_atan2f")
            import :: c_float
            real(c_float), value :: y, x
        end function
    end interface

    integer :: failures = 0
    real(c_float) :: r4
    real(c_double) :: r8
    real(c_double), parameter :: pi = 3.141592653589793238_c_double

    r4 = f_powrr(2.0_c_float, 10.0_c_float)
    call check4("f_powrr(2, 10)", r4, 1024.0_c_float)
    r4 = f_powrr(9.0_c_float, 0.5_c_float)
    call check4("f_powrr(9, 0.5)", r4, 3.0_c_float)
    r4 = f_cabs(cmplx(3.0_c_float, 4.0_c_float, kind=c_float_complex))
    call check4("f_cabs((3, 4))", r4, 5.0_c_float)
    r8 = f_cdabs(cmplx(5.0_c_double, 12.0_c_double, kind=c_double_complex))
    call check8("f_cdabs((5, 12))", r8, 13.0_c_double)
    r8 = f90_atan2(-0.0_c_double, -1.0_c_double)
    call check8("f90_atan2(-0, -1)", r8, pi)
    r8 = f90_atan2(1.0_c_double, 0.0_c_double)
    call check8("f90_atan2(1, 0)", r8, pi / 2)
    r4 = f90_atan2f(-0.0_c_float, -2.0_c_float)
    call check4("f90_atan2f(-0, -2)", r4, real(pi, c_float))

    if (failures /= 0) then
        print '(a)', "FAILED"
        stop 1
    end if
    print '(a)', "all checks passed"

contains

    subroutine check4(what, got, want)
        character(*), intent(in) :: what
        real(c_float), intent(in) :: got, want
        print '(a24, es18.9, a4)', what, got, merge("ok ", "BAD", got == want)
        if (got /= want) failures = failures + 1
    end subroutine

    subroutine check8(what, got, want)
        character(*), intent(in) :: what
        real(c_double), intent(in) :: got, want
        print '(a24, es26.17, a4)', what, got, merge("ok ", "BAD", got == want)
        if (got /= want) failures = failures + 1
    end subroutine

end program
