// Bit views of double, float and extended values.
//
// The classifications read arguments as integers; these views never pass a value
// through the x87 unit, so a signalling NaN is looked at without being quieted.
// (__builtin_memcpy: the library is built with -fno-builtin, and a plain memcpy
// would become a call.)
#pragma once

#include <stdint.h>

#include "frame/ext.h"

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

// The same views of a constant, for classification thresholds named by their values:
// hi_of(0x1p14) is the high word of 2^14 (0x40D00000), bits_of(0x1p14f) the pattern
// of the float (0x46800000).
constexpr uint32_t hi_of(double v) { return uint32_t(__builtin_bit_cast(uint64_t, v) >> 32); }
constexpr uint32_t bits_of(float v) { return __builtin_bit_cast(uint32_t, v); }

// The classification words of a double (its high word) and of a float (its pattern),
// so that one template classifies both forms of a function:
//   word(x)       the word: sign, exponent field, the top fraction bits
//   low(x)        the rest of the fraction (a double's low word; 0 for a float)
//   word_of(v)    the word of the constant v, for thresholds named by their values
template <typename T>
struct Format;
template <>
struct Format<double> {
    static constexpr uint32_t kExpMask = 0x7FF00000;  // all ones: an infinity or a NaN
    static constexpr uint32_t kFracMask = 0x000FFFFF;  // the fraction bits of the word
    static constexpr uint32_t kQuietBit = 0x00080000;  // the top fraction bit
    static constexpr uint32_t kSignBit = 0x80000000;
    static constexpr uint32_t kBias = 1023;            // of the exponent field
    static uint32_t word(const double &x) { return hi(x); }
    static uint32_t low(const double &x) { return lo(x); }
    static constexpr uint32_t word_of(double v) { return hi_of(v); }
};
template <>
struct Format<float> {
    static constexpr uint32_t kExpMask = 0x7F800000;
    static constexpr uint32_t kFracMask = 0x007FFFFF;
    static constexpr uint32_t kQuietBit = 0x00400000;
    static constexpr uint32_t kSignBit = 0x80000000;
    static constexpr uint32_t kBias = 127;
    static uint32_t word(const float &x) { return bits(x); }
    static uint32_t low(const float &) { return 0; }
    static constexpr uint32_t word_of(float v) { return bits_of(v); }
};

// The exponent field of x in its word, and the sign bit as 0 or 1.
template <typename T>
inline uint32_t exp_field(const T &x) { return Format<T>::word(x) & Format<T>::kExpMask; }
template <typename T>
inline int sign_bit(const T &x) { return int(Format<T>::word(x) >> 31); }

// The 80-bit extended format as it lies in memory: significand (explicit integer bit)
// then 16 bits of sign and exponent.  Sized like long double: 12 bytes on i386, 16
// on x86-64.  On aarch64 (the software unit only) long double is another format;
// the layout is x86-64's there, so the model's memory images are the same bytes.
struct ExtBits {
    uint32_t lo, hi;
    uint16_t se, pad;
#if defined(__x86_64__) || defined(__aarch64__)
    uint32_t pad64;
#endif
};
#if defined(__i386__) || defined(__x86_64__)
static_assert(sizeof(long double) == sizeof(ExtBits), "long double must be the 80-bit x87 format");
#endif
constexpr uint32_t kExtBias = 16383;  // of the extended format's 15-bit exponent

// An extended constant from its pattern: sign-and-exponent, then the 64-bit significand.
// Named from_ext, beside from_bits and from_words; the type itself is kx::ext.
#if defined(KX_SOFT_UNIT)
constexpr ext from_ext(uint16_t se, uint64_t significand) { return ext::from_pattern(se, significand); }
#else
constexpr ext from_ext(uint16_t se, uint64_t significand) {
#if defined(__x86_64__)
    return __builtin_bit_cast(ext, ExtBits{uint32_t(significand), uint32_t(significand >> 32), se, 0, 0});
#else
    return __builtin_bit_cast(ext, ExtBits{uint32_t(significand), uint32_t(significand >> 32), se, 0});
#endif
}
#endif

}  // namespace kx
