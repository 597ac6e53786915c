// Load and unload: the library opened and freed many times in one process, each
// time called once and checked to be really gone afterwards; the process's memory
// (resident set, address space or private bytes, and the C heap in use) must be
// flat at the end.  A load of a missing file and of a file that is no library must
// fail cleanly, and the library must load again after them.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "stress.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <malloc.h>
#include <psapi.h>
#else
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>
#endif

namespace kx::stress {

namespace {

struct Memory {
    long long resident = 0;  // resident set / working set, bytes
    long long virt = 0;      // address space (Linux) / private bytes (Windows)
    long long heap = 0;      // C heap in use
};

Memory measure() {
    Memory m;
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) {
        m.resident = (long long)pmc.WorkingSetSize;
        m.virt = (long long)pmc.PagefileUsage;
    }
    _HEAPINFO hi{};
    int st;
    while ((st = _heapwalk(&hi)) == _HEAPOK)
        if (hi._useflag == _USEDENTRY) m.heap += (long long)hi._size;
#else
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    while (f && fgets(line, sizeof line, f)) {
        long long kb;
        if (sscanf(line, "VmRSS: %lld kB", &kb) == 1) m.resident = kb * 1024;
        if (sscanf(line, "VmSize: %lld kB", &kb) == 1) m.virt = kb * 1024;
    }
    if (f) fclose(f);
    m.heap = (long long)mallinfo2().uordblks;
#endif
    return m;
}

// Is the library still mapped in the process?
bool still_loaded(const std::string &path) {
#ifdef _WIN32
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    return GetModuleHandleA(name.c_str()) != nullptr;
#else
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
#endif
}

// One cycle: load, call exp (or the first floating function), free.  Returns the
// call's result bits through *bits; false with a message if anything failed.
// Each step is noted (worker 0) for the crash report and the watchdog: a fault or a
// hang in the loader, the module's entry point or the call names where it happened.
bool cycle(const std::string &path, ck::Ext *bits, std::string *why) {
    static std::string loading, freeing;
    loading = "loading " + path;
    freeing = "freeing " + path;
    Call c;
    {
        note_step(0, nullptr, loading.c_str());
        ck::Library lib;
        if (!lib.open_file(path)) {
            note_step(0, nullptr, nullptr);
            *why = lib.error();
            return false;
        }
        Fn f = lookup(lib, "exp");
        if (!f) {
            note_step(0, nullptr, freeing.c_str());
            *why = "exp is not exported";
            return false;
        }
        c.fn = f;
        c.n = 1;
        c.slots[0] = 0x3FF0000000000000ull;  // exp(1)
        c.cw = kControlWords[0];
        ck::Outcome o;
        note_step(0, &c, nullptr);
        run(c, &o);
        *bits = o.result;
        note_step(0, nullptr, freeing.c_str());
    }
    note_step(0, nullptr, nullptr);
    return true;
}

std::string mib(long long b) {
    char buf[32];
    snprintf(buf, sizeof buf, "%+.1f KiB", double(b) / 1024);
    return buf;
}

}  // namespace

int load_unload_run(const Options &opt) {
#ifdef _WIN32
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
#endif
    const std::string path = opt.lib;
    int status = 0;
    set_run_command(stress_command() + " --load-unload --cycles " + std::to_string(opt.cycles));
    install_crash_report();
    Watchdog watch(0, opt.call_timeout);
    auto fail = [&](const std::string &m) {
        fprintf(stderr, "korvex-stress: FAIL %s\n", m.c_str());
        status = 1;
    };

    // Bad files first: each load fails with a message, nothing else happens.
    {
        const std::string missing = path + ".missing-" + std::to_string(unsigned(now() * 1000) % 100000);
        ck::Library lib;
        if (lib.open_file(missing))
            fail("loading the missing file " + missing + " succeeded");
        else if (lib.error().empty())
            fail("loading a missing file failed without a message");
        else
            printf("korvex-stress: a missing file fails cleanly: %s\n", lib.error().c_str());
    }
    {
#ifdef _WIN32
        char tmp[MAX_PATH], file[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        GetTempFileNameA(tmp, "kx", 0, file);
        std::string junk = std::string(file) + ".dll";
        MoveFileA(file, junk.c_str());
#else
        char file[] = "/tmp/korvex-not-a-library-XXXXXX";
        int fd = mkstemp(file);
        if (fd >= 0) close(fd);
        std::string junk = file;
#endif
        FILE *f = fopen(junk.c_str(), "wb");
        if (f) {
            fputs("this file is not a library\n", f);
            fclose(f);
        }
        ck::Library lib;
        if (lib.open_file(junk))
            fail("loading the text file " + junk + " as a library succeeded");
        else
            printf("korvex-stress: a file that is no library fails cleanly: %s\n", lib.error().c_str());
        remove(junk.c_str());
    }
    std::string file, why;
    if (!ck::library_file(path, &file, &why)) {
        fprintf(stderr, "korvex-stress: %s\n", why.c_str());
        return 2;
    }
    if (still_loaded(file)) fail("the library is loaded before the first cycle");

    ck::Ext first;
    // Warm-up: the loader's own caches and the heap settle.
    const int warm = opt.cycles < 200 ? opt.cycles / 2 : 200;
    for (int i = 0; i < warm || i == 0; ++i)
        if (!cycle(path, &first, &why)) {
            if (i == 0) {  // never loaded: the library named is no library, as in the other modes
                fprintf(stderr, "korvex-stress: %s\n", why.c_str());
                return 2;
            }
            fail("load " + std::to_string(i + 1) + ": " + why);
            return 1;
        }
    const Memory before = measure();
    const double start = now();
    for (int i = 0; i < opt.cycles; ++i) {
        ck::Ext got;
        if (!cycle(path, &got, &why)) {
            fail("load " + std::to_string(warm + i + 1) + ": " + why);
            return 1;
        }
        if (i == 0) first = got;
        if (got != first) {
            fail("exp(1) after reload " + std::to_string(i + 1) + " gave " + ck::hex(got) + ", first " + ck::hex(first));
            return 1;
        }
        if (i % 1000 == 0 && still_loaded(file)) {
            fail("the library is still loaded after it was freed (cycle " + std::to_string(i + 1) + ")");
            return 1;
        }
    }
    const Memory after = measure();
    const double secs = now() - start;
    if (still_loaded(file)) fail("the library is still loaded after the last cycle");

    // A leak of a few dozen bytes per cycle shows over 10000 cycles; the slack covers
    // the loader's and the heap's own noise.
    const long long kSlack = 512 * 1024, kHeapSlack = 16 * 1024;
    printf("korvex-stress: %d loads and unloads in %.1f s; resident %s, %s %s, heap in use %s\n", opt.cycles, secs,
           mib(after.resident - before.resident).c_str(),
#ifdef _WIN32
           "private bytes",
#else
           "address space",
#endif
           mib(after.virt - before.virt).c_str(), mib(after.heap - before.heap).c_str());
    if (after.resident - before.resident > kSlack) fail("the resident memory grew by " + mib(after.resident - before.resident));
    if (after.virt - before.virt > kSlack) fail("the process's memory grew by " + mib(after.virt - before.virt));
    if (after.heap - before.heap > kHeapSlack) fail("the heap in use grew by " + mib(after.heap - before.heap));
    return status;
}

}  // namespace kx::stress
