// errno of the calling thread.
//
// The library only ever stores the two codes below, and stores them before it
// produces the special result.  The DLL reaches errno through its run-time's
// _errno (msvcrt's, or the Universal CRT's for the DLL in ucrt/), the shared object
// through the platform's own errno.
#pragma once

namespace kx {

constexpr int kEdom = 33;    // domain error
constexpr int kErange = 34;  // range error

// Store code into the calling thread's errno.  Declared in the frame, defined once.
void set_errno(int code);

}  // namespace kx
