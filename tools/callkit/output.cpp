// The tools' standard output, checked: a tool whose report could not be written must
// not end with status 0 as if the user had read it.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "callkit.h"

namespace kx::callkit {

namespace {

const char *g_tool = "korvex";

// At exit (a return from main or exit(), not _exit): flush and close the stream; a
// write that failed at any time leaves the stream's error indicator set, so an
// early failure (a closed or read-only descriptor) is seen as well as one at the
// final flush (a full disk, /dev/full).
void close_output() {
    bool failed = ferror(stdout) != 0;
    int why = 0;
    errno = 0;
    if (fflush(stdout) != 0) failed = true, why = errno;
    if (!why && failed) {
        // The stream does not keep the reason of an earlier failure: ask the
        // descriptor (a zero-length write still checks that it is open for writing).
#ifdef _WIN32
        if (_get_osfhandle(1) == -1) why = EBADF;
#else
        errno = 0;
        if (write(1, "", 0) < 0) why = errno;
#endif
    }
    errno = 0;
    if (fclose(stdout) != 0 && !failed) failed = true, why = errno;
    if (!failed) return;
    if (why) fprintf(stderr, "%s: cannot write the standard output: %s\n", g_tool, strerror(why));
    else fprintf(stderr, "%s: cannot write the standard output\n", g_tool);
    fflush(stderr);
    _exit(kOutputFailed);
}

}  // namespace

void check_output_at_exit(const char *tool) {
    g_tool = tool;
    // A closed descriptor 1 would be handed out again by the next open() or pipe():
    // the report would then go into whatever file or pipe took it.  Refuse at once.
#ifdef _WIN32
    const bool closed = _get_osfhandle(1) == -1;
#else
    const bool closed = fcntl(1, F_GETFL) == -1 && errno == EBADF;
#endif
    if (closed) {
        fprintf(stderr, "%s: the standard output is closed\n", tool);
        fflush(stderr);
        _exit(kOutputFailed);
    }
    atexit(close_output);
}

}  // namespace kx::callkit
