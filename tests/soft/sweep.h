// Random operand sets for every modelled operation, run on the unit and on the
// model from the same control word and status word, and compared: result bits,
// the six flags, stack fault and C0-C3 (and EFLAGS for fcomi / fucomi).  The test
// program runs a lean sample of it (sweep_test.cpp); korvex-soft-sweep runs the
// long counts (sweep_main.cpp).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <initializer_list>
#include <random>
#include <string>

#include "frame/soft/ops.h"
#include "reference.h"

namespace kx::soft::test {

// The 12 control words: the four rounding modes at each precision, every
// exception masked.
constexpr uint16_t kControlWords[12] = {0x007F, 0x047F, 0x087F, 0x0C7F, 0x027F, 0x067F,
                                        0x0A7F, 0x0E7F, 0x037F, 0x077F, 0x0B7F, 0x0F7F};

inline std::string show(X80 x) {
    char s[32];
    snprintf(s, sizeof s, "%04X:%016llX", x.se, (unsigned long long)x.sig);
    return s;
}

// ---- operands ----

// The classes drawn: every kind the unit tells apart, and within the finite
// numbers the places where the operations decide something (the range ends,
// around 1, integers and halves for the roundings to integer).
enum class Class {
    Zero,
    Denormal,
    PseudoDenormal,
    Normal,
    NearOne,
    NearMin,
    NearMax,
    Integer,
    Infinity,
    QuietNaN,
    SignallingNaN,
    Unsupported,
    Count
};

struct Gen {
    std::mt19937_64 g;
    explicit Gen(uint64_t seed) : g(seed) {}
    uint64_t bits() { return g(); }
    unsigned below(unsigned n) { return unsigned(g() % n); }
    bool coin() { return g() & 1; }

    // A significand with its integer bit: random, or with a run of zeros or ones at
    // the bottom (values on and next to the rounding points), or a short one.
    uint64_t significand() {
        uint64_t s = g() | kIntBit;
        switch (below(6)) {
        case 0:
            return s & (~uint64_t(0) << below(64));
        case 1:
            return s | ((uint64_t(1) << below(64)) - 1);
        case 2:
            return kIntBit | (g() >> (1 + below(63)));
        case 3:
            return ~uint64_t(0) << below(64);
        default:
            return s;
        }
    }
    // NaN payloads from a small set, so that two NaNs often tie.
    uint64_t payload() {
        static const uint64_t kPayloads[] = {0, 1, 2, 0x0000000100000000ull, 0x1FFFFFFFFFFFFFFFull,
                                             0x3FFFFFFFFFFFFFFFull};
        return coin() ? kPayloads[below(6)] : (g() & 0x3FFFFFFFFFFFFFFFull);
    }
    uint16_t sign() { return coin() ? kSignBit : 0; }

