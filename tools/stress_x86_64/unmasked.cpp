// korvex-stress --unmasked in the x86-64 build: not there yet.  The mode's trapping
// call (trampoline.S's trapping mode) and its signal handler are i386 code; the
// x86-64 form needs that mode in trampoline_x86_64.S and the handler's RIP.
#include <stdio.h>

#include "../stress/stress.h"

namespace kx::stress {

int unmasked_run(const Options &) {
    fprintf(stderr, "korvex-stress: --unmasked is not available in the x86-64 build\n");
    return 2;
}

}  // namespace kx::stress
