// The DLL's own entry point: process attach and detach, and no thread notifications.
//
// The product is checked through what the loader recorded for it; the entry's steps
// are watched in fresh copies of the internal twin, whose entry counts its calls
// (kx_entry_probe_read) and lets a test register exit callbacks the way the module's
// own atexit does (kx_entry_probe_atexit).  Calls of the C run-time and KERNEL32 are
// watched by swapping the copy's import-address slots.  The shared object's loading
// is the system's and has no entry of its own: nothing to test there.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "table.h"

namespace {

typedef void(__cdecl *exit_fn)(void);

struct EntryProbe {
    long calls[4];  // process detach, process attach, thread attach, thread detach
    long attachments;
    exit_fn *table, *next;
};
using ProbeRead = void(__cdecl *)(EntryProbe *);
using ProbeAtexit = int(__cdecl *)(exit_fn);
using Entry = BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID);

template <class F>
F proc(HMODULE m, const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(m, name)));
}

const IMAGE_NT_HEADERS *nt_headers(HMODULE m) {
    auto base = reinterpret_cast<const char *>(m);
    return reinterpret_cast<const IMAGE_NT_HEADERS *>(base + reinterpret_cast<const IMAGE_DOS_HEADER *>(m)->e_lfanew);
}

// A copy of the internal twin under a name of its own, so that it is loaded afresh
// and really unloaded by FreeLibrary (the harness keeps the twin itself loaded).
class FreshTwin {
public:
    FreshTwin() {
        static int serial;
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        path_ = std::string(dir) + "kx-frame-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++serial) + ".dll";
        // The file the harness loaded (its path may be relative to the search order).
        char built[MAX_PATH] = "";
        GetModuleFileNameA(GetModuleHandleA(kx::test::internal_build().path().c_str()), built, sizeof built);
        if (!CopyFileA(built, path_.c_str(), FALSE)) {
            ADD_FAILURE() << "cannot copy the internal build to " << path_;
            return;
        }
        module_ = LoadLibraryA(path_.c_str());
        if (!module_) {
            ADD_FAILURE() << "cannot load " << path_ << ": error " << GetLastError();
            return;
        }
        read_ = proc<ProbeRead>(module_, "kx_entry_probe_read");
        atexit_ = proc<ProbeAtexit>(module_, "kx_entry_probe_atexit");
        entry_ = reinterpret_cast<Entry>(reinterpret_cast<char *>(module_) +
                                         nt_headers(module_)->OptionalHeader.AddressOfEntryPoint);
        if (!read_ || !atexit_) ADD_FAILURE() << path_ << " lacks the entry probe";
    }
    ~FreshTwin() {
        unload();
        DeleteFileA(path_.c_str());
    }
    bool ok() const { return module_ && read_ && atexit_; }
    HMODULE module() const { return module_; }
    const std::string &path() const { return path_; }
    EntryProbe probe() const {
        EntryProbe p{};
        read_(&p);
        return p;
    }
    int register_exit(exit_fn fn) const { return atexit_(fn); }
    // The entry point called by hand, as the loader would call it.
    BOOL enter(DWORD reason) const { return entry_(module_, reason, nullptr); }
    void unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }

private:
    std::string path_;
    HMODULE module_ = nullptr;
    ProbeRead read_ = nullptr;
    ProbeAtexit atexit_ = nullptr;
    Entry entry_ = nullptr;
};

// The C run-time's functions come from msvcrt.dll, or in the Universal CRT DLL (run
// with KORVEX_LIBRARY and KORVEX_INTERNAL_LIBRARY naming it and its twin) from the
// API sets: kCrt swaps the slot of whichever DLL the module imports them from.
constexpr const char *kCrt = nullptr;

// Swaps one import-address slot of a loaded module for the life of the object.
class ImportSwap {
public:
    ImportSwap(HMODULE m, const char *dll, const char *fn, void *replacement) {
        auto base = reinterpret_cast<char *>(m);
        const IMAGE_DATA_DIRECTORY &dir = nt_headers(m)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); d->Name; ++d) {
            if (dll && lstrcmpiA(base + d->Name, dll) != 0) continue;
            auto names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->OriginalFirstThunk);
            auto slots = reinterpret_cast<void **>(base + d->FirstThunk);
            for (int i = 0; names[i].u1.AddressOfData; ++i) {
                if (names[i].u1.Ordinal & IMAGE_ORDINAL_FLAG) continue;
                auto by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names[i].u1.AddressOfData);
                if (lstrcmpA(reinterpret_cast<char *>(by_name->Name), fn) == 0) slot_ = &slots[i];
            }
        }
        if (!slot_) {
            ADD_FAILURE() << "no import of " << fn << " from " << (dll ? dll : "the C run-time");
            return;
        }
        original_ = *slot_;
        put(replacement);
    }
    ~ImportSwap() {
        if (slot_) put(original_);
    }
    void *original() const { return original_; }
    void forget() { slot_ = nullptr; }  // the module is gone, and the slot with it

