// Module entry of the DLL: everything that runs when the loader maps or unmaps it.
//
// The DLL is linked without the C run-time's start-up objects (see the link options
// in CMakeLists.txt): this file is its whole start-up.  The trap it avoids: MinGW's
// start-up brings a static TLS directory with callbacks of its own, a module with a
// TLS directory cannot turn thread notifications off (DisableThreadLibraryCalls
// fails), and the loader then enters the DLL at every thread start and exit.
//
// What the module keeps, and nothing else:
//   - the count of successful process attachments;
//   - the exit-callback table: a heap block from msvcrt's malloc with room for 32
//     function pointers, and a pointer to its first free slot.  atexit below adds to
//     it through msvcrt's __dllonexit, which reallocates the block when it is full
//     (so the block must come from that run-time's malloc); process detach calls the
//     entries last to first and frees the block.
// The library registers no exit callback and has no static initialiser: its
// constants are constant-initialised.  Keep it so: nothing here walks the .ctors
// list that GCC would fill for an object with a dynamic initialiser (the check of
// the DLL's tables, tests/check_exports.py, fails on one).
//
// The platform functions used are exactly these: DisableThreadLibraryCalls from
// KERNEL32, and malloc, free, _initterm, _onexit and __dllonexit from msvcrt (with
// _errno, in errno.cpp).
//
// The Universal CRT variant (KX_UCRT, the DLL in ucrt/) is the same module for
// programs whose errno lives in ucrtbase.dll.  That run-time has no __dllonexit and
// no exported _onexit; its registration into a module's own table is
// _register_onexit_function on a {first, last, end} triple, and the process's list
// is reached through _crt_atexit.  The table is still the 32-entry block from that
// run-time's malloc (it grows it with its own realloc, so the block must come from
// there), and detach still runs it here, last to first, and frees it: the two DLLs
// load and unload alike.  Its imports: DisableThreadLibraryCalls, and malloc, free,
// _initterm, _register_onexit_function, _crt_atexit and _errno through the
// api-ms-win-crt-* sets.
#include <stdlib.h>
#include <windows.h>

namespace {

typedef void(__cdecl *exit_fn)(void);

}  // namespace

extern "C" {
// The run-time's start-up services; the public headers leave these out.
__declspec(dllimport) void __cdecl _initterm(exit_fn *first, exit_fn *last);
#ifdef KX_UCRT
struct kx_onexit_table {
    exit_fn *first, *last, *end;
};
__declspec(dllimport) int __cdecl _register_onexit_function(kx_onexit_table *table, _onexit_t fn);
__declspec(dllimport) int __cdecl _crt_atexit(exit_fn fn);
#else
__declspec(dllimport) _onexit_t __cdecl __dllonexit(_onexit_t fn, exit_fn **table, exit_fn **next);
#endif
}

namespace {

constexpr size_t kExitTableEntries = 32;

long attachments;         // successful process attachments not yet detached
#ifdef KX_UCRT
// The run-time's view of the same table; exit_table and exit_next name its fields.
kx_onexit_table exit_list;
exit_fn *&exit_table = exit_list.first;  // the block, or null before attach and after detach
exit_fn *&exit_next = exit_list.last;    // its first free slot
#else
exit_fn *exit_table;      // the block, or null before attach and after detach
exit_fn *exit_next;       // its first free slot
#endif

// The static-initialiser list, the range [first, last) that _initterm walks: empty.
exit_fn initialisers[1];

BOOL process_attach(HINSTANCE module) {
    // Allocate into a local first: a failed attach leaves the state as it was.
    exit_fn *table = static_cast<exit_fn *>(malloc(kExitTableEntries * sizeof(exit_fn)));
    if (!table) return FALSE;
    exit_table = exit_next = table;
#ifdef KX_UCRT
    exit_list.end = table + kExitTableEntries;
#endif
    _initterm(initialisers, initialisers);
    ++attachments;
    // No hook of the module's own is called around this entry, so nothing here wants
    // thread notifications: turn them off.  This succeeds only because the image has
    // no TLS directory.
    DisableThreadLibraryCalls(module);
    return TRUE;
}

BOOL process_detach() {
    if (attachments <= 0) return FALSE;
    --attachments;
    if (exit_table) {
        // exit_next is the cursor itself: a callback that registers another one
        // (which may move the block) leaves both pointers valid, and the new entry
        // runs next.
        while (exit_next > exit_table) {
            exit_fn fn = *--exit_next;
            if (fn) fn();
        }
        free(exit_table);
        exit_table = exit_next = nullptr;
#ifdef KX_UCRT
        exit_list.end = nullptr;
#endif
    }
    return TRUE;
}

}  // namespace

// The entry point named in the link options; the loader calls it with the module's
// handle and the reason.  Thread attach and detach need nothing (and are no longer
// sent once process attach has turned them off).
extern "C" BOOL WINAPI korvex_entry(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH: return process_attach(module);
    case DLL_PROCESS_DETACH: return process_detach();
    default: return TRUE;
    }
}

// Registration of an exit callback, as the run-time's atexit does it inside a DLL:
// into the module's table while it exists, so that the callback runs at process
// detach (also when the DLL is freed before the process ends); into the process's
// own list through _onexit once the table is gone.  Not exported; nothing in the
// library calls it, but a compiler-made registration (the destructor of a static
// object) would land here.  0 on success, -1 on failure, as atexit answers.
extern "C" int __cdecl atexit(exit_fn fn) {
#ifdef KX_UCRT
    // Both answer 0 on success already.
    if (!exit_table) return _crt_atexit(fn) ? -1 : 0;
    return _register_onexit_function(&exit_list, reinterpret_cast<_onexit_t>(fn)) ? -1 : 0;
#else
    _onexit_t f = reinterpret_cast<_onexit_t>(fn);
    _onexit_t r = exit_table ? __dllonexit(f, &exit_table, &exit_next) : _onexit(f);
    return r ? 0 : -1;
#endif
}
