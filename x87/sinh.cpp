// sinh, cosh, sinhf, coshf: from e^|x| by the exponential kernel of exp.
//
// Classification on the exponent field E of the argument (float words in brackets);
// every bound is a power of two because only the exponent field takes part:
//   E <  0x40380000 [0x41C00000]   |x| < 32
//     E < 0x3FE00000 [0x3F000000]  |x| < 0.5, sinh only
//   E <  0x40D00000 [0x46800000]   |x| < 16384
//     E > 0x40860000 [0x42B00000]  |x| >= 1024 [128]: errno = ERANGE, result kept
//   otherwise                      errno = ERANGE, then a special result
// (0x40380000 and 0x40860000 are the high words of 24.0 and 704.0, 0x41C00000 and
// 0x42B00000 the floats 24.0 and 88.0: with the fraction masked off they mean 32,
// 1024 and 128.)
//
// Kernel, on a = |x|, all in registers:
//   t = a log2(e);  n = t rounded to integer (caller's mode);  f = -(n - t), exact;
//   g = 2^f - 1 (f2xm1).
// cosh:  |x| < 32        P = (g + 1) 2^n,  (P + 1/P) * 0.5
//        |x| < 16384     (g + 1) 2^(n-1): the halving goes into the scale
// sinh:  |x| < 0.5       u = 2^t - 1 straight from t (no split, |t| < 0.73);
//                        (u + u/(1 + u)) * (+-0.5): e^a - e^-a without cancellation
//        |x| < 32        P = (g + 1) 2^n,  -(1/P - P) * (+-0.5).  The difference is
//                        formed as 1/P - P and negated, not as P - 1/P: the two round
//                        differently under a directed mode.
//        |x| < 16384     ((g + 1) * (+-0.5)) 2^n
// The sign of sinh comes from the +-0.5 factor, so sinh(-0) is -0.
//
// The result stays extended: between about 710.48 [89.42] and 1024 [128] it is a
// finite value beyond the double [float] range that overflows only at the caller's
// store, without errno; above about 11357.2 the scale itself overflows to +-inf.
// From 16384 on the result is signal_overflow's, finite in extended, so cosh(12000)
// is +inf while cosh(16384) is not until it is stored.
// Measured worst error: 0.744 ulp at cosh(593.98514707468985), 64-bit precision; 346.6 ulp at cosh(-680.66129298796034), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kHalf = 0.5;              // 0x3FE0000000000000
const double kSignedHalf[2] = {0.5,    // 0x3FE0000000000000
                               -0.5};  // 0xBFE0000000000000

// a log2(e) = n + f: g = 2^f - 1 and the integer n.
struct Split {
    long double g, n;
};
inline Split exp_split(long double a) {
    long double t = a * u::fldl2e();
    long double n = u::frndint(t);
    return {u::f2xm1(u::fchs(n - t)), n};
}

inline long double cosh_middle(long double a) {
    Split k = exp_split(a);
    long double p = u::fscale(k.g + u::fld1(), k.n);
    long double q = u::fld1() / p;
    return (p + q) * u::load(kHalf);
}

inline long double cosh_large(long double a) {
    Split k = exp_split(a);
    long double h = k.g + u::fld1();
    return u::fscale(h, k.n - u::fld1());
}

inline long double sinh_small(long double a, const double &half) {
    long double uu = u::f2xm1(a * u::fldl2e());
    long double v = u::fld1() + uu;
    long double w = uu / v;
    return (uu + w) * u::load(half);
}

inline long double sinh_middle(long double a, const double &half) {
    Split k = exp_split(a);
    long double p = u::fscale(k.g + u::fld1(), k.n);
    long double q = u::fld1() / p;
    return u::fchs(q - p) * u::load(half);
}

inline long double sinh_large(long double a, const double &half) {
    Split k = exp_split(a);
    long double h = (k.g + u::fld1()) * u::load(half);
    return u::fscale(h, k.n);
}

