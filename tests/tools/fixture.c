/* Deliberately broken libraries for the tools' tests, one per KX_FIXTURE:
     fault  exp and sin write through a null pointer (a crash in the call)
     hang   exp and sin never return
     data   exp is a data object, not a function
     stuck  never finishes loading (its initialisation, or DllMain, spins)
     good   exp returns its argument: a library that is not korvex, for the
            tests that must tell which file a tool loaded
   Each exports only what it names. */
#ifdef _WIN32
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

#if defined(KX_FIXTURE_FAULT)
static int *volatile nowhere;
EXPORT double exp(double x) {
    *nowhere = 1;
    return x;
}
EXPORT double sin(double x) {
    *nowhere = 2;
    return x;
}
#elif defined(KX_FIXTURE_HANG)
static volatile int forever = 1;
EXPORT double exp(double x) {
    while (forever) {
    }
    return x;
}
EXPORT double sin(double x) {
    while (forever) {
    }
    return x;
}
#elif defined(KX_FIXTURE_DATA)
/* Bytes that would do something if they were run: int3. */
EXPORT const unsigned char exp[16] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
                                      0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
#elif defined(KX_FIXTURE_STUCK)
static volatile int forever = 1;
#ifdef _WIN32
#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    while (reason == DLL_PROCESS_ATTACH && forever) {
    }
    return TRUE;
}
#else
__attribute__((constructor)) static void never_loaded(void) {
    while (forever) {
    }
}
#endif
EXPORT double exp(double x) { return x; }
#elif defined(KX_FIXTURE_GOOD)
EXPORT double exp(double x) { return x; }
#else
#error "define one of KX_FIXTURE_FAULT, KX_FIXTURE_HANG, KX_FIXTURE_DATA, KX_FIXTURE_STUCK, KX_FIXTURE_GOOD"
#endif
