// The work of log1p (method and special cases in log1p.cpp) and of its kernel
// log__L, written once for log1p, log1pf and the inverse hyperbolic functions, which
// take it inline: calls between them are invisible to a caller and cost a store,
// a reload and the call on every use.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::portable {

// ln 2 in two parts, the high part with its 21 low bits zero: k * kHighLn2 is exact
// for every |k| <= 1024 under 53- or 64-bit precision, and kLowLn2 carries the rest.
static constexpr double kHighLn2 = kx::from_bits(0x3FE62E42FEE00000);  // 0.69314718036912382
static constexpr double kLowLn2 = kx::from_bits(0x3DEA39EF35793C76);   // 1.9082149292705877e-10

namespace log1p_detail {

// L7 first: the order of evaluation.
static constexpr double kL[7] = {
    kx::from_bits(0x3FC2F039F0085122),  // L7 0.14795612545334175
    kx::from_bits(0x3FC39A1EC014045B),  // L6 0.15314087275331442
    kx::from_bits(0x3FC74663CC94342F),  // L5 0.18183562745289936
    kx::from_bits(0x3FCC71C52150BEA6),  // L4 0.22222198607186278  (2/9)
    kx::from_bits(0x3FD24924941E07B4),  // L3 0.28571428742008753  (2/7)
    kx::from_bits(0x3FD999999997FF24),  // L2 0.39999999999416702  (2/5)
    kx::from_bits(0x3FE5555555555592),  // L1 0.6666666666666734   (2/3)
};

static constexpr double kSqrt2 = kx::from_bits(0x3FF6A09E667F3BCD);     // 1.4142135623730951
static constexpr double kTiny = kx::from_bits(0x3BC79CA10C924223);      // 1e-20 (9.9999999999999995e-21)
static constexpr double kOne = kx::from_bits(0x3FF0000000000000);       // 1.0
static constexpr double kMinusOne = kx::from_bits(0xBFF0000000000000);  // -1.0
static constexpr double kHalf = kx::from_bits(0x3FE0000000000000);      // 0.5
static constexpr double kZero = kx::from_bits(0x0000000000000000);      // 0.0
static constexpr double kTwo = kx::from_bits(0x4000000000000000);       // 2.0
// The normalisation's factor, indexed by "z + t >= sqrt 2".
static constexpr double kHalves[2] = {kx::from_bits(0x3FF0000000000000), kx::from_bits(0x3FE0000000000000)};

constexpr uint32_t kExponentWord = kx::Format<double>::kExpMask;  // exponent field of a high word
constexpr uint32_t kTopBinadeWord = kx::hi_of(0x1p1023);  // ... of [2^1023, 2^1024), with the sign
// The precision-control bit that 53- and 64-bit precision share: set for both, clear
// for 24 bits.
constexpr uint16_t kPrecisionAtLeast53 = kx::x87::kPrecisionDouble;
// Largest k whose 2^-(k + 1) is a normal float: 2^-k is then formed as a float.
constexpr int32_t kFloatK = 125;

}  // namespace log1p_detail

// R(z) of log__L: Horner's rule from L7 down, each step a multiplication then an
// addition in the extended register, the last multiplication by z (R(0) = +0).
[[gnu::always_inline]] inline kx::ext log1p_kernel(const double &z) {
    namespace u = kx::x87;
    const kx::ext lz = u::load(z);
    kx::ext acc = u::load(log1p_detail::kL[0]);
    // Unrolled: where the kernel is taken inline GCC may otherwise keep the loop.
#pragma GCC unroll 7
    for (int i = 1; i < 7; ++i) acc = acc * lz + u::load(log1p_detail::kL[i]);
    return acc * lz;
}

