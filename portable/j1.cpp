// j1, y1: Bessel functions of the first and second kind, order 1.
//
// Built like j0/y0, with the phase x - 3pi/4 (3 times the double pi/4, in the
// registers):
//   |x| <= 8   J1 = x P(t) / Q(t), t = x^2, with the signed x: first N times x,
//              then the quotient;
//              Y1 = x R(t) / S(t) + (2/pi) (J1(x) ln x - 1/x), R and S rounded to
//              double, J1 rounded to double.
//   |x| > 8    Hankel's form: sqrt(2/(pi |x|)) (P1 cos th - Q1 sin th) for J1, negated
//              for x < 0, and sqrt(2/(pi x)) (P1 sin th + Q1 cos th) for Y1; P1 and
//              Q1 from j1_asymptotic, rational in 64/x^2.
// J1 is odd: the large regime negates exactly, the small one multiplies by the
// signed x, which mirrors under round-to-nearest and toward zero (a directed
// rounding mode rounds the mirrored products the other way).
//
// y1 is defined for x > 0 only: anything else stores EDOM and returns 0/0.  For
// tiny x it is about -(2/pi)/x, formed in the registers: it leaves the double
// range only at the caller's store, below about 3.5e-309.  Infinities and phases
// at or above 2^63 end in an invalid operation: the default NaN.
// Measured worst error: 1.528e+05 ulp at j1(7.0153119079296147), 64-bit precision; 3.675e+05 ulp at j1(7.0153119079296147), 53-bit.
#include <stdint.h>

#include "frame/error.h"
#include "frame/x87.h"
#include "frame/bits.h"
#include "kx_entries.h"
#include "portable/bessel.h"

