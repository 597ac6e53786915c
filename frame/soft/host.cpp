// The host interface of the soft build without the unit (frame/soft/host.h): the
// host's rounding mode and exception flags, and the public control-word calls of
// include/korvex.h.  On an x86 host the unit's own words are the interface and none
// of this is compiled.
#if !defined(__i386__) && !defined(__x86_64__)

#include "frame/soft/host.h"

#include <fenv.h>

#include "korvex.h"

namespace kx::soft {

uint16_t host_rounding_control() {
    switch (fegetround()) {
    case FE_DOWNWARD:
        return kRoundDown;
    case FE_UPWARD:
        return kRoundUp;
    case FE_TOWARDZERO:
        return kRoundZero;
    default:  // FE_TONEAREST, and a mode the host may add
        return kRoundNearest;
    }
}

void raise_in_host(uint16_t raised) {
    int e = 0;
    if (raised & kInvalid) e |= FE_INVALID;
    if (raised & kZeroDivide) e |= FE_DIVBYZERO;
    if (raised & kOverflow) e |= FE_OVERFLOW;
    if (raised & kUnderflow) e |= FE_UNDERFLOW;
    if (raised & kInexact) e |= FE_INEXACT;
    feraiseexcept(e);
}

}  // namespace kx::soft

using kx::soft::host_words;

extern "C" {

void korvex_set_control_word(unsigned int cw) KORVEX_NOTHROW {
    kx::soft::HostWords &w = host_words();
    w.cw = uint16_t(cw);
    w.set = true;
}

unsigned int korvex_control_word(void) KORVEX_NOTHROW { return kx::soft::effective_control_word(); }

void korvex_reset_control_word(void) KORVEX_NOTHROW {
    kx::soft::HostWords &w = host_words();
    w.cw = kx::soft::kDefaultControlWord;
    w.set = false;
}

unsigned int korvex_status_word(void) KORVEX_NOTHROW { return host_words().sticky; }

void korvex_clear_status_word(void) KORVEX_NOTHROW { host_words().sticky = 0; }

}  // extern "C"

#endif