private:
    void put(void *p) {
        DWORD old;
        VirtualProtect(slot_, sizeof p, PAGE_READWRITE, &old);
        *slot_ = p;
        VirtualProtect(slot_, sizeof p, old, &old);
    }
    void **slot_ = nullptr;
    void *original_ = nullptr;
};

// What the watched run-time calls saw, in order.
struct Seen {
    std::string fn;
    uintptr_t a = 0, b = 0;
    bool operator==(const Seen &o) const { return fn == o.fn && a == o.a && b == o.b; }
};
std::ostream &operator<<(std::ostream &os, const Seen &s) { return os << s.fn << "(" << s.a << ", " << s.b << ")"; }
std::vector<Seen> seen;
void *real_malloc, *real_free, *real_initterm, *real_disable;
bool malloc_fails;

void *__cdecl watch_malloc(size_t n) {
    seen.push_back({"malloc", n, 0});
    return malloc_fails ? nullptr : reinterpret_cast<void *(__cdecl *)(size_t)>(real_malloc)(n);
}
void __cdecl watch_free(void *p) {
    seen.push_back({"free", reinterpret_cast<uintptr_t>(p), 0});
    reinterpret_cast<void(__cdecl *)(void *)>(real_free)(p);
}
void __cdecl watch_initterm(exit_fn *first, exit_fn *last) {
    seen.push_back({"_initterm", reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(last)});
    reinterpret_cast<void(__cdecl *)(exit_fn *, exit_fn *)>(real_initterm)(first, last);
}
BOOL WINAPI watch_disable(HMODULE m) {
    BOOL ok = reinterpret_cast<BOOL(WINAPI *)(HMODULE)>(real_disable)(m);
    seen.push_back({"DisableThreadLibraryCalls", reinterpret_cast<uintptr_t>(m), uintptr_t(ok)});
    return ok;
}

// Exit callbacks that write down their number.
std::vector<int> ran;
template <int N>
void __cdecl note_exit() {
    ran.push_back(N);
}
int process_exit_calls;  // plain data: may run after the other statics are gone
void __cdecl note_process_exit() { ++process_exit_calls; }
template <int... N>
std::vector<exit_fn> exit_callbacks(std::integer_sequence<int, N...>) {
    return {&note_exit<N>...};
}

// The loader's own record of a module: flag 0x40000 is set once the module has
// asked for no thread notifications and the loader has agreed.
struct LoaderRecord {
    LIST_ENTRY load_order, memory_order, init_order;
    void *base, *entry;
    ULONG image_size;
    struct {
        USHORT length, capacity;
        wchar_t *text;
    } full_name, base_name;
    ULONG flags;
};
constexpr ULONG kNoThreadCalls = 0x00040000;

TEST(ModuleFrame, ProductAsksForNoThreadNotifications) {
    HMODULE m = LoadLibraryA(kx::test::product().path().c_str());
    ASSERT_NE(m, nullptr);
    using Find = LONG(WINAPI *)(void *, LoaderRecord **);
    auto find = proc<Find>(GetModuleHandleA("ntdll.dll"), "LdrFindEntryForAddress");
    ASSERT_NE(find, nullptr);
    LoaderRecord *rec = nullptr;
    ASSERT_EQ(find(m, &rec), 0);
    ASSERT_EQ(rec->base, m);
    EXPECT_TRUE(rec->flags & kNoThreadCalls) << "loader flags " << std::hex << rec->flags
                                             << ": DisableThreadLibraryCalls did not take effect";
    FreeLibrary(m);
}

DWORD WINAPI call_exp(LPVOID fn) {
    volatile double r = reinterpret_cast<double(__cdecl *)(double)>(fn)(1.0);
    return r > 2.0 ? 0 : 1;
}

