/* korvex: a mathematical run-time library for 32-bit x86.

   Every floating-point function returns its result on top of the x87 register
   stack in the unit's 80-bit extended format.  Unless its documentation says
   otherwise the value is not rounded to the declared type: the rounding, and with
   it a final overflow or underflow, happens when the caller stores the result.
   Domain errors store 33 (EDOM) and range errors 34 (ERANGE) into the calling
   thread's errno; nothing else is ever stored there.

   On x86-64 the same x87 computation runs under the caller's x87 control word, and
   each double or float result is then stored once to its declared type (the unit's
   store, under that control word) and returned in XMM0: the value, flags and errno
   a 32-bit caller gets by storing the result.  korvex reads the x87 control word,
   not MXCSR.

   The names are the standard ones of the C and Unix mathematical libraries, and
   the declarations here have the standard types, so this header may be included
   beside <math.h>, <complex.h>, <cmath>, <complex> and <random>, before or after
   them.  Two names need care:

   - cabs and cabsf take the complex value by value.  In C99 and later, and in C90
     and C++ with GCC or Clang, this header declares them with the compiler's
     complex type, as <complex.h> and the compilers' built-ins do; on 32-bit x86
     that is the same argument layout as the structures korvex_complex and
     korvex_complexf (two values, real part first), which callers of other C90 and
     C++ compilers pass instead.  f_cdabs and f_cabs take the structures by
     reference.
   - _matherr takes a struct _exception *, as the C run-time declares it; korvex
     never reads the record.

   On Windows the functions are declared __declspec(dllimport), as <math.h> does for
   some of the same names; define KORVEX_NO_DLLIMPORT to declare them plainly.

   GCC computes many of these functions itself (fabs, copysign, floor, rint, finite,
   sqrt but for a NaN result, calls with constant arguments, ...) unless told not
   to: compile with -fno-builtin (or -fno-builtin-NAME per function) for every call
   to reach korvex. */
#ifndef KORVEX_H
#define KORVEX_H

/* The library's version (the build checks that these match the project's). */
#define KORVEX_VERSION_MAJOR 1
#define KORVEX_VERSION_MINOR 0
#define KORVEX_VERSION_PATCH 0
#define KORVEX_VERSION "1.0.0"

#include "korvex_types.h"

#if defined(_WIN32) && !defined(KORVEX_NO_DLLIMPORT)
#define KORVEX_API __declspec(dllimport)
#else
#define KORVEX_API
#endif

#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L && \
    !defined(__STDC_NO_COMPLEX__)
#define KORVEX_COMPLEX double _Complex
#define KORVEX_COMPLEXF float _Complex
#elif defined(__GNUC__)
/* GNU C90 and GNU C++ know cabs as a built-in taking the compiler's complex type;
   declaring it with the structure would conflict with that built-in.  Strict C90
   has no such built-in, but glibc's and MinGW's <complex.h> still declare cabs with
   the complex type there, and a header included after this one cannot be told
   apart in advance: so strict C90 takes the complex type too. */
#define KORVEX_COMPLEX __complex__ double
#define KORVEX_COMPLEXF __complex__ float
#else
#define KORVEX_COMPLEX struct korvex_complex
#define KORVEX_COMPLEXF struct korvex_complexf
#endif

/* __extension__ keeps -pedantic quiet about __complex__ in GNU C90. */
#if defined(__GNUC__)
#define KORVEX_EXTENSION __extension__
#else
#define KORVEX_EXTENSION
#endif

/* In C++ glibc's <math.h> declares these functions noexcept (throw() before C++11),
   and a C++ redeclaration with a different noexcept or throw() clause is an error, in
   whichever order the headers come.  <features.h> tells whether the C library is
   glibc before <math.h> has been seen.  C declarations stay plain: glibc's nothrow
   attribute merges with them. */
#if defined(__cplusplus) && defined(__has_include)
#if __has_include(<features.h>)
#include <features.h>
#endif
#endif
#if defined(__cplusplus) && defined(__GLIBC__) && (defined(__GNUC__) || defined(__clang__))
#if __cplusplus >= 201103L
#define KORVEX_NOTHROW noexcept(true)
#else
#define KORVEX_NOTHROW throw()
#endif
#else
#define KORVEX_NOTHROW
#endif

