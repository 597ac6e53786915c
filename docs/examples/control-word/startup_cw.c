/* Prints the x87 control word a program starts with, and jn(3, 2.5) as korvex
   computes it under that word (the stored double's bits: 0x3FCBB98FC5E82AD8 under
   53-bit precision, 0x3FCBB98FC5E82AC4 under 64-bit).  Built three ways:

     Linux, MinGW-w64:  a C program: main reads the word first thing, then starts
                        a thread that reads its own first thing (CreateThread on
                        Windows, pthread_create elsewhere; link with -pthread).
     -DKX_NO_CRT:       no C run-time at all (clang --target=*-pc-windows-msvc,
                        lld-link): mainCRTStartup is the entry point, so the word is
                        the one the system's loader hands the first thread, as under
                        an MSVC-style start-up that leaves it alone.
     -DKX_SET_CW=0x27F: main sets that word before its first call (with fldcw), the
                        way to give a program the numbers of another start-up.

   Each line names where the word was read: "main: control word 037F, jn(3, 2.5) =
   0x3FCBB98FC5E82AC4", then "thread: ..." (or "entry: ..." without a run-time). */
#include "korvex.h"

static unsigned short control_word(void) {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

#ifdef KX_SET_CW
/* fldcw loads all of the word: precision, rounding mode and the exception masks. */
static void set_control_word(unsigned short cw) {
    __asm__ volatile("fldcw %0" : : "m"(cw));
}
#endif

/* "control word XXXX, jn(3, 2.5) = 0x...": built by hand, for the program that has
   no printf. */
static int format(char *out, const char *where, unsigned short cw, double r) {
    static const char hex[] = "0123456789ABCDEF";
    static const char head[] = ": control word ", mid[] = ", jn(3, 2.5) = 0x";
    union { double d; unsigned long long u; } bits;
    int n = 0, i;
    bits.d = r;
    for (i = 0; where[i]; i++) out[n++] = where[i];
    for (i = 0; head[i]; i++) out[n++] = head[i];
    for (i = 12; i >= 0; i -= 4) out[n++] = hex[(cw >> i) & 15];
    for (i = 0; mid[i]; i++) out[n++] = mid[i];
    for (i = 60; i >= 0; i -= 4) out[n++] = hex[(bits.u >> i) & 15];
    out[n++] = '\n';
    return n;
}

#ifdef KX_NO_CRT
/* The MSVC ABI references _fltused from any object that uses floating point. */
int _fltused = 0;

__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long);
__declspec(dllimport) int __stdcall WriteFile(void *, const void *, unsigned long, unsigned long *, void *);

int mainCRTStartup(void) {
    unsigned short cw = control_word();
    volatile double x = 2.5;
    char line[80];
    unsigned long written;
    int n = format(line, "entry", cw, jn(3, x));
    /* -11: STD_OUTPUT_HANDLE */
    return WriteFile(GetStdHandle((unsigned long)-11), line, (unsigned long)n, &written, 0) ? 0 : 1;
}
#else
#include <stdio.h>

/* Reads the word first thing, then calls korvex under it. */
static void report(const char *where) {
    unsigned short cw = control_word();
    volatile double x = 2.5;
    char line[80];
    int n = format(line, where, cw, jn(3, x));
    fwrite(line, 1, (size_t)n, stdout);
    fflush(stdout);
}

#ifdef _WIN32
#include <windows.h>
static DWORD WINAPI thread_main(LPVOID unused) {
    (void)unused;
    report("thread");
    return 0;
}
static int run_thread(void) {
    HANDLE h = CreateThread(0, 0, thread_main, 0, 0, 0);
    if (!h) return 1;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    return 0;
}
#else
#include <pthread.h>
static void *thread_main(void *unused) {
    (void)unused;
    report("thread");
    return 0;
}
static int run_thread(void) {
    pthread_t t;
    if (pthread_create(&t, 0, thread_main, 0) != 0) return 1;
    return pthread_join(t, 0) != 0;
}
#endif

int main(void) {
#ifdef KX_SET_CW
    set_control_word(KX_SET_CW);
#endif
    report("main");
    return run_thread();
}
#endif
