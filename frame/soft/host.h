// The soft build's boundary on a host without the x87 unit (aarch64).
//
// Such a caller has no x87 control word to hand over and reads its exceptions in
// the host's floating-point status, so each thread keeps two words here:
//   - the control word the calls use (precision and rounding control, masks).  It
//     starts as kDefaultControlWord with its rounding field following the host:
//     each entry takes the host's current rounding mode (fegetround) into it, so a
//     program's fesetround acts on korvex as on its libm.  Once the program sets the
//     word (korvex_set_control_word), the word's own rounding field holds and the
//     host's mode is no longer read, until korvex_reset_control_word;
//   - a sticky copy of the flags the calls raised, in the unit's bit layout
//     (korvex_status_word): the only place where the denormal-operand flag shows,
//     since the host has no bit for it.
// On the way in an entry loads the model's control word from the thread's and
// clears the model's flags; on the way out, after the result's store, it adds the
// raised flags to the sticky word and raises the five IEEE ones in the host
// (feraiseexcept), where fetestexcept finds them.  errno is the host's own.
//
// The trap: feraiseexcept is skipped when nothing but denormal was raised; the host
// call is the dear part of the exit, and most calls raise precision anyway.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

namespace kx::soft {

// 64-bit precision, round to nearest, every exception masked: the word Linux and
// MinGW programs start with, and that the x86-64 Linux build therefore sees from a
// program that never sets one.  A port of an MSVC-built original sets 0x027F.
constexpr uint16_t kDefaultControlWord = 0x037F;

constexpr uint16_t kFlags = kInvalid | kDenormal | kZeroDivide | kOverflow | kUnderflow | kInexact;

struct HostWords {
    uint16_t cw;      // the thread's control word (its rounding field unused until set)
    uint16_t sticky;  // the flags raised since the thread began or last cleared them
    bool set;         // korvex_set_control_word was called: cw's rounding field holds
};

__attribute__((visibility("hidden"))) inline HostWords &host_words() {
    static thread_local HostWords w __attribute__((tls_model("initial-exec"))) = {kDefaultControlWord, 0, false};
    return w;
}

// The host's rounding mode as the unit's rounding-control field (bits 10-11).
uint16_t host_rounding_control();
// The five IEEE flags among `raised` into the host's exception flags.
void raise_in_host(uint16_t raised);

// The control word the next call of this thread computes under.
inline uint16_t effective_control_word() {
    const HostWords &w = host_words();
    if (w.set) return w.cw;
    return uint16_t((w.cw & ~kRoundMask) | host_rounding_control());
}

inline void enter() {
    Unit &u = unit();
    u.cw = effective_control_word();
    u.sw = 0;
}

inline void leave() {
    const uint16_t raised = unit().sw & kFlags;
    if (raised == 0) return;
    host_words().sticky = uint16_t(host_words().sticky | raised);
    if (raised & ~kDenormal) raise_in_host(raised);
}

}  // namespace kx::soft
