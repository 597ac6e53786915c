// Module entry of the DLL.
//
// The C run-time's DLL start-up (DllMainCRTStartup) runs first: it keeps the
// attachment count and the exit-callback table, runs the (empty) static-initialiser
// list, and fails the load if the table cannot be allocated.  What is left for the
// module itself is to ask the loader for no thread notifications: no function of
// the library keeps per-thread state of its own.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
    return TRUE;
}
