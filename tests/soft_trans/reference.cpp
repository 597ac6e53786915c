/*
 * Computes reference results for the transcendental operations and runs the same operations on the
 * processor and on the software unit. mpfr_value() evaluates one operation at whatever precision
 * its output has; mpfr_result() passes that value and its ternary sign through finish() to get the
 * 80-bit result, while approx_error() and boundary_closeness() ask for more bits and measure
 * distances. host() and model() return result and status under one mask, so they compare directly.
 * finish() changes MPFR's exponent range temporarily, and model() overwrites the unit's control
 * and status words.
 */
#include "tests/soft_trans/reference.h"

#include <gmp.h>

#include "frame/soft/trans.h"

namespace kx::soft::ref {

const char *const kOpName[kOpCount] = {"f2xm1", "fyl2x", "fyl2xp1", "fpatan", "fsin", "fcos", "fptan"};

namespace {

// X80 <-> MPFR, exactly.
void set(mpfr_ptr m, X80 x) {
    const int ex = x.se & 0x7FFF;
    mpfr_set_ui_2exp(m, 0, 0, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpz_import(z, 1, 1, sizeof x.sig, 0, 0, &x.sig);
    // A denormal has field 0 but the scale of field 1, hence the substitution. The significand
    // counts as an integer: field 0x3FFF with only the top bit set is 2^63 * 2^-63 = 1.
    mpfr_set_z_2exp(m, z, (ex ? ex : 1) - 16383 - 63, MPFR_RNDN);
    mpz_clear(z);
    // Negating last also gives a zero its sign, which atan2 needs to choose between 0 and pi.
    if (x.se & 0x8000) mpfr_neg(m, m, MPFR_RNDN);
}

X80 get(mpfr_srcptr m) {
    const bool neg = mpfr_signbit(m);
    const uint16_t s = neg ? 0x8000 : 0;
    // Zero has no top bit to normalise, so it leaves before the exponent arithmetic.
    if (mpfr_zero_p(m)) return X80{0, s};
    if (mpfr_inf_p(m)) return X80{uint64_t(1) << 63, uint16_t(s | 0x7FFF)};
    // m = 0.1xxx * 2^E with 64 bits at most.
    mpz_t z;
    mpz_init(z);
    const mpfr_exp_t e2 = mpfr_get_z_2exp(z, m);  // m = z * 2^e2
    mpz_abs(z, z);
    // The shift that follows is 64 - bits in an unsigned type, so m may carry at most 64 bits.
    const size_t bits = mpz_sizeinbase(z, 2);
    // Normalise to a 64-bit significand, top bit set.
    mpz_mul_2exp(z, z, 64 - bits);
    uint64_t sig = 0;
    mpz_export(&sig, nullptr, 1, sizeof sig, 0, 0, z);
    mpz_clear(z);
    // For 1.0, z = 2^63 and e2 = -63, giving -63 + 64 - 1 + 16383 = 16383.
    long be = long(e2) + long(bits) - 1 + 16383;  // biased exponent of the top bit
    if (be < 1) {  // denormal: exponent field 0, significand shifted down
        // After finish() the bits shifted out are zeros. The smallest value, 2^-16445, has be =
        // -62, so the shift is 63 and leaves sig = 1.
        sig >>= (1 - be);
        be = 0;
    }
    return X80{sig, uint16_t(s | be)};
}

mpfr_rnd_t mode(unsigned rc) {
    // The order follows the x87 rounding control field: nearest, down, up, toward zero.
    static const mpfr_rnd_t m[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
    return m[rc & 3];
}

// Round `exact` (held at high precision, ternary t0 against the true value) to the
// unit's format.
X80 finish(mpfr_ptr out, int t, mpfr_rnd_t rnd) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR writes a value as 0.1xxx * 2^E, so this minimum makes 2^-16445 the smallest positive
    // value, and the maximum below keeps finite values under 2^16384.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    t = mpfr_check_range(out, t, rnd);
    // The ternary value t tells on which side of the exact value out already lies, so a denormal
    // is rounded as if once, not twice. mpfr_subnormalize reads the current minimum exponent and
    // must run before the range is restored.
    t = mpfr_subnormalize(out, t, rnd);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return get(out);
}

}  // namespace

int mpfr_value(Op op, X80 y, X80 x, mpfr_ptr out, mpfr_rnd_t rnd) {
    mpfr_t mx, my, hi, k;
    mpfr_inits2(64, mx, my, (mpfr_ptr)0);
    mpfr_init2(hi, 2400);
    mpfr_init2(k, 2400);
    set(mx, x);
    set(my, y);
    int t = 0;
    switch (op) {
    case kF2xm1:
        t = mpfr_exp2m1(out, mx, rnd);
        break;
    case kFyl2x:
    case kFyl2xp1:
        // log2 to 2400 bits (exact for a power of two), the product with y exact
        // at 2464 bits, one rounding to 64.
        if (op == kFyl2x)
            mpfr_log2(hi, mx, MPFR_RNDN);
        else
            mpfr_log2p1(hi, mx, MPFR_RNDN);
        mpfr_set_prec(k, 2464);
        mpfr_mul(k, hi, my, MPFR_RNDN);
        t = mpfr_set(out, k, rnd);
        break;
    case kFpatan:
        // The signs of both operands choose the quadrant, so y = +0 with x = -0 gives pi.
        t = mpfr_atan2(out, my, mx, rnd);
        break;
    default: {
        // r = x - n * (P/2), P = 0xC90FDAA22168C234C * 2^-66, n nearest to x / (P/2).
        mpfr_t p, n, r;
        mpfr_init2(p, 80);
        mpfr_init2(n, 300);
        mpfr_init2(r, 400);
        mpfr_set_str(p, "C90FDAA22168C234C", 16, MPFR_RNDN);
        // P * 2^-66 is the unit's pi; one more halving makes p its pi/2. The 80 bits of p hold the
        // 68-bit constant exactly.
        mpfr_div_2si(p, p, 67, MPFR_RNDN);
        mpfr_div(n, mx, p, MPFR_RNDN);
        mpfr_rint(n, n, MPFR_RNDN);
        mpfr_mul(r, n, p, MPFR_RNDN);  // exact: 63 + 68 bits
        // When n is not 0, both terms are multiples of 2^-65 and about 2^63 at most, which fits
        // easily in 400 bits.
        mpfr_sub(r, mx, r, MPFR_RNDN);  // exact
        // For x = -0 the subtraction gives +0; copying x back keeps the sign for sin and tan.
        if (mpfr_zero_p(r)) mpfr_set(r, mx, MPFR_RNDN);  // x = 0 only
        // n mod 4 picks the function and the sign; MPFR's sin/cos/tan of x itself
        // would reduce by the true pi.
        long q = mpfr_get_si(n, MPFR_RNDN);  // |n| < 2^63
        if (mpfr_cmp_ui(n, 0) >= 0) {
            mpfr_t m4;
            mpfr_init2(m4, 300);
            mpfr_fmod_ui(m4, n, 4, MPFR_RNDN);
            q = mpfr_get_si(m4, MPFR_RNDN);
            mpfr_clear(m4);
        } else {
            mpfr_t m4;
            mpfr_init2(m4, 300);
            mpfr_neg(m4, n, MPFR_RNDN);
            mpfr_fmod_ui(m4, m4, 4, MPFR_RNDN);
            // For negative n the remainder is folded into 0..3: n = -1 gives 3, and n = -4 gives 4
            // & 3 = 0.
            q = (4 - mpfr_get_si(m4, MPFR_RNDN)) & 3;
            mpfr_clear(m4);
        }
        // With x = 3, n is 2 and r is about -0.1416, so sin x is -sin r, about 0.1411. Odd q
        // exchanges sine and cosine.
        const bool swap = q & 1, flip_s = q >= 2, flip_c = q == 1 || q == 2;
        if (op == kFptan) {
            // tan(r + q pi/2) = tan r (q even) or -1/tan r (q odd), one rounding.
            if (!swap) {
                t = mpfr_tan(out, r, rnd);
            } else {
                mpfr_set_prec(hi, 2400);
                mpfr_tan(hi, r, MPFR_RNDN);
                mpfr_ui_div(hi, 1, hi, MPFR_RNDN);
                mpfr_neg(hi, hi, MPFR_RNDN);
                t = mpfr_set(out, hi, rnd);
            }
        } else {
            const bool want_sin = (op == kFsin) != swap;
            const bool flip = op == kFsin ? flip_s : flip_c;
            // Rounding -v in the mirrored direction gives the rounding of v.
            mpfr_t rr;
            mpfr_init2(rr, 400);
            mpfr_set(rr, r, MPFR_RNDN);
            mpfr_rnd_t d = rnd;
            if (flip) d = rnd == MPFR_RNDD ? MPFR_RNDU : rnd == MPFR_RNDU ? MPFR_RNDD : rnd;
            t = want_sin ? mpfr_sin(out, rr, d) : mpfr_cos(out, rr, d);
            if (flip) {
                mpfr_neg(out, out, MPFR_RNDN);
                // Negating the result also reverses which side of the exact value it lies on, and
                // finish() relies on that sign.
                t = -t;
            }
            mpfr_clear(rr);
        }
        mpfr_clears(p, n, r, (mpfr_ptr)0);
        break;
    }
    }
    mpfr_clears(mx, my, hi, k, (mpfr_ptr)0);
    return t;
}

X80 mpfr_result(Op op, X80 y, X80 x, unsigned rc) {
    const mpfr_rnd_t rnd = mode(rc);
    mpfr_t out;
    mpfr_init2(out, 64);
    const int t = mpfr_value(op, y, x, out, rnd);
    const X80 res = finish(out, t, rnd);
    mpfr_clear(out);
    return res;
}

double approx_error(Op op, X80 y, X80 x, const uint64_t (&m)[2], int32_t e, bool neg) {
    mpfr_t exact, a;
    mpfr_init2(exact, 600);
    mpfr_init2(a, 600);
    mpfr_value(op, y, x, exact, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpz_import(z, 2, 1, sizeof m[0], 0, 0, m);
    // The 128-bit integer is scaled so that its top bit weighs 2^e: m = {2^63, 0} with e = 0 is 1.
    mpfr_set_z_2exp(a, z, e - 127, MPFR_RNDN);
    mpz_clear(z);
    if (neg) mpfr_neg(a, a, MPFR_RNDN);
    mpfr_sub(a, a, exact, MPFR_RNDN);
    mpfr_abs(a, a, MPFR_RNDN);
    mpfr_mul_2si(a, a, 127 - e, MPFR_RNDN);
    // Rounded up so that the conversion to double cannot understate the error.
    const double units = mpfr_get_d(a, MPFR_RNDU);
    mpfr_clears(exact, a, (mpfr_ptr)0);
    return units;
}

double boundary_closeness(Op op, X80 y, X80 x) {
    mpfr_t v, f;
    mpfr_init2(v, 400);
    mpfr_init2(f, 400);
    mpfr_value(op, y, x, v, MPFR_RNDN);
    // The scaling below puts v in [2^64, 2^65), where even integers are 64-bit values and odd ones
    // midpoints. mpfr_get_exp needs a nonzero v.
    mpfr_abs(v, v, MPFR_RNDN);
    // v = 0.1xxx * 2^E: v * 2^(65 - E) has the half-ulp grid at the integers.
    mpfr_mul_2si(v, v, 65 - mpfr_get_exp(v), MPFR_RNDN);
    mpfr_frac(f, v, MPFR_RNDN);
    if (mpfr_cmp_d(f, 0.5) > 0) mpfr_ui_sub(f, 1, f, MPFR_RNDN);
    double d = mpfr_get_d(f, MPFR_RNDN) * 2;  // in units of the last place
    mpfr_clears(v, f, (mpfr_ptr)0);
    // A value exactly on the grid has no finite logarithm; 1e9 stands for it, and find_hard()
    // skips anything above 300.
    return d > 0 ? -__builtin_log2(d) : 1e9;
}

namespace {

// The first ten bytes match the x87 memory format that fldt reads and fstpt writes.
struct Mem80 {
    uint64_t sig;
    uint16_t se, pad[3];
};

}  // namespace

Hw host(Op op, X80 y, X80 x, uint16_t cw) {
    Mem80 mx{x.sig, x.se, {}}, my{y.sig, y.se, {}}, mr{}, m2{};
    uint16_t sw = 0, c0 = 0x037F;
    switch (op) {
// y is pushed first, leaving x in st(0) and y in st(1) as these instructions expect. Old
// exceptions are cleared before the control word under test is loaded, and the status is read
// before anything else can change it.
#define KX_HOST_BINARY(insn)                                                                          \
    asm volatile("fldt %[y]\n\tfldt %[x]\n\tfnclex\n\tfldcw %[cw]\n\t" insn                            \
                 "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]"                                       \
                 : [r] "=m"(mr), [sw] "=m"(sw)                                                         \
                 : [x] "m"(mx), [y] "m"(my), [cw] "m"(cw), [c0] "m"(c0)                                \
                 : "st", "st(1)", "memory")
#define KX_HOST_UNARY(insn)                                                                           \
    asm volatile("fldt %[x]\n\tfnclex\n\tfldcw %[cw]\n\t" insn "\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\tfstpt %[r]" \
                 : [r] "=m"(mr), [sw] "=m"(sw)                                                         \
                 : [x] "m"(mx), [cw] "m"(cw), [c0] "m"(c0)                                             \
                 : "st", "memory")
    case kF2xm1: KX_HOST_UNARY("f2xm1"); break;
    case kFyl2x: KX_HOST_BINARY("fyl2x"); break;
    case kFyl2xp1: KX_HOST_BINARY("fyl2xp1"); break;
    case kFpatan: KX_HOST_BINARY("fpatan"); break;
    case kFsin: KX_HOST_UNARY("fsin"); break;
    case kFcos: KX_HOST_UNARY("fcos"); break;
    case kFptan:
        // In range only (the callers keep |x| < 2^63): the pushed 1.0 is popped after.
        asm volatile("fldt %[x]\n\tfnclex\n\tfldcw %[cw]\n\tfptan\n\tfnstsw %[sw]\n\tfldcw %[c0]\n\t"
                     "fstpt %[p]\n\tfstpt %[r]"
                     : [r] "=m"(mr), [p] "=m"(m2), [sw] "=m"(sw)
                     : [x] "m"(mx), [cw] "m"(cw), [c0] "m"(c0)
                     : "st", "st(1)", "memory");
        break;
    default: break;
#undef KX_HOST_BINARY
#undef KX_HOST_UNARY
    }
    // The mask keeps the exception and stack fault flags, C1 and C2, and drops the stack top, C0
    // and C3.
    return Hw{X80{mr.sig, mr.se}, uint16_t(sw & 0x067F)};
}

Hw model(Op op, X80 y, X80 x, uint16_t cw) {
    Unit &u = unit();
    u.cw = cw;
    // Exception flags accumulate, so without this an earlier operation's flags would show in this
    // result.
    u.sw = 0;
    // The trigonometric functions work in place, so r starts as the operand.
    X80 r = x;
    switch (op) {
    case kF2xm1: r = f2xm1(x); break;
    case kFyl2x: r = fyl2x(y, x); break;
    case kFyl2xp1: r = fyl2xp1(y, x); break;
    case kFpatan: r = fpatan(y, x); break;
    case kFsin: fsin(r); break;
    case kFcos: fcos(r); break;
    case kFptan: fptan_checked(r); break;
    default: break;
    }
    return Hw{r, uint16_t(u.sw & 0x067F)};
}

}  // namespace kx::soft::ref
