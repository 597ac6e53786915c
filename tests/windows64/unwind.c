/* An exception raised inside korvex.dll, walked back to its caller by the system's
   unwinder: what every handler search in a 64-bit Windows process does (structured
   exception handlers, debuggers, crash reports).  The walk needs the DLL's unwind
   data (.pdata/.xdata): a function without it is taken for a leaf, whose return
   address sits at RSP, and the walk goes astray at the first one that is not.

   log(0) with divide-by-zero unmasked raises the exception at the unit's division
   inside the library; a vectored handler walks from the faulting context with
   RtlLookupFunctionEntry and RtlVirtualUnwind (the leaf rule where there is no
   entry) and exits 0 when it arrives in call_log, the caller, within 16 frames.
     unwind.exe [DLL]    default korvex.dll beside the program */
#include <stdio.h>
#include <windows.h>

static char *caller_lo, *caller_hi;

static LONG CALLBACK on_exception(EXCEPTION_POINTERS *ep) {
    const DWORD code = ep->ExceptionRecord->ExceptionCode;
    if (code < EXCEPTION_FLT_DENORMAL_OPERAND || code > EXCEPTION_FLT_UNDERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT c = *ep->ContextRecord;
    int frames = 0, reached = 0;
    while (frames < 16 && c.Rip) {
        if ((char *)c.Rip >= caller_lo && (char *)c.Rip < caller_hi) {
            reached = 1;
            break;
        }
        DWORD64 base = 0;
        PRUNTIME_FUNCTION f = RtlLookupFunctionEntry(c.Rip, &base, NULL);
        if (f) {
            void *data;
            DWORD64 frame;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, c.Rip, f, &c, &data, &frame, NULL);
        } else {
            c.Rip = *(DWORD64 *)c.Rsp;
            c.Rsp += 8;
        }
        ++frames;
    }
    printf("unwind: %s the caller after %d frame(s) from the faulting instruction\n",
           reached ? "reached" : "did not reach", frames);
    fflush(stdout);
    ExitProcess(reached ? 0 : 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

typedef double (*unary)(double);

__attribute__((noinline)) int call_log(unary fn) {
    const unsigned short cw = 0x037F & ~0x0004; /* divide-by-zero unmasked */
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
    volatile double r = fn(0.0);
    (void)r;
    printf("unwind: log(0) raised no exception\n");
    return 1;
}

int main(int argc, char **argv) {
    HMODULE k = LoadLibraryA(argc > 1 ? argv[1] : "korvex.dll");
    unary fn = k ? (unary)(void (*)(void))GetProcAddress(k, "log") : NULL;
    if (!fn) {
        printf("unwind: cannot load log from %s\n", argc > 1 ? argv[1] : "korvex.dll");
        return 2;
    }
    caller_lo = (char *)call_log;
    caller_hi = (char *)main; /* call_log is emitted before main */
    if (caller_hi <= caller_lo) {
        printf("unwind: call_log does not precede main in this build\n");
        return 2;
    }
    AddVectoredExceptionHandler(1, on_exception);
    return call_log(fn);
}
