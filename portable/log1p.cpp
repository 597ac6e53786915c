// log1p(x) = ln(1 + x) without forming 1 + x as the answer's basis.
//
//   x = +inf                   +inf
//   x = -inf or NaN            0/0: the default NaN, invalid (a NaN's payload is lost)
//   |x| < 1e-20                x (so +-0 keep their sign)
//   -1 < x                     the reduction below
//   x = -1                     -1/0: -inf, divide-by-zero
//   x < -1                     0/0: the default NaN, invalid
//
// Reduction: 1 + x = 2^k (z + t) with k = logb(1 + x), z = x 2^-k, t = 2^-k, and
// z + t brought below sqrt(2) by one more halving.  With T = t - 1 the reduced
// argument is f = z + T, formed as X (rounded to the caller's precision) plus the
// error c = (z - X) + T of that addition.  Then, with s = X / (2 + X) and
// H = X^2 / 2,
//   ln(1 + f) = X - H + s (H + R(s^2)) + c (1 - X),   R = log__L,
// and k ln 2 is added in two parts: k * lowln2 inside the correction term, and
// k * highln2 last.  highln2 has its 21 low bits zero, so k * highln2 is exact for
// every k (|k| <= 1024) under 53- or 64-bit precision.  H, S = s, the correction and the kernel's argument are
// rounded to double where round_double stands below; everything else stays extended
// and the sum is delivered without a final rounding.
//
// For k = 1023 (x >= 2^1023 - 1) the factor t = 2^-1023 is subnormal; scalb's
// gradual-underflow path delivers it exactly.  For x >= 2^1023 k is 1023 without
// forming 1 + x: rounded upward, or to 24 bits, that sum can leave the double range,
// and logb(+inf) is no exponent (k would become the integer store's 0x80000000).
// Comparisons are the signalling kind, so a NaN argument raises invalid at the first
// one as well as at the division.
//
// A value passed to one of the helpers is rounded to double by the passing itself:
// the conversion at the call is the unit's store into the argument slot (fstpl,
// under the caller's rounding mode), the same rounding as a store to a double
// variable, without a second copy through the unit.  Values needed after a call
// are kept as doubles where they are doubles (the unit's registers do not survive
// a call, and an 80-bit spill costs more).  z and t are not rounded again after
// scalb: here it delivers double values (an exact exponent rewrite, or for k = 1023
// the exact 2^-1023), and the halving of the normalisation keeps them doubles (z
// halved is exact, or under 24-bit precision rounded to 24 bits; t stays a power of
// two down to 2^-1024), so a rounding to double there changes nothing and raises no
// IEEE flag (see as_held for the one flag it does raise).
// Measured worst error: 0.6076 ulp at log1p(0.26560703501934158), 64-bit precision; 1.044 ulp at log1p(0.25215439950574803), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kHighLn2 = kx::from_bits(0x3FE62E42FEE00000);  // 0.69314718036912382, 21 low bits zero
const double kLowLn2 = kx::from_bits(0x3DEA39EF35793C76);   // 1.9082149292705877e-10
const double kSqrt2 = kx::from_bits(0x3FF6A09E667F3BCD);    // 1.4142135623730951
const double kTiny = kx::from_bits(0x3BC79CA10C924223);     // 1e-20 (9.9999999999999995e-21)
const double kOne = kx::from_bits(0x3FF0000000000000);      // 1.0
const double kMinusOne = kx::from_bits(0xBFF0000000000000); // -1.0
const double kHalf = kx::from_bits(0x3FE0000000000000);     // 0.5
const double kZero = kx::from_bits(0x0000000000000000);     // 0.0
const double kTwo = kx::from_bits(0x4000000000000000);      // 2.0

inline long double invalid() { return u::load(kZero) / u::load(kZero); }

// t = 2^-k held as a double.  It is one already, so the store and load change
// nothing, except that from k = 1023 on it is a subnormal double, whose load raises
// the unit's denormal-operand flag: they are done there only.
inline long double as_held(long double t, int32_t k) { return k >= 1023 ? u::round_double(t) : t; }

}  // namespace

extern "C" long double log1p(kx::arg_double x) {
    if (!finite(x)) {
        const long double lx = u::load(x);
        if (!u::fcom(lx, u::load(kZero)).below) return lx;  // +inf; unordered reads as below
        return invalid();
    }
    const long double lx = u::load(x);
    if (u::fcom(u::load(kMinusOne), lx).below) {
        const long double magnitude = copysign(x, kOne);
        if (u::fcom(magnitude, u::load(kTiny)).below) return u::load(x);

        // -k goes to scalb as logb's value negated in the unit (for k = 0 that is
        // -0, which scalb treats as +0); the integer k is needed only later.
        int32_t k;
        long double minus_k;
        if ((kx::hi(x) & 0xFFF00000) == 0x7FE00000) {
            k = 1023;
            minus_k = u::load(int32_t(-1023));
        } else {
            const long double e = logb(u::load(kOne) + u::load(x));
            minus_k = u::fchs(e);
            k = u::store_int32(e);
        }
        // -k reaches the first call straight from the unit and the second one from
        // its copy in memory (the first call clobbers the unit's registers).
        long double minus_k_copy = minus_k;
        u::hide(minus_k_copy);
        double minus_k_kept;
        u::store_double(minus_k_copy, minus_k_kept);
        double z0;
        u::store_double(scalb(x, minus_k), z0);
        long double t = as_held(scalb(kOne, minus_k_kept), k);
        long double z = u::load(z0);
        if (!u::fcom(z + t, u::load(kSqrt2)).below) {
            k += 1;
            z = z * u::load(kHalf);
            t = as_held(t * u::load(kHalf), k);
        }

        const long double T = t - u::load(kOne);
        const long double X = T + z;
        double Xd, S, H, C;
        u::store_double(X, Xd);
        const long double c = (z - X) + T;

        const long double s = X / (u::load(kTwo) + X);
        u::store_double(s, S);
        u::store_double((X * X) * u::load(kHalf), H);
        u::store_double((u::load(k) * u::load(kLowLn2) + c) - c * X, C);
        const long double L = log__L(s * s);

        long double r = (L + u::load(H)) * u::load(S) + u::load(C);
        r = r + (u::load(Xd) - u::load(H));
        return r + u::load(kHighLn2) * u::load(k);
    }
    if (u::fcom(lx, u::load(kMinusOne)).equal) return u::load(kMinusOne) / u::load(kZero);
    return invalid();
}
