// j0, y0: Bessel functions of the first and second kind, order 0.
//
// Two regimes, split at 8:
//   |x| <= 8   J0 = P(t) / Q(t), t = x^2, rational of degree 8 over 8;
//              Y0 = R(t) / S(t) + (2/pi) J0(x) ln x, the regular part's numerator
//              and denominator rounded to double, J0 rounded to double.
//   |x| > 8    Hankel's form: sqrt(2/(pi x)) (P0 cos th - Q0 sin th) for J0 and
//              sqrt(2/(pi x)) (P0 sin th + Q0 cos th) for Y0, th = x - pi/4 with the
//              double pi/4; P0 and Q0 come from j0_asymptotic, rational in 64/x^2.
// The square root is one fsqrt, sine and cosine one fsincos, ln x is ln2 * log2 x
// by fyl2x: none of them is a call of an exported function, none filters a special
// case or touches errno.  No care is taken about cancellation near the zeros: the
// phase is one subtraction and its reduction is fsincos's own.
//
// j0 is even: it works on |x| (a NaN has its sign bit inverted on the way, and is
// returned quiet).  y0 is defined for x > 0 only: anything else (both zeros,
// negatives, -inf, NaN) stores EDOM and returns 0/0, the unit's default NaN.
// Infinities and phases at or above 2^63 end in an invalid operation: default NaN.
// Measured worst error: 9.821e+04 ulp at y0(7.0871061020610044), 64-bit precision; 1.172e+05 ulp at j0(11.791500171761363), 53-bit.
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

const double kZero = 0.0;                         // 0x0000000000000000, also y0's 0/0

// Coefficients, highest power first: the order in which Horner's rule takes them.
// The entry number in each comment is the power.

// J0 on |x| <= 8, in t = x^2.  Entry 0 agrees in both: J0(0) = 1 exactly.
const double kJ0Num[9] = {
    from_bits(0x40DA3A7796A5C97C),  // 8: 26857.86856980015
    from_bits(0xC1835059DDBF247F),  // 7: -40504123.71833133
    from_bits(0x42175987FA1D79AC),  // 6: 25071582855.36882
    from_bits(0xC29D69F32636972D),  // 5: -8085222034853.7939
    from_bits(0x43146227228463E0),  // 4: 1434354939140344
    from_bits(0xC37E5E058B5576AF),  // 3: -1.3676203530881714e+17
    from_bits(0x43D624684A0E0535),  // 2: 6.3820593410723564e+18
    from_bits(0xC41991A3C67DCC60),  // 1: -1.1791576291076106e+20
    from_bits(0x443ABF015884A602),  // 0: 4.9337872517941336e+20
};
const double kJ0Den[9] = {
    from_bits(0x3FF0000000000000),  // 8: 1
    from_bits(0x40954C412E137CF9),  // 7: 1363.0636523289706
    from_bits(0x4131020C1934DEC6),  // 6: 1114636.0984629854
    from_bits(0x41C3F7AF57A62C34),  // 5: 669998767.29822397
    from_bits(0x42522DB2673187C4),  // 4: 312304311494.12134
    from_bits(0x42D9A4687F1D5AF6),  // 3: 112775673967979.84
    from_bits(0x435ADD39A4C5BC59),  // 2: 30246356167094628
    from_bits(0x43D2D5D9206D9A22),  // 1: 5.4289183840922849e+18
    from_bits(0x443ABF015884A602),  // 0: 4.9337872517941336e+20
};
// Regular part of Y0 on 0 < x <= 8, in t = x^2.
const double kY0Num[9] = {
    from_bits(0xC0E4334B5BFD9D70),  // 8: -41370.354979331489
    from_bits(0x418C34B83541447B),  // 7: 59152134.656868897
    from_bits(0xC220007945CB94B0),  // 6: -34363712229.790405
    from_bits(0x42A2A774218AFFE3),  // 5: 10255208596863.943
    from_bits(0xC3176D97D06E9706),  // 4: -1648605817185729.5
    from_bits(0x437E8B84D805655C),  // 3: 1.375624316399344e+17
    from_bits(0xC3D234549622D9EB),  // 2: -5.2470655811127654e+18
    from_bits(0x440C91908363136F),  // 1: 6.5874732757195547e+19
    from_bits(0xC3F7DADCFA02DC52),  // 0: -2.7502866786291098e+19
};
const double kY0Den[9] = {
    from_bits(0x3FF0000000000000),  // 8: 1
    from_bits(0x409409CFA396B73B),  // 7: 1282.4527724789939
    from_bits(0x412E91CD485704FF),  // 6: 1001702.6412889062
    from_bits(0x41C14553E408F827),  // 5: 579512264.07007301
    from_bits(0x424E6B8AF5480DD7),  // 4: 261306575504.10812
    from_bits(0x42D4D5020E5C83F7),  // 3: 91620380340751.859
    from_bits(0x435540C93F7DFD8F),  // 2: 23928830434997820
    from_bits(0x43CD173A8B5765F5),  // 1: 4.1924170434108401e+18
    from_bits(0x44343380210B1480),  // 0: 3.7264588389861661e+20
};
// P0, in z = 64/x^2.  Entry 0 agrees in both: P0 -> 1.
const double kP0Num[7] = {
    from_bits(0x0000000000000000),  // 6: 0
    from_bits(0x40A36A8B3A45B5C5),  // 5: 2485.2719289574038
    from_bits(0x4102CBF539E1A1ED),  // 4: 153982.65326239113
    from_bits(0x413EC3874875F6B7),  // 3: 2016135.2830499837
    from_bits(0x41600BEE2E9C0FAB),  // 2: 8413041.4565504398
    from_bits(0x416785AC1894E6A2),  // 1: 12332384.768176381
    from_bits(0x41549313455E1DEC),  // 0: 5393485.0838694386
};
const double kP0Den[7] = {
    from_bits(0x3FF0000000000000),  // 6: 1
    from_bits(0x40A46F66C6FD5C36),  // 5: 2615.7007369208395
    from_bits(0x41030B0DD2513BC6),  // 4: 156001.72769400309
    from_bits(0x413EE66ACD33B347),  // 3: 2025066.801570134
    from_bits(0x4160127A219EC261),  // 2: 8426449.0506297965
    from_bits(0x41678890C74AA7DF),  // 1: 12338310.22786325
    from_bits(0x41549313455E1DEC),  // 0: 5393485.0838694386
};
// Q0 before the factor 8/x, in z = 64/x^2.  Entry 0 of the numerator is exactly
// -1/64 of the denominator's: Q0 -> -1/(8x).
const double kQ0Num[7] = {
    from_bits(0x0000000000000000),  // 6: 0
    from_bits(0xC0138C7DFF98AD3D),  // 5: -4.8871993958412618
    from_bits(0xC06C486B059968C9),  // 4: -226.26306419337041
    from_bits(0xC0A27BE98F376352),  // 3: -2365.9561707791081
    from_bits(0xC0C017887CF5D5FB),  // 2: -8239.0663134856059
    from_bits(0xC0C446B55FD88CB0),  // 1: -10381.416987484641
    from_bits(0xC0AF213C164B72D6),  // 0: -3984.6173575952225
};
const double kQ0Den[7] = {
    from_bits(0x3FF0000000000000),  // 6: 1
    from_bits(0x40798C57EE32DD7D),  // 5: 408.7714673983499
    from_bits(0x40CEAC722A469886),  // 4: 15704.891915153956
    from_bits(0x41030BAA90BA58E5),  // 3: 156021.32066792916
    from_bits(0x41204656BA126860),  // 2: 533291.36342168972
    from_bits(0x412458F2D90D9CE3),  // 1: 666745.42393198272
    from_bits(0x410F213C164B72D6),  // 0: 255015.51088609424
};

