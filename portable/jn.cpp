// jn, yn: Bessel functions of integer order n.
//
// Negative orders fold onto positive ones (J(-n, x) = J(n, -x), Y(-n, x) =
// (-1)^n Y(n, x)); orders 0 and 1 are j0/j1/y0/y1 themselves; higher orders come
// from the three-term recurrence C(i+1) = (2i/x) C(i) - C(i-1), one step being
//     (a, b) -> (b, (2i * r) * b - a),   r = 1/x,
// the product 2i * r first, then times b, then a subtracted.
//
//   yn         always upward from Y0 (rounded to double) and Y1 (as delivered),
//              r = 1/x in the registers.
//   jn, |x| >= n  upward from J0 (rounded to double) and J1 (as delivered),
//              r = 1/x rounded to double; negative x included.
//   jn, |x| < n  (or x a NaN) Miller's method: a 16-term continued fraction gives
//              T = J(n)/J(n-1), the recurrence runs down from (T, 1) to order 0
//              with an arbitrary scale, and J0(x) fixes it.
// After K(n) = 5 floor((n - 2)/5) steps one running value is rounded to double
// once: the older one (a) going up, the newer one (b) going down.  These roundings
// are part of the results' last bits.
//
// The order n = INT_MIN has no 32-bit negation: it is taken as the even order
// 2^31, the orders and loop indices being 64-bit (n + 16 and 2i also do not fit
// 32 bits near INT_MAX).  The cost stays linear in |n|, like any other order.
//
// Overflow: for tiny |x| and large n the running values can pass the extended
// range, or the double range where one of them is rounded.  Carried on, an
// infinity would meet another two steps later and the result would be a NaN
// (jn(20, 1e-20), yn(200, 1e-10)).  So the recurrence ends as soon as a running
// value is infinite, with the limit it tends to: the signed infinity going up
// (Y(n) keeps the sign of the value that overflowed), and going down an infinite
// scale, which makes J(n) = J0 T / b the signed zero.  The overflow flag is the one
// the overflowing operation raised.  Where nothing overflows the results are those
// of the plain recurrence, bit for bit.  yn stores EDOM for every x that is not
// above zero (NaN included), whatever n, and returns 0/0.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/bessel.h"

namespace {

namespace u = kx::x87;

const double kZero = 0.0;       // 0x0000000000000000, also yn's 0/0
const double kOne = 1.0;        // 0x3FF0000000000000
const double kMinusOne = -1.0;  // 0xBFF0000000000000

// Steps after which one running value is rounded to double (n >= 2).
inline int64_t rounding_point(int64_t n) { return 5 * ((n - 2) / 5); }

// 2i, exactly: an integer load is never rounded, whatever the precision control.
// A multiplication by 2 would be: under 24-bit precision it rounds 2i once i has more
// than 24 significant bits.  2i goes through a 32-bit load while it fits, and i up to
// INT32_MAX through a 32-bit load and fscale, which is exact (a 64-bit integer written
// as two halves and read back whole stalls the store forwarding; at 2^31 steps that
// is most of the time).
inline long double twice(int64_t i) {
    if (i <= INT32_MAX / 2) {
        const int32_t v = int32_t(2 * i);
        return u::load(v);
    }
    if (i <= INT32_MAX) {
        const int32_t v = int32_t(i);
        return u::fscale(u::load(v), u::fld1());
    }
    const int64_t v = 2 * i;
    return u::load(v);
}

// An infinity (fxam class C3 C2 C0 = 0 1 1).
inline bool infinite(long double v) {
    return (u::fxam(v) & (u::kC3 | u::kC2 | u::kC0)) == (u::kC2 | u::kC0);
}

// The upward recurrence from C0 = a, C1 = b to C(n), n >= 2.  An infinite running
// value ends it: the values have passed every bound, and that infinity is the limit.
long double upward(int64_t n, long double a, long double b, long double r) {
    const int64_t k = rounding_point(n);
    for (int64_t i = 1; i < n; ++i) {
        if (i - 1 == k) {
            a = u::round_double(a);
            if (infinite(a)) return a;
        }
        const long double c = (twice(i) * r) * b - a;
        if (infinite(c)) return c;
        a = b;
        b = c;
    }
    return b;
}

// Miller's method for n >= 2 and x < n (or x a NaN).
long double downward(int64_t n, double x) {
    const long double xl = u::load(x);
    const long double q = xl * xl;
    long double t = u::load(kZero);
    for (int64_t i = n + 16; i >= n + 7; --i) t = q / (twice(i) - t);
    t = u::round_double(t);
    for (int64_t i = n + 6; i >= n + 1; --i) t = (kOne / (twice(i) - t)) * q;
    t = u::round_double(t);
    const long double ratio = (kOne / (twice(n) - t)) * xl;  // J(n) / J(n-1)
    const long double ratio_d = u::round_double(ratio);

    const long double r = kOne / xl;
    long double a = ratio;
    long double b = u::load(kOne);
    const int64_t k = rounding_point(n);
    int64_t done = 0;  // steps taken
    for (int64_t i = n - 1; i >= 1; --i) {
        if (done == k) {
            b = u::round_double(b);
            if (infinite(b)) break;
        }
        const long double c = (twice(i) * r) * b - a;
        a = b;
        b = c;
        ++done;
        if (infinite(b)) break;
    }
    // An infinite scale makes J(n) the signed zero.  Its sign is that of the scale
    // the remaining steps would have reached: each multiplies by 2i/x, so for a
    // negative x an odd number of them turns it over.
    if (done < n - 1 && infinite(b) && (((n - 1 - done) & 1) != 0) && (kx::bits(x) >> 63)) b = u::fchs(b);
    const long double b_d = u::round_double(b);  // J0(x) / J(n-1)(x), scaled
    return (j0(x) * ratio_d) / b_d;
}

}  // namespace

extern "C" long double jn(int n, kx::arg_double x) {
    int64_t m = n;
    if (n < 0) {
        m = -m;
        x = kx::from_bits(kx::bits(x) ^ 0x8000000000000000ull);
    }
    if (m == 0) return j0(x);
    if (m == 1) return j1(x);
    if ((kx::bits(x) << 1) == 0) return u::load(kZero);  // +0 for both zeros
    // Miller's method only where it converges, |x| < n; at x <= -n its fixed-length
    // continued fraction is far off (jn(13, -38.1) would come out near 160), and the
    // upward recurrence holds for negative x as it does for positive.
    if (u::fcom(u::fabs(u::load(x)), u::load(m)).below) return downward(m, x);  // |x| < n, or NaN
    const long double a = u::round_double(j0(x));
    const long double b = j1(x);
    const long double r = u::round_double(kOne / u::load(x));
    return upward(m, a, b, r);
}

extern "C" long double yn(int n, kx::arg_double x) {
    if (!kx::bessel::greater(u::load(x), kZero)) {  // x <= 0 or NaN
        kx::set_errno(kx::kEdom);
        return kx::bessel::invalid(kZero);
    }
    int64_t m = n;
    bool negate = false;
    if (n < 0) {
        m = -m;
        negate = (m & 1) != 0;
    }
    if (m == 0) return y0(x);
    const long double s = u::load(negate ? kMinusOne : kOne);
    if (m == 1) return s * y1(x);
    const long double a = u::round_double(y0(x));
    const long double b = y1(x);
    const long double r = kOne / u::load(x);
    return s * upward(m, a, b, r);
}
