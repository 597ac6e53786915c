// hypotf: hypot on the arguments as doubles (exact), its extended result unchanged.
//
// The conversion is not made in memory: both floats are loaded first (that is where
// a signalling NaN raises invalid and is quieted, as the conversion would do), and
// the cases are read from the float patterns as hypot reads them from the doubles.
// A converted NaN is quiet, so its high word never reads as an infinity; a float
// subnormal becomes a normal double, of biased exponent 874 + the place of its top
// bit.
// Measured worst error: 0.4999 ulp at hypotf(8.42206484e+29, -5.12232561e+29), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/hypot.h"

namespace {

namespace u = kx::x87;

constexpr uint32_t kExponent = 0x7F800000;
constexpr uint32_t kMagnitude = 0x7FFFFFFF;

// The biased exponent of m (a nonzero finite float magnitude) as a double.
inline uint32_t double_exponent(uint32_t m) {
    const uint32_t e = m >> 23;
    return e ? e + 896 : 874 + (31 - uint32_t(__builtin_clz(m)));
}

// The special operands, zeros, subnormals and distant exponents: apart, so that the
// common path needs few registers and one test.
[[gnu::noinline]] kx::ext hypotf_rest(const float &x, const float &y) {
    const kx::ext X = u::load(x), Y = u::load(y);
    const uint32_t a = kx::bits(x) & kMagnitude, b = kx::bits(y) & kMagnitude;
    if ((a & kExponent) == kExponent) {
        if (a == kExponent) return u::fabs(X);
        return (b & kExponent) == kExponent ? u::fabs(Y) : X;
    }
    if ((b & kExponent) == kExponent) return b == kExponent ? u::fabs(Y) : Y;

    return kx::portable::hypot_finite(u::fabs(X), u::fabs(Y), a ? double_exponent(a) : 0, b ? double_exponent(b) : 0,
                                      a == 0, b == 0);
}

}  // namespace

extern "C" kx::ext hypotf(float x, float y) {
    const uint32_t a = kx::bits(x) & kMagnitude, b = kx::bits(y) & kMagnitude;
    if (__builtin_expect(kx::portable::hypot_near(a >> 23, b >> 23, 0xFF), 1))
        return kx::portable::hypot_normal(u::fabs(u::load(x)), u::fabs(u::load(y)));
    return hypotf_rest(x, y);
}
