// hypot: sqrt(x^2 + y^2) through the ratio of the magnitudes, never their squares.
//
// Special operands, from the high words:
//   x inf (or a NaN whose high word reads as one)  |x|
//   x NaN        |y| if y is inf or NaN, else x unchanged
//   y inf        |y|;  y NaN: y unchanged
// so an infinity wins over a NaN in either position.
//
// For finite values, A >= B the magnitudes: A alone when B is 0 or when the biased
// exponents differ by more than 30 (B then adds less than 2^-61 A, below half an
// ulp of A as a double, and nothing is raised).  Otherwise, with
// R = A/B + sqrt(1 + (A/B)^2),
//   result = A + B / R,  formed as A + B * (1 / R)
// where R comes from one of two forms, chosen on r = A - B:
//   r > B (A/B > 2)   r = A / B,  R = r + sqrt(r r + 1)
//   else              r = (A - B) / B,  t = (r + 2) r,
//                     R = ((r + t / (sqrt(2 + t) + sqrt 2)) + lo) + hi
// with hi + lo = 1 + sqrt 2 split over two doubles: near A = B the sum is formed
// from the small quantity r, which carries the cancellation exactly.  Every step
// stays in the extended registers and the result is not rounded: A/B is at most
// 2^31, so nothing overflows or underflows before the caller's store.
// Measured worst error: 0.5032 ulp at hypot(5.7357183384147331e+299, 9.4519714382006623e+299), 64-bit precision; 1.035 ulp at hypot(4.7683497325490221e+299, 4.3358989017379513e+299), 53-bit.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/hypot.h"

namespace {

namespace u = kx::x87;

constexpr uint32_t kExponent = 0x7FF00000;
constexpr uint32_t kMagnitudeHi = 0x7FFFFFFF;
constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;

// |x| formed in the unit: a magnitude built as a bit pattern and loaded whole would
// miss store forwarding (the pattern is written as two words).  A signalling NaN is
// quieted by the load either way, and the sign goes the same.
inline kx::ext magnitude(const double &x) { return u::fabs(u::load(x)); }

// The special operands, zeros, subnormals and distant exponents: apart, so that the
// common path needs few registers and one test.
[[gnu::noinline]] kx::ext hypot_rest(const double &x, const double &y) {
    const uint32_t hx = kx::hi(x), hy = kx::hi(y);
    if ((hx & kExponent) == kExponent) {
        if ((hx & kMagnitudeHi) == kExponent) return magnitude(x);
        return (hy & kExponent) == kExponent ? magnitude(y) : u::load(x);
    }
    if ((hy & kExponent) == kExponent) return (hy & kMagnitudeHi) == kExponent ? magnitude(y) : u::load(y);

    // Both finite from here: their loads may go first.  The bit patterns decide the
    // cases; the values stay in the unit.
    const uint64_t a = kx::bits(x) & kMagnitude, b = kx::bits(y) & kMagnitude;
    return kx::portable::hypot_finite(magnitude(x), magnitude(y), uint32_t(a >> 52), uint32_t(b >> 52), a == 0, b == 0);
}

}  // namespace

extern "C" kx::ext hypot(kx::arg_double x, kx::arg_double y) {
    // Both normal and near each other: no special case applies, the ratio is needed.
    if (__builtin_expect(kx::portable::hypot_near((kx::hi(x) >> 20) & 0x7FF, (kx::hi(y) >> 20) & 0x7FF, 0x7FF), 1))
        return kx::portable::hypot_normal(magnitude(x), magnitude(y));
    return hypot_rest(x, y);
}
