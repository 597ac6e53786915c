// The unmasked mode on 64-bit Windows: not built yet.  The mode calls the library
// through a trampoline of its own that catches the processor's exception and resumes
// past it (trap.S, i386 only); until it has a Microsoft x64 form, the mode says so
// and fails rather than pass without having run.
#if defined(_WIN64)
#include <stdio.h>

#include "stress.h"

namespace kx::stress {

int unmasked_run(const Options &) {
    fprintf(stderr, "korvex-stress: --unmasked is not available in the 64-bit Windows build yet\n");
    return 2;
}

}  // namespace kx::stress
#endif
