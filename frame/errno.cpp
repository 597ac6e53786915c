// The one door to errno.  Out of line on purpose: the callers are all on error
// paths, and keeping the run-time's accessor in one place keeps the import table
// of the DLL to exactly the run-time's _errno: msvcrt's, or the Universal CRT's in
// the DLL linked against that run-time (the import library decides, this object is
// the same in both).
#include "frame/error.h"

#ifdef _WIN32
extern "C" __declspec(dllimport) int *__cdecl _errno(void);
#define KX_ERRNO_ADDRESS() _errno()
#else
extern "C" int *__errno_location(void);
#define KX_ERRNO_ADDRESS() __errno_location()
#endif

namespace kx {

void set_errno(int code) { *KX_ERRNO_ADDRESS() = code; }

}  // namespace kx
