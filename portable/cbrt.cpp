// cbrt(x): the real cube root, without calls.
//
//   exponent field all ones   x (+-inf, NaN)
//   x = +-0                   x
//   otherwise, on a = |x| (the sign is put back at the end, so cbrt(-x) = -cbrt(x)):
//   1. t ~ a^(1/3) to 5 bits: the high word of a divided by 3 (unsigned, truncated)
//      plus the bias B1, low word 0.  A subnormal is first multiplied by 2^54
//      (exact) and gets the bias B2 = B1 - 18 * 2^20, which takes the 2^18 back out.
//   2. One rational correction to about 23 bits:
//        r = t^2 / a,  s = r t + C,  t = t (F / (E + s + D/s) + G)
//   3. t rounded to double, chopped to 20 fraction bits and raised by one unit of
//      the 20th: t^2 below is then exact, and t errs on the high side.  (The values
//      of steps 1 and 3 are built from their high words as integer significands
//      times a power of two, exactly; see from_high_word.)
//   4. One Newton-type step:
//        r = a / t^2,  r = (r - t) / (2t + r),  t = t + t r
//   5. t rounded to double, the sign ORed back in.
// The delivered result is that double.  The work is in cbrt.h, shared with cbrtf.
// Measured worst error: 0.5011 ulp at cbrt(7.6962511692169324e-18), 64-bit precision; 0.6623 ulp at cbrt(-1.2377624000255728e+23), 53-bit.
#include "frame/bits.h"
#include "kx_entries.h"
#include "portable/cbrt.h"

extern "C" kx::ext cbrt(kx::arg_double x) { return kx::portable::cbrt_value(x); }
