// korvex-stress --unmasked in the x86-64 build: not there yet.  The mode's trap
// (tools/stress/trap.S) and its signal handler are i386 code; the x86-64 form
// needs the trampoline's register passing and the handler's RIP.
#include <stdio.h>

#include "../stress/stress.h"

namespace kx::stress {

int unmasked_run(const Options &) {
    fprintf(stderr, "korvex-stress: --unmasked is not available in the x86-64 build\n");
    return 2;
}

}  // namespace kx::stress