TEST(ModuleFrame, AttachOnceAndNoEntryAtThreadStartOrExit) {
    FreshTwin twin;
    ASSERT_TRUE(twin.ok());
    EntryProbe p = twin.probe();
    EXPECT_EQ(p.calls[DLL_PROCESS_ATTACH], 1);
    EXPECT_EQ(p.calls[DLL_PROCESS_DETACH], 0);
    EXPECT_EQ(p.attachments, 1);
    EXPECT_NE(p.table, nullptr);
    EXPECT_EQ(p.next, p.table) << "the exit-callback table starts empty";

    // Threads that start, call into the module and end.
    void *exp_fn = reinterpret_cast<void *>(GetProcAddress(twin.module(), "exp"));
    ASSERT_NE(exp_fn, nullptr);
    HANDLE threads[4];
    for (HANDLE &t : threads) t = CreateThread(nullptr, 0, call_exp, exp_fn, 0, nullptr);
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (HANDLE t : threads) {
        DWORD code = 2;
        GetExitCodeThread(t, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(t);
    }
    p = twin.probe();
    EXPECT_EQ(p.calls[DLL_THREAD_ATTACH], 0) << "a thread start entered the module";
    EXPECT_EQ(p.calls[DLL_THREAD_DETACH], 0) << "a thread exit entered the module";
    EXPECT_EQ(p.calls[DLL_PROCESS_ATTACH], 1);
}

// Process attach: malloc of the 32-entry table, _initterm over the empty list, then
// DisableThreadLibraryCalls with the module's handle; a failed malloc fails it and
// does nothing else.
TEST(ModuleFrame, ProcessAttachSteps) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "malloc fails" : "malloc succeeds");
        FreshTwin twin;
        ASSERT_TRUE(twin.ok());
        ASSERT_TRUE(twin.enter(DLL_PROCESS_DETACH));  // back to the state before the load
        ImportSwap m(twin.module(), kCrt, "malloc", reinterpret_cast<void *>(watch_malloc));
        ImportSwap i(twin.module(), kCrt, "_initterm", reinterpret_cast<void *>(watch_initterm));
        ImportSwap d(twin.module(), "KERNEL32.dll", "DisableThreadLibraryCalls", reinterpret_cast<void *>(watch_disable));
        real_malloc = m.original();
        real_initterm = i.original();
        real_disable = d.original();
        seen.clear();
        malloc_fails = fails;

        BOOL ok = twin.enter(DLL_PROCESS_ATTACH);
        EntryProbe p = twin.probe();
        if (fails) {
            EXPECT_FALSE(ok) << "a failed malloc must fail the load";
            EXPECT_EQ(seen, (std::vector<Seen>{{"malloc", 32 * sizeof(void *), 0}}));
            EXPECT_EQ(p.attachments, 0);
            EXPECT_EQ(p.table, nullptr);
        } else {
            EXPECT_TRUE(ok);
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0], (Seen{"malloc", 32 * sizeof(void *), 0}));
            EXPECT_EQ(seen[1].fn, "_initterm");
            EXPECT_EQ(seen[1].a, seen[1].b) << "the initialiser list is empty";
            EXPECT_EQ(seen[2], (Seen{"DisableThreadLibraryCalls", reinterpret_cast<uintptr_t>(twin.module()), 1}));
            EXPECT_EQ(p.attachments, 1);
            EXPECT_NE(p.table, nullptr);
            EXPECT_EQ(p.next, p.table);
        }
        malloc_fails = false;
    }
}

// Process detach: the registered callbacks last to first (the table grows past its
// first 32 entries), then the table freed; the module is gone afterwards.
TEST(ModuleFrame, UnloadRunsExitCallbacksLastToFirstAndFreesTheTable) {
    FreshTwin twin;
    ASSERT_TRUE(twin.ok());
    std::vector<exit_fn> callbacks = exit_callbacks(std::make_integer_sequence<int, 40>{});
    for (exit_fn fn : callbacks) ASSERT_EQ(twin.register_exit(fn), 0);
    EntryProbe p = twin.probe();
    ASSERT_EQ(p.next - p.table, 40);

    ImportSwap f(twin.module(), kCrt, "free", reinterpret_cast<void *>(watch_free));
    real_free = f.original();
    seen.clear();
    ran.clear();
    std::string path = twin.path();
    twin.unload();
    f.forget();
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "still loaded after FreeLibrary";
    std::vector<int> want;
    for (int n = 39; n >= 0; --n) want.push_back(n);
    EXPECT_EQ(ran, want);
    EXPECT_EQ(seen, (std::vector<Seen>{{"free", reinterpret_cast<uintptr_t>(p.table), 0}}));
}

// A detach without a counted attachment fails and changes nothing; with the table
// gone, a registration goes to the process's own exit list instead.
TEST(ModuleFrame, DetachWithoutAttachmentFails) {
    FreshTwin twin;
    ASSERT_TRUE(twin.ok());
    ASSERT_EQ(twin.register_exit(&note_exit<7>), 0);
    ran.clear();
    ASSERT_TRUE(twin.enter(DLL_PROCESS_DETACH));
    EXPECT_EQ(ran, std::vector<int>{7});
    EntryProbe p = twin.probe();
    EXPECT_EQ(p.attachments, 0);
    EXPECT_EQ(p.table, nullptr);

    EXPECT_FALSE(twin.enter(DLL_PROCESS_DETACH));
    EXPECT_EQ(ran, std::vector<int>{7}) << "a failed detach ran callbacks";
    EXPECT_EQ(twin.probe().attachments, 0);

    // Runs when this process ends, not at the module's detach.
    EXPECT_EQ(twin.register_exit(&note_process_exit), 0);
    EXPECT_EQ(twin.probe().table, nullptr);
    ASSERT_TRUE(twin.enter(DLL_PROCESS_ATTACH));
    twin.unload();
    EXPECT_EQ(process_exit_calls, 0);
}

}  // namespace
#endif
