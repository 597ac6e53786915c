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
#include "portable/horner.h"

namespace kx::bessel {

using kx::portable::horner;
using kx::portable::horner_from;

inline constexpr double kEight = 8.0;                                // 0x4020000000000000
inline constexpr double kSixtyFour = 64.0;                           // 0x4050000000000000
inline constexpr double kTwoOverPi = kx::from_bits(0x3FE45F306DC9C883);  // 0.63661977236758138

// The weights of Hankel's form, each rounded to double.
struct Weights {
    double p, q;
};

// Hankel's weights for x > 8 from the rational forms P = PNum/PDen and
// Q = (8/x) QNum/QDen in z = 64/x^2; z is formed in the registers, whose exponent
// range x^2 cannot leave.  Every numerator here leads with 0 and every denominator
// with 1, and z is finite, never an extended subnormal (or 0, for an infinite x), so
// the chains start at the first entry after the zeros.  x is taken by reference:
// by value, GCC copies the argument through the unit (fldl; fstpl) and loads the
// copy, a store-to-load wait at the head of the chain.
template <int NP, int NQ>
__attribute__((always_inline)) inline Weights hankel_weights(const double &x, const double (&p_num)[NP], const double (&p_den)[NP],
                              const double (&q_num)[NQ], const double (&q_den)[NQ]) {
    const kx::ext xl = x87::load(x);
    const kx::ext z = kSixtyFour / (xl * xl);
    const double p = x87::store_double(horner_from<1>(p_num, z) / horner_from<0>(p_den, z));
    const kx::ext ratio = horner_from<1>(q_num, z) / horner_from<0>(q_den, z);
    const double q = x87::store_double((kEight / xl) * ratio);
    return {p, q};
}

// fsincos reduces its operand only below 2^63; at or above it (infinity included)
// the unit would deliver no sine or cosine, and the evaluation ends in an invalid
// operation instead.  Phases here come from arguments above 8, never NaN.
constexpr double kPhaseLimit = kx::from_bits(0x43E0000000000000);  // 2^63
inline bool phase_in_range(kx::ext theta) { return x87::fcom(theta, x87::widen(kPhaseLimit)).below; }

// 0 / 0 of a module's own zero: the unit's default NaN, with invalid.
inline kx::ext invalid(const double &zero) {
    kx::ext z = x87::load(zero);
    return z / x87::load(zero);
}

inline constexpr double kThree = 3.0;                                // 0x4008000000000000
inline constexpr double kPiOver4 = kx::from_bits(0x3FE921FB54442D18);   // 0.78539816339744828

// Hankel's form for a > 8 from the weights w of the order:
//     first kind    sqrt(2/(pi a)) (P cos th - Q sin th)
//     second kind   sqrt(2/(pi a)) (P sin th + Q cos th)
// with the phase th = a - pi/4 for order 0 (the double pi/4) and a - 3pi/4 for
// order 1, 3pi/4 being the product 3 * pi/4 rounded under the caller's precision
// (the loads keep the compiler from folding it at build time).  The amplitude is one fsqrt,
// sine and cosine one fsincos; a phase the unit cannot reduce ends in 0/0 of the
// module's zero.  negate turns the value over (J1 of a negative x), never that
// default NaN.
enum class Kind { first, second };
template <int Order, Kind K>
inline kx::ext hankel(kx::ext a, const Weights &w, const double &zero, bool negate = false) {
    static_assert(Order == 0 || Order == 1, "Hankel's form of orders 0 and 1");
    kx::ext theta;
    if constexpr (Order == 0)
        theta = a - kPiOver4;
    else
        theta = a - x87::load(kThree) * x87::load(kPiOver4);
    const kx::ext s = x87::fsqrt(kTwoOverPi / a);
    // The weights enter the unit here, ahead of the phase test: a subnormal Q raises
    // the denormal-operand flag on its load even where the phase ends in 0/0 (GCC's
    // x87 code has always loaded them this early).  Explicit loads: a plain
    // conversion could be moved past the test by the compiler.
    const kx::ext p = x87::load(w.p), q = x87::load(w.q);
    if (!phase_in_range(theta)) return invalid(zero);
    kx::ext sn, cs;
    x87::fsincos(theta, sn, cs);
    if constexpr (K == Kind::first) {
        const kx::ext minus_q = x87::fchs(q);
        const kx::ext r = (p * cs + minus_q * sn) * s;
        return negate ? x87::fchs(r) : r;
    } else {
        return (p * sn + q * cs) * s;
    }
}

}  // namespace kx::bessel
