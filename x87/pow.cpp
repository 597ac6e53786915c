// pow: x^y as 2^(y log2 x) on the x87 unit, the power of two applied to a rounded
// double by fscale.
//
// The common case is tested first: x positive and finite, not 1; y finite, not +-0
// and not 1.  It goes straight to the computation (7), which the classification
// below would reach for it too; every other case runs that classification, out of
// line.
//
// Classification, integer work on hx, lx, hy, ly, in this order:
//   1. x inf or NaN:  y = +-0 -> 1;  x NaN -> x (quiet) / signal_nan;
//                     x = -inf -> negative base;
//                     x = +inf -> the NaN rule for a NaN y, else +0 (y < 0) / +inf
//   2. x +-0          -> zero base (6)
//   3. x negative (finite, subnormal, or -inf):
//                     y = +1 -> x;  y = +-0 -> 1;
//                     y not an integer (NaN included) -> errno = EDOM, signal_nan;
//                     else x = |x|, remember the sign, go on
//   4. x positive:    y = +-0 -> 1;
//                     x = 1 -> signal_nan for an inf or NaN y, else +-1 (-1 only for
//                            a negative base and odd y);
//                     y = +1 -> x;  y inf or NaN -> (5);  else compute (7)
//   5. y NaN -> NaN rule;  y = +inf: x < 1 -> +0, x > 1 -> +inf;  y = -inf the reverse
//   6. zero base:     y NaN -> NaN rule;  y = +-0 -> 1;  y = 1 -> x;
//                     y > 0 -> the zero with x's sign (even for an even y);
//                     y < 0 -> errno = EDOM, 1 / x: +-inf with divide-by-zero
// The NaN rule for y: a quiet y is returned, a signalling y gives signal_nan.
//
// 7. The computation (x > 0 finite or +inf, y finite and not 0 or 1):
//   z  = fyl2x(y, x)            one rounding to extended
//   zd = z stored as a double   in the caller's rounding mode; only the range tests
//        read it: zd >= 1024 -> errno = ERANGE, signal_overflow;
//                 zd <= -1075 -> errno = ERANGE, signal_underflow (negative for a
//                 negative base and odd y)
//   n  = z rounded to an integer (frndint), caller's rounding mode
//   f  = z - n                  exact under 64-bit precision, rounded under 53 or 24
//   m  = (f2xm1(f) + 1) rounded to double, in [0.5, 2]
//   r  = m scaled by 2^n (fscale).  Exact wherever m 2^n is a normal double: the same
//        value as n added into m's exponent field.  Below the double normal range it
//        stays extended for the caller's store to round.  zd < 1024 keeps z below
//        1024, but n = 1024 with m rounded up to 1 (possible under 24-bit precision,
//        where f2xm1(f) + 1 rounds to 24 bits) makes the extended 2^1024, and the
//        caller's store overflows as it must.  (The field itself is not written:
//        the double would be assembled from two stores and loaded whole, a missed
//        store forwarding on every call.)
//   Negated for a negative base and odd y.
// A -inf base with an integral y reaches (7) as +inf: z is +-inf and the range tests
// report it.
//
// Integers: for |y| < 2^32 the test is the usual one on the fraction bits below the
// binary point; beyond that too, and every |y| >= 2^52 is an integer, so a negative
// base with a huge exponent is the signed power, not a domain error.  Parity is the
// lowest bit of y stored as int64: from 2^63 on the store fails, raises invalid, and
// reads as even, which every such y is.
// Measured worst error: 0.6132 ulp at pow(6.645876539753381e-222, 0.99917507587294896), 64-bit precision; 0.6283 ulp at pow(51.178744470874129, 9.8157632352103441), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

constexpr uint32_t kExpMask = 0x7FF00000;
constexpr uint32_t kHighOne = 0x3FF00000;       // high word of 1.0
constexpr uint32_t kHighOverflow = 0x40900000;  // high word of 1024.0
constexpr uint32_t kHighUnderflow = 0xC090CC00; // high word of -1075.0
constexpr uint32_t kHighInf = 0x7FF00000;       // high word of +inf

inline long double one() { return u::fld1(); }

// The words of an argument, read as integers from where it lies.  Passed around by
// value, a double may be copied through the unit (fldl/fstpl), which would quiet a
// signalling NaN before the classification has seen it.
inline uint32_t high_word(const double &x) {
    uint32_t w;
    __builtin_memcpy(&w, reinterpret_cast<const char *>(&x) + 4, sizeof w);
    return w;
}
inline uint32_t low_word(const double &x) {
    uint32_t w;
    __builtin_memcpy(&w, &x, sizeof w);
    return w;
}

inline bool is_nan(uint32_t h, uint32_t l) { return (h & kExpMask) == kExpMask && ((h & 0x000FFFFF) || l); }

// A NaN exponent: quiet ones are the result, signalling ones the default NaN.
inline long double nan_exponent(const double &y, uint32_t hy) { return (hy & 0x00080000) ? pass_nan(y) : signal_nan(); }