namespace {

namespace u = kx::x87;
using kx::bessel::horner;
using kx::bessel::horner_from;
using kx::bessel::hankel;
using kx::bessel::hankel_weights;
using kx::bessel::Kind;
using kx::bessel::Weights;
using kx::bessel::kEight;
using kx::bessel::kTwoOverPi;
using kx::from_bits;

const double kZero = 0.0;                         // 0x0000000000000000, also y1's 0/0
const double kMinusOne = -1.0;                    // 0xBFF0000000000000

// Coefficients, highest power first: the order in which Horner's rule takes them.
// The entry number in each comment is the power.

// J1 on |x| <= 8, in t = x^2.  Entry 0 of the numerator is half the denominator's:
// J1(x) ~ x/2.
const double kJ1Num[9] = {
    from_bits(0x40A51A3ED3F64AC9),  // 8: 2701.1227108923235
    from_bits(0xC151E9B261F60E0A),  // 7: -4695753.5306429956
    from_bits(0x41E96E3A40C9A788),  // 6: 3413234182.3017006
    from_bits(0xC273407F5DC0C206),  // 5: -1322983480332.1265
    from_bits(0x42F088DAAD7AF759),  // 4: 290879526383477.56
    from_bits(0xC35FE006C30BA161),  // 3: -35888175699101060
    from_bits(0x43C012D008C7BCEA),  // 2: 2.3164335806340024e+18
    from_bits(0xC40CEF86BDED9999),  // 1: -6.6721065689249161e+19
    from_bits(0x443F81C2E523683D),  // 0: 5.8119935400160612e+20
};
const double kJ1Den[9] = {
    from_bits(0x3FF0000000000000),  // 8: 1
    from_bits(0x40991BB9EE66133E),  // 7: 1606.9315734814877
    from_bits(0x4136EA619851D3CA),  // 6: 1501793.5949985855
    from_bits(0x41CE372A2D2DE908),  // 5: 1013863514.358674
    from_bits(0x425E85BCB84A30F5),  // 4: 524371026216.76495
    from_bits(0x42E7AA6E7871A918),  // 3: 208166122130760.75
    from_bits(0x436B0DDF388A59F6),  // 2: 60920613989175216
    from_bits(0x43E491E139AE7522),  // 1: 1.185770712190321e+19
    from_bits(0x444F81C2E523683D),  // 0: 1.1623987080032122e+21
};
// Regular part of Y1 on 0 < x <= 8, in t = x^2 (times x).
const double kY1Num[10] = {
    from_bits(0x0000000000000000),  // 9: 0
    from_bits(0xC14016D7C523150B),  // 8: -2108847.5401331238
    from_bits(0x41EB1DC60483F7D3),  // 7: 3639488548.124002
    from_bits(0xC282C6E4EDD9939C),  // 6: -2580681702194.4512
    from_bits(0x430B330A69FB0B43),  // 5: 956993023992168.38
    from_bits(0xC385D36362A32862),  // 4: -1.9658874627221408e+17
    from_bits(0x43F305AD30F8D05A),  // 3: 2.1931073399177978e+19
    from_bits(0xC4506E0086E7CB12),  // 2: -1.2122975554145097e+21
    from_bits(0x44967E24182F7761),  // 1: 2.6554738314348545e+22
    from_bits(0xC4B5195C8ED3CA48),  // 0: -9.9637534243069215e+22
};
const double kY1Den[10] = {
    from_bits(0x3FF0000000000000),  // 9: 1
    from_bits(0x40993171B1C37E6B),  // 8: 1612.3610296770009
    from_bits(0x4137DA92C1411952),  // 7: 1563282.7548995805
    from_bits(0x41D0D1993D4AD824),  // 6: 1128686837.1694422
    from_bits(0x4262D10DE8B7D0E2),  // 5: 646534088126.52759
    from_bits(0x42F0EB91E0C30F7B),  // 4: 297663212564727.69
    from_bits(0x437807ED0B6BAC22),  // 3: 1.0822582594088195e+17
    from_bits(0x43F9A1642B70B24A),  // 2: 2.9549879358971486e+19
    from_bits(0x44726A615868B701),  // 1: 5.4353103771888538e+21
    from_bits(0x44DAE77C50472767),  // 0: 5.0820673669412432e+23
};
// P1, in z = 64/x^2.  Entry 0 agrees in both: P1 -> 1.
const double kP1Num[7] = {
    from_bits(0x0000000000000000),  // 6: 0
    from_bits(0xC0992E77719C1DDC),  // 5: -1611.6166443246102
    from_bits(0xC0FAD000E30F6260),  // 4: -109824.05543459347
    from_bits(0xC1373F4959E701CC),  // 3: -1523529.3511811374
    from_bits(0xC159309B4FE5360F),  // 2: -6603373.2483649394
    from_bits(0xC162F69CD0299896),  // 1: -9942246.5050776415
    from_bits(0xC150EBCB74465AE1),  // 0: -4435757.8167941282
};
const double kP1Den[7] = {
    from_bits(0x3FF0000000000000),  // 6: 1
    from_bits(0xC096BC09AAB075CC),  // 5: -1455.0094401904962
    from_bits(0xC0FA2FFDC23213A9),  // 4: -107263.85991103821
    from_bits(0xC137118181B2C6C0),  // 3: -1511809.5066341609
    from_bits(0xC1591EFEDEB3C877),  // 2: -6585339.4797230875
    from_bits(0xC162F2A58C7A5819),  // 1: -9934124.3899345864
    from_bits(0xC150EBCB74465AE1),  // 0: -4435757.8167941282
};
// Q1 before the factor 8/x, in z = 64/x^2: Q1 -> 3/(8x).
const double kQ1Num[7] = {
    from_bits(0x0000000000000000),  // 6: 0
    from_bits(0x4041A1EFE7E82EA6),  // 5: 35.265133846636033
    from_bits(0x409AA980707718AC),  // 4: 1706.375429020768
    from_bits(0x40D20F90D2EA36E0),  // 3: 18494.262873223866
    from_bits(0x40F0282D62A30AEB),  // 2: 66178.836581270836
    from_bits(0x40F4C99292204D02),  // 1: 85145.160675335705
    from_bits(0x40E0389D3AA74F14),  // 0: 33220.913409857225
};
const double kQ1Den[7] = {
    from_bits(0x3FF0000000000000),  // 6: 1
    from_bits(0x408AFEB1B81E7B1F),  // 5: 863.83677696049915
    from_bits(0x40E280475A13CE40),  // 4: 37890.229745772202
    from_bits(0x41186E99BE484C46),  // 3: 400294.43582266977
    from_bits(0x4135A8C4AB6B2643),  // 2: 1419460.669603721
    from_bits(0x413BC3420AD080AB),  // 1: 1819458.0422439973
    from_bits(0x4125A0D1A389BEC5),  // 0: 708712.81941028743
};

// The weights of Hankel's form for x > 8, each rounded to double.
__attribute__((always_inline)) inline Weights j1_asymptotic(const double &x) { return hankel_weights(x, kP1Num, kP1Den, kQ1Num, kQ1Den); }

// J1 on |x| <= 8: al is the double |x|'s value, x the argument whose sign the
// result takes.  t = al^2 is never an extended subnormal.  For a number the chains
// start at their first entry; a NaN (Nan true) takes the full chains, whose
// 0 * t + c stays exact under 24-bit precision where 0 + c would raise inexact.
template <bool Nan>
inline kx::ext j1_small(kx::ext al, kx::ext x) {
    const kx::ext t = al * al;
    kx::ext n, d;
    if constexpr (Nan) {
        n = horner(kJ1Num, t);
        d = horner(kJ1Den, t);
    } else {
        n = horner_from<0>(kJ1Num, t);
        d = horner_from<0>(kJ1Den, t);
    }
    return (n * x) / d;
}

}  // namespace

