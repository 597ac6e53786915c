// Bit views of double, float and extended values.
//
// The classifications read arguments as integers; these views never pass a value
// through the x87 unit, so a signalling NaN is looked at without being quieted.
// (__builtin_memcpy: the library is built with -fno-builtin, and a plain memcpy
// would become a call.)
#pragma once

#include <stdint.h>

namespace kx {

// The type of a double parameter of an exported function.  The caller's stack gives
// an argument 4-byte alignment; a parameter declared plain `double` wants 8, so
// as soon as its address is taken (to read its bits, or to load it) GCC copies it
// into an aligned slot with two 32-bit moves, and the 8-byte load that follows
// misses store forwarding: about 10 ns on every call.  Declared 4-aligned, the
// parameter is read where the caller stored it.
typedef double arg_double __attribute__((aligned(4)));

// By reference: the bits are read where the value lies (for an argument, its stack
// slot).  A by-value copy lets GCC move the double through the x87 (fldl/fstpl),
// which quiets a signalling NaN and raises invalid.
inline uint64_t bits(const double &x) {
    uint64_t u;
    __builtin_memcpy(&u, &x, sizeof u);
    return u;
}
inline uint32_t bits(const float &x) {
    uint32_t u;
    __builtin_memcpy(&u, &x, sizeof u);
    return u;
}
// High word: sign, 11-bit exponent field (mask 0x7FF00000), top 20 fraction bits.
inline uint32_t hi(const double &x) { return uint32_t(bits(x) >> 32); }
// Low word: the other 32 fraction bits.
inline uint32_t lo(const double &x) { return uint32_t(bits(x)); }

// constexpr, so that a constant written as its bit pattern is static data: a
// namespace-scope `const double k = from_bits(...)` must not need a run-time initialiser.
constexpr double from_bits(uint64_t u) { return __builtin_bit_cast(double, u); }
constexpr float from_bits32(uint32_t u) { return __builtin_bit_cast(float, u); }
constexpr double from_words(uint32_t h, uint32_t l) { return from_bits(uint64_t(h) << 32 | l); }

// The 80-bit extended format as it lies in memory: significand (explicit integer bit)
// then 16 bits of sign and exponent.  Sized like long double: 12 bytes on i386, 16
// on x86-64.
struct ExtBits {
    uint32_t lo, hi;
    uint16_t se, pad;
#if defined(__x86_64__)
    uint32_t pad64;
#endif
};
static_assert(sizeof(long double) == sizeof(ExtBits), "long double must be the 80-bit x87 format");

// An extended constant from its pattern: sign-and-exponent, then the 64-bit significand.
constexpr long double ext(uint16_t se, uint64_t significand) {
#if defined(__x86_64__)
    return __builtin_bit_cast(long double, ExtBits{uint32_t(significand), uint32_t(significand >> 32), se, 0, 0});
#else
    return __builtin_bit_cast(long double, ExtBits{uint32_t(significand), uint32_t(significand >> 32), se, 0});
#endif
}
inline uint16_t ext_se(long double x) {
    ExtBits b;
    __builtin_memcpy(&b, &x, sizeof b);
    return b.se;
}
inline uint64_t ext_significand(long double x) {
    ExtBits b;
    __builtin_memcpy(&b, &x, sizeof b);
    return uint64_t(b.hi) << 32 | b.lo;
}

}  // namespace kx