// The weights of Hankel's form for x > 8, each rounded to double.
__attribute__((always_inline)) inline Weights j0_asymptotic(const double &x) { return hankel_weights(x, kP0Num, kP0Den, kQ0Num, kQ0Den); }

// J0 on |x| <= 8 from the double's value al; t = al^2 is never an extended
// subnormal.  For a number the chains start at their first entry; a NaN (Nan true)
// takes the full chains, whose 0 * t + c stays exact under 24-bit precision where
// 0 + c would round c and raise inexact.
template <bool Nan>
inline kx::ext j0_small(kx::ext al) {
    const kx::ext t = al * al;
    if constexpr (Nan)
        return horner(kJ0Num, t) / horner(kJ0Den, t);
    else
        return horner_from<0>(kJ0Num, t) / horner_from<0>(kJ0Den, t);
}

}  // namespace

namespace {

// J0 of the double a = |x| (a NaN with its sign turned over), al its value.
__attribute__((always_inline)) inline kx::ext j0_even(const double &a, kx::ext al) {
    if (u::greater_ordered(al, u::widen(kEight))) {
        return hankel<0, Kind::first>(al, j0_asymptotic(a), kZero);
    }
    return j0_small<true>(al);
}

}  // namespace

// x < 0 or NaN is turned over first.  Otherwise x itself is |x|, and its loaded
// value goes on: not copied to a double and loaded again.
extern "C" kx::ext j0(kx::arg_double x) {
    const kx::ext xl = u::load(x);
    if (u::fcom(xl, u::widen(kZero)).below) {  // x < 0 or NaN
        const double a = u::store_double(u::fchs(xl));
        return j0_even(a, u::load(a));
    }
    return j0_even(x, xl);
}

extern "C" kx::ext y0(kx::arg_double x) {
    const kx::ext xl = u::load(x);
    if (!u::greater_ordered(xl, u::widen(kZero))) {  // x <= 0 or NaN
        kx::set_errno(kx::kEdom);
        return kx::bessel::invalid(kZero);
    }
    if (u::greater_ordered(xl, u::widen(kEight))) {
        return hankel<0, Kind::second>(xl, j0_asymptotic(x), kZero);
    }
    const kx::ext t = xl * xl;
    const kx::ext n = u::round_double(horner_from<0>(kY0Num, t));
    const kx::ext d = u::round_double(horner_from<0>(kY0Den, t));
    const kx::ext j = u::round_double(j0_small<false>(xl));  // j0(x) for 0 < x <= 8
    const kx::ext l = u::fyl2x(u::fldln2(), xl);
    return n / d + (j * kTwoOverPi) * l;
}
