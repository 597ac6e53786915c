// log, log10, logf, log10f: c * log2(x) in one fyl2x, with c = ln 2 or log10(2).
//
// Classification on the bit pattern (float masks in brackets), before anything
// enters the unit:
//   E not all ones                 finite:
//     sign clear                     fyl2x(c, x); +0 gives -inf with divide-by-zero
//                                    from the instruction, a subnormal goes in as it is
//     sign set, -0                   errno = EDOM, signed_inf(1): -inf, no flag
//     sign set, other                errno = EDOM, signal_nan: invalid
//   E all ones, fraction zero      +inf: signed_inf(0); -inf: signal_nan (errno untouched)
//   E all ones, fraction nonzero   quiet NaN: pass_nan, unchanged; signalling: signal_nan
//
// c is the unit's built-in constant, rounded by the caller's rounding mode
// (round-down and round-toward-zero give the significands ending ...AB and ...98);
// neither it nor fyl2x depends on the precision control.
// Measured worst error: 0.5004 ulp at log10(6.091174796305164e-276), 64- and 53-bit precision.
#include <stdint.h>

#include "frame/bits.h"
#include "frame/error.h"
#include "frame/nan_ends.h"
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

namespace u = kx::x87;

enum Base { kNatural, kDecimal };

// The common path: the constant first, then the argument, then the instruction.
template <Base B, typename T>
inline kx::ext log_positive(const T &x) {
    kx::ext c = B == kNatural ? u::fldln2() : u::fldlg2();
    kx::ext v = u::load(x);
    return u::fyl2x(c, v);
}

// Everything but a positive finite argument, out of line (the same for both bases):
// the calls made here want the GOT pointer and registers of their own, which the
// common path then does without.
template <typename T>
[[gnu::noinline, gnu::cold]] kx::ext log_special(const T &x) {
    const uint32_t hx = kx::Format<T>::word(x);
    if ((hx & kx::Format<T>::kExpMask) < kx::Format<T>::kExpMask) {
        kx::set_errno(kx::kEdom);
        if ((hx & 0x7FFFFFFF) == 0 && kx::Format<T>::low(x) == 0) return signed_inf(1);
        return signal_nan();
    }
    return kx::positive_domain_end(x, hx);
}

// Sign clear and exponent below all ones: one unsigned comparison of the word with
// that of +inf.
template <Base B, typename T>
inline kx::ext log_of(const T &x) {
    if (kx::Format<T>::word(x) < kx::Format<T>::kExpMask) return log_positive<B>(x);
    return log_special(x);
}

}  // namespace

extern "C" kx::ext log(kx::arg_double x) { return log_of<kNatural, double>(x); }
extern "C" kx::ext log10(kx::arg_double x) { return log_of<kDecimal, double>(x); }
extern "C" kx::ext logf(float x) { return log_of<kNatural>(x); }
extern "C" kx::ext log10f(float x) { return log_of<kDecimal>(x); }