    X80 of(Class c) {
        switch (c) {
        case Class::Zero:
            return X80{0, sign()};
        case Class::Denormal: {
            uint64_t s = significand() >> (1 + below(64));
            if (!s) s = 1;
            return X80{s, sign()};
        }
        case Class::PseudoDenormal:
            return X80{significand(), sign()};
        case Class::Normal:
            return X80{significand(), uint16_t(sign() | (1 + below(0x7FFE)))};
        case Class::NearOne:
            return X80{significand(), uint16_t(sign() | (kBias - 70 + below(140)))};
        case Class::NearMin:
            return X80{significand(), uint16_t(sign() | (1 + below(70)))};
        case Class::NearMax:
            return X80{significand(), uint16_t(sign() | (0x7FFE - below(70)))};
        case Class::Integer: {
            // integers, halves and quarters up to 2^63, and the 2^31, 2^63 edges
            const int e = int(below(66)) - 2;
            uint64_t s = significand();
            const int keep = e < 0 ? 0 : e;  // fraction bits below bit 63 - e
            const int cut = 63 - keep - int(below(3));
            if (coin() && cut > 0) s &= ~uint64_t(0) << cut;
            return X80{s | kIntBit, uint16_t(sign() | (kBias + e))};
        }
        case Class::Infinity:
            return X80{kIntBit, uint16_t(sign() | kExpMax)};
        case Class::QuietNaN:
            return X80{kIntBit | kQuietBit | payload(), uint16_t(sign() | kExpMax)};
        case Class::SignallingNaN: {
            uint64_t p = payload() & ~kQuietBit;
            if (!p) p = 1;
            return X80{kIntBit | p, uint16_t(sign() | kExpMax)};
        }
        default: {
            // an unnormal, a pseudo-infinity or a pseudo-NaN
            const unsigned e = below(3) == 0 ? kExpMax : 1 + below(0x7FFE);
            uint64_t s = e == kExpMax && coin() ? 0 : (g() & ~kIntBit);
            return X80{s, uint16_t(sign() | e)};
        }
        }
    }
    // Mostly finite numbers, each special class often enough to meet every other.
    X80 operand() {
        const unsigned r = below(40);
        if (r < unsigned(Class::Count)) return of(Class(r));
        static const Class kFinite[] = {Class::Normal, Class::NearOne, Class::NearMin, Class::NearMax,
                                        Class::Denormal, Class::Integer, Class::NearOne};
        return of(kFinite[below(7)]);
    }
    // A second operand for a: drawn alone, or near a (equal, its negation, one
    // unit apart, a few binades away: cancellation and alignment), or with the
    // exponent that puts a product or a quotient of the two at a range end.
    X80 partner(X80 a) {
        const unsigned ea = a.se & kExpMax;
        switch (below(6)) {
        case 0: {
            X80 b = a;
            if (coin()) b.se ^= kSignBit;
            if (coin()) b.sig += uint64_t(int64_t(below(5)) - 2);
            if ((b.sig >> 63) != (a.sig >> 63)) b.sig = a.sig;
            return b;
        }
        case 1: {
            const int e = int(ea) + int(below(140)) - 70;
            if (e < 1 || e > 0x7FFE || (a.se & kExpMax) == kExpMax) return operand();
            return X80{significand(), uint16_t(sign() | e)};
        }
        case 2: {
            // product near 2^-16382 or 2^16384; quotient likewise
            static const int kTargets[] = {-16382, 16384};
            const int t = kTargets[below(2)] + int(below(70)) - 35;
            const bool product = coin();
            const int e = product ? t - (int(ea) - kBias) + kBias : (int(ea) - kBias) - t + kBias;
            if (e < 1 || e > 0x7FFE || ea == 0 || ea == kExpMax) return operand();
            return X80{significand(), uint16_t(sign() | e)};
        }
        default:
            return operand();
        }
    }
    // A significand of at most `bits` significant bits, at the top.
    uint64_t short_significand(unsigned bits) {
        const unsigned n = 1 + below(bits);
        return (g() | (uint64_t(1) << 63)) & (~uint64_t(0) << (64 - n));
    }
    // a and b with a / b, a * b, a + b exact or nearly so: b short, a = b * c with
    // c short, so that the quotient c ends within the precision (the exact
    // results, which the random pairs almost never hit).
    void exact_pair(X80 &a, X80 &b) {
        const uint64_t bs = short_significand(32), cs = short_significand(31);
        const unsigned __int128 p = (unsigned __int128)bs * cs;
        const int top = (p >> 127) ? 127 : 126;
        const int eb = int(below(200)) - 100, ec = int(below(200)) - 100;
        b = X80{bs, uint16_t(sign() | (kBias + eb))};
        a = X80{uint64_t(p >> (top - 63)), uint16_t(sign() | (kBias + eb + ec + (top - 126)))};
    }
    // A perfect square (an exact root), or one ulp beside it.
    X80 square() {
        const uint64_t k = short_significand(32);
        const unsigned __int128 p = (unsigned __int128)k * k;
        const int top = (p >> 127) ? 127 : 126;
        uint64_t s = uint64_t(p >> (top - 63));
        if (below(4) == 0) s += coin() ? 1 : -1;
        if (!(s >> 63)) s = kIntBit;
        return X80{s, uint16_t(kBias + 2 * (int(below(200)) - 100) + (top - 126) + int(below(2)))};
    }
    // fscale's n: small integers and fractions, the range's distances, huge values.
    X80 scale() {
        switch (below(5)) {
        case 0: {
            const int k = int(below(140)) - 70;
            return k ? exact_int(k) : X80{0, sign()};
        }
        case 1: {
            const int k = int(below(2 * 32800)) - 32800;
            return exact_int(k);
        }
        case 2:
            return X80{significand(), uint16_t(sign() | (kBias - 3 + below(20)))};
        default:
            return operand();
        }
    }
    static X80 exact_int(int k) {
        const uint64_t m = uint64_t(k < 0 ? -int64_t(k) : k);
        const int z = __builtin_clzll(m);
        return X80{m << z, uint16_t((k < 0 ? kSignBit : 0) | (kBias + 63 - z))};
    }
    // The status word the operation starts from: random condition codes and flags.
    uint16_t status() { return uint16_t(g() & (kC0 | kC1 | kC2 | kC3 | 0x3F)); }
    uint16_t control() { return kControlWords[below(12)]; }
};

// ---- operations ----

// One operation on both sides.  run() draws an operand set, runs it and tells
// whether the two agree; on a difference it fills `what`.
struct Op {
    const char *name;
    bool (*run)(Gen &g, std::string &what);
};

struct Case {
    uint16_t cw, sw_in;
};

inline void model_start(Case c) {
    unit().cw = c.cw;
    unit().sw = c.sw_in;
}

inline std::string describe(const char *op, Case c, std::initializer_list<X80> in) {
    char s[64];
    snprintf(s, sizeof s, "%s cw %04X sw %04X:", op, c.cw, c.sw_in);
    std::string r = s;
    for (X80 x : in) r += " " + show(x);
    return r;
}

inline bool same(X80 a, X80 b) { return a.sig == b.sig && a.se == b.se; }

template <typename T>
std::string hex(T v) {
    char s[24];
    snprintf(s, sizeof s, "%llX", (unsigned long long)(uint64_t)v);
    return s;
}

inline bool report(bool ok, std::string &what, const std::string &in, const std::string &unit_side,
                   const std::string &model_side) {
    if (!ok) what = in + " -> unit " + unit_side + ", model " + model_side;
    return ok;
}

inline uint16_t model_sw() { return uint16_t(unit().sw & kSwMask); }

// Two-operand arithmetic: hw(a, b) against soft(a, b).
template <Done (*H)(X80, X80, uint16_t, uint16_t), X80 (*S)(X80, X80)>
bool binary(Gen &g, const char *name, bool scale, bool remainder_partner, std::string &what) {
    X80 a = g.operand();
    X80 b = scale ? g.scale() : g.partner(a);
    if (!scale && g.below(8) == 0) g.exact_pair(a, b);
    if (remainder_partner && g.coin()) {
        // a divisor 0 to 200 binades below a, either way round
        const int e = int(a.se & kExpMax) - int(g.below(200));
        if (e >= 1 && (a.se & kExpMax) != kExpMax) b = X80{g.significand(), uint16_t(g.sign() | e)};
    }
    const Case c{g.control(), g.status()};
    const Done want = H(a, b, c.cw, c.sw_in);
    model_start(c);
    const X80 got = S(a, b);
    return report(same(got, want.r) && model_sw() == want.sw, what, describe(name, c, {a, b}),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}

// The remainders: x replaced, the status word returned.
template <Done (*H)(X80, X80, uint16_t, uint16_t), uint16_t (*S)(X80 &, X80)>
bool remainder(Gen &g, const char *name, std::string &what) {
    const X80 a = g.operand();
    X80 b = g.partner(a);
    if (g.coin()) {
        const int e = int(a.se & kExpMax) - int(g.below(200)) + 2;
        if (e >= 1 && e < 0x7FFF && (a.se & kExpMax) != kExpMax) b = X80{g.significand(), uint16_t(g.sign() | e)};
    }
    const Case c{g.control(), g.status()};
    const Done want = H(a, b, c.cw, c.sw_in);
    model_start(c);
    X80 got = a;
    const uint16_t sw = uint16_t(S(got, b) & kSwMask);
    return report(same(got, want.r) && model_sw() == want.sw && sw == want.sw, what, describe(name, c, {a, b}),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}

template <Done (*H)(X80, uint16_t, uint16_t), X80 (*S)(X80)>
bool unary(Gen &g, const char *name, std::string &what) {
    const X80 a = g.below(8) == 0 ? g.square() : g.operand();
    const Case c{g.control(), g.status()};
    const Done want = H(a, c.cw, c.sw_in);
    model_start(c);
    const X80 got = S(a);
    return report(same(got, want.r) && model_sw() == want.sw, what, describe(name, c, {a}),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}

// Operations that report only through the status word (fxam, ftst, fcom, fucom).
template <Done (*H)(X80, uint16_t, uint16_t), uint16_t (*S)(X80)>
bool status_only(Gen &g, const char *name, std::string &what) {
    const X80 a = g.operand();
    const Case c{g.control(), g.status()};
    const Done want = H(a, c.cw, c.sw_in);
    model_start(c);
    const uint16_t sw = uint16_t(S(a) & kSwMask);
    return report(model_sw() == want.sw && sw == want.sw, what, describe(name, c, {a}), "sw " + hex(want.sw),
                  "sw " + hex(model_sw()));
}
template <Done (*H)(X80, X80, uint16_t, uint16_t), uint16_t (*S)(X80, X80)>
bool compare_sw(Gen &g, const char *name, std::string &what) {
    const X80 a = g.operand(), b = g.partner(a);
    const Case c{g.control(), g.status()};
    const Done want = H(a, b, c.cw, c.sw_in);
    model_start(c);
    const uint16_t sw = uint16_t(S(a, b) & kSwMask);
    return report(model_sw() == want.sw && sw == want.sw, what, describe(name, c, {a, b}), "sw " + hex(want.sw),
                  "sw " + hex(model_sw()));
}
template <Done (*H)(X80, X80, uint16_t, Flags &, uint16_t), Order (*S)(X80, X80)>
bool compare_flags(Gen &g, const char *name, std::string &what) {
    const X80 a = g.operand(), b = g.partner(a);
    const Case c{g.control(), g.status()};
    Flags f;
    const Done want = H(a, b, c.cw, f, c.sw_in);
    model_start(c);
    const Order o = S(a, b);
    const bool ok = model_sw() == want.sw && o.below == f.below && o.equal == f.equal && o.unordered == f.unordered;
    auto flags = [](bool b, bool e, bool u) { return std::string(b ? "C" : "-") + (e ? "Z" : "-") + (u ? "P" : "-"); };
    return report(ok, what, describe(name, c, {a, b}), flags(f.below, f.equal, f.unordered) + " sw " + hex(want.sw),
                  flags(o.below, o.equal, o.unordered) + " sw " + hex(model_sw()));
}

inline bool run_fxtract(Gen &g, std::string &what) {
    const X80 a = g.operand();
    const Case c{g.control(), g.status()};
    const Done want = hw_fxtract(a, c.cw, c.sw_in);
    model_start(c);
    X80 e, s;
    fxtract(a, e, s);
    return report(same(e, want.r) && same(s, want.r2) && model_sw() == want.sw, what, describe("fxtract", c, {a}),
                  show(want.r) + " " + show(want.r2) + " sw " + hex(want.sw),
                  show(e) + " " + show(s) + " sw " + hex(model_sw()));
}

template <Done (*H)(uint16_t, uint16_t), X80 (*S)()>
bool constant(Gen &g, const char *name, std::string &what) {
    const Case c{g.control(), g.status()};
    const Done want = H(c.cw, c.sw_in);
    model_start(c);
    const X80 got = S();
    return report(same(got, want.r) && model_sw() == want.sw, what, describe(name, c, {}),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}

// Loads: a pattern of the source format drawn from the register classes (the
// register operand stored bit for bit where it fits, and the format's own
// denormals, NaNs and range ends).
inline uint64_t double_pattern(Gen &g) {
    const uint64_t s = uint64_t(g.coin()) << 63;
    switch (g.below(6)) {
    case 0:
        return s | (g.bits() & 0x000FFFFFFFFFFFFFull) >> g.below(52);  // zero or denormal
    case 1:
        return s | 0x7FF0000000000000ull | (g.coin() ? 0 : (g.bits() & 0x000FFFFFFFFFFFFFull) >> g.below(52));
    default:
        return g.bits();
    }
}
inline uint32_t float_pattern(Gen &g) {
    const uint32_t s = uint32_t(g.coin()) << 31;
    switch (g.below(6)) {
    case 0:
        return s | (uint32_t(g.bits()) & 0x007FFFFF) >> g.below(23);
    case 1:
        return s | 0x7F800000u | (g.coin() ? 0 : (uint32_t(g.bits()) & 0x007FFFFF) >> g.below(23));
    default:
        return uint32_t(g.bits());
    }
}
template <typename T, T (*P)(Gen &), Done (*H)(T, uint16_t, uint16_t), X80 (*S)(const T &)>
bool load_binary(Gen &g, const char *name, std::string &what) {
    const T x = P(g);
    const Case c{g.control(), g.status()};
    const Done want = H(x, c.cw, c.sw_in);
    model_start(c);
    const X80 got = S(x);
    return report(same(got, want.r) && model_sw() == want.sw, what, describe(name, c, {}) + " " + hex(x),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}
template <typename T, Done (*H)(T, uint16_t, uint16_t)>
bool load_integer(Gen &g, const char *name, std::string &what) {
    T x = T(g.bits() >> g.below(8 * sizeof(T)));
    if (g.coin()) x = T(0 - x);
    const Case c{g.control(), g.status()};
    const Done want = H(x, c.cw, c.sw_in);
    model_start(c);
    const X80 got = load(x);
    return report(same(got, want.r) && model_sw() == want.sw, what, describe(name, c, {}) + " " + hex(x),
                  show(want.r) + " sw " + hex(want.sw), show(got) + " sw " + hex(model_sw()));
}

// Stores: the register classes, plus values at the edges of the target format.
inline X80 store_operand(Gen &g, int emin, int emax, int prec) {
    switch (g.below(4)) {
    case 0: {
        const int e = (g.coin() ? emin : emax) + int(g.below(2 * prec + 10)) - prec - 5;
        return X80{g.significand(), uint16_t(g.sign() | (e + kBias))};
    }
    case 1:
        return g.of(Class::Integer);
    default:
        return g.operand();
    }
}
template <typename T, Stored<T> (*H)(X80, uint16_t, uint16_t), T (*S)(X80)>
bool store(Gen &g, const char *name, int emin, int emax, int prec, std::string &what) {
    const X80 a = store_operand(g, emin, emax, prec);
    const Case c{g.control(), g.status()};
    const Stored<T> want = H(a, c.cw, c.sw_in);
    model_start(c);
    const T got = S(a);
    return report(got == want.bits && model_sw() == want.sw, what, describe(name, c, {a}),
                  hex(want.bits) + " sw " + hex(want.sw), hex(got) + " sw " + hex(model_sw()));
}

inline X80 abs_(X80 x) { return fabs(x); }
inline X80 chs_(X80 x) { return fchs(x); }
inline uint16_t fxam_(X80 x) { return fxam(x); }
inline uint16_t ftst_(X80 x) { return ftst(x); }

// Every modelled operation but the transcendental ones.
inline const Op *operations(int &count) {
    static const Op kOps[] = {
        {"fadd", [](Gen &g, std::string &w) { return binary<hw_fadd, fadd>(g, "fadd", false, false, w); }},
        {"fsub", [](Gen &g, std::string &w) { return binary<hw_fsub, fsub>(g, "fsub", false, false, w); }},
        {"fsubr", [](Gen &g, std::string &w) { return binary<hw_fsubr, fsubr>(g, "fsubr", false, false, w); }},
        {"fmul", [](Gen &g, std::string &w) { return binary<hw_fmul, fmul>(g, "fmul", false, false, w); }},
        {"fdiv", [](Gen &g, std::string &w) { return binary<hw_fdiv, fdiv>(g, "fdiv", false, false, w); }},
        {"fdivr", [](Gen &g, std::string &w) { return binary<hw_fdivr, fdivr>(g, "fdivr", false, false, w); }},
        {"fscale", [](Gen &g, std::string &w) { return binary<hw_fscale, fscale>(g, "fscale", true, false, w); }},
        {"fprem", [](Gen &g, std::string &w) { return remainder<hw_fprem, fprem>(g, "fprem", w); }},
        {"fprem1", [](Gen &g, std::string &w) { return remainder<hw_fprem1, fprem1>(g, "fprem1", w); }},
        {"fsqrt", [](Gen &g, std::string &w) { return unary<hw_fsqrt, fsqrt>(g, "fsqrt", w); }},
        {"frndint", [](Gen &g, std::string &w) { return unary<hw_frndint, frndint>(g, "frndint", w); }},
        {"fabs", [](Gen &g, std::string &w) { return unary<hw_fabs, abs_>(g, "fabs", w); }},
        {"fchs", [](Gen &g, std::string &w) { return unary<hw_fchs, chs_>(g, "fchs", w); }},
        {"fxtract", run_fxtract},
        {"fxam", [](Gen &g, std::string &w) { return status_only<hw_fxam, fxam_>(g, "fxam", w); }},
        {"ftst", [](Gen &g, std::string &w) { return status_only<hw_ftst, ftst_>(g, "ftst", w); }},
        {"fcom", [](Gen &g, std::string &w) { return compare_sw<hw_fcom, fcom_sw>(g, "fcom", w); }},
        {"fucom", [](Gen &g, std::string &w) { return compare_sw<hw_fucom, fucom_sw>(g, "fucom", w); }},
        {"fcomi", [](Gen &g, std::string &w) { return compare_flags<hw_fcomi, fcom>(g, "fcomi", w); }},
        {"fucomi", [](Gen &g, std::string &w) { return compare_flags<hw_fucomi, fucom>(g, "fucomi", w); }},
        {"fld1", [](Gen &g, std::string &w) { return constant<hw_fld1, fld1>(g, "fld1", w); }},
        {"fldz", [](Gen &g, std::string &w) { return constant<hw_fldz, fldz>(g, "fldz", w); }},
        {"fldl2e", [](Gen &g, std::string &w) { return constant<hw_fldl2e, fldl2e>(g, "fldl2e", w); }},
        {"fldl2t", [](Gen &g, std::string &w) { return constant<hw_fldl2t, fldl2t>(g, "fldl2t", w); }},
        {"fldln2", [](Gen &g, std::string &w) { return constant<hw_fldln2, fldln2>(g, "fldln2", w); }},
        {"fldlg2", [](Gen &g, std::string &w) { return constant<hw_fldlg2, fldlg2>(g, "fldlg2", w); }},
        {"fldpi", [](Gen &g, std::string &w) { return constant<hw_fldpi, fldpi>(g, "fldpi", w); }},
        {"fld m64", [](Gen &g, std::string &w) {
             return load_binary<uint64_t, double_pattern, hw_load_double, load_double_bits>(g, "fld m64", w);
         }},
        {"fld m32", [](Gen &g, std::string &w) {
             return load_binary<uint32_t, float_pattern, hw_load_float, load_float_bits>(g, "fld m32", w);
         }},
        {"fild m32", [](Gen &g, std::string &w) { return load_integer<int32_t, hw_load_int32>(g, "fild m32", w); }},
        {"fild m64", [](Gen &g, std::string &w) { return load_integer<int64_t, hw_load_int64>(g, "fild m64", w); }},
        {"fst m64", [](Gen &g, std::string &w) {
             return store<uint64_t, hw_store_double, store_double_bits>(g, "fst m64", -1022, 1023, 53, w);
         }},
        {"fst m32", [](Gen &g, std::string &w) {
             return store<uint32_t, hw_store_float, store_float_bits>(g, "fst m32", -126, 127, 24, w);
         }},
        {"fist m32", [](Gen &g, std::string &w) {
             return store<int32_t, hw_store_int32, store_int32>(g, "fist m32", 20, 31, 8, w);
         }},
        {"fist m64", [](Gen &g, std::string &w) {
             return store<int64_t, hw_store_int64, store_int64>(g, "fist m64", 52, 63, 8, w);
         }},
    };
    count = int(sizeof kOps / sizeof kOps[0]);
    return kOps;
}

}  // namespace kx::soft::test
