// scalb(x, N): x * 2^N by rewriting the exponent field.
//
//   x = +-0 or NaN (compares equal to 0 or unordered)   x (a NaN quieted, with invalid)
//   x = +-inf                                            x
//   N < -2100 or N a NaN                                 the underflow value
//   N > 2100                                             the overflow value
//   x subnormal                                          scalb(x * 2^54, N - 54)
//   k = trunc(e + N), e the biased exponent of x:
//     1 <= k <= 2046     x with exponent field k, exact
//     k >= 2047          the overflow value
//     -53 <= k <= 0      (x with exponent field 1) * 2^(k - 1), in extended
//     k <= -54           the underflow value
//
// The overflow and underflow values are extended numbers outside the double range
// (about 3.4e308 and 9e-616), both positive whatever the sign of x: the caller's
// store to double turns them into +inf or +0 and raises overflow or underflow.  The
// gradual-underflow product is exact in extended and rounds once, at that store.
//
// Precision control.  The exponent rewrite and the sum e + N of an integral N are
// exact whatever the caller's precision control.  The rest is arithmetic that is
// exact, or rounds once to double, only under 53-bit precision: under 24 bits the
// pre-scaling x * 2^54 and the gradual-underflow product keep 24 bits, the overflow
// value 1.7e308 + 1.7e308 rounds, and the underflow value and the sums e + N and
// N - 54 of a fractional N round to the register's precision before their rounding
// to double (under 64 bits that is a double rounding: scalb(2, -(2^-44 + 2^-96))
// came out 2, not 1, under round-to-nearest).  The general cases run with the
// precision control set to 53 bits (rounding mode and exception masks kept) and the
// caller's control word loaded back before the result is delivered: the very
// arithmetic of a 53-bit caller, results and flags.  The common case never switches:
// its fractional sum stays in the unit where that is one rounding (sum_rounds_once)
// and goes the general way elsewhere.
//
// e + N is rounded to double and truncated toward zero, so a fraction of N is
// dropped after the addition: scalb(1, 0.5) = 1, scalb(1, -0.5) = 0.5.  The
// truncation is done on the bits of that double: an integer conversion by the
// compiler would switch the rounding control.
//
// The exponent rewrite is done on the extended copy of x: the unit stores it whole
// (fstpt), the new sign-and-exponent field goes into its top 16 bits and fldt loads
// it back.  That is the rewritten double, loaded, bit for bit (same sign, same
// significand, exponent k - 1023).
//
// The powers of two 2^54 and 2^(k - 1) come from scalb(1.0, .) itself, which always
// ends in the exact exponent rewrite: the recursion is at most two levels deep.
// Measured worst error: 0.5 ulp at scalb(-1.7829193904462688e-37, -901), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/integral.h"

