// pow's classification and computation, steps 1-7 as numbered in x87/pow.cpp.  In a
// header so that the float forms (portable/powf.cpp) run them inline on their widened
// operands instead of calling pow; each file that includes it gets its own copy.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"


namespace kx::pow_detail {
namespace {  // local to each includer, so that GCC may pass the out-of-line parts' arguments in registers

namespace u = kx::x87;

constexpr uint32_t kExpMask = kx::Format<double>::kExpMask;
constexpr uint32_t kFracMask = kx::Format<double>::kFracMask;
constexpr uint32_t kSignBit = kx::Format<double>::kSignBit;
constexpr uint32_t kHighOne = kx::hi_of(1.0);              // 0x3FF00000
constexpr uint32_t kHighOverflow = kx::hi_of(1024.0);       // 0x40900000
constexpr uint32_t kHighUnderflow = kx::hi_of(-1075.0);     // 0xC090CC00
constexpr uint32_t kHighInf = kx::hi_of(__builtin_inf());   // 0x7FF00000

inline kx::ext one() { return u::fld1(); }

inline bool is_nan(uint32_t h, uint32_t l) { return (h & kExpMask) == kExpMask && ((h & kFracMask) || l); }

// y an integer: infinities are, NaNs are not; finite y is when no fraction bit below
// the binary point is set.
inline bool is_integer(uint32_t hy, uint32_t ly) {
    const uint32_t e = hy & kExpMask;
    if (e == kExpMask) return (hy & kFracMask) == 0 && ly == 0;
    if (e < kHighOne) return false;
    const uint32_t k = (e - kHighOne) >> 20;
    if (k >= 52) return true;
    const uint64_t fraction = uint64_t(hy & kFracMask) << 32 | ly;
    return (fraction & ((uint64_t(1) << (52 - k)) - 1)) == 0;
}

// y (an integer) odd: the lowest bit of its int64 conversion.
template <typename T>
inline bool is_odd(const T &y) { return u::store_int64(u::load(y)) & 1; }

// 6. The zero base.
inline kx::ext zero_base(const double &x, const double &y, uint32_t hx, uint32_t hy, uint32_t ly) {
    if (is_nan(hy, ly)) return kx::nan_result(y);
    if ((hy & ~kSignBit) == 0 && ly == 0) return one();
    if (hy == kHighOne && ly == 0) return kx::pass_arg(x);
    if (!(hy & kSignBit)) return signed_zero(int(hx >> 31));
    kx::set_errno(kx::kEdom);
    kx::ext r = one();
    return r / u::load(x);
}

// 7, the range tests' end: z out of range (hz the high word of z as a double): errno,
// then the special result, negative for a negative base and odd y.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext out_of_range(uint32_t hz, const T &y, int negative) {
    kx::set_errno(kx::kErange);
    const int s = negative && is_odd(y);
    return int32_t(hz) >= int32_t(kHighOverflow) ? signal_overflow(s) : signal_underflow(s);
}

// 7. The computation: x > 0 finite or +inf (|x| for a negative base); y finite, not
// +-0, not +1.
// The float forms pass their floats as they are: loaded, each is the value of its
// widened double.
template <typename T>
inline kx::ext power(const T &x, const T &y, int negative) {
    kx::ext vy = u::load(y);
    kx::ext vx = u::fabs(u::load(x));
    kx::ext z = u::fyl2x(vy, vx);
    const uint32_t hz = kx::hi(u::store_double(z));
    if (int32_t(hz) >= int32_t(kHighOverflow) || hz >= kHighUnderflow) return out_of_range(hz, y, negative);
    kx::ext n = u::frndint(z);
    kx::ext p = u::f2xm1(z - n);
    kx::ext r = u::fscale(u::round_double(p + one()), n);
    return (negative && is_odd(y)) ? u::fchs(r) : r;
}

// Steps 1-5: every case but the common one, in the order of the classification.
// Not cold: negative bases with integral exponents compute here.
[[gnu::noinline]] kx::ext pow_classified(const double &x, const double &y) {
    uint32_t hx = kx::hi(x);
    const uint32_t lx = kx::lo(x);
    const uint32_t hy = kx::hi(y);
    const uint32_t ly = kx::lo(y);
    const bool y_zero = (hy & ~kSignBit) == 0 && ly == 0;
    const bool y_one = hy == kHighOne && ly == 0;
    const bool y_special = (hy & kExpMask) == kExpMask;

    if ((hx & kExpMask) == kExpMask) {  // 1.
        if (y_zero) return one();
        if ((hx & kFracMask) || lx) return kx::nan_result(x);
        if (!(hx & kSignBit)) {
            if (is_nan(hy, ly)) return kx::nan_result(y);
            return (hy & kSignBit) ? signed_zero(0) : signed_inf(0);
        }
    } else if ((hx & ~kSignBit) == 0 && lx == 0) {  // 2.
        return zero_base(x, y, hx, hy, ly);
    }

    int negative = 0;
    if (hx & kSignBit) {  // 3.
        if (y_one) return kx::pass_arg(x);
        if (y_zero) return one();
        if (!is_integer(hy, ly)) {
            kx::set_errno(kx::kEdom);
            return signal_nan();
        }
        hx &= ~kSignBit;
        negative = 1;
    }

    if (y_zero) return one();  // 4.
    if (hx == kHighOne && lx == 0) {
        if (y_special) return signal_nan();
        kx::ext r = one();
        return (negative && is_odd(y)) ? u::fchs(r) : r;
    }
    if (y_one) return kx::pass_arg(x);
    if (y_special) {  // 5.
        if (is_nan(hy, ly)) return kx::nan_result(y);
        const bool above_one = int32_t(hx) > int32_t(kHighOne) || (hx == kHighOne && lx != 0);
        const bool y_negative = hy & kSignBit;
        return above_one != y_negative ? signed_inf(0) : signed_zero(0);
    }
    return power(x, y, negative);
}

// x^y for x and y as they lie in memory (the classification reads their words there).
inline kx::ext pow_of(const double &x, const double &y) {
    const uint32_t hx = kx::hi(x);
    const uint32_t lx = kx::lo(x);
    const uint32_t hy = kx::hi(y);
    const uint32_t ly = kx::lo(y);
    // The common case, tested first: straight to step 7.
    const bool x_plain = hx < kHighInf && (lx != 0 || (hx != 0 && hx != kHighOne));
    const bool y_plain = (hy & kExpMask) != kExpMask && (ly != 0 || ((hy & ~kSignBit) != 0 && hy != kHighOne));
    if (x_plain && y_plain) return power(x, y, 0);
    return pow_classified(x, y);
}

}  // namespace
}  // namespace kx::pow_detail
