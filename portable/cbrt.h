// The work of cbrt (method in cbrt.cpp), shared with cbrtf, which takes it inline.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::portable {

namespace cbrt_detail {

namespace u = kx::x87;

static constexpr double kD = kx::from_bits(0xBFE691DE2532C834);  // -864/1225 = -0.70530612244897961
static constexpr double kE = kx::from_bits(0x3FF6A0EA0EA0EA0F);  // 99/70 = 1.4142857142857144
static constexpr double kF = kx::from_bits(0x3FF9B6DB6DB6DB6E);  // 45/28 = 1.6071428571428572
static constexpr double kG = kx::from_bits(0x3FD6DB6DB6DB6DB7);  // 5/14 = 0.35714285714285715
static constexpr double kC = kx::from_bits(0x3FE15F15F15F15F1);  // 19/35 = 0.54285714285714282
constexpr uint32_t kB1 = 715094163;                   // 0x2A9F7893: bias for normal arguments
constexpr uint32_t kB2 = 696219795;                   // 0x297F7893: bias after the 2^54 pre-scaling
static constexpr double kZero = kx::from_bits(0x0000000000000000);  // 0.0
constexpr uint32_t kTwo54High = 0x43500000;           // high word of 2^54

// The positive double whose high word is h and whose low word is 0, as the integer
// significand (20 fraction bits and the leading one) scaled by 2^(e - 1043): both are
// 32-bit integers the unit loads straight from their stores, where the double
// assembled in memory from two 32-bit words and loaded whole would miss store
// forwarding.  Exact: the significand has 21 bits, and fscale does not round.
inline kx::ext from_high_word(uint32_t h) {
    const int32_t significand = int32_t((h & 0x000FFFFF) | 0x00100000);
    const int32_t scale = int32_t(h >> 20) - 1043;
    return u::fscale(u::load(significand), u::load(scale));
}

}  // namespace cbrt_detail

[[gnu::always_inline]] inline kx::ext cbrt_value(const double &x) {
    namespace u = kx::x87;
    using namespace cbrt_detail;
    uint32_t hx = kx::hi(x);
    if ((hx & 0x7FF00000) == 0x7FF00000) return u::load(x);
    const kx::ext v = u::load(x);
    if (u::fcom(v, u::load(kZero)).equal) return v;

    const uint32_t sign = hx & 0x80000000;
    hx ^= sign;
    // a = |x|, formed in the unit: a pattern assembled from two words and loaded whole
    // would miss store forwarding.
    const kx::ext la = u::fabs(v);

    kx::ext t;
    if (__builtin_expect(hx < 0x00100000, 0)) {
        const double two54 = kx::from_words(kTwo54High, 0);
        const double p = u::store_double(u::load(two54) * la);
        const double t0 = kx::from_words(kx::hi(p) / 3 + kB2, kx::lo(p));
        t = u::load(t0);
    } else {
        t = from_high_word(hx / 3 + kB1);
    }

    kx::ext r = (t * t) / la;
    kx::ext s = r * t + u::load(kC);
    t = t * (u::load(kF) / ((u::load(kE) + s) + u::load(kD) / s) + u::load(kG));

    const double chopped = u::store_double(t);
    t = from_high_word(kx::hi(chopped) + 1);  // the carry of + 1 may reach the exponent

    s = t * t;
    r = la / s;
    const kx::ext w = t + t;
    r = (r - t) / (w + r);
    t = t + t * r;

    // The sign goes back with fchs on the stored double, not as a bit pattern: t > 0,
    // so that is the same value, and it is loaded from the one 8-byte store.  The
    // choice is a register select: a branch on random signs mispredicts.
    const double result = u::store_double(t);
    const kx::ext m = u::load(result);
    return u::select(sign != 0, m, u::fchs(m));
}

}  // namespace kx::portable
