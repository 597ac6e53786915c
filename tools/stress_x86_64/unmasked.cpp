// korvex-stress --unmasked in the Windows x64 build: not there yet.  The mode's
// trapping call is in the i386 and System V trampolines (trampoline.S,
// trampoline_x86_64.S) and its handlers read EIP or RIP; the Windows x64 form needs
// that call in its trampoline and the filter's Rip.
#include <stdio.h>

#include "../stress/stress.h"

namespace kx::stress {

int unmasked_run(const Options &) {
    fprintf(stderr, "korvex-stress: --unmasked is not available in the Windows x64 build\n");
    return 2;
}

}  // namespace kx::stress
