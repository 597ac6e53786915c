/*
 * Supplies the random numbers, library lookup, call printing and crash and hang reports that the
 * stress modes share. A Call pairs a resolved function with argument slots and a control word; run
 * executes it, and describe and repeat_command turn it into text. Workers publish their current
 * call or phase in g_slots through note_call and note_step, and the crash handlers and the
 * Watchdog thread print from those slots through report_current. The printed repeat lines draw on
 * g_lib_option and g_run_command, which have to be set before work starts if a report is to carry
 * them.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "stress.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace kx::stress {

// ---- random numbers ----
uint64_t mix(uint64_t x) {
    // The addition keeps 0 from mapping to itself. The addition, the xor-shifts and the odd
    // multiplications can all be undone, so different inputs give different outputs.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
Rng::Rng(uint64_t seed) {
    // Chains mix so that the four state words cannot all be zero, a state from which next would
    // return 0 for ever: mix is one-to-one, and the word after a zero is mix(0), which is not
    // zero.
    for (int i = 0; i < 4; ++i) s_[i] = seed = mix(seed);
}
uint64_t Rng::next() {
    // k must be 1 to 63, since a shift by 64 is undefined.
    auto rotl = [](uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] changes below. The updates read words that earlier lines have already
    // changed, so reordering them gives another sequence and old seeds no longer repeat their
    // runs.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// Three groups of four: precision 64, 53, 24, each with nearest, down, up, zero. Index 5 is
// therefore 53 bits rounding down, and index 0 is 64 bits to nearest.
const uint16_t kControlWords[12] = {
    ck::control_word(ck::kNearest, 64), ck::control_word(ck::kDown, 64), ck::control_word(ck::kUp, 64),
    ck::control_word(ck::kZero, 64),    ck::control_word(ck::kNearest, 53), ck::control_word(ck::kDown, 53),
    ck::control_word(ck::kUp, 53),      ck::control_word(ck::kZero, 53), ck::control_word(ck::kNearest, 24),
    ck::control_word(ck::kDown, 24),    ck::control_word(ck::kUp, 24),   ck::control_word(ck::kZero, 24)};
bool sign_symmetric(uint16_t cw) {
    // Masks the rounding field, bits 10 and 11, and leaves it in place. Nearest and toward zero
    // treat x and -x as mirror images; down and up do not.
    const uint16_t rc = cw & 0x0C00;
    return rc == ck::kNearest || rc == ck::kZero;
}

double now() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so differences between two
    // readings are true durations.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- the library ----
bool open_library(ck::Library &lib, const std::string &path) {
    if (lib.open_file(path)) return true;
    fprintf(stderr, "korvex-stress: %s\n", lib.error().c_str());
    return false;
}

namespace {
std::string g_lib_option;  // " --lib PATH" for the repeat commands, when the user named one
}  // namespace

std::string shell_word(const std::string &w) {
    // An empty word needs quotes too, or the shell would drop the argument.
    bool plain = !w.empty();
    for (char c : w)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          strchr("-_./:=+,@%", c));
    if (plain) return w;
    std::string q = "'";
    // Inside single quotes a quote cannot be escaped, so it closes the string, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The leading space lets the option be appended directly to a command; an empty path clears it.
void set_library_option(const std::string &path) { g_lib_option = path.empty() ? "" : " --lib " + shell_word(path); }

// _WIN64 is tested before _WIN32 because 64-bit Windows defines both.
std::string stress_command() {
#if defined(_WIN64)
    return "korvex-stress --dll64" + g_lib_option;  // the 64-bit DLL, under Wine
#elif defined(_WIN32)
    return "korvex-stress --dll" + g_lib_option;  // the DLL, under Wine
#elif defined(__x86_64__)
    return "korvex-stress --so64" + g_lib_option;  // the launcher's x86-64 Linux build
#else
    return "korvex-stress" + g_lib_option;
#endif
}

Fn lookup(const ck::Library &lib, const char *name) {
    Fn f;
    const ck::Entry *e = ck::find(name);
    // An unknown or internal name yields a default Fn, so callers test the result before calling
    // through it.
    if (!e || e->internal()) return f;
    f.e = e;
    f.p = lib.resolve(name);
    return f;
}

// Keeps the order of the entry table. The missing list may be null when the caller does not need
// the names.
std::vector<Fn> public_functions(const ck::Library &lib, std::vector<std::string> *missing) {
    std::vector<Fn> out;
    for (size_t k = 0; k < ck::entry_count(); ++k) {
        const ck::Entry &e = ck::entries()[k];
        if (e.internal()) continue;
        Fn f{&e, lib.resolve(e.name)};
        if (f)
            out.push_back(f);
        else if (missing)
            missing->push_back(e.name);
    }
    return out;
}

bool run(const Call &c, ck::Outcome *out) { return ck::invoke(c.fn.p, *c.fn.e, c.slots, c.n, c.cw, out); }

// ---- text ----
namespace {

// digits is a minimum: shorter values are zero-padded. The longest text, 0x with 16 digits and the
// terminator, takes 19 of the 24 bytes.
std::string hexn(uint64_t v, int digits) {
    char buf[24];
    snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}
int width_of(char letter) { return strchr("fcYip", letter) ? 8 : 16; }

}  // namespace

std::string describe(const Call &c) {
    const ck::Entry &e = *c.fn.e;
    std::string s = std::string(e.name) + "(";
    int k = 0;
    bool first = true;
    // k counts slots, not letters. With arguments "id" and slots 2 and 0x3FF0000000000000, this
    // prints (0x00000002, 0x3FF0000000000000).
    for (const char *a = e.args(); *a; ++a) {
        s += first ? "" : ", ";
        first = false;
        // Output arguments occupy no slot, so k must not advance here.
        if (*a == 'D' || *a == 'F') {
            s += "&out";
            continue;
        }
        const int n = strchr("CcZYr", *a) ? 2 : 1;
        for (int j = 0; j < n && k < c.n; ++j, ++k) s += (j ? " " : "") + hexn(c.slots[k], width_of(*a));
    }
    char cw[16];
    snprintf(cw, sizeof cw, "%04X", c.cw);
    return s + ") under " + ck::describe_cw(c.cw) + " (control word " + cw + ")";
}

std::string repeat_command(const Call &c) {
#if defined(_WIN64)
    const char *eval = "tools/korvex-eval --dll64";  // the x86-64 DLL, under Wine
#elif defined(_WIN32)
    const char *eval = "tools/korvex-eval --dll";  // the DLL, under Wine
#elif defined(__x86_64__)
    const char *eval = "tools/korvex-eval --so64";  // the x86-64 .so
#else
    const char *eval = "tools/korvex-eval";
#endif
    return std::string(eval) + g_lib_option + eval_operands(c);
}

std::string eval_operands(const Call &c) {
    static const char *kRound[] = {"nearest", "down", "up", "zero"};
    // Bits 8 and 9 select the precision and bits 10 and 11 the rounding, in the order of kRound.
    // For 0x0E7F the fields are 2 and 3, giving 53 and zero.
    const int prec = ((c.cw >> 8) & 3) == 3 ? 64 : ((c.cw >> 8) & 3) == 2 ? 53 : 24;
    std::string s = std::string(" --round ") + kRound[(c.cw >> 10) & 3] + " --precision " + std::to_string(prec) +
                    " " + c.fn.e->name;
    int k = 0;
    for (const char *a = c.fn.e->args(); *a; ++a) {
        if (*a == 'D' || *a == 'F') continue;
        const int n = strchr("CcZYr", *a) ? 2 : 1;
        for (int j = 0; j < n && k < c.n; ++j, ++k) {
            // Integers are passed in signed decimal from the low 32 bits: a slot of 0xFFFFFFFF
            // becomes -1.
            if (*a == 'i')
                s += " " + std::to_string(int32_t(uint32_t(c.slots[k])));
            else
                s += " " + hexn(c.slots[k], width_of(*a));
        }
    }
    return s;
}

std::string describe_outcome(const ck::Entry &e, const ck::Outcome &o) {
    std::string s;
    if (e.floating())
        s = "result " + ck::hex(o.result);
    else
        s = "result " + std::to_string(int32_t(o.eax));
    s += ", flags " + ck::flag_names(o.raised);
    // An errno still equal to the sentinel was not set by the call, which differs from errno being
    // set to 0.
    s += ", errno " + (o.err == ck::kErrnoSentinel ? std::string("unchanged") : std::to_string(o.err));
    if (strchr(e.args(), 'D') || strchr(e.args(), 'F')) s += ", out " + hexn(o.out, strchr(e.args(), 'F') ? 8 : 16);
    s += ", stack " + std::to_string(o.depth_before) + "->" + std::to_string(o.depth_after);
    char cw[8];
    snprintf(cw, sizeof cw, "%04X", o.cw_after);
    return s + ", control word after " + cw;
}

// ---- bits ----
bool is_nan_d(uint64_t b) { return (b & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull; }
// A NaN is signalling when its top fraction bit is clear: 0x7FF0000000000001 is signalling,
// 0x7FF8000000000000 is quiet.
bool is_snan_d(uint64_t b) { return is_nan_d(b) && !(b & 0x0008000000000000ull); }
bool is_nan_f(uint32_t b) { return (b & 0x7FFFFFFFu) > 0x7F800000u; }
bool is_snan_f(uint32_t b) { return is_nan_f(b) && !(b & 0x00400000u); }
// The shift drops the explicit integer bit, so infinity, with m = 0x8000000000000000, is not taken
// for a NaN.
bool is_nan(const ck::Ext &x) { return (x.se & 0x7FFF) == 0x7FFF && (x.m << 1) != 0; }

// ---- crash and hang reports ----
namespace {

struct Slot {
    // Only the pointer is kept, and a report reads through it, so the Call must outlive its note.
    // The same holds for the phase text.
    std::atomic<const Call *> call{nullptr};
    std::atomic<const char *> phase{nullptr};  // what the worker does outside a call
    std::atomic<uint64_t> index{0};
    uint64_t seed = 0;
    bool seeded = false;
};
constexpr int kSlots = 256;
Slot g_slots[kSlots];
// Lets a crash handler, which runs on the faulting thread, find that thread's slot; -1 means it
// has noted nothing.
thread_local int t_worker = -1;
std::string g_run_command;  // repeats the whole run, for a fault outside a call

void report_current(const char *what, int worker) {
    char buf[1024];
    const Slot *s = worker >= 0 && worker < kSlots ? &g_slots[worker] : nullptr;
    const Call *c = s ? s->call.load() : nullptr;
    const char *phase = s ? s->phase.load() : nullptr;
    // A noted call wins over a phase, since its arguments allow a repeat command for that single
    // call.
    if (c) {
        std::string d = describe(*c);
        char where[96];
        if (s->seeded)
            snprintf(where, sizeof where, "seed %llu, worker %d, call %llu", static_cast<unsigned long long>(s->seed),
                     worker, static_cast<unsigned long long>(s->index.load()));
        else
            snprintf(where, sizeof where, "worker %d, call %llu", worker, static_cast<unsigned long long>(s->index.load()));
        snprintf(buf, sizeof buf, "korvex-stress: FAIL %s in %s\n  %s\n  repeat: %s\n", what, d.c_str(), where,
                 repeat_command(*c).c_str());
    } else if (phase) {
        snprintf(buf, sizeof buf, "korvex-stress: FAIL %s while %s\n%s%s%s", what, phase,
                 g_run_command.empty() ? "" : "  repeat: ", g_run_command.c_str(), g_run_command.empty() ? "" : "\n");
    } else {
        snprintf(buf, sizeof buf, "korvex-stress: FAIL %s outside a library call\n", what);
    }
    // Flushed first so that earlier normal output comes before the report.
    fflush(stdout);
    fputs(buf, stderr);
    fflush(stderr);
}

#ifdef _WIN32
LONG WINAPI on_crash(EXCEPTION_POINTERS *ep) {
    char what[96];
    snprintf(what, sizeof what, "exception 0x%08lX at 0x%08lX",
             static_cast<unsigned long>(ep->ExceptionRecord->ExceptionCode),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ep->ExceptionRecord->ExceptionAddress)));
    report_current(what, t_worker);
    terminate_now(1);
}
#else
void on_crash(int sig) {
    char what[64];
    snprintf(what, sizeof what, "signal %d (%s)", sig, strsignal(sig));
    report_current(what, t_worker);
    _exit(1);
}
#endif

}  // namespace

void terminate_now(int status) {
    // Neither way of ending the process below writes out stdio buffers.
    fflush(stdout);
    fflush(stderr);
#ifdef _WIN32
    // Not ExitProcess: it would run the detach of every loaded module, and a module
    // that hangs in its entry point holds the loader lock.
    TerminateProcess(GetCurrentProcess(), UINT(status));
#endif
    _exit(status);
}

void report_crash(const char *what) { report_current(what, t_worker); }

void set_run_command(const std::string &command) { g_run_command = command; }

void install_crash_report(bool fpe) {
#ifdef _WIN32
    (void)fpe;
    // Without these flags a failed load or fault could open a dialog box and block an unattended
    // run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(on_crash);
#else
    // An alternate stack belongs to one thread, so this covers the installing thread; other
    // threads have to call it themselves.
    crash_stack_for_thread();
    struct sigaction sa {};
    sa.sa_handler = on_crash;
    // After the first signal the default action returns, so the same fault inside the handler ends
    // the process instead of looping.
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        if (fpe || sig != SIGFPE) sigaction(sig, &sa, nullptr);
#endif
}

void crash_stack_for_thread() {
#ifndef _WIN32
    // A stack overflow in the library is reported too: the handler runs on a stack of its own.
    static thread_local char altstack[1 << 16];
    stack_t ss{};
    ss.ss_sp = altstack;
    ss.ss_size = sizeof altstack;
    sigaltstack(&ss, nullptr);
#endif
}

void note_call(const Call *c, uint64_t seed, int worker, uint64_t index) {
    if (worker < 0 || worker >= kSlots) return;
    t_worker = worker;
    Slot &s = g_slots[worker];
    s.seed = seed;
    s.seeded = true;
    s.phase.store(nullptr, std::memory_order_relaxed);
    s.call.store(c, std::memory_order_relaxed);
    // The watchdog sees progress as a change of index, so successive calls need different values
    // or their times add up as one call.
    s.index.store(index, std::memory_order_relaxed);
}

// With both c and phase null the worker counts as idle. The index rises at every step, which
// restarts the watchdog's timing.
void note_step(int worker, const Call *c, const char *phase) {
    if (worker < 0 || worker >= kSlots) return;
    t_worker = worker;
    Slot &s = g_slots[worker];
    s.seeded = false;
    s.call.store(c, std::memory_order_relaxed);
    s.phase.store(phase, std::memory_order_relaxed);
    s.index.fetch_add(1, std::memory_order_relaxed);
}

// Used by the watchdog (run.cpp): the index each worker last noted, and the report.
uint64_t noted_index(int worker) { return g_slots[worker].index.load(std::memory_order_relaxed); }
// Does no range check, so workers must not exceed kSlots. Workers may advance during the loop, so
// the sum is approximate.
uint64_t noted_total(int workers) {
    uint64_t s = 0;
    for (int w = 0; w < workers; ++w) s += noted_index(w);
    return s;
}
void report_hang(int worker, double seconds) {
    char what[96];
    snprintf(what, sizeof what, "no return for %.0f s (hang)", seconds);
    // Runs on the watchdog's thread, so the worker is passed in rather than taken from t_worker.
    report_current(what, worker);
}

Watchdog::Watchdog(int worker, double timeout) {
    thread_ = std::thread([this, worker, timeout] {
        running_.store(true);
        const Slot &s = g_slots[worker];
        uint64_t last = ~0ull;
        double since = now();
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const bool busy = s.call.load() || s.phase.load();
            const uint64_t idx = s.index.load();
            const double t = now();
            // Being idle or showing a new index restarts the timing. since is when a poll first
            // saw the index, so with 20 ms polls a hang is reported slightly after the timeout.
            if (!busy || idx != last) {
                last = idx;
                since = t;
            } else if (t - since > timeout) {
                report_hang(worker, t - since);
                terminate_now(1);
            }
        }
    });
    // Return only once the thread runs its own code.  On Windows a new thread first
    // enters every loaded module's entry point under the loader lock: a library that
    // then hangs in its own entry, holding that lock, would keep a watchdog that is
    // still starting from ever running, and ending the process while the thread is
    // half started has crashed Wine in TerminateProcess.
    while (!running_.load()) std::this_thread::yield();
}
Watchdog::~Watchdog() {
    // The thread reads members of this object, so it must end before they are destroyed; the join
    // may wait out one 20 ms sleep.
    stop_ = true;
    thread_.join();
}

}  // namespace kx::stress
