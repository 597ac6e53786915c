// The soft build's two steps on the real unit, at each public entry.
//
// The model keeps its own control and status word per thread (unit.h).  A caller
// drives the library as it drives the x87 builds, through the x87 control word, and
// reads its flags in the x87 status word; so an entry
//   - on the way in, reads the caller's control word (fnstcw) into the model and
//     clears the model's flags;
//   - on the way out, after the result's store, ORs the flags the call raised into
//     the caller's status word (fnstsw to see whether any is new, then fnstenv,
//     the flags added, fldenv; fnstenv masks every exception, and fldenv puts the
//     caller's control word back).
// These are the only x87 instructions of the soft build.  The model never traps:
// an unmasked exception's flag is raised like any other, and since fldenv loads a
// status word whose flag is unmasked, the unit reports it at the caller's next
// waiting x87 instruction, after the call has returned its masked result.
#pragma once

#include <stdint.h>

#include "frame/soft/unit.h"

#if !defined(__i386__) && !defined(__x86_64__)
// A host without the unit: the host's rounding mode, exception flags and the
// control-word interface of include/korvex.h (frame/soft/host.h).
#include "frame/soft/host.h"
#else

namespace kx::soft {

// The x87 environment as fnstenv writes it in 32-bit protected mode (28 bytes).
struct X87Env {
    uint16_t cw, pad0, sw, pad1;
    uint32_t rest[5];
};

inline void enter() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    Unit &u = unit();
    u.cw = cw;
    u.sw = 0;
}

constexpr uint16_t kFlags = kInvalid | kDenormal | kZeroDivide | kOverflow | kUnderflow | kInexact;

inline void leave() {
    const uint16_t raised = unit().sw & kFlags;
    uint16_t sw;
    asm volatile("fnstsw %0" : "=m"(sw));
    if ((sw & raised) == raised) return;
    X87Env env;
    asm volatile("fnstenv %0" : "=m"(env));
    env.sw = uint16_t(env.sw | raised);
    asm volatile("fldenv %0" : : "m"(env) : "memory");
}

}  // namespace kx::soft
#endif
