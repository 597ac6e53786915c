// The work of asinh, acosh and atanh (methods and special cases in asinh.cpp,
// acosh.cpp, atanh.cpp), shared with their float forms, with log1p taken inline.
//
// Each takes the double x in memory (its bits decide the cases) and its value lx in
// the unit.  Where the method hands a value to log1p, that value is rounded to
// double first, as the passing of an argument would: one store under the caller's
// control word, from which log1p reads its high word and its value.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "portable/log1p.h"

namespace kx::portable {

namespace inverse_hyperbolic_detail {

static constexpr double kSmall = kx::from_bits(0x3DDB7CDFD9D7BDBB);     // 1e-10
using log1p_detail::kMinusOne;
using log1p_detail::kOne;
static constexpr double kSignedHalf[2] = {kx::from_bits(0x3FE0000000000000),   // 0.5
                                          kx::from_bits(0xBFE0000000000000)};  // -0.5, for a negative x
constexpr uint32_t kMagnitudeHi = 0x7FFFFFFF;
constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kOneBits = 0x3FF0000000000000ull;
constexpr uint64_t kLargeBits = 0x4415AF1D78B58C40ull;  // 1e20, as a double's bits
constexpr uint64_t kInfBits = 0x7FF0000000000000ull;
constexpr uint64_t kSmallBits = 0x3DDB7CDFD9D7BDBBull;  // kSmall, 1e-10

// log1p of v rounded to double.
[[gnu::always_inline]] inline kx::ext log1p_rounded(kx::ext v) {
    double w;
    kx::x87::store_double(v, w);
    return log1p_value(kx::hi(w), kx::x87::load(w));
}

// log1p of v rounded to double, for a v that is a NaN, +-0 or positive below 2^120:
// above 1e-20 only the reduction applies; the tests of log1p's special arguments it skips
// raise nothing there (finite operands), and every other v takes them.
[[gnu::always_inline]] inline kx::ext log1p_rounded_nonnegative(kx::ext v) {
    namespace u = kx::x87;
    double w;
    u::store_double(v, w);
    const kx::ext lw = u::load(w);
    if (u::greater_ordered(lw, u::load(log1p_detail::kTiny))) return log1p_reduce(kx::hi(w), lw, true);
    return log1p_value(kx::hi(w), lw);
}

// ln(2a) for a = |x| >= 1e20 as (log1p(a) + lowln2) + highln2; ha: a's high word.
[[gnu::always_inline]] inline kx::ext log_twice(uint32_t ha, kx::ext a) {
    namespace u = kx::x87;
    return (log1p_value(ha, a) + u::load(kLowLn2)) + u::load(kHighLn2);
}

}  // namespace inverse_hyperbolic_detail

[[gnu::always_inline]] inline kx::ext asinh_value(const double &x, kx::ext lx) {
    namespace u = kx::x87;
    using namespace inverse_hyperbolic_detail;
    const uint32_t hx = kx::hi(x);
    const kx::ext a = u::fabs(lx);
    kx::ext r;
    // 1e-10 < |x| < 1e20, read from the bits: the comparisons with the two bounds
    // would raise nothing there (no NaN), so they are made only outside.
    const uint64_t m = kx::bits(x) & kMagnitude;
    if (__builtin_expect(m - (kSmallBits + 1) < kLargeBits - (kSmallBits + 1), 1)) {
        const kx::ext s = u::load(kOne) / a;
        const kx::ext q = s + u::fsqrt(s * s + u::load(kOne));
        // a + a/q lies in (1e-10, 2.1e20): log1p's special arguments cannot occur,
        // nor a k beyond the float exponents.
        double w;
        u::store_double(a + a / q, w);
        r = log1p_reduce(kx::hi(w), u::load(w), true);
    } else {
        if (!u::greater_ordered(a, u::load(kSmall))) return lx;  // a <= 1e-10, or unordered
        r = log_twice(hx & kMagnitudeHi, a);                     // a >= 1e20
    }
    // r rounded to double, and the sign of x put on its magnitude without a branch.
    const kx::ext m_r = u::fabs(u::round_double(r));
    return u::select(hx >> 31, m_r, u::fchs(m_r));
}

[[gnu::always_inline]] inline kx::ext acosh_value(const double &x, kx::ext lx) {
    namespace u = kx::x87;
    using namespace inverse_hyperbolic_detail;
    // x > 1e20, +inf included, read from the bits: for those the comparison raises
    // nothing, and every NaN reaches log1p's invalid on the other path anyway.
    const uint64_t bx = kx::bits(x);
    if (__builtin_expect(bx - (kLargeBits + 1) <= kInfBits - (kLargeBits + 1), 0)) return log_twice(kx::hi(x), lx);
    const kx::ext a = u::fsqrt(lx + u::load(kMinusOne));
    const kx::ext b = u::fsqrt(lx + u::load(kOne));
    return log1p_rounded_nonnegative(a * (b + a));  // below 2.1e20: x <= 1e20 or a NaN here
}

[[gnu::always_inline]] inline kx::ext atanh_value(const double &x, kx::ext lx) {
    namespace u = kx::x87;
    using namespace inverse_hyperbolic_detail;
    const kx::ext a = u::fabs(lx);
    // Rounding down, 1 - 1 is -0: the pole would become -inf and log1p's NaN.  At
    // |x| = 1 the difference is taken as +0.
    kx::ext d = u::load(kOne) - a;
    if ((kx::bits(x) & kMagnitude) == kOneBits) d = u::fabs(d);
    const kx::ext q = a / d;
    return log1p_rounded(q + q) * u::load(kSignedHalf[kx::hi(x) >> 31]);
}

// A float form: x widened to double, exactly.  The value is the float as loaded
// from where it lies (taken by value, GCC copies it through the unit first),
// the cases are read from the double stored from it.
template <kx::ext (*Value)(const double &, kx::ext)>
[[gnu::always_inline]] inline kx::ext of_float(const float &x) {
    namespace u = kx::x87;
    const kx::ext lx = u::load(x);
    double w;
    u::store_double(lx, w);
    return Value(w, lx);
}

}  // namespace kx::portable
