// Wide binary floating point for the transcendental operations of the model:
// N 64-bit limbs of significand, an int32 exponent and a sign, all integer work.
//
// A nonzero Wide<N> is (-1)^neg * M * 2^(e - 64N + 1) with M the limbs read as
// one 64N-bit integer, m[0] most significant, its top bit set: the value lies in
// [2^e, 2^(e+1)), the convention of round_pack.  Zero is all limbs zero.
//
// Every operation truncates its exact result to N limbs: the error of one
// operation is below one unit of the result's last limb bit ("one ulp" below),
// that is below 2^(1 - 64N) relative.  mul and div are one truncation each; add
// aligns into N + 1 limbs first, so a sum of operands of the same sign is one
// truncation, and a difference loses at most the bits shifted below the guard
// limb of the smaller operand, one ulp of the larger.  The callers' error budgets
// in trans.cpp count operations in these units.
#pragma once

#include <stdint.h>

namespace kx::soft::wide {

typedef unsigned __int128 u128;

template <int N>
struct Wide {
    uint64_t m[N];
    int32_t e;
    bool neg;
};

template <int N>
inline bool is_zero(const Wide<N> &a) {
    for (int i = 0; i < N; ++i)
        if (a.m[i]) return false;
    return true;
}

// Shift the limbs of x (count limbs) left until the top bit is set; returns the
// shift, or -1 for zero.
inline int normalize_limbs(uint64_t *x, int count) {
    int lead = 0;
    while (lead < count && x[lead] == 0) ++lead;
    if (lead == count) return -1;
    const int bits = __builtin_clzll(x[lead]);
    const int shift = lead * 64 + bits;
    if (shift == 0) return 0;
    for (int i = 0; i < count; ++i) {
        const int src = i + lead;
        uint64_t v = src < count ? x[src] << bits : 0;
        if (bits && src + 1 < count) v |= x[src + 1] >> (64 - bits);
        x[i] = v;
    }
    return shift;
}

// Shift count limbs right by s bits (s >= 0), into the same array.
inline void shift_right(uint64_t *x, int count, int s) {
    const int limbs = s / 64, bits = s % 64;
    for (int i = count - 1; i >= 0; --i) {
        const int src = i - limbs;
        uint64_t v = src >= 0 ? x[src] >> bits : 0;
        if (bits && src - 1 >= 0) v |= x[src - 1] << (64 - bits);
        x[i] = v;
    }
}

template <int N>
inline Wide<N> zero() {
    Wide<N> r{};
    return r;
}

// An unsigned integer of up to 128 bits times 2^exp2, exact.
template <int N>
inline Wide<N> from_u128(u128 v, int32_t exp2, bool neg) {
    Wide<N> r{};
    r.neg = neg;
    if (v == 0) return r;
    // In 64-bit halves: GCC 12 at -O2 miscompiled the same step written as one
    // 128-bit shift once inlined here (wrong exponents from f2xm1; clang was right).
    const uint64_t hi = uint64_t(v >> 64), lo = uint64_t(v);
    uint64_t m0, m1;
    int top;
    if (hi) {
        const int z = __builtin_clzll(hi);
        top = 127 - z;
        m0 = z ? (hi << z) | (lo >> (64 - z)) : hi;
        m1 = lo << z;
    } else {
        const int z = __builtin_clzll(lo);
        top = 63 - z;
        m0 = lo << z;
        m1 = 0;
    }
    r.m[0] = m0;
    if (N > 1) r.m[1] = m1;
    r.e = exp2 + top;
    return r;
}

// A constant of 8 limbs (top bit set) with exponent e, truncated to N limbs.
template <int N>
inline Wide<N> constant(const uint64_t (&limbs)[8], int32_t e) {
    static_assert(N <= 8, "constants carry 8 limbs");
    Wide<N> r{};
    for (int i = 0; i < N; ++i) r.m[i] = limbs[i];
    r.e = e;
    return r;
}

template <int N>
inline Wide<N> negate(Wide<N> a) {
    a.neg = !a.neg;
    return a;
}

// a * 2^k, exact.
template <int N>
inline Wide<N> scale(Wide<N> a, int32_t k) {
    if (!is_zero(a)) a.e += k;
    return a;
}

template <int N>
inline Wide<N> mul(const Wide<N> &a, const Wide<N> &b) {
    if (is_zero(a) || is_zero(b)) return zero<N>();
    uint64_t p[2 * N] = {};
    // Schoolbook from the least significant limb (index N - 1).
    for (int i = N - 1; i >= 0; --i) {
        uint64_t carry = 0;
        for (int j = N - 1; j >= 0; --j) {
            const u128 t = u128(a.m[i]) * b.m[j] + p[i + j + 1] + carry;
            p[i + j + 1] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        p[i] = carry;
    }
    Wide<N> r;
    r.neg = a.neg != b.neg;
    r.e = a.e + b.e + 1;
    if (!(p[0] >> 63)) {  // product below 2^(128N - 1): one bit up
        for (int i = 0; i < 2 * N - 1; ++i) p[i] = (p[i] << 1) | (p[i + 1] >> 63);
        p[2 * N - 1] <<= 1;
        r.e -= 1;
    }
    for (int i = 0; i < N; ++i) r.m[i] = p[i];
    return r;
}

template <int N>
inline Wide<N> square(const Wide<N> &a) {
    return mul(a, a);
}

// Compare magnitudes of count-limb arrays: -1, 0, 1.
inline int compare_limbs(const uint64_t *a, const uint64_t *b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a - b for count-limb arrays with a >= b, into a.
inline void sub_limbs(uint64_t *a, const uint64_t *b, int count) {
    uint64_t borrow = 0;
    for (int i = count - 1; i >= 0; --i) {
        const uint64_t bi = b[i];
        const uint64_t d = a[i] - bi - borrow;
        borrow = (a[i] < bi) || (a[i] - bi < borrow);
        a[i] = d;
    }
}

template <int N>
inline Wide<N> add(const Wide<N> &a, const Wide<N> &b) {
    if (is_zero(b)) return a;
    if (is_zero(a)) return b;
    // Big is the operand of larger exponent (or larger significand at equal ones).
    const bool a_big = a.e > b.e || (a.e == b.e && compare_limbs(a.m, b.m, N) >= 0);
    const Wide<N> &big = a_big ? a : b;
    const Wide<N> &small = a_big ? b : a;
    const int64_t d = int64_t(big.e) - small.e;
    // N + 1 limbs with one leading zero limb for the carry: [carry, big..., guard].
    uint64_t x[N + 2] = {}, y[N + 2] = {};
    for (int i = 0; i < N; ++i) {
        x[i + 1] = big.m[i];
        y[i + 1] = small.m[i];
    }
    if (d >= 64 * (N + 1)) {
        for (int i = 0; i < N + 2; ++i) y[i] = 0;
    } else {
        shift_right(y, N + 2, int(d));
    }
    Wide<N> r;
    r.neg = big.neg;
    if (a.neg == b.neg) {
        uint64_t carry = 0;
        for (int i = N + 1; i >= 0; --i) {
            const u128 t = u128(x[i]) + y[i] + carry;
            x[i] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
    } else {
        sub_limbs(x, y, N + 2);
    }
    const int s = normalize_limbs(x, N + 2);
    if (s < 0) return zero<N>();
    // Before the shift the top bit of big sat at bit 63 of limb 1, exponent big.e.
    r.e = big.e + 64 - s;
    for (int i = 0; i < N; ++i) r.m[i] = x[i];
    return r;
}

template <int N>
inline Wide<N> sub(const Wide<N> &a, const Wide<N> &b) {
    return add(a, negate(b));
}

// a / d for a small positive integer d.
template <int N>
inline Wide<N> div_small(const Wide<N> &a, uint64_t d) {
    if (is_zero(a)) return a;
    uint64_t q[N + 1];
    u128 rem = 0;
    for (int i = 0; i <= N; ++i) {
        const u128 cur = (rem << 64) | (i < N ? a.m[i] : 0);
        q[i] = uint64_t(cur / d);
        rem = cur % d;
    }
    // q holds a.M * 2^64 / d: find its top bit.
    const int s = normalize_limbs(q, N + 1);
    Wide<N> r;
    r.neg = a.neg;
    r.e = a.e - s;
    for (int i = 0; i < N; ++i) r.m[i] = q[i];
    return r;
}

// a / b (b nonzero) by restoring division, one quotient bit a step; *exact tells
// whether nothing was lost.
template <int N>
inline Wide<N> div(const Wide<N> &a, const Wide<N> &b, bool *exact = nullptr) {
    if (is_zero(a)) {
        if (exact) *exact = true;
        return a;
    }
    // Remainder with one extra leading limb for the doubling.
    uint64_t rem[N + 1], den[N + 1];
    rem[0] = 0;
    den[0] = 0;
    for (int i = 0; i < N; ++i) {
        rem[i + 1] = a.m[i];
        den[i + 1] = b.m[i];
    }
    uint64_t q[N + 1] = {};
    // 64N + 1 quotient bits: bit 0 is the integer part of a.M / b.M (0 or 1).
    const int bits = 64 * N + 1;
    for (int k = 0; k < bits; ++k) {
        if (k) {
            for (int i = 0; i < N; ++i) rem[i] = (rem[i] << 1) | (rem[i + 1] >> 63);
            rem[N] <<= 1;
        }
        const bool ge = compare_limbs(rem, den, N + 1) >= 0;
        if (ge) sub_limbs(rem, den, N + 1);
        // Quotient bit k goes to bit (64(N+1) - 1 - k) of q.
        const int pos = 64 * (N + 1) - 1 - k;
        if (ge) q[N - pos / 64] |= uint64_t(1) << (pos % 64);
    }
    bool rest = false;
    for (int i = 0; i <= N; ++i) rest |= rem[i] != 0;
    Wide<N> r;
    r.neg = a.neg != b.neg;
    const bool top = q[0] >> 63;
    const int s = top ? 0 : 1;
    // With an integer bit of 1 the last quotient bit (top of q[N]) falls off;
    // without, the bits move up one place and nothing is lost.
    const uint64_t lost = top ? q[N] : 0;
    if (!top) {
        for (int i = 0; i < N; ++i) q[i] = (q[i] << 1) | (q[i + 1] >> 63);
    }
    r.e = a.e - b.e - s;
    for (int i = 0; i < N; ++i) r.m[i] = q[i];
    if (exact) *exact = !rest && !lost;
    return r;
}

// Widen or narrow between precisions (narrowing truncates).
template <int M, int N>
inline Wide<M> convert(const Wide<N> &a) {
    Wide<M> r{};
    for (int i = 0; i < M && i < N; ++i) r.m[i] = a.m[i];
    r.e = a.e;
    r.neg = a.neg;
    return r;
}

}  // namespace kx::soft::wide
