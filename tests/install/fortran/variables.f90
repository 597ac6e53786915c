! Fortran's intrinsic functions on run-time arguments (VOLATILE: the compiler cannot
! evaluate them itself), with no help from a module: each line is a korvex function's
! name and the bits of the stored result.  tests/install/fortran/values.c prints the
! same calls made to korvex from C; the two outputs must agree.
program variables
    use, intrinsic :: iso_fortran_env, only: int32, int64
    implicit none
    real(8), volatile :: big = 1d22, half = 0.5d0, one = 1d0, two = 2d0, three = 3d0, ten = 10d0, twohalf = 2.5d0
    real(4), volatile :: bigf = 1e10, halff = 0.5, twof = 2.0, pointthree = 0.3
    integer, volatile :: n = 3
    print '(a, z16.16)', 'sin ', transfer(sin(big), 0_int64)
    print '(a, z16.16)', 'cos ', transfer(cos(big), 0_int64)
    print '(a, z16.16)', 'tan ', transfer(tan(big), 0_int64)
    print '(a, z16.16)', 'asin ', transfer(asin(half), 0_int64)
    print '(a, z16.16)', 'acos ', transfer(acos(half), 0_int64)
    print '(a, z16.16)', 'atan ', transfer(atan(half), 0_int64)
    print '(a, z16.16)', 'atan2 ', transfer(atan2(one, three), 0_int64)
    print '(a, z16.16)', 'sinh ', transfer(sinh(half), 0_int64)
    print '(a, z16.16)', 'cosh ', transfer(cosh(half), 0_int64)
    print '(a, z16.16)', 'tanh ', transfer(tanh(half), 0_int64)
    print '(a, z16.16)', 'asinh ', transfer(asinh(half), 0_int64)
    print '(a, z16.16)', 'acosh ', transfer(acosh(two), 0_int64)
    print '(a, z16.16)', 'atanh ', transfer(atanh(half), 0_int64)
    print '(a, z16.16)', 'exp ', transfer(exp(half), 0_int64)
    print '(a, z16.16)', 'log ', transfer(log(ten), 0_int64)
    print '(a, z16.16)', 'log10 ', transfer(log10(three), 0_int64)
    print '(a, z16.16)', 'hypot ', transfer(hypot(one, three), 0_int64)
    print '(a, z16.16)', 'erf ', transfer(erf(half), 0_int64)
    print '(a, z16.16)', 'erfc ', transfer(erfc(half), 0_int64)
    print '(a, z16.16)', 'lgamma ', transfer(log_gamma(twohalf), 0_int64)
    print '(a, z16.16)', 'j0 ', transfer(bessel_j0(twohalf), 0_int64)
    print '(a, z16.16)', 'j1 ', transfer(bessel_j1(twohalf), 0_int64)
    print '(a, z16.16)', 'jn ', transfer(bessel_jn(n, twohalf), 0_int64)
    print '(a, z16.16)', 'y0 ', transfer(bessel_y0(twohalf), 0_int64)
    print '(a, z16.16)', 'y1 ', transfer(bessel_y1(twohalf), 0_int64)
    print '(a, z16.16)', 'yn ', transfer(bessel_yn(n, twohalf), 0_int64)
    print '(a, z16.16)', 'fmod ', transfer(mod(ten, three), 0_int64)
    print '(a, z16.16)', 'pow ', transfer(ten ** twohalf, 0_int64)
    print '(a, z8.8)', 'sinf ', transfer(sin(bigf), 0_int32)
    print '(a, z8.8)', 'cosf ', transfer(cos(bigf), 0_int32)
    print '(a, z8.8)', 'tanf ', transfer(tan(halff), 0_int32)
    print '(a, z8.8)', 'asinf ', transfer(asin(halff), 0_int32)
    print '(a, z8.8)', 'acosf ', transfer(acos(halff), 0_int32)
    print '(a, z8.8)', 'atanf ', transfer(atan(halff), 0_int32)
    print '(a, z8.8)', 'atan2f ', transfer(atan2(halff, twof), 0_int32)
    print '(a, z8.8)', 'sinhf ', transfer(sinh(halff), 0_int32)
    print '(a, z8.8)', 'coshf ', transfer(cosh(halff), 0_int32)
    print '(a, z8.8)', 'tanhf ', transfer(tanh(halff), 0_int32)
    print '(a, z8.8)', 'asinhf ', transfer(asinh(halff), 0_int32)
    print '(a, z8.8)', 'acoshf ', transfer(acosh(twof), 0_int32)
    print '(a, z8.8)', 'atanhf ', transfer(atanh(halff), 0_int32)
    print '(a, z8.8)', 'expf ', transfer(exp(halff), 0_int32)
    print '(a, z8.8)', 'logf ', transfer(log(twof), 0_int32)
    print '(a, z8.8)', 'log10f ', transfer(log10(twof), 0_int32)
    print '(a, z8.8)', 'hypotf ', transfer(hypot(halff, twof), 0_int32)
    print '(a, z8.8)', 'fmodf ', transfer(mod(twof, pointthree), 0_int32)
    print '(a, z8.8)', 'powf ', transfer(twof ** halff, 0_int32)
end program
