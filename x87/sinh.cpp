// sinh, cosh, sinhf, coshf: from e^|x| by the frame's exponential kernel.
//
// Classification on the exponent field E of the argument, E(v) being the field of the
// power of two v; every bound is a power of two because only the exponent field takes
// part:
//   E <  E(32)                     |x| < 32
//     E < E(0.5)                   |x| < 0.5, sinh only
//   E <  E(16384)                  |x| < 16384
//     E >= E(1024) [E(128)]        |x| >= 1024 [128 for the float forms]: errno = ERANGE,
//                                  result kept
//   otherwise                      errno = ERANGE, then a special result
//
// Kernel split, on a = |x|, all in registers:
//   t = a log2(e);  n = t rounded to integer (caller's mode);  f = -(n - t), exact
//   but for cosh near 0 under a directed mode (n = 1, |t| < 1/2);  g = 2^f - 1 (f2xm1).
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
#include "frame/exp_kernel.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

const double kHalf = 0.5;              // 0x3FE0000000000000
const double kSignedHalf[2] = {0.5,    // 0x3FE0000000000000
                               -0.5};  // 0xBFE0000000000000

// a log2(e) = n + f: g = 2^f - 1 and the integer n, f formed as -(n - t).
inline u::ExpSplit exp_split(kx::ext a) { return u::exp_split<u::Fraction::kNegatedNMinusT>(a); }

inline kx::ext cosh_middle(kx::ext a) {
    kx::ext p = u::exp_scale(exp_split(a));
    kx::ext q = u::fld1() / p;
    return (p + q) * u::load(kHalf);
}

inline kx::ext cosh_large(kx::ext a) {
    u::ExpSplit k = exp_split(a);
    kx::ext h = k.g + u::fld1();
    return u::fscale(h, k.n - u::fld1());
}

inline kx::ext sinh_small(kx::ext a, const double &half) {
    kx::ext uu = u::f2xm1(a * u::fldl2e());
    kx::ext v = u::fld1() + uu;
    kx::ext w = uu / v;
    return (uu + w) * u::load(half);
}

inline kx::ext sinh_middle(kx::ext a, const double &half) {
    kx::ext p = u::exp_scale(exp_split(a));
    kx::ext q = u::fld1() / p;
    return u::fchs(q - p) * u::load(half);
}

inline kx::ext sinh_large(kx::ext a, const double &half) {
    u::ExpSplit k = exp_split(a);
    kx::ext h = (k.g + u::fld1()) * u::load(half);
    return u::fscale(h, k.n);
}

// |x| >= 1024 [128], infinities and NaNs, out of line: the calls made here want the
// GOT pointer and registers of their own, which the common path then does without.
// errno is stored before the result is computed, so that the result need not be
// kept across the call.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext cosh_beyond(const T &x) {
    using F = kx::Format<T>;
    const uint32_t hx = F::word(x);
    const uint32_t e = hx & F::kExpMask;
    kx::set_errno(kx::kErange);
    if (e < F::word_of(16384.0)) return cosh_large(u::fabs(u::load(x)));
    if (e < F::kExpMask) return signal_overflow(0);
    if (kx::is_inf_word(x, hx)) return signed_inf(0);
    return kx::nan_result(x);
}

template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext sinh_beyond(const T &x) {
    using F = kx::Format<T>;
    const uint32_t hx = F::word(x);
    const int s = int(hx >> 31);
    const uint32_t e = hx & F::kExpMask;
    kx::set_errno(kx::kErange);
    if (e < F::word_of(16384.0)) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    if (e < F::kExpMask) return signal_overflow(s);
    if (kx::is_inf_word(x, hx)) return kx::pass_arg(x);  // +-inf is its own result
    return kx::nan_result(x);
}

// The bound from which the result is kept with errno = ERANGE: 1024, or 128 for a float.
template <typename T>
constexpr uint32_t kRangeWord = kx::Format<T>::word_of(sizeof(T) == sizeof(double) ? 1024.0 : 128.0);

template <typename T>
inline kx::ext cosh_of(const T &x) {
    using F = kx::Format<T>;
    const uint32_t e = kx::exp_field(x);
    if (e < F::word_of(32.0)) return cosh_middle(u::fabs(u::load(x)));
    if (e < kRangeWord<T>) return cosh_large(u::fabs(u::load(x)));
    return cosh_beyond(x);
}

template <typename T>
inline kx::ext sinh_of(const T &x) {
    using F = kx::Format<T>;
    const int s = kx::sign_bit(x);
    const uint32_t e = kx::exp_field(x);
    if (e < F::word_of(32.0)) {
        if (e < F::word_of(0.5)) return sinh_small(u::fabs(u::load(x)), kSignedHalf[s]);
        return sinh_middle(u::fabs(u::load(x)), kSignedHalf[s]);
    }
    if (e < kRangeWord<T>) return sinh_large(u::fabs(u::load(x)), kSignedHalf[s]);
    return sinh_beyond(x);
}

}  // namespace

extern "C" kx::ext cosh(kx::arg_double x) { return cosh_of<double>(x); }
extern "C" kx::ext coshf(float x) { return cosh_of(x); }
extern "C" kx::ext sinh(kx::arg_double x) { return sinh_of<double>(x); }
extern "C" kx::ext sinhf(float x) { return sinh_of(x); }