// y an integer: infinities are, NaNs are not; finite y is when no fraction bit below
// the binary point is set.
inline bool is_integer(uint32_t hy, uint32_t ly) {
    const uint32_t e = hy & kExpMask;
    if (e == kExpMask) return (hy & 0x000FFFFF) == 0 && ly == 0;
    if (e < kHighOne) return false;
    const uint32_t k = (e - kHighOne) >> 20;
    if (k >= 52) return true;
    const uint64_t fraction = uint64_t(hy & 0x000FFFFF) << 32 | ly;
    return (fraction & ((uint64_t(1) << (52 - k)) - 1)) == 0;
}

// y (an integer) odd: the lowest bit of its int64 conversion.
inline bool is_odd(const double &y) { return u::store_int64(u::load(y)) & 1; }

inline long double zero_base(const double &x, const double &y, uint32_t hx, uint32_t hy, uint32_t ly) {
    if (is_nan(hy, ly)) return nan_exponent(y, hy);
    if ((hy & 0x7FFFFFFF) == 0 && ly == 0) return one();
    if (hy == kHighOne && ly == 0) return pass_nan(x);
    if (!(hy & 0x80000000)) return signed_zero(int(hx >> 31));
    kx::set_errno(kx::kEdom);
    long double r = one();
    return r / u::load(x);
}

// z out of range (hz the high word of z as a double): errno, then the special result,
// negative for a negative base and odd y.
[[gnu::noinline, gnu::cold]] long double out_of_range(uint32_t hz, const double &y, int negative) {
    kx::set_errno(kx::kErange);
    const int s = negative && is_odd(y);
    return int32_t(hz) >= int32_t(kHighOverflow) ? signal_overflow(s) : signal_underflow(s);
}

// x > 0 finite or +inf (|x| for a negative base); y finite, not +-0, not +1.
inline long double power(const double &x, const double &y, int negative) {
    long double vy = u::load(y);
    long double vx = u::fabs(u::load(x));
    long double z = u::fyl2x(vy, vx);
    const uint32_t hz = kx::hi(u::store_double(z));
    if (int32_t(hz) >= int32_t(kHighOverflow) || hz >= kHighUnderflow) return out_of_range(hz, y, negative);
    long double n = u::frndint(z);
    long double p = u::f2xm1(z - n);
    long double r = u::fscale(u::round_double(p + one()), n);
    return (negative && is_odd(y)) ? u::fchs(r) : r;
}

// Every case but the common one, in the order of the classification above.  Out of
// line but not cold: negative bases with integral exponents compute here.
[[gnu::noinline]] long double pow_classified(const double &x, const double &y) {
    uint32_t hx = high_word(x);
    const uint32_t lx = low_word(x);
    const uint32_t hy = high_word(y);
    const uint32_t ly = low_word(y);
    const bool y_zero = (hy & 0x7FFFFFFF) == 0 && ly == 0;
    const bool y_one = hy == kHighOne && ly == 0;
    const bool y_special = (hy & kExpMask) == kExpMask;

    if ((hx & kExpMask) == kExpMask) {
        if (y_zero) return one();
        if ((hx & 0x000FFFFF) || lx) return (hx & 0x00080000) ? pass_nan(x) : signal_nan();
        if (!(hx & 0x80000000)) {
            if (is_nan(hy, ly)) return nan_exponent(y, hy);
            return (hy & 0x80000000) ? signed_zero(0) : signed_inf(0);
        }
    } else if ((hx & 0x7FFFFFFF) == 0 && lx == 0) {
        return zero_base(x, y, hx, hy, ly);
    }

    int negative = 0;
    if (hx & 0x80000000) {
        if (y_one) return pass_nan(x);
        if (y_zero) return one();
        if (!is_integer(hy, ly)) {
            kx::set_errno(kx::kEdom);
            return signal_nan();
        }
        hx &= 0x7FFFFFFF;
        negative = 1;
    }

    if (y_zero) return one();
    if (hx == kHighOne && lx == 0) {
        if (y_special) return signal_nan();
        long double r = one();
        return (negative && is_odd(y)) ? u::fchs(r) : r;
    }
    if (y_one) return pass_nan(x);
    if (y_special) {
        if (is_nan(hy, ly)) return nan_exponent(y, hy);
        const bool above_one = int32_t(hx) > int32_t(kHighOne) || (hx == kHighOne && lx != 0);
        const bool y_negative = hy & 0x80000000;
        return above_one != y_negative ? signed_inf(0) : signed_zero(0);
    }
    return power(x, y, negative);
}

}  // namespace

extern "C" long double pow(kx::arg_double x, kx::arg_double y) {
    const uint32_t hx = high_word(x);
    const uint32_t lx = low_word(x);
    const uint32_t hy = high_word(y);
    const uint32_t ly = low_word(y);
    // The common case, tested first (see above).
    const bool x_plain = hx < kHighInf && (lx != 0 || (hx != 0 && hx != kHighOne));
    const bool y_plain = (hy & kExpMask) != kExpMask && (ly != 0 || ((hy & 0x7FFFFFFF) != 0 && hy != kHighOne));
    if (x_plain && y_plain) return power(x, y, 0);
    return pow_classified(x, y);
}