namespace {

namespace u = kx::x87;

const double kHuge = kx::from_bits(0x7FEE42D130773B76);  // 1.7e308 (1.6999999999999999e+308)
const double kTiny = kx::from_bits(0x00159283684DBA77);  // 3.0e-308 (3.0000000000000002e-308)
constexpr int kShift = 4;                                 // exponent field in the top 16 bits
constexpr int32_t kPrescale = 54;                         // 2^54 brings a subnormal up; also the underflow depth
using F = kx::Format<double>;
constexpr uint16_t kExponent = F::kExpMask >> 16;  // the exponent field in the top 16 bits
constexpr uint32_t kExpShift = 20;                 // of the exponent field in the high word
constexpr uint32_t kBias = F::kBias;
constexpr uint32_t kImplicitBit = F::kFracMask + 1;  // the integer bit of a normal double, in the high word
constexpr uint32_t kMaxExponent = 2046;       // the largest exponent field of a finite double
constexpr uint32_t kSignAndExponentBits = 12;  // above the fraction in the high word
constexpr uint32_t kSmallNBits = 12;           // the common case's |N| < 2^12
constexpr int32_t kRangeLimit = 2100;          // |N| beyond it: the overflow or underflow value

const double kOne = kx::from_bits(0x3FF0000000000000);           // 1.0
const double kRangeHigh = kx::from_bits(0x40A0680000000000);     // 2100.0
const double kRangeLow = kx::from_bits(0xC0A0680000000000);      // -2100.0
const double kZero = kx::from_bits(0x0000000000000000);          // 0.0

// 1.7e308 + 1.7e308 and 3.0e-308 * 3.0e-308, formed by the unit at run time.
inline kx::ext overflow_value() { return u::load(kHuge) + u::load(kHuge); }
inline kx::ext underflow_value() { return u::load(kTiny) * u::load(kTiny); }

inline double as_double(int32_t n) { return u::store_double(u::load(n)); }

// x, held as its extended copy m, with its exponent field replaced by k
// (1 <= k <= 2046): the sign of x (from its top bits, not read back from m), the
// double's bias traded for the extended one.
inline kx::ext with_exponent(kx::ExtBits &m, uint16_t top, int32_t k) {
    // A 16-bit store that fldt picks up by store forwarding; a double rebuilt from
    // 32-bit words and loaded whole would miss it on every call.
    m.se = uint16_t((top & (F::kSignBit >> 16)) | (k - kBias + kx::kExtBias));
    return u::load_ext(m);
}

// Truncation toward zero of a double of magnitude below 2^20 (here |e + N| < 4200),
// on its high word: the integer part lies in the top 20 fraction bits.
inline int32_t truncate(const double &s) {
    const uint32_t h = kx::hi(s);
    const int ex = int((h & F::kExpMask) >> kExpShift) - int(kBias);
    if (ex < 0) return 0;
    const int32_t v = int32_t(((h & F::kFracMask) | kImplicitBit) >> (kExpShift - ex));
    return int32_t(h) < 0 ? -v : v;
}

// N read from its bits: the integer itself when N is one and |N| <= 2100,
// kFraction for any other N with |N| < 2100 (subnormals included), kOther for the
// rest (larger magnitudes, infinities, NaNs).
constexpr int32_t kOther = INT32_MIN, kFraction = INT32_MIN + 1;
inline int32_t classify(const double &n) {
    const uint32_t h = kx::hi(n), l = kx::lo(n);
    const int ex = int((h & F::kExpMask) >> kExpShift) - int(kBias);
    if (ex < 0) return ((h & ~F::kSignBit) | l) == 0 ? 0 : kFraction;  // +-0, or |N| < 1
    if (ex >= int(kSmallNBits)) return kOther;                         // |N| >= 4096
    const uint32_t m = (h & F::kFracMask) | kImplicitBit;
    const int shift = kExpShift - ex;
    const bool fraction = ((m & ((1u << shift) - 1)) | l) != 0;
    const int32_t a = int32_t(m >> shift);
    if (a > kRangeLimit || (a == kRangeLimit && fraction)) return kOther;
    if (fraction) return kFraction;
    return int32_t(h) < 0 ? -a : a;
}

using kx::portable::kExponentWord;
using kx::portable::kHighOne;

// Whether the unit's sum e + N, stored to double, is the one rounding of the exact
// sum that a 53-bit caller gets.  Under 53-bit precision it is.  Under 64 bits the
// register holds the exact sum whenever |N| >= 1: the sum's lowest bit is N's, at
// most 52 places below N's leading bit 2^j (j >= 0), and its leading bit is at most
// 2^11 or 2^(j+1), so it spans at most 64 bits; the store is then the only rounding
// (with the only inexact flag).  A fraction below 1 can reach down to 2^-1074, and
// under 24 bits nearly every sum rounds in the register.
inline bool sum_rounds_once(const double &n) {
    const uint16_t precision = u::fnstcw() & u::kPrecisionMask;
    if (precision == u::kPrecisionDouble) return true;
    return precision == u::kPrecisionExtended && (kx::hi(n) & kExponentWord) >= kHighOne;
}

// Every case, step by step as the table above says, under 53-bit precision.
[[gnu::noinline]] kx::ext scalb_general(const double &x, const double &n);

// Every case but an integral N; the common case of a fraction is decided on the bits:
// x normal, |N| <= 2100, and 1 <= k <= 2046.
// There the comparisons of the general case can raise no flag (no NaN; a subnormal
// N raises denormal at its load anyway) and their outcome is known, so they are not
// made.  For a fraction the unit forms and rounds e + N as in the general case, where
// that is one rounding (sum_rounds_once).  What is left is the exponent rewrite.
// Anything else goes the general way (a fraction's sum is then formed again under
// 53-bit precision, the same rounding and flags).
[[gnu::noinline]] kx::ext scalb_other(const double &x, const double &n) {
    const uint16_t top = uint16_t(kx::bits(x) >> 48);
    const uint16_t e = top & kExponent;
    if (e != 0 && e != kExponent) {
        int32_t k = classify(n);
        if (k != kOther) {
            const int32_t biased = e >> kShift;
            if (k == kFraction) {
                // The switch of scalb_general measured faster on i386 than rounding
                // the sum on the integers, guard and sticky bits by hand.
                if (!sum_rounds_once(n)) return scalb_general(x, n);
                const double sum = u::store_double(u::load(biased) + u::load(n));
                k = truncate(sum);
            } else {
                k += biased;
            }
            if (k >= 1 && k <= int32_t(kMaxExponent)) {
                kx::ExtBits m;
                u::store_ext(u::load(x), m);
                return with_exponent(m, top, k);
            }
        }
    }
    return scalb_general(x, n);
}

}  // namespace

