// The x87 unit in software: its value format, its two words, and the one rounding
// step that every rounded operation of the model ends in.
//
// All integer arithmetic: nothing here touches the host's floating point, so the
// model gives the unit's numbers on any 64-bit host.  unsigned __int128 holds an
// exact product of two significands, or a quotient or root with its guard bits.
//
// The unit's responses are the masked ones: the model never traps, whatever the
// exception masks of the control word say; it raises the flags in sw and delivers
// the masked result (the default NaN, an infinity or the largest finite value, a
// denormal or zero).
//
// Values are read as the unit reads its registers.  The unsupported encodings
// (pseudo-denormals, pseudo-infinities, pseudo-NaNs, unnormals) are not modelled:
// the operations of ops.h treat an exponent field of 0 as a denormal or zero
// whatever its integer bit, an exponent field of 0x7FFF as an infinity when the
// fraction below the integer bit is zero and as a NaN otherwise, and any other
// exponent as a normal number whatever its integer bit.  No operation of the model
// produces one of these encodings.
#pragma once

#include <stdint.h>

#include "frame/x87_words.h"

namespace kx::soft {

// An extended value: the 64-bit significand with its explicit integer bit (bit 63),
// and the sign (bit 15) with the biased exponent (bits 0-14, bias 16383).
struct X80 {
    uint64_t sig;
    uint16_t se;
};

// The model's control word (the unit's layout; 0x037F at start: every exception
// masked, nearest, 64-bit precision) and status word (the six flags, C0-C3).
struct Unit {
    uint16_t cw;
    uint16_t sw;
};

// The calling thread's unit.  Constant-initialised thread_local: no guard, no heap.
// The initial-exec model makes every access one load from the thread pointer
// instead of a call to __tls_get_addr (in a shared library, 7 ns an fadd on this
// host); its four bytes come from the static TLS space that the dynamic loader
// keeps for libraries loaded later, so the library can still be dlopen'ed.
// Hidden: with default visibility GCC makes the static of an inline function a
// "unique" symbol (STB_GNU_UNIQUE), and the dynamic loader then never unloads the
// library (dlclose leaves it mapped).  Each library holds its own unit.
__attribute__((visibility("hidden"))) inline Unit &unit() {
    static thread_local Unit u __attribute__((tls_model("initial-exec"))) = {0x037F, 0};
    return u;
}

using x87::kC0;
using x87::kC1;
using x87::kC2;
using x87::kC3;
using x87::kDenormal;
using x87::kInexact;
using x87::kInvalid;
using x87::kOverflow;
using x87::kPrecisionDouble;
using x87::kPrecisionExtended;
using x87::kPrecisionMask;
using x87::kPrecisionSingle;
using x87::kRoundDown;
using x87::kRoundMask;
using x87::kRoundNearest;
using x87::kRoundUp;
using x87::kRoundZero;
using x87::kStackFault;
using x87::kUnderflow;
using x87::kZeroDivide;

constexpr int kBias = 16383;
constexpr uint16_t kExpMax = 0x7FFF;  // infinities and NaNs
constexpr uint16_t kSignBit = 0x8000;
constexpr uint64_t kIntBit = uint64_t(1) << 63;
constexpr uint64_t kQuietBit = uint64_t(1) << 62;

// The rounding control as 0 (nearest), 1 (down), 2 (up), 3 (toward zero), and the
// precision control as significand bits (24, 53 or 64; the reserved setting 1 acts
// as 64, as on the unit).
inline unsigned rounding(uint16_t cw) { return (cw >> 10) & 3; }
inline int precision(uint16_t cw) {
    switch ((cw >> 8) & 3) {
    case 0:
        return 24;
    case 2:
        return 53;
    default:
        return 64;
    }
}

// Whether a value cut at a rounding point goes up in magnitude: `half` is the bit
// below the point, `rest` any bit under that, `odd` the last kept bit.
// The bits are combined with & and |, not && and ||: they are the data's low bits,
// as good as random, and a branch on them is mispredicted every other call.
inline bool rounds_up(bool half, bool rest, bool odd, bool sign, unsigned rc) {
    switch (rc & 3) {
    case 0:
        return half & (rest | odd);
    case 1:
        return (half | rest) & sign;
    case 2:
        return (half | rest) & !sign;
    default:
        return false;
    }
}

// One rounding of (-1)^sign * m * 2^(e - 127) to a format with `prec` significand
// bits, smallest normal exponent emin and largest exponent emax: the extended
// registers (-16382, 16383) and the stores to double and float.  The value
// delivered is sig * 2^(exp - 63): a normal result has bit 63 of sig set; a tiny
// one has exp == emin and the denormal's fraction in sig (bit 63 set when it
// rounded up to the smallest normal); on overflow `inf` tells which of infinity
// and the largest finite value (then in sig and exp) the direction gives.
struct Rounded {
    uint64_t sig;
    int32_t exp;
    uint16_t flags;  // precision, underflow, overflow
    bool up;         // rounded up in magnitude: the unit's C1
    bool inf;
};

// Method.  The exponent is that of m's top bit (bit 127): the value lies in
// [2^e, 2^(e+1)).  A normal result keeps the `prec` bits from the top bit down.
// A value below 2^emin is denormalised and rounded once, at the grid
// 2^(emin - prec + 1): the bit of the significand field where a normal result of
// the precision ends.  The extended registers keep their full exponent range
// under every precision control, so a 53-bit denormal register has zeros below
// bit 11, a 24-bit one below bit 40.
//
// Tininess is judged after rounding, at the precision's width: a value below
// 2^emin that rounds to 2^emin when rounded to `prec` bits with an unbounded
// exponent is not tiny (for the registers at 53 bits, (1 - 2^-64) * 2^-16382
// raises no underflow; at 64 bits it does, though both deliver 2^-16382).  Under
// the masked response underflow is raised only for a tiny result that is also
// inexact (an exact denormal raises nothing); precision for every inexact one.
//
// Overflow: a rounded value at or above 2^(emax + 1) raises overflow and
// precision and delivers infinity where the rounding direction leads away from
// zero, the largest finite value of the precision otherwise.
//
// m need not be normalised: a clear bit 127 is shifted up here (the exponent
// follows).  m == 0 gives a zero (what `sticky` says is then lost: the callers
// pass a normalised m whenever anything is nonzero).
// The tiny case (below 2^emin) out of line: it is rare, and keeping it out of
// round_to lets the common case be inlined into every rounded operation (the call,
// its saved registers and the spilled 128-bit operand cost more than the rounding).
Rounded round_tiny(bool sign, int32_t e, unsigned __int128 m, bool sticky, int prec, unsigned rc, int32_t emin);

__attribute__((always_inline)) inline Rounded round_to(bool sign, int32_t e, unsigned __int128 m, bool sticky,
                                                       int prec, unsigned rc, int32_t emin, int32_t emax) {
    if (m == 0) return Rounded{0, emin, 0, false, false};
    if (!(m >> 127)) {
        const uint64_t hi = uint64_t(m >> 64);
        const int z = hi ? __builtin_clzll(hi) : 64 + __builtin_clzll(uint64_t(m));
        m <<= z;
        e -= z;
    }
    if (e >= emin) {
        // The common case in 64-bit halves: the rounding point lies in the high
        // half, s bits up from its bottom (0 at 64 bits, 11 at 53, 40 at 24).
        const uint64_t hi = uint64_t(m >> 64), lo = uint64_t(m);
        const int s = 64 - prec;
        const uint64_t unit_bit = uint64_t(1) << s;
        const uint64_t below = hi & (unit_bit - 1);
        const bool half = s ? ((below >> (s - 1)) & 1) != 0 : (lo >> 63) != 0;
        const bool rest = (s ? ((below & ((unit_bit >> 1) - 1)) | lo) != 0 : (lo << 1) != 0) | sticky;
        const bool up = rounds_up(half, rest, (hi >> s) & 1, sign, rc);
        // Without a branch on up (see rounds_up); hi - below keeps bit 63, so only a
        // carry out of all ones gives 0.
        Rounded r{(hi - below) + (uint64_t(up) << s), e, uint16_t(uint16_t(half | rest) * kInexact), up, false};
        if (r.sig == 0) {  // carried out of all ones: the next binade
            r.sig = uint64_t(1) << 63;
            ++r.exp;
        }
        if (r.exp > emax) {
            r.inf = rc == 0 || (rc == 1 && sign) || (rc == 2 && !sign);
            r.up = r.inf;
            r.flags = kOverflow | kInexact;
            r.sig = ~uint64_t(0) << s;
            r.exp = emax;
        }
        return r;
    }
    return round_tiny(sign, e, m, sticky, prec, rc, emin);
}

constexpr int32_t kExtMinExp = 1 - kBias;      // -16382
constexpr int32_t kExtMaxExp = kExpMax - 1 - kBias;  // 16383

// The extended register holding a rounded value.
inline X80 pack(bool sign, const Rounded &r) {
    const uint16_t s = sign ? kSignBit : 0;
    if (r.inf) return X80{kIntBit, uint16_t(s | kExpMax)};
    if (!(r.sig >> 63)) return X80{r.sig, s};  // denormal or zero
    return X80{r.sig, uint16_t(s | (r.exp + kBias))};
}

// (-1)^sign * m * 2^(e - 127), with `sticky` standing for nonzero bits below m,
// rounded to `prec` significand bits under rounding control `rc` into an extended
// register (round_to above); the flags it raises go to unit().sw, and C1 tells
// whether it rounded up in magnitude.
inline X80 round_pack(bool sign, int32_t e, unsigned __int128 m, bool sticky, int prec, unsigned rc) {
    const Rounded r = round_to(sign, e, m, sticky, prec, rc, kExtMinExp, kExtMaxExp);
    Unit &u = unit();
    u.sw = uint16_t((u.sw & ~kC1) | r.flags | (r.up ? kC1 : 0));
    return pack(sign, r);
}

}  // namespace kx::soft