// |x| >= 1024 [128], infinities and NaNs, out of line: the calls made here want the
// GOT pointer and registers of their own, which the common path then does without.
// errno is stored before the result is computed, so that the result need not be
// kept across the call.
[[gnu::noinline, gnu::cold]] long double cosh_beyond(const double &x) {
    const uint64_t bx = kx::bits(x);
    const uint32_t hx = uint32_t(bx >> 32);
    const uint32_t e = hx & 0x7FF00000;
    kx::set_errno(kx::kErange);
    if (e < 0x40D00000) return cosh_large(u::fabs(u::load(x)));
    if (e < 0x7FF00000) return signal_overflow(0);
    if ((hx & 0x000FFFFF) == 0 && uint32_t(bx) == 0) return signed_inf(0);
    return (hx & 0x00080000) ? pass_nan(x) : signal_nan();
}

[[gnu::noinline, gnu::cold]] long double coshf_beyond(const float &x) {
    const uint32_t hx = kx::bits(x);
    const uint32_t e = hx & 0x7F800000;
    kx::set_errno(kx::kErange);
    if (e < 0x46800000) return cosh_large(u::fabs(u::load(x)));
    if (e < 0x7F800000) return signal_overflow(0);
    if ((hx & 0x007FFFFF) == 0) return signed_inf(0);
    return (hx & 0x00400000) ? pass_nanf(x) : signal_nan();
}

[[gnu::noinline, gnu::cold]] long double sinh_beyond(const double &x) {
    const uint64_t bx = kx::bits(x);
    const uint32_t hx = uint32_t(bx >> 32);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7FF00000;
    kx::set_errno(kx::kErange);
    if (e < 0x40D00000) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    if (e < 0x7FF00000) return signal_overflow(s);
    // +-inf is its own result, and a quiet NaN passes unchanged.
    if (((hx & 0x000FFFFF) == 0 && uint32_t(bx) == 0) || (hx & 0x00080000)) return pass_nan(x);
    return signal_nan();
}

[[gnu::noinline, gnu::cold]] long double sinhf_beyond(const float &x) {
    const uint32_t hx = kx::bits(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7F800000;
    kx::set_errno(kx::kErange);
    if (e < 0x46800000) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    if (e < 0x7F800000) return signal_overflow(s);
    if ((hx & 0x007FFFFF) == 0 || (hx & 0x00400000)) return pass_nanf(x);
    return signal_nan();
}

}  // namespace

extern "C" long double cosh(kx::arg_double x) {
    const uint32_t e = kx::hi(x) & 0x7FF00000;
    if (e < 0x40380000) return cosh_middle(u::fabs(u::load(x)));
    if (e <= 0x40860000) return cosh_large(u::fabs(u::load(x)));
    return cosh_beyond(x);
}

extern "C" long double coshf(float x) {
    const uint32_t e = kx::bits(x) & 0x7F800000;
    if (e < 0x41C00000) return cosh_middle(u::fabs(u::load(x)));
    if (e <= 0x42B00000) return cosh_large(u::fabs(u::load(x)));
    return coshf_beyond(x);
}

extern "C" long double sinh(kx::arg_double x) {
    const uint32_t hx = kx::hi(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7FF00000;
    if (e < 0x40380000) {
        if (e < 0x3FE00000) return sinh_small(u::fabs(u::load(x)), kSignedHalf[s]);
        return sinh_middle(u::fabs(u::load(x)), kSignedHalf[s]);
    }
    if (e <= 0x40860000) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    return sinh_beyond(x);
}

extern "C" long double sinhf(float x) {
    const uint32_t hx = kx::bits(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & 0x7F800000;
    if (e < 0x41C00000) {
        if (e < 0x3F000000) return sinh_small(u::fabs(u::load(x)), kSignedHalf[s]);
        return sinh_middle(u::fabs(u::load(x)), kSignedHalf[s]);
    }
    if (e <= 0x42B00000) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    return sinhf_beyond(x);
}