// The common case: x normal and N an integer with |N| < 2^12 (its low word 0 and
// nothing below its units bit in the high word) for which 1 <= k = e + N <= 2046.
// The bound 2100 needs no test of its own: beyond it k leaves [1, 2046] for every
// normal x.  Then x * 2^N is a normal double, and fscale forms it exactly, which is
// the exponent rewrite loaded, bit for bit: fscale raises nothing for an exact result
// in range, and the precision control does not apply to it.  k takes N from the
// unit's integer store, exact for an integer (no flag, whatever the control word),
// so the sign of N costs no branch (random signs would mispredict one) and N's
// integer part no second shift.  No constant is needed (no PIC set-up).  Everything
// else (zero and fractional N among it) is scalb_other's.
extern "C" kx::ext scalb(kx::arg_double x, kx::arg_double n) {
    const uint32_t h = kx::hi(n);
    const uint32_t ex = ((h & F::kExpMask) >> kExpShift) - kBias;  // N's unbiased exponent, wrapped below 0
    if (ex < kSmallNBits && ((h << (kSignAndExponentBits + ex)) | kx::lo(n)) == 0) {
        const kx::ext ln = u::load(n);
        kx::ext copy = ln;
        const uint32_t e = (kx::hi(x) & F::kExpMask) >> kExpShift;
        const uint32_t k = e + uint32_t(u::store_int32(copy));
        if (e - 1 < kMaxExponent && k - 1 < kMaxExponent) return u::fscale(u::load(x), ln);
    }
    return scalb_other(x, n);
}

namespace {

[[gnu::noinline]] kx::ext scalb_cases(const double &x, const double &n);

// The caller's control word is saved, its precision field set to 53 bits for the
// cases and the saved word loaded back at once.  The cases are a call of their own,
// so none of their arithmetic runs outside the switch; the result is pinned before
// the restore.
kx::ext scalb_general(const double &x, const double &n) {
    const uint16_t caller = u::fnstcw();
    if ((caller & u::kPrecisionMask) == u::kPrecisionDouble) return scalb_cases(x, n);
    u::fldcw(uint16_t((caller & ~u::kPrecisionMask) | u::kPrecisionDouble));
    kx::ext r = scalb_cases(x, n);
    u::hide(r);
    u::fldcw(caller);
    u::hide(r);
    return r;
}

kx::ext scalb_cases(const double &x, const double &n) {
    const kx::ext lx = u::load(x);
    const u::Order zero = u::fcom(lx, u::load(kZero));
    if (zero.equal) return lx;  // +-0, or a NaN (unordered reads as equal)

    const uint16_t top = uint16_t(kx::bits(x) >> 48);
    const uint16_t e = top & kExponent;
    if (e == kExponent) return lx;  // +-inf

    const kx::ext ln = u::load(n);
    if (u::fcom(ln, u::load(kRangeLow)).below) return underflow_value();  // also a NaN N
    if (u::fcom(u::load(kRangeHigh), ln).below) return overflow_value();

    if (e == 0) {
        const double scaled = u::store_double(lx * scalb(kOne, as_double(kPrescale)));
        const double reduced = u::store_double(ln - u::load(kPrescale));
        return scalb(scaled, reduced);
    }

    kx::ExtBits m;
    u::store_ext(lx, m);
    const int32_t biased = e >> kShift;
    const double sum = u::store_double(u::load(biased) + ln);
    const int32_t k = truncate(sum);
    if (k >= 1) {
        if (k > int32_t(kMaxExponent)) return overflow_value();
        return with_exponent(m, top, k);
    }
    if (k < -(kPrescale - 1)) return underflow_value();
    const kx::ext bottom = with_exponent(m, top, 1);  // +-1.f * 2^-1022
    return bottom * scalb(kOne, as_double(k - 1));
}

}  // namespace
