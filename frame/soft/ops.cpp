// The unit's non-transcendental operations in integer arithmetic (ops.h).
//
// Every finite operand is taken apart into sign, exponent and a significand with
// bit 63 set (a denormal is normalised on the way, so its exponent may lie below
// -16382); the exact result, or enough of it with a sticky bit, goes to round_to,
// and the rounded value is put back together.  The special operands are sorted
// out first, in the unit's order: an unsupported encoding or a NaN decides the
// result before any other case, then the invalid combinations (inf - inf,
// 0 * inf, ...), then the denormal-operand flag, zero-divide, and the rounding's
// own flags.
#include "frame/soft/ops.h"

namespace kx::soft {

// round_to's tiny case (unit.h): m normalised, e < emin.
Rounded round_tiny(bool sign, int32_t e, unsigned __int128 m, bool sticky, int prec, unsigned rc, int32_t emin) {
    typedef unsigned __int128 u128;
    // A tiny value is cut (emin - e) bits above the normal rounding point.
    const int32_t shift = 128 - prec + (emin - e);
    u128 kept;
    bool half, rest;
    if (shift < 128) {
        kept = m >> shift;
        const u128 halfv = u128(1) << (shift - 1);
        half = (m & halfv) != 0;
        rest = (m & (halfv - 1)) != 0 || sticky;
    } else if (shift == 128) {
        kept = 0;
        half = true;  // bit 127
        rest = (m << 1) != 0 || sticky;
    } else {
        kept = 0;
        half = false;
        rest = true;
    }
    const bool inexact = half || rest;
    const bool up = rounds_up(half, rest, kept & 1, sign, rc);
    kept += up;
    Rounded r{0, e, uint16_t(inexact ? kInexact : 0), up, false};
    // kept counts units of the rounding point, bit 64 - prec of the field.
    r.sig = uint64_t(kept) << (64 - prec);
    r.exp = emin;
    if (inexact) {
        // Just below 2^emin: not tiny if rounding at the normal point reaches 2^emin.
        bool tiny_after = true;
        if (e == emin - 1) {
            const int32_t ns = 128 - prec;
            const u128 nhalf = u128(1) << (ns - 1);
            const u128 nkept = m >> ns;
            const bool nup = rounds_up((m & nhalf) != 0, (m & (nhalf - 1)) != 0 || sticky, nkept & 1, sign, rc);
            tiny_after = !(nup && ((nkept + 1) >> prec));
        }
        if (tiny_after) r.flags |= kUnderflow;
    }
    return r;
}

namespace {

typedef unsigned __int128 u128;

Unit &u() { return unit(); }
void raise(uint16_t flags) { u().sw |= flags; }
void set_c1(bool c1) { u().sw = uint16_t((u().sw & ~kC1) | (c1 ? kC1 : 0)); }

bool sign_of(X80 x) { return (x.se & kSignBit) != 0; }
uint16_t s_of(bool sign) { return sign ? kSignBit : 0; }
X80 zero(bool sign) { return X80{0, s_of(sign)}; }
X80 infinity(bool sign) { return X80{kIntBit, uint16_t(s_of(sign) | kExpMax)}; }

// A finite nonzero operand as sign * sig * 2^(exp - 63), sig with bit 63 set.
struct Parts {
    bool sign;
    int32_t exp;
    uint64_t sig;
};
Parts parts(X80 x) {
    int32_t e = x.se & kExpMax;
    uint64_t s = x.sig;
    if (e == 0) {
        e = 1;  // a denormal's scale is that of the smallest normal
        const int z = __builtin_clzll(s);
        s <<= z;
        e -= z;
    }
    return Parts{sign_of(x), e - kBias, s};
}

// The register holding the exact value sign * m * 2^(e - 127), m < 2^128 and no
// wider than 64 significant bits on the extended grid (so nothing is rounded):
// remainders, integers, scaled values.
X80 exact(bool sign, int32_t e, u128 m) {
    const Rounded r = round_to(sign, e, m, false, 64, 0, kExtMinExp, kExtMaxExp);
    return m ? pack(sign, r) : zero(sign);
}

X80 quiet(X80 x) { return X80{x.sig | kQuietBit, x.se}; }

// The invalid operation's masked response.
X80 invalid() {
    raise(kInvalid);
    return kDefaultNaN;
}

bool is_nan(Kind k) { return k == Kind::QuietNaN || k == Kind::SignallingNaN; }

}  // namespace

// A signalling NaN raises invalid; of two NaNs the one with the larger significand
// (read as it is, before quieting) propagates, and of two with the same significand
// the positive one; the result is quiet.
X80 propagate(X80 a, Kind ka, X80 b, Kind kb) {
    if (ka == Kind::SignallingNaN || kb == Kind::SignallingNaN) raise(kInvalid);
    if (!is_nan(kb)) return quiet(a);
    if (!is_nan(ka)) return quiet(b);
    if (a.sig != b.sig) return quiet(a.sig > b.sig ? a : b);
    return quiet(sign_of(a) ? b : a);
}

namespace {

// The common opening of a two-operand arithmetic operation: true when the result
// is decided by an unsupported operand or a NaN (then in r, C1 cleared).
bool special_pair(X80 a, Kind ka, X80 b, Kind kb, X80 &r) {
    if (ka == Kind::Unsupported || kb == Kind::Unsupported) {
        r = invalid();
    } else if (is_nan(ka) || is_nan(kb)) {
        r = propagate(a, ka, b, kb);
    } else {
        return false;
    }
    set_c1(false);
    return true;
}

// The same for a one-operand operation: an unsupported operand or a NaN.
bool special_one(X80 x, Kind k, X80 &r) { return special_pair(x, k, x, Kind::Zero, r); }

// Both operands normal numbers, the common case: the operations go straight to the
// arithmetic, past the classification (what it would find is known).
bool normal(X80 x) { return uint16_t((x.se & kExpMax) - 1) < kExpMax - 1 && (x.sig >> 63); }
bool both_normal(X80 a, X80 b) { return normal(a) && normal(b); }

void denormal_operands(Kind ka, Kind kb) {
    if (ka == Kind::Denormal || kb == Kind::Denormal) raise(kDenormal);
}

int prec() { return precision(u().cw); }
unsigned rc() { return rounding(u().cw); }

// Rounded to the precision control into a register: the flags and C1 go to sw.
X80 rounded(bool sign, int32_t e, u128 m, bool sticky) { return round_pack(sign, e, m, sticky, prec(), rc()); }

// x rounded to the precision control (x + 0, x * 1, x - 0 do that much).
X80 rounded(X80 x) {
    const Parts p = parts(x);
    return rounded(p.sign, p.exp, u128(p.sig) << 64, false);
}

// a + b or a - b with a special operand; false when both are finite and nonzero
// (the sum is then the common path's, with b already negated for a difference).
bool add_special(X80 a, X80 &b, bool negate_b, X80 &r) {
    const Kind ka = kind(a), kb = kind(b);
    if (special_pair(a, ka, b, kb, r)) return true;
    if (negate_b) b.se ^= kSignBit;
    const bool sa = sign_of(a), sb = sign_of(b);
    if (ka == Kind::Infinity || kb == Kind::Infinity) {
        set_c1(false);
        if (ka == Kind::Infinity && kb == Kind::Infinity && sa != sb) {
            r = invalid();
        } else {
            denormal_operands(ka, kb);
            r = infinity(ka == Kind::Infinity ? sa : sb);
        }
        return true;
    }
    denormal_operands(ka, kb);
    if (ka == Kind::Zero && kb == Kind::Zero) {
        set_c1(false);
        // +0 + -0 is +0, except that rounding down makes it -0.
        r = zero(sa == sb ? sa : rc() == 1);
        return true;
    }
    if (kb == Kind::Zero || ka == Kind::Zero) {
        r = rounded(kb == Kind::Zero ? a : b);
        return true;
    }
    return false;
}

X80 add(X80 a, X80 b, bool negate_b) {
    if (!both_normal(a, b)) {
        X80 r;
        if (add_special(a, b, negate_b, r)) return r;
    } else if (negate_b) {
        b.se ^= kSignBit;
    }
    Parts p = parts(a), q = parts(b);
    // p the larger in magnitude.
    if (q.exp > p.exp || (q.exp == p.exp && q.sig > p.sig)) {
        const Parts t = p;
        p = q;
        q = t;
    }
    // Both significands at bit 126 (room for the carry of a sum); the smaller one
    // shifted right by the exponent difference, bits shifted out jammed into bit 0.
    // Up to 62 places nothing is lost; beyond, the jam lies far below any rounding
    // point (a difference normalises by one place at most there), so it acts as
    // the sticky bit of the exact value.
    const u128 mp = u128(p.sig) << 63;
    u128 mq = u128(q.sig) << 63;
    const int32_t d = p.exp - q.exp;
    if (d >= 127) {
        mq = 1;
    } else if (d > 0) {
        const bool lost = (mq & ((u128(1) << d) - 1)) != 0;
        mq = (mq >> d) | lost;
    }
    // mp stands for p.sig * 2^(p.exp - 63) at bit 126: e = p.exp + 1 in round_pack's terms.
    if (p.sign == q.sign) return rounded(p.sign, p.exp + 1, mp + mq, false);
    const u128 diff = mp - mq;
    if (diff == 0) {
        set_c1(false);
        return zero(rc() == 1);  // x - x is +0, -0 when rounding down
    }
    return rounded(p.sign, p.exp + 1, diff, false);
}

// a / b with a special operand; false when both are finite and nonzero.
bool div_special(X80 a, X80 b, X80 &r) {
    const Kind ka = kind(a), kb = kind(b);
    if (special_pair(a, ka, b, kb, r)) return true;
    const bool sign = sign_of(a) != sign_of(b);
    if (ka == Kind::Infinity || kb == Kind::Infinity || ka == Kind::Zero || kb == Kind::Zero) set_c1(false);
    if (ka == Kind::Infinity) {
        if (kb == Kind::Infinity) {
            r = invalid();
            return true;
        }
        denormal_operands(ka, kb);
        r = infinity(sign);
    } else if (kb == Kind::Infinity) {
        denormal_operands(ka, kb);
        r = zero(sign);
    } else if (ka == Kind::Zero && kb == Kind::Zero) {
        r = invalid();
    } else if (kb == Kind::Zero) {
        // x / 0 raises zero-divide alone, whether x is a denormal or not.
        raise(kZeroDivide);
        r = infinity(sign);
    } else {
        denormal_operands(ka, kb);
        if (ka != Kind::Zero) return false;
        r = zero(sign);
    }
    return true;
}

X80 div(X80 a, X80 b) {
    X80 r;
    if (!both_normal(a, b) && div_special(a, b, r)) return r;
    const bool sign = sign_of(a) != sign_of(b);
    const Parts p = parts(a), q = parts(b);
    // The quotient's first 128 bits: Q = floor(p.sig * 2^k / q.sig) with k = 127
    // when p.sig >= q.sig and 128 otherwise, so that Q has bit 127 set; two
    // divisions of 128 by 64 bits, each remainder below q.sig.
    const bool ge = p.sig >= q.sig;
    const u128 n1 = u128(p.sig) << (ge ? 63 : 64);
    const uint64_t q1 = uint64_t(n1 / q.sig);
    const u128 n2 = (n1 % q.sig) << 64;
    const uint64_t q2 = uint64_t(n2 / q.sig);
    const bool sticky = (n2 % q.sig) != 0;
    return rounded(sign, p.exp - q.exp - (ge ? 0 : 1), (u128(q1) << 64) | q2, sticky);
}

// Seeds for the square root: kRootSeed[t - 64] >= sqrt((t + 1) * 2^120), the
// smallest such integer (or 2^64 - 1), for the top byte t of n.  Computed here by
// bisection at compile time, so that the table and its bound are one thing.
struct RootSeeds {
    uint64_t v[192];
};
constexpr RootSeeds root_seeds() {
    RootSeeds r{};
    r.v[255 - 64] = ~uint64_t(0);  // sqrt(2^128) = 2^64 does not fit; 2^64 - 1 >= sqrt(n)
    for (unsigned t = 64; t < 255; ++t) {
        const u128 target = u128(t + 1) << 120;
        uint64_t lo = uint64_t(1) << 62, hi = ~uint64_t(0);
        // the least x with x^2 >= target (hi stays there; 2^64 - 1 when none fits)
        while (lo < hi) {
            const uint64_t mid = lo + (hi - lo) / 2;
            if (u128(mid) * mid >= target)
                hi = mid;
            else
                lo = mid + 1;
        }
        r.v[t - 64] = hi;
    }
    return r;
}
constexpr RootSeeds kRootSeed = root_seeds();

// floor(sqrt(n)) and n - floor(sqrt(n))^2 for 2^126 <= n < 2^128.
//
// Newton's iteration in integers, x' = (x + n / x) / 2, from a seed at or above
// the root: each step stays at or above floor(sqrt(n)) (the arithmetic mean of x
// and n / x is at least their geometric mean, and the floors keep it at least
// the floor), so the first step that fails to decrease x has reached it.  The
// seed is within 0.8 % (the top byte of n), and the error squares each step:
// four divisions in all.
uint64_t isqrt(u128 n, u128 &rem) {
    uint64_t x = kRootSeed.v[unsigned(n >> 120) - 64];
    for (;;) {
        // n / x reaches 2^64 when x = 2^64 - 1 is already the root
        const u128 y = (x + n / x) >> 1;
        if (y >= x) break;
        x = uint64_t(y);
    }
    rem = n - u128(x) * x;
    return x;
}

// x rounded to an integer under rc: the magnitude (below 2^64) and whether it was
// inexact and rounded up.  x finite and nonzero with exponent below 63.
uint64_t to_integer(const Parts &p, unsigned mode, bool &inexact, bool &up) {
    if (p.exp < -1) {
        // |x| < 1/2: bits all below the half bit.
        inexact = true;
        up = rounds_up(false, true, false, p.sign, mode);
        return up;
    }
    const int fb = 63 - p.exp;  // fraction bits, 1..64
    const u128 m = p.sig;
    const u128 kept = m >> fb;
    const u128 halfv = u128(1) << (fb - 1);
    const bool half = (m & halfv) != 0, rest = (m & (halfv - 1)) != 0;
    inexact = half || rest;
    up = rounds_up(half, rest, kept & 1, p.sign, mode);
    return uint64_t(kept + up);
}

// Whether |a| < |b|, |a| == |b| for finite values (zeros and denormals included).
int compare_magnitude(X80 a, Kind ka, X80 b, Kind kb) {
    if (ka == Kind::Zero || kb == Kind::Zero) return (ka == Kind::Zero ? 0 : 1) - (kb == Kind::Zero ? 0 : 1);
    const Parts p = parts(a), q = parts(b);
    if (p.exp != q.exp) return p.exp < q.exp ? -1 : 1;
    if (p.sig != q.sig) return p.sig < q.sig ? -1 : 1;
    return 0;
}

// The order of a and b for the comparisons, with the flags: unordered on a NaN or
// an unsupported operand (invalid when signalling, or for a signalling NaN and an
// unsupported operand in any case), the denormal-operand flag otherwise.
Order compare(X80 a, X80 b, bool signalling) {
    const Kind ka = kind(a), kb = kind(b);
    if (ka == Kind::Unsupported || kb == Kind::Unsupported || is_nan(ka) || is_nan(kb)) {
        if (signalling || ka == Kind::Unsupported || kb == Kind::Unsupported || ka == Kind::SignallingNaN ||
            kb == Kind::SignallingNaN)
            raise(kInvalid);
        return Order{true, true, true};
    }
    denormal_operands(ka, kb);
    const bool sa = sign_of(a) && ka != Kind::Zero, sb = sign_of(b) && kb != Kind::Zero;
    int c;
    if (sa != sb) {
        c = sa ? -1 : 1;
    } else {
        int m;
        if (ka == Kind::Infinity || kb == Kind::Infinity)
            m = (ka == Kind::Infinity ? 1 : 0) - (kb == Kind::Infinity ? 1 : 0);
        else
            m = compare_magnitude(a, ka, b, kb);
        c = sa ? -m : m;
    }
    return Order{c < 0, c == 0, false};
}

uint16_t order_codes(Order o) {
    if (o.unordered) return kC3 | kC2 | kC0;
    if (o.equal) return kC3;
    return o.below ? kC0 : 0;
}

uint16_t set_codes(Order o) {
    u().sw = uint16_t((u().sw & ~(kC3 | kC2 | kC1 | kC0)) | order_codes(o));
    return u().sw;
}

// A constant of 128 bits (bit 127 set, irrational: nonzero below), rounded under
// the rounding control alone, without a flag, C1 cleared.
X80 constant(int32_t e, uint64_t hi, uint64_t lo) {
    const Rounded r = round_to(false, e, (u128(hi) << 64) | lo, true, 64, rc(), kExtMinExp, kExtMaxExp);
    set_c1(false);
    return pack(false, r);
}

// An integer of the given sign and magnitude, exactly.
X80 from_integer(bool sign, uint64_t mag) { return exact(sign, 127, mag); }

// The NaN a store of a register NaN delivers, and invalid for a signalling one:
// the payload's top bits, the quiet bit set.
uint64_t nan_bits(X80 x, int frac_bits) {
    if (!(x.sig & kQuietBit)) raise(kInvalid);
    const uint64_t frac = (x.sig << 1) >> (64 - frac_bits);
    return frac | (uint64_t(1) << (frac_bits - 1));
}

// A store to a binary format with frac_bits fraction bits and exponent bias bias.
uint64_t store_binary(X80 x, int frac_bits, int bias) {
    const Kind k = kind(x);
    const int exp_bits = frac_bits == 52 ? 11 : 8;
    const uint64_t sign = uint64_t(sign_of(x)) << (frac_bits + exp_bits);
    const uint64_t exp_all = ((uint64_t(1) << exp_bits) - 1) << frac_bits;
    set_c1(false);
    switch (k) {
    case Kind::Unsupported:
        raise(kInvalid);
        return (uint64_t(1) << (frac_bits + exp_bits)) | exp_all | (uint64_t(1) << (frac_bits - 1));
    case Kind::QuietNaN:
    case Kind::SignallingNaN:
        return sign | exp_all | nan_bits(x, frac_bits);
    case Kind::Infinity:
        return sign | exp_all;
    case Kind::Zero:
        return sign;
    default:
        break;
    }
    // An extended denormal underflows here, without the denormal-operand flag.
    const Parts p = parts(x);
    const Rounded r = round_to(p.sign, p.exp, u128(p.sig) << 64, false, frac_bits + 1, rc(), 1 - bias, bias);
    raise(r.flags);
    set_c1(r.up);
    if (r.inf) return sign | exp_all;
    const uint64_t frac = (r.sig << 1) >> (64 - frac_bits);
    if (!(r.sig >> 63)) return sign | frac;  // denormal or zero
    return sign | (uint64_t(r.exp + bias) << frac_bits) | frac;
}

// A store to an integer of `bits` bits: the value in range, else invalid and the
// integer indefinite (the lowest value).
int64_t store_integer(X80 x, int bits) {
    const Kind k = kind(x);
    const int64_t indefinite = bits == 64 ? INT64_MIN : INT32_MIN;
    set_c1(false);
    if (k == Kind::Unsupported || is_nan(k) || k == Kind::Infinity) {
        raise(kInvalid);
        return indefinite;
    }
    if (k == Kind::Zero) return 0;
    // A denormal rounds to 0 or +-1 with precision alone: no denormal-operand flag.
    const Parts p = parts(x);
    const uint64_t limit = uint64_t(1) << (bits - 1);  // |value| <= limit - 1, or == limit if negative
    uint64_t mag;
    bool inexact = false, up = false;
    if (p.exp > 63) {
        mag = ~uint64_t(0);  // 2^64 or more: out of range for both widths
    } else if (p.exp == 63) {
        mag = p.sig;  // an integer already; only -2^63 fits
    } else {
        mag = to_integer(p, rc(), inexact, up);
    }
    if (mag > limit || (mag == limit && !p.sign)) {
        raise(kInvalid);
        return indefinite;
    }
    if (inexact) raise(kInexact);
    set_c1(up);
    return p.sign ? int64_t(0 - mag) : int64_t(mag);
}

}  // namespace

Kind kind(X80 x) {
    const unsigned e = x.se & kExpMax;
    if (e == 0) return x.sig ? Kind::Denormal : Kind::Zero;
    if (!(x.sig & kIntBit)) return Kind::Unsupported;
    if (e != kExpMax) return Kind::Normal;
    if (!(x.sig << 1)) return Kind::Infinity;
    return (x.sig & kQuietBit) ? Kind::QuietNaN : Kind::SignallingNaN;
}

// ---- loads ----

namespace {

// A load from a binary format with frac_bits fraction bits and exponent bias bias:
// exact, a signalling NaN quieted with invalid, a denormal normalised with the
// denormal-operand flag.
X80 load_binary(uint64_t bits, int frac_bits, int bias) {
    const int exp_bits = frac_bits == 52 ? 11 : 8;
    const bool sign = (bits >> (frac_bits + exp_bits)) & 1;
    const unsigned all_ones = (1u << exp_bits) - 1;
    const unsigned e = unsigned(bits >> frac_bits) & all_ones;
    const uint64_t frac = bits & ((uint64_t(1) << frac_bits) - 1);
    const int to_field = 63 - frac_bits;  // the fraction's place below the integer bit
    set_c1(false);
    if (e == all_ones) {
        if (!frac) return infinity(sign);
        if (!(frac >> (frac_bits - 1))) raise(kInvalid);
        return X80{kIntBit | kQuietBit | (frac << to_field), uint16_t(s_of(sign) | kExpMax)};
    }
    if (e == 0) {
        if (!frac) return zero(sign);
        raise(kDenormal);
        return exact(sign, 127 + 1 - bias - frac_bits, frac);  // frac * 2^(1 - bias - frac_bits)
    }
    return X80{kIntBit | (frac << to_field), uint16_t(s_of(sign) | (int(e) - bias + kBias))};
}

}  // namespace

X80 load_double_bits(const uint64_t &bits) { return load_binary(bits, 52, 1023); }
X80 load_float_bits(const uint32_t &bits) { return load_binary(bits, 23, 127); }

X80 load(const double &x) {
    uint64_t b;
    __builtin_memcpy(&b, &x, sizeof b);
    return load_double_bits(b);
}
X80 load(const float &x) {
    uint32_t b;
    __builtin_memcpy(&b, &x, sizeof b);
    return load_float_bits(b);
}
X80 load(const int32_t &x) {
    set_c1(false);
    return from_integer(x < 0, x < 0 ? 0 - uint64_t(int64_t(x)) : uint64_t(x));
}
X80 load(const int64_t &x) {
    set_c1(false);
    return from_integer(x < 0, x < 0 ? 0 - uint64_t(x) : uint64_t(x));
}
X80 load(const X80 &x) {
    set_c1(false);
    return x;
}
X80 load_ext(const ExtBits &m) {
    set_c1(false);
    return X80{uint64_t(m.hi) << 32 | m.lo, m.se};
}
void store_ext(X80 x, ExtBits &m) {
    m.lo = uint32_t(x.sig);
    m.hi = uint32_t(x.sig >> 32);
    m.se = x.se;
    m.pad = 0;
#if defined(__x86_64__) || defined(__aarch64__)
    m.pad64 = 0;
#endif
}

// ---- constants: 128 bits of each (the next bits are not all zero) ----

X80 fld1() {
    set_c1(false);
    return X80{kIntBit, uint16_t(kBias)};
}
X80 fldz() {
    set_c1(false);
    return X80{0, 0};
}
X80 fldl2e() { return constant(0, 0xB8AA3B295C17F0BBull, 0xBE87FED0691D3E88ull); }
X80 fldl2t() { return constant(1, 0xD49A784BCD1B8AFEull, 0x492BF6FF4DAFDB4Cull); }
X80 fldln2() { return constant(-1, 0xB17217F7D1CF79ABull, 0xC9E3B39803F2F6AFull); }
X80 fldlg2() { return constant(-2, 0x9A209A84FBCFF798ull, 0x8F8959AC0B7C9178ull); }
X80 fldpi() { return constant(1, 0xC90FDAA22168C234ull, 0xC4C6628B80DC1CD1ull); }

// ---- exact operations ----

X80 fabs(X80 x) {
    set_c1(false);
    return X80{x.sig, uint16_t(x.se & ~kSignBit)};
}
X80 fchs(X80 x) {
    set_c1(false);
    return X80{x.sig, uint16_t(x.se ^ kSignBit)};
}

X80 fscale(X80 x, X80 n) {
    const Kind kx = kind(x), kn = kind(n);
    X80 r;
    if (special_pair(x, kx, n, kn, r)) return r;
    set_c1(false);
    const bool sx = sign_of(x), sn = sign_of(n);
    if (kn == Kind::Infinity) {
        // 0 * 2^+inf and inf * 2^-inf have no value.
        if ((kx == Kind::Zero && !sn) || (kx == Kind::Infinity && sn)) return invalid();
        denormal_operands(kx, kn);
        if (kx == Kind::Zero || kx == Kind::Infinity) return x;
        return sn ? zero(sx) : infinity(sx);
    }
    denormal_operands(kx, kn);
    if (kx == Kind::Zero || kx == Kind::Infinity) return x;
    // trunc(n), held to a range beyond which every x overflows or underflows alike.
    int32_t k = 0;
    if (kn == Kind::Normal) {
        const Parts q = parts(n);
        if (q.exp >= 0) {
            const int32_t m = q.exp > 20 ? (1 << 21) : int32_t(q.sig >> (63 - q.exp));
            k = sn ? -m : m;
        }
    }
    const Parts p = parts(x);
    const Rounded rr = round_to(p.sign, p.exp + k, u128(p.sig) << 64, false, 64, rc(), kExtMinExp, kExtMaxExp);
    raise(rr.flags);
    set_c1(rr.up);
    return pack(p.sign, rr);
}

X80 fadd(X80 a, X80 b) { return add(a, b, false); }
X80 fsub(X80 a, X80 b) { return add(a, b, true); }
X80 fsubr(X80 a, X80 b) { return add(b, a, true); }

X80 fmul(X80 a, X80 b) {
    if (both_normal(a, b)) {
        // the exponent fields' sum less two biases, plus one (the product's bit 127)
        return rounded(sign_of(a) != sign_of(b), (a.se & kExpMax) + (b.se & kExpMax) - 2 * kBias + 1,
                       u128(a.sig) * b.sig, false);
    }
    const Kind ka = kind(a), kb = kind(b);
    X80 r;
    if (special_pair(a, ka, b, kb, r)) return r;
    const bool sign = sign_of(a) != sign_of(b);
    if (ka == Kind::Infinity || kb == Kind::Infinity) {
        set_c1(false);
        if (ka == Kind::Zero || kb == Kind::Zero) return invalid();
        denormal_operands(ka, kb);
        return infinity(sign);
    }
    denormal_operands(ka, kb);
    if (ka == Kind::Zero || kb == Kind::Zero) {
        set_c1(false);
        return zero(sign);
    }
    const Parts p = parts(a), q = parts(b);
    // p.sig * q.sig * 2^(p.exp + q.exp - 126): the product's bit 127 stands for 2^(e)
    // with e = p.exp + q.exp + 1.
    return rounded(sign, p.exp + q.exp + 1, u128(p.sig) * q.sig, false);
}

X80 fdiv(X80 a, X80 b) { return div(a, b); }
X80 fdivr(X80 a, X80 b) { return div(b, a); }

X80 fsqrt(X80 x) {
    const Kind k = kind(x);
    X80 r;
    if (special_one(x, k, r)) return r;
    set_c1(false);
    switch (k) {
    case Kind::Zero:
        return x;  // sqrt(-0) is -0
    case Kind::Infinity:
        return sign_of(x) ? invalid() : x;
    default:
        break;
    }
    if (sign_of(x)) return invalid();
    if (k == Kind::Denormal) raise(kDenormal);
    const Parts p = parts(x);
    // x = n * 2^(p.exp - 63 - s) with s = 63 or 64 making the power even; n has 127
    // or 128 bits, so r = floor(sqrt(n)) has 64 with bit 63 set.  With rem = n - r^2
    // (at most 2r), the next bit of the root is set iff rem > r ((r + 1/2)^2 =
    // r^2 + r + 1/4), and the root is exact iff rem == 0 (it is never r + 1/2).
    const int s = ((p.exp - 63 - 63) & 1) ? 64 : 63;
    u128 rem;
    const uint64_t root = isqrt(u128(p.sig) << s, rem);
    const u128 m = (u128(root) << 64) | (rem > root ? u128(1) << 63 : 0);
    // root * 2^((p.exp - 63 - s) / 2), its bit 63 at 2^(63 + (p.exp - 63 - s) / 2).
    return rounded(false, 63 + (p.exp - 63 - s) / 2, m, rem != 0);
}

X80 frndint(X80 x) {
    const Kind k = kind(x);
    X80 r;
    if (special_one(x, k, r)) return r;
    set_c1(false);
    switch (k) {
    case Kind::Zero:
    case Kind::Infinity:
        return x;
    default:
        break;
    }
    if (k == Kind::Denormal) raise(kDenormal);
    const Parts p = parts(x);
    if (p.exp >= 63) return x;  // already an integer
    bool inexact, up;
    const uint64_t mag = to_integer(p, rc(), inexact, up);
    if (inexact) raise(kInexact);
    set_c1(up);
    return from_integer(p.sign, mag);
}

void fxtract(X80 x, X80 &exponent, X80 &significand) {
    const Kind k = kind(x);
    set_c1(false);
    switch (k) {
    case Kind::Unsupported:
        exponent = significand = invalid();
        return;
    case Kind::QuietNaN:
    case Kind::SignallingNaN:
        exponent = significand = propagate(x, k, x, Kind::Zero);
        return;
    case Kind::Zero:
        raise(kZeroDivide);
        exponent = infinity(true);
        significand = x;
        return;
    case Kind::Infinity:
        exponent = infinity(false);
        significand = x;
        return;
    default:
        break;
    }
    if (k == Kind::Denormal) raise(kDenormal);
    const Parts p = parts(x);
    exponent = from_integer(p.exp < 0, p.exp < 0 ? uint64_t(-int64_t(p.exp)) : uint64_t(p.exp));
    significand = X80{p.sig, uint16_t(s_of(p.sign) | kBias)};
}

namespace {

// fprem (nearest == false) and fprem1.  Within 64 binades the remainder is
// complete: x - q * y with q = x / y truncated or rounded to nearest-even, exact,
// C2 clear and the quotient's low bits in C0 (q2), C3 (q1), C1 (q0).  Further
// apart, one partial step: with D the exponent difference, the quotient of x by
// y * 2^(D - N) for N = 32 + D mod 32 (truncated for both), its multiple taken
// away, C2 set and C0 C3 C1 cleared; the caller repeats until C2 is clear.
uint16_t remainder(X80 &x, X80 y, bool nearest) {
    const Kind kx = kind(x), ky = kind(y);
    Unit &w = u();
    const uint16_t codes = kC0 | kC1 | kC2 | kC3;
    if (ky == Kind::Unsupported || kx == Kind::Unsupported || is_nan(kx) || is_nan(ky) ||
        kx == Kind::Infinity || ky == Kind::Zero) {
        X80 r;
        if (!special_pair(x, kx, y, ky, r)) r = invalid();  // inf rem y, x rem 0
        x = r;
        w.sw &= uint16_t(~(kC1 | kC2));
        return w.sw;
    }
    denormal_operands(kx, ky);
    w.sw &= uint16_t(~codes);
    if (kx == Kind::Zero) return w.sw;  // x is the remainder
    const Parts p = parts(x);
    if (ky == Kind::Infinity) {
        x = exact(p.sign, p.exp, u128(p.sig) << 64);  // x anew, as below
        return w.sw;
    }
    const Parts q = parts(y);
    const int32_t d = p.exp - q.exp;
    if (d < (nearest ? -1 : 0)) {
        // |x| < |y| (or < |y| / 2): x itself, written anew (a pseudo-denormal
        // comes back with the exponent field 1)
        x = exact(p.sign, p.exp, u128(p.sig) << 64);
        return w.sw;
    }
    if (d >= 64) {
        const int32_t n = 32 + d % 32;
        // |x| / (|y| * 2^(d - n)) = p.sig * 2^n / q.sig, chopped.
        const u128 num = u128(p.sig) << n;
        const u128 rem = num % q.sig;
        // rem in units of 2^(q.exp + d - n - 63).
        x = exact(p.sign, q.exp + (d - n) - 63 + 127, rem);
        w.sw |= kC2;
        return w.sw;
    }
    // In units of 2^(q.exp - 64): |x| = p.sig << (d + 1), |y| = q.sig << 1.
    const u128 num = u128(p.sig) << (d + 1);
    const u128 den = u128(q.sig) << 1;
    u128 quo = num / den, rem = num % den;
    bool flip = false;
    if (nearest && (rem > q.sig || (rem == q.sig && (quo & 1)))) {
        ++quo;
        rem = den - rem;
        flip = true;
    }
    x = exact(p.sign != flip, q.exp - 64 + 127, rem);
    if (rem == 0) x = zero(p.sign);
    w.sw = uint16_t(w.sw | ((quo & 4) ? kC0 : 0) | ((quo & 2) ? kC3 : 0) | ((quo & 1) ? kC1 : 0));
    return w.sw;
}

}  // namespace

uint16_t fprem(X80 &x, X80 y) { return remainder(x, y, false); }
uint16_t fprem1(X80 &x, X80 y) { return remainder(x, y, true); }

uint16_t fxam(X80 x) {
    uint16_t c;
    switch (kind(x)) {
    case Kind::Unsupported:
        c = 0;
        break;
    case Kind::QuietNaN:
    case Kind::SignallingNaN:
        c = kC0;
        break;
    case Kind::Normal:
        c = kC2;
        break;
    case Kind::Infinity:
        c = kC2 | kC0;
        break;
    case Kind::Zero:
        c = kC3;
        break;
    default:
        c = kC3 | kC2;
        break;
    }
    if (sign_of(x)) c |= kC1;
    u().sw = uint16_t((u().sw & ~(kC0 | kC1 | kC2 | kC3)) | c);
    return u().sw;
}

Order fcom(X80 a, X80 b) { return compare(a, b, true); }
Order fucom(X80 a, X80 b) { return compare(a, b, false); }
uint16_t fcom_sw(X80 a, X80 b) { return set_codes(compare(a, b, true)); }
uint16_t fucom_sw(X80 a, X80 b) { return set_codes(compare(a, b, false)); }
uint16_t ftst(X80 x) { return set_codes(compare(x, X80{0, 0}, true)); }

// ---- stores ----

uint64_t store_double_bits(X80 x) { return store_binary(x, 52, 1023); }
uint32_t store_float_bits(X80 x) { return uint32_t(store_binary(x, 23, 127)); }
int32_t store_int32(X80 x) { return int32_t(store_integer(x, 32)); }
int64_t store_int64(X80 x) { return store_integer(x, 64); }
X80 round_double(X80 x) { return load_double_bits(store_double_bits(x)); }
X80 round_float(X80 x) { return load_float_bits(store_float_bits(x)); }

}  // namespace kx::soft
