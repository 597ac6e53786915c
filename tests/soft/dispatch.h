// One operation of the model and the same instruction on the unit, named, for the
// case table (cases.cpp): both give a Done (a result, a second result, the status
// word), a store's bits in r.sig.
#pragma once

#include <string.h>

#include "frame/soft/ops.h"
#include "reference.h"

namespace kx::soft::test {

// Runs one named operation either on the software model or on the host's own instruction, and
// returns both in the same shape so that one table row can check either side. The control and
// status words go into the shared unit() state first. The model's functions take their rounding
// mode from there and leave their flags there, and a small closure then gathers the result and the
// masked status word. The hardware path passes the same two words to the hw_ wrappers, whose Done
// replaces the prepared one. Names are matched one after another by whole-string comparison, and
// an unmatched name falls through to false.
enum class Run { Model, Unit };

// Runs op (its name as in the table) on a and b under cw from status sw_in.
// Returns false for an unknown name.
inline bool run(Run side, const char *op, X80 a, X80 b, uint16_t cw, uint16_t sw_in, Done &d) {
    const bool hw = side == Run::Unit;
    d = Done{X80{0, 0}, X80{0, 0}, 0};
    unit().cw = cw;
    unit().sw = sw_in;
    auto fin = [&](X80 r) {
        d.r = r;
        d.sw = uint16_t(unit().sw & kSwMask);
    };
    // An exponent field of zero matches how the table writes integer and bit-pattern results, so
    // they compare as ordinary X80 values.
    auto bits = [](uint64_t v) { return X80{v, 0}; };
// The operation is an argument of fin, so it has finished updating unit().sw before fin reads it.
#define KX_BIN(name)                                                                \
    if (!strcmp(op, #name)) {                                                       \
        if (hw) d = hw_##name(a, b, cw, sw_in); else fin(name(a, b));               \
        return true;                                                                \
    }
#define KX_UN(name)                                                                 \
    if (!strcmp(op, #name)) {                                                       \
        if (hw) d = hw_##name(a, cw, sw_in); else fin(name(a));                     \
        return true;                                                                \
    }
#define KX_CONST(name)                                                              \
    if (!strcmp(op, #name)) {                                                       \
        if (hw) d = hw_##name(cw, sw_in); else fin(name());                         \
        return true;                                                                \
    }
// Both sides widen through the same cast: a signed T is sign-extended, so an int32 of -2^31
// becomes 0xFFFFFFFF80000000, while the uint32_t float pattern is zero-extended.
#define KX_STORE(name, fn, T)                                                       \
    if (!strcmp(op, #name)) {                                                       \
        if (hw) {                                                                   \
            const auto s = hw_##name(a, cw, sw_in);                                 \
            d = Done{bits(uint64_t(s.bits)), X80{0, 0}, s.sw};                      \
        } else {                                                                    \
            const T v = fn(a);                                                      \
            fin(bits(uint64_t(v)));                                                 \
        }                                                                           \
        return true;                                                                \
    }
    KX_BIN(fadd) KX_BIN(fsub) KX_BIN(fsubr) KX_BIN(fmul) KX_BIN(fdiv) KX_BIN(fdivr) KX_BIN(fscale)
    KX_UN(fsqrt) KX_UN(frndint) KX_UN(fabs) KX_UN(fchs)
    KX_CONST(fld1) KX_CONST(fldz) KX_CONST(fldl2e) KX_CONST(fldl2t) KX_CONST(fldln2) KX_CONST(fldlg2)
    KX_CONST(fldpi)
    KX_STORE(store_double, store_double_bits, uint64_t) KX_STORE(store_float, store_float_bits, uint32_t)
    KX_STORE(store_int32, store_int32, int32_t) KX_STORE(store_int64, store_int64, int64_t)
#undef KX_BIN
#undef KX_UN
#undef KX_CONST
#undef KX_STORE
    if (!strcmp(op, "fprem") || !strcmp(op, "fprem1")) {
        // For "fprem" index 5 is the terminating null, so the read stays inside the string.
        const bool one = op[5] == '1';
        if (hw) {
            d = one ? hw_fprem1(a, b, cw, sw_in) : hw_fprem(a, b, cw, sw_in);
        } else {
            // The remainder is written back into x. Only one step is run, so a partial reduction
            // shows as C2 in the status word instead of being looped to completion.
            X80 x = a;
            one ? fprem1(x, b) : fprem(x, b);
            fin(x);
        }
        return true;
    }
    if (!strcmp(op, "fxtract")) {
        if (hw) {
            d = hw_fxtract(a, cw, sw_in);
        } else {
            // The exponent goes in r and the significand in r2, the order hw_fxtract returns; fin
            // leaves r2 alone, so it is set separately.
            X80 e, s;
            fxtract(a, e, s);
            fin(e);
            d.r2 = s;
        }
        return true;
    }
    // The comparisons and fxam: the status word, and for fcomi / fucomi the order
    // as r.sig = CF | ZF << 1 | PF << 2.
    if (!strcmp(op, "fxam") || !strcmp(op, "ftst")) {
        const bool xam = op[1] == 'x';
        if (hw) {
            // The wrapper hands back the untouched operand in r; it is zeroed because the rows
            // expect only a status word here.
            d = xam ? hw_fxam(a, cw, sw_in) : hw_ftst(a, cw, sw_in);
            d.r = X80{0, 0};
        } else {
            xam ? fxam(a) : ftst(a);
            fin(X80{0, 0});
        }
        return true;
    }
    if (!strcmp(op, "fcom") || !strcmp(op, "fucom")) {
        const bool quiet = op[1] == 'u';
        if (hw) {
            d = quiet ? hw_fucom(a, b, cw, sw_in) : hw_fcom(a, b, cw, sw_in);
            d.r = X80{0, 0};
        } else {
            // Called for the condition codes left in unit().sw, which fin then picks up.
            quiet ? fucom_sw(a, b) : fcom_sw(a, b);
            fin(X80{0, 0});
        }
        return true;
    }
    if (!strcmp(op, "fcomi") || !strcmp(op, "fucomi")) {
        const bool quiet = op[1] == 'u';
        auto code = [](bool c, bool z, bool p) { return X80{uint64_t(c) | uint64_t(z) << 1 | uint64_t(p) << 2, 0}; };
        if (hw) {
            // The wrapper's r is just a, so the packed flags replace it. Equal gives 2, and
            // unordered gives 1 + 2 + 4 = 7 because the instruction sets all three flags.
            Flags f;
            d = quiet ? hw_fucomi(a, b, cw, f, sw_in) : hw_fcomi(a, b, cw, f, sw_in);
            d.r = code(f.below, f.equal, f.unordered);
        } else {
            const Order o = quiet ? fucom(a, b) : fcom(a, b);
            fin(code(o.below, o.equal, o.unordered));
        }
        return true;
    }
    if (!strcmp(op, "load_double") || !strcmp(op, "load_float")) {
        // the pattern in a.sig
        const bool dbl = op[5] == 'd';
        // A float pattern occupies the low 32 bits of a.sig, hence the narrowing on both sides.
        if (hw)
            d = dbl ? hw_load_double(a.sig, cw, sw_in) : hw_load_float(uint32_t(a.sig), cw, sw_in);
        else
            fin(dbl ? load_double_bits(a.sig) : load_float_bits(uint32_t(a.sig)));
        return true;
    }
    // By now d is zeroed and unit() already holds cw and sw_in, so the caller must test the return
    // value before using d.
    return false;
}

}  // namespace kx::soft::test