namespace {

// J1 of x from the double a = |x| (a NaN with its sign turned over), al its value;
// negative: x < 0 or NaN, which on the Hankel path (a number above 8) means x < 0.
__attribute__((always_inline)) inline kx::ext j1_odd(const double &a, kx::ext al,
                                                         const double &x, bool negative) {
    if (u::greater_ordered(al, u::widen(kEight))) {
        return hankel<1, Kind::first>(al, j1_asymptotic(a), kZero, negative);
    }
    return j1_small<true>(al, u::load(x));
}

}  // namespace

// x < 0 or NaN is turned over first.  Otherwise x itself is |x|, and its loaded
// value goes on: not copied to a double and loaded again.
extern "C" kx::ext j1(kx::arg_double x) {
    const kx::ext xl = u::load(x);
    if (u::fcom(xl, u::widen(kZero)).below) {  // x < 0 or NaN
        const double a = u::store_double(u::fchs(xl));
        return j1_odd(a, u::load(a), x, true);
    }
    return j1_odd(x, xl, x, false);
}

extern "C" kx::ext y1(kx::arg_double x) {
    const kx::ext xl = u::load(x);
    if (!u::greater_ordered(xl, u::widen(kZero))) {  // x <= 0 or NaN
        kx::set_errno(kx::kEdom);
        return kx::bessel::invalid(kZero);
    }
    if (u::greater_ordered(xl, u::widen(kEight))) {
        return hankel<1, Kind::second>(xl, j1_asymptotic(x), kZero);
    }
    const kx::ext t = xl * xl;
    const kx::ext n = u::round_double(horner_from<1>(kY1Num, t));
    const kx::ext d = u::round_double(horner_from<0>(kY1Den, t));
    const kx::ext j = u::round_double(j1_small<false>(xl, xl));  // j1(x) for 0 < x <= 8
    const kx::ext l = u::fyl2x(u::fldln2(), xl);
    const kx::ext regular = (n * xl) / d;
    return regular + ((kMinusOne / xl) + l * j) * kTwoOverPi;
}