namespace log1p_detail {

namespace u = kx::x87;

inline kx::ext invalid() { return u::load(kZero) / u::load(kZero); }

// ln(1 + f) + k ln 2 from f = X + c, X rounded to the caller's precision and c the
// error of that rounding.  H, S, the correction and the kernel's argument are
// rounded to double (stored); the rest stays extended and the sum is delivered
// unrounded.
[[gnu::always_inline]] inline kx::ext tail_of(int32_t k, kx::ext X, kx::ext c) {
    double Xd, S, H, C, Z;
    u::store_double(X, Xd);

    const kx::ext s = X / (u::load(kTwo) + X);
    u::store_double(s, S);
    u::store_double(s * s, Z);
    u::store_double((X * X) * u::load(kHalf), H);
    u::store_double((u::load(k) * u::load(kLowLn2) + c) - c * X, C);
    kx::ext L = log1p_kernel(Z);
    // The sums below load H, S and C only now: hoisted into the kernel they would
    // hold a sixth register, and a caller may leave three values on the stack.
    u::hide(L);

    kx::ext r = (L + u::load(H)) * u::load(S) + u::load(C);
    r = r + (u::load(Xd) - u::load(H));
    return r + u::load(kHighLn2) * u::load(k);
}

// The same from 1 + x = 2^k (z + t), z + t below sqrt 2: T = t - 1, X = T + z and
// c = (z - X) + T, exact under 53- and 64-bit precision (T for every k below 54, c
// by the two-sum of z and T).
[[gnu::always_inline]] inline kx::ext tail(int32_t k, kx::ext z, kx::ext t) {
    const kx::ext T = t - u::load(kOne);
    const kx::ext X = T + z;
    return tail_of(k, X, (z - X) + T);
}

// t = 2^-k held as a double.  It is one already, so the store and load change
// nothing, except that from k = 1023 on it is a subnormal double, whose load raises
// the unit's denormal-operand flag: they are done there only.
inline kx::ext as_held(kx::ext t, int32_t k) { return k >= 1023 ? u::round_double(t) : t; }

// Under a precision control below 53 bits the exact steps of the reduction are
// formed with the precision field at 53 bits (rounding mode and exception masks
// kept) and the caller's word is loaded back at once: the halving of z, T = t - 1,
// and the error c of X = T + z.  X itself is the caller's rounding.  In 24 bits z/2
// would keep 24 of z's 53 bits, 2^-k - 1 needs |k| bits, and z - X, of the size of
// 2^-k, keeps 24: near x = -1 (1 + x below about 2^-12) these are errors of about
// 2^(|k| - 24) in f, and from k = -25 on T and c are off by units, whole multiples
// of ln 2 in the result.  At 53 bits z - X is exact (X has 24 bits, z and T 53 and
// both lie within a factor of two of 2^-k or of 1), so c is the error of X.
// Each switch pins its operands before the first fldcw and its results after the
// restore, and its arithmetic takes a constant loaded (volatile) inside or operands
// pinned again there: nothing of it can move outside, and nothing else runs inside.
inline uint16_t at_53(uint16_t caller) { return uint16_t((caller & ~u::kPrecisionMask) | u::kPrecisionDouble); }

[[gnu::noinline]] inline kx::ext reduce_narrow(kx::ext z, kx::ext t, bool up, int32_t k) {
    const uint16_t caller = u::fnstcw();
    if (up) {
        k += 1;
        t = as_held(t * u::load(kHalf), k);  // a power of two: exact at any precision
    }
    u::hide(z);
    u::hide(t);
    u::fldcw(at_53(caller));
    if (up) z = z * u::load(kHalf);
    kx::ext T = t - u::load(kOne);
    u::hide(z);
    u::hide(T);
    u::fldcw(caller);
    u::hide(z);
    u::hide(T);

    kx::ext X = T + z;  // the caller's rounding
    u::hide(X);
    u::fldcw(at_53(caller));
    // No operand of c is loaded here: pinned again, they cannot be used before the switch.
    u::hide(z);
    u::hide(X);
    u::hide(T);
    kx::ext c = (z - X) + T;
    u::hide(c);
    u::fldcw(caller);
    u::hide(c);
    return tail_of(k, X, c);
}

// Any k, any precision control.  z = x 2^-k and t = 2^-k by fscale, exact whatever
// the precision (fscale does not round to it), t down to 2^-1024 in extended.
[[gnu::noinline]] inline kx::ext reduce_general(kx::ext lx, int32_t k) {
    const int32_t minus_k = -k;
    const kx::ext mk = u::load(minus_k);
    kx::ext z = u::fscale(lx, mk);
    kx::ext t = as_held(u::fscale(u::load(kOne), mk), k);
    const bool up = !u::fcom(z + t, u::load(kSqrt2)).below;
    if (!(u::fnstcw() & kPrecisionAtLeast53)) return reduce_narrow(z, t, up, k);
    if (up) {
        k += 1;
        z = z * u::load(kHalf);
        t = as_held(t * u::load(kHalf), k);
    }
    return tail(k, z, t);
}

}  // namespace log1p_detail

// log1p of a finite x > -1 with |x| >= 1e-20 (high word hx, value lx in the unit):
// the reduction and the sum, without the tests for the special arguments.  narrow:
// the caller knows x < 2^120, so k <= kFloatK and x is not in the top binade.
[[gnu::always_inline]] inline kx::ext log1p_reduce(uint32_t hx, kx::ext lx, bool narrow = false) {
    namespace u = kx::x87;
    using namespace log1p_detail;
    // x >= 2^1023: k = 1023 without forming 1 + x, which rounded upward or to 24
    // bits can leave the double range.
    if (!narrow && (hx & 0xFFF00000) == kTopBinadeWord) return reduce_general(lx, 1023);
    // k: the exponent of 1 + x rounded to double (normal: 1 + x >= 2^-53).
    double sum;
    u::store_double(u::load(kOne) + lx, sum);
    const int32_t k = int32_t(kx::hi(sum) >> 20) - 1023;
    // Under 53- or 64-bit precision x 2^-k and its halving are exact products, so
    // the normalisation is a choice of factor rather than a branch.
    if ((!narrow && k > kFloatK) || !(u::fnstcw() & kPrecisionAtLeast53)) return reduce_general(lx, k);
    const uint32_t pattern = uint32_t(127 - k) << 23;
    float power;
    __builtin_memcpy(&power, &pattern, sizeof power);
    const kx::ext t = u::load(power);  // 2^-k
    const kx::ext z = lx * t;
    const bool up = !u::fcom(z + t, u::load(kSqrt2)).below;
    const kx::ext f = u::load(kHalves[up]);
    return tail(k + up, z * f, t * f);
}

// log1p of the double whose high word is hx and whose value lx is in the unit.
[[gnu::always_inline]] inline kx::ext log1p_value(uint32_t hx, kx::ext lx) {
    namespace u = kx::x87;
    using namespace log1p_detail;
    if ((hx & kExponentWord) == kExponentWord) {
        if (!u::fcom(lx, u::load(kZero)).below) return lx;  // +inf; unordered reads as below
        return invalid();
    }
    if (u::fcom(u::load(kMinusOne), lx).below) {
        if (u::fcom(u::fabs(lx), u::load(kTiny)).below) return lx;
        return log1p_reduce(hx, lx);
    }
    if (u::fcom(lx, u::load(kMinusOne)).equal) return u::load(kMinusOne) / u::load(kZero);
    return invalid();
}

}  // namespace kx::portable
