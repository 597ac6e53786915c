/* errno as a program of one C run-time sees it.  Built without any run-time (clang
   --target=*-windows-msvc, lld-link), it imports _errno from the DLL of the import
   library it is linked with: msvcrt.dll as MinGW-w64's programs do, or
   api-ms-win-crt-runtime-l1-1-0.dll as Visual Studio's (and clang-cl's) do.  The
   exit status is 0 when korvex's range and domain errors reach that errno; 10 + the
   value seen after exp(-20000), 50 + the value after log(-1) otherwise (10: the
   DLL stored into another run-time's errno). */
#include "korvex.h"

int _fltused = 0;
__declspec(dllimport) int *__cdecl _errno(void);

int main(void) {
    volatile double big = -20000.0, minus_one = -1.0;
    volatile double r;
    *_errno() = 0;
    r = exp(big);
    if (*_errno() != 34 || r != 0.0) return 10 + *_errno();
    *_errno() = 0;
    r = log(minus_one);
    if (*_errno() != 33 || r == r) return 50 + *_errno();
    return 0;
}

int mainCRTStartup(void) { return main(); }
