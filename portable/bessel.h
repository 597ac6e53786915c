// Pieces shared by the Bessel modules j0, j1 and jn.
//
// Everything is computed in the unit's extended registers under the caller's
// control word; values become doubles only where a store_double/round_double says
// so.  Comparisons are the signalling kind: a NaN raises invalid and reads as
// "below and equal" at once, so each test is written to send it the intended way.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/x87.h"

namespace kx::bessel {

inline constexpr double kEight = 8.0;                                // 0x4020000000000000
inline constexpr double kSixtyFour = 64.0;                           // 0x4050000000000000
inline constexpr double kTwoOverPi = kx::from_bits(0x3FE45F306DC9C883);  // 0.63661977236758138

// a > b, ordered: false for a NaN operand.
inline bool greater(long double a, long double b) {
    const x87::Order o = x87::fcom(a, b);
    return !o.below && !o.equal;
}
// a < b, ordered: false for a NaN operand.
inline bool less(long double a, long double b) {
    const x87::Order o = x87::fcom(a, b);
    return o.below && !o.unordered;
}

// Horner's rule, coefficients highest power first, the accumulator starting at a
// real zero (0 * t is an operation: for t = inf it is invalid, and the compiler
// must not drop it).
template <int N>
inline long double horner(const double (&c)[N], long double t) {
    long double acc = 0.0L;
    x87::hide(acc);
    for (int i = 0; i < N; ++i) acc = acc * t + c[i];
    return acc;
}

// The weights of Hankel's form, each rounded to double.
struct Weights {
    double p, q;
};

// Hankel's weights for x > 8 from the rational forms P = PNum/PDen and
// Q = (8/x) QNum/QDen in z = 64/x^2; z is formed in the registers, whose exponent
// range x^2 cannot leave.
template <int NP, int NQ>
inline Weights hankel_weights(double x, const double (&p_num)[NP], const double (&p_den)[NP],
                              const double (&q_num)[NQ], const double (&q_den)[NQ]) {
    const long double xl = x87::load(x);
    const long double z = kSixtyFour / (xl * xl);
    const double p = x87::store_double(horner(p_num, z) / horner(p_den, z));
    const long double ratio = horner(q_num, z) / horner(q_den, z);
    const double q = x87::store_double((kEight / xl) * ratio);
    return {p, q};
}

// sqrt(2/(pi a)), in the registers.
inline long double amplitude(long double a) { return x87::fsqrt(kTwoOverPi / a); }

// fsincos reduces its operand only below 2^63; at or above it (infinity included)
// the unit would deliver no sine or cosine, and the evaluation ends in an invalid
// operation instead.  Phases here come from arguments above 8, never NaN.
constexpr double kPhaseLimit = kx::from_bits(0x43E0000000000000);  // 2^63
inline bool phase_in_range(long double theta) { return x87::fcom(theta, kPhaseLimit).below; }

// 0 / 0 of a module's own zero: the unit's default NaN, with invalid.
inline long double invalid(const double &zero) {
    long double z = x87::load(zero);
    return z / x87::load(zero);
}

}  // namespace kx::bessel