/* MinGW-w64's <math.h> defines expf, sinhf, coshf, tanhf, powf, hypotf, fabs, fabsf
   and copysign inline (expf as (float)exp((double)x), fabs with GCC's built-in), and
   at -O2 those bodies win over any declaration: the calls never reach korvex, so
   sinhf(200) leaves errno alone and a signalling NaN comes back quiet without the
   invalid flag.  When this header comes first it includes <math.h> itself with the
   inline definitions switched off; <math.h> is guarded, so a later #include of it
   adds nothing.  Where <math.h> came first it is too late: compile with
   -D__CRT__NO_INLINE (the documented MinGW line does). */
#if defined(__MINGW32__) && !defined(_MATH_H_) && !defined(__CRT__NO_INLINE) && !defined(__NO_INLINE__)
#define __CRT__NO_INLINE 1
#include <math.h>
#undef __CRT__NO_INLINE
#endif

struct _exception;

#ifdef __cplusplus
extern "C" {
#endif

KORVEX_API int _matherr(struct _exception *) KORVEX_NOTHROW;
KORVEX_API double acos(double) KORVEX_NOTHROW;
KORVEX_API float acosf(float) KORVEX_NOTHROW;
KORVEX_API double acosh(double) KORVEX_NOTHROW;
KORVEX_API float acoshf(float) KORVEX_NOTHROW;
KORVEX_API double asin(double) KORVEX_NOTHROW;
KORVEX_API float asinf(float) KORVEX_NOTHROW;
KORVEX_API double asinh(double) KORVEX_NOTHROW;
KORVEX_API float asinhf(float) KORVEX_NOTHROW;
KORVEX_API double atan(double) KORVEX_NOTHROW;
KORVEX_API double atan2(double, double) KORVEX_NOTHROW;
KORVEX_API float atan2f(float, float) KORVEX_NOTHROW;
KORVEX_API float atanf(float) KORVEX_NOTHROW;
KORVEX_API double atanh(double) KORVEX_NOTHROW;
KORVEX_API float atanhf(float) KORVEX_NOTHROW;
KORVEX_EXTENSION KORVEX_API double cabs(KORVEX_COMPLEX) KORVEX_NOTHROW;
KORVEX_EXTENSION KORVEX_API float cabsf(KORVEX_COMPLEXF) KORVEX_NOTHROW;
KORVEX_API double cbrt(double) KORVEX_NOTHROW;
KORVEX_API float cbrtf(float) KORVEX_NOTHROW;
KORVEX_API double ceil(double) KORVEX_NOTHROW;
KORVEX_API float ceilf(float) KORVEX_NOTHROW;
KORVEX_API double copysign(double, double) KORVEX_NOTHROW;
KORVEX_API double cos(double) KORVEX_NOTHROW;
KORVEX_API float cosf(float) KORVEX_NOTHROW;
KORVEX_API double cosh(double) KORVEX_NOTHROW;
KORVEX_API float coshf(float) KORVEX_NOTHROW;
KORVEX_API double erf(double) KORVEX_NOTHROW;
KORVEX_API double erfc(double) KORVEX_NOTHROW;
KORVEX_API double exp(double) KORVEX_NOTHROW;
KORVEX_API float expf(float) KORVEX_NOTHROW;
KORVEX_API double f90_atan2(double, double) KORVEX_NOTHROW;
KORVEX_API float f90_atan2f(float, float) KORVEX_NOTHROW;
KORVEX_API float f_cabs(const struct korvex_complexf *) KORVEX_NOTHROW;
KORVEX_API double f_cdabs(const struct korvex_complex *) KORVEX_NOTHROW;
KORVEX_API float f_powrr(float, float) KORVEX_NOTHROW;
KORVEX_API double fabs(double) KORVEX_NOTHROW;
KORVEX_API float fabsf(float) KORVEX_NOTHROW;
KORVEX_API int finite(double) KORVEX_NOTHROW;
KORVEX_API double floor(double) KORVEX_NOTHROW;
KORVEX_API float floorf(float) KORVEX_NOTHROW;
KORVEX_API double fmod(double, double) KORVEX_NOTHROW;
KORVEX_API float fmodf(float, float) KORVEX_NOTHROW;
KORVEX_API double gamma(double) KORVEX_NOTHROW;
KORVEX_API double hypot(double, double) KORVEX_NOTHROW;
KORVEX_API float hypotf(float, float) KORVEX_NOTHROW;
KORVEX_API double j0(double) KORVEX_NOTHROW;
KORVEX_API double j1(double) KORVEX_NOTHROW;
KORVEX_API double jn(int, double) KORVEX_NOTHROW;
KORVEX_API double lgamma(double) KORVEX_NOTHROW;
KORVEX_API double log(double) KORVEX_NOTHROW;
KORVEX_API double log10(double) KORVEX_NOTHROW;
KORVEX_API float log10f(float) KORVEX_NOTHROW;
KORVEX_API double log1p(double) KORVEX_NOTHROW;
KORVEX_API float log1pf(float) KORVEX_NOTHROW;
KORVEX_API double log__L(double) KORVEX_NOTHROW;
KORVEX_API double logb(double) KORVEX_NOTHROW;
KORVEX_API float logf(float) KORVEX_NOTHROW;
KORVEX_API double modf(double, double *) KORVEX_NOTHROW;
KORVEX_API float modff(float, float *) KORVEX_NOTHROW;
KORVEX_API double pow(double, double) KORVEX_NOTHROW;
KORVEX_API float powf(float, float) KORVEX_NOTHROW;
KORVEX_API double remainder(double, double) KORVEX_NOTHROW;
KORVEX_API double rint(double) KORVEX_NOTHROW;
KORVEX_API float rintf(float) KORVEX_NOTHROW;
KORVEX_API double scalb(double, double) KORVEX_NOTHROW;
KORVEX_API double signal_inf(void) KORVEX_NOTHROW;
KORVEX_API double sin(double) KORVEX_NOTHROW;
KORVEX_API float sinf(float) KORVEX_NOTHROW;
KORVEX_API double sinh(double) KORVEX_NOTHROW;
KORVEX_API float sinhf(float) KORVEX_NOTHROW;
KORVEX_API double sqrt(double) KORVEX_NOTHROW;
KORVEX_API float sqrtf(float) KORVEX_NOTHROW;
KORVEX_API double tan(double) KORVEX_NOTHROW;
KORVEX_API float tanf(float) KORVEX_NOTHROW;
KORVEX_API double tanh(double) KORVEX_NOTHROW;
KORVEX_API float tanhf(float) KORVEX_NOTHROW;
KORVEX_API double y0(double) KORVEX_NOTHROW;
KORVEX_API double y1(double) KORVEX_NOTHROW;
KORVEX_API double yn(int, double) KORVEX_NOTHROW;

/* Builds for processors without the x87 unit (aarch64): the unit's two words,
 * which such a host does not have, kept per thread by the library.
 *
 * korvex_set_control_word(cw): the x87 control word the calling thread's calls
 *   compute under, in the unit's layout: precision control in bits 8-9 (0x0000 24
 *   bits, 0x0200 53 bits, 0x0300 64 bits), rounding control in bits 10-11, the
 *   exception masks in bits 0-5 (the library never traps: a flag is raised and the
 *   masked result delivered whatever the masks say).  0x027F reproduces an original
 *   built with Microsoft's compilers, which start at 53 bits; 0x037F one built
 *   with GCC or MinGW.  Once set, the word's rounding field holds, not the host's.
 * korvex_control_word(): the word the thread's next call computes under.
 * korvex_reset_control_word(): back to the start: 0x037F, with the rounding field
 *   following the host's rounding mode (fegetround) at each call.
 * korvex_status_word(): the flags the thread's calls have raised, sticky, in the
 *   unit's layout: invalid 0x01, denormal operand 0x02, zero divide 0x04, overflow
 *   0x08, underflow 0x10, precision 0x20.  The five IEEE flags are also raised in
 *   the host's exception flags (fetestexcept); the denormal-operand flag is here only.
 * korvex_clear_status_word(): clears them (not the host's flags).
 */
#if !defined(__i386__) && !defined(__x86_64__) && !defined(_M_IX86) && !defined(_M_X64)
#define KORVEX_HOST_CONTROL_WORD 1
KORVEX_API void korvex_set_control_word(unsigned int) KORVEX_NOTHROW;
KORVEX_API unsigned int korvex_control_word(void) KORVEX_NOTHROW;
KORVEX_API void korvex_reset_control_word(void) KORVEX_NOTHROW;
KORVEX_API unsigned int korvex_status_word(void) KORVEX_NOTHROW;
KORVEX_API void korvex_clear_status_word(void) KORVEX_NOTHROW;
#endif

#ifdef __cplusplus
}
#endif

#endif
