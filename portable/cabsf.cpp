// cabsf, f_cabs: cabs of a single complex (by value, and by reference for Fortran),
// its parts converted to double (exact), the extended result unchanged.
// Measured worst error: 0.5 ulp at cabsf(-1.23833849e+28, 4.50374736e+29), 64- and 53-bit precision.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/cabs.h"

namespace {

namespace u = kx::x87;

[[gnu::noinline]] kx::ext cabs_converted(const float &re, const float &im) {
    const double re_d = u::store_double(u::load(re)), im_d = u::store_double(u::load(im));
    return kx::portable::cabs_parts(re_d, im_d);
}

// The common case on the floats themselves (their values are the doubles'), the
// rest through the doubles.
inline kx::ext cabs_of(const float &re, const float &im) {
    const uint32_t ex = (kx::bits(re) >> 23) & 0xFF, ey = (kx::bits(im) >> 23) & 0xFF;
    if (__builtin_expect(kx::portable::cabs_near(ex, ey, 0xFF), 1)) return kx::portable::cabs_unscaled(re, im);
    return cabs_converted(re, im);
}

}  // namespace

extern "C" kx::ext cabsf(korvex_complexf z) { return cabs_of(z.re, z.im); }

extern "C" kx::ext f_cabs(const korvex_complexf *p) { return cabs_of(p->re, p->im); }
