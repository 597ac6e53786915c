! The array form of BESSEL_JN / BESSEL_YN, the program's only use of korvex: libgfortran
! computes it, starting its recurrence from jn(N2, X) / yn(N2, X) of the C library.
! With libkorvex kept as a dependency (--no-as-needed) those calls are korvex's, so
! the element of order 3 is korvex's jn(3, 2.5) / yn(3, 2.5).
program array_form
    use, intrinsic :: iso_fortran_env, only: int64
    implicit none
    real(8), volatile :: twohalf = 2.5d0
    real(8) :: a(0:3)
    a = bessel_jn(0, 3, twohalf)
    print '(a, z16.16)', 'jn ', transfer(a(3), 0_int64)
    a = bessel_yn(0, 3, twohalf)
    print '(a, z16.16)', 'yn ', transfer(a(3), 0_int64)
end program
