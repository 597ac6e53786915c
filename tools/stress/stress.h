// korvex-stress: the pieces shared by its modes (random run, threads, load and
// unload, unmasked exceptions, exhaustive float sweep).
//
// Everything is driven by the export list (callkit's entries): a function that is
// added to the list is stressed from the next build on.  What the tool knows about
// individual functions (identities, order costs) sits in one table, relations.cpp,
// whose rows may only name functions of the export list (checked when it compiles).
#pragma once

#include <stdint.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "callkit.h"

namespace kx::stress {

namespace ck = kx::callkit;

// ---- random numbers: splitmix64 seeding xoshiro256** ----
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    uint32_t below(uint32_t n) { return uint32_t((next() >> 32) * n >> 32); }  // 0 <= r < n
    bool chance(uint32_t one_in) { return below(one_in) == 0; }

private:
    uint64_t s_[4];
};
uint64_t mix(uint64_t x);  // splitmix64 step, for deriving seeds

// ---- control words: the four rounding modes under 64-, 53- and 24-bit precision ----
extern const uint16_t kControlWords[12];
bool sign_symmetric(uint16_t cw);  // nearest or toward zero: rounding commutes with negation

// ---- the library ----
bool open_library(ck::Library &lib, const std::string &path);  // a file path only; prints the error
// The --lib value the user gave ("" for the default), repeated in every repeat command.
void set_library_option(const std::string &path);
// "korvex-stress" with --dll (Windows build) and --lib as given: the start of a
// "repeat with:" line.
std::string stress_command();
// A word for a Unix shell: quoted unless it is made of characters no shell treats
// specially (an empty word is quoted too, so that it stays a word).
std::string shell_word(const std::string &w);

// A function of the export list, resolved in a loaded library.
struct Fn {
    const ck::Entry *e = nullptr;
    void *p = nullptr;
    explicit operator bool() const { return p != nullptr; }
};
Fn lookup(const ck::Library &lib, const char *name);  // empty if not listed, internal or not exported
// Every public entry; those the library lacks are returned in *missing.
std::vector<Fn> public_functions(const ck::Library &lib, std::vector<std::string> *missing);

// ---- one call ----
constexpr int kMaxSlots = 8;
struct Call {
    Fn fn;
    uint64_t slots[kMaxSlots] = {};
    int n = 0;
    uint16_t cw = 0;
};
bool run(const Call &c, ck::Outcome *out);  // false only if the slots do not fit the signature

// Text: "exp(0x...)", the control word, a command line that repeats the call.
std::string describe(const Call &c);
std::string describe_outcome(const ck::Entry &e, const ck::Outcome &o);
std::string repeat_command(const Call &c);
// What follows the program name in a korvex-eval command that repeats c:
// " --round nearest --precision 64 exp 0x3FF0000000000000".
std::string eval_operands(const Call &c);

// The promises every call keeps are callkit's frame_violations.

// ---- arguments ----
// Random bit patterns of every class for an argument letter; the cost rule for
// orders is applied by draw_arguments.
uint64_t random_double(Rng &r);
uint32_t random_float(Rng &r);
uint32_t random_order(Rng &r);
void draw_arguments(Rng &r, Call &c);
// A fixed list of every class, for the unmasked-exception mode's calls with every
// combination (ck::argument_combinations).
const ck::ArgumentClasses &fixed_classes();

// Bit-level helpers.
bool is_nan_d(uint64_t b);
bool is_snan_d(uint64_t b);
bool is_nan_f(uint32_t b);
bool is_snan_f(uint32_t b);
bool is_nan(const ck::Ext &x);
using ck::widen;                // float -> double as the unit converts it (a signalling NaN is quieted)
using ck::extend;               // double -> extended, likewise

// ---- relations between functions (relations.cpp) ----
// For one call, check every identity and symmetry the library promises for its
// function; calls the related functions itself.  Appends a message per broken
// promise to *why; returns false if any.
class Relations {
public:
    explicit Relations(const ck::Library &lib);
    ~Relations();
    bool check(const Call &c, const ck::Outcome &o, std::string *why) const;
    // Names of the active rows, for the summary ("log1pf = log1p(double)").
    std::vector<std::string> active() const;
    bool has(const ck::Entry *e) const;
    bool broken() const { return broken_; }  // a row that does not fit its signatures
    struct Row;

private:
    struct Active;
    std::vector<std::unique_ptr<Active>> rows_;
    bool broken_ = false;
};

// The per-function cost rule for integer orders (relations.cpp): jn and yn run a
// recurrence of |n| steps.  Applied by draw_arguments.
void apply_order_cost(Rng &r, Call &c);
constexpr int32_t kOrderCap = 2000;

// ---- modes ----
struct Options {
    std::string lib;
    uint64_t seed = 0;
    bool seed_given = false;
    uint64_t calls = 0;
    double seconds = 0;
    int jobs = 1;
    int threads = 8;
    int cycles = 10000;
    std::vector<std::string> only;  // restrict to these functions
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint16_t cw = 0x037F;
    bool progress = false;
    int max_failures = 20;
    double call_timeout = 30;
};
int random_run(const Options &o);
int thread_run(const Options &o);
int load_unload_run(const Options &o);
int unmasked_run(const Options &o);
int exhaustive_run(const Options &o);

// Progress line (a bar on a terminal) and the hang watchdog for worker threads
// 0..workers-1, whose finished work is noted_total(workers); returns when every
// done[w] is set.
void supervise(int workers, const std::atomic<bool> *done, uint64_t total, bool bar, double call_timeout,
               const char *unit);

// Monotonic seconds.
double now();
// Installs handlers that report a crash (with the call in progress) and exit 1;
// fpe false leaves SIGFPE to the caller (the unmasked-exception mode's own handler).
void install_crash_report(bool fpe = true);
// The crash report from a handler of a mode's own, for an exception it does not expect.
void report_crash(const char *what);
// Ends the process at once (no module detach, no exit handlers), output flushed.
[[noreturn]] void terminate_now(int status);
// The command that repeats a whole run, printed for a fault outside a call (while
// loading a library, say).
void set_run_command(const std::string &command);
void crash_stack_for_thread();  // each worker thread, before its first call
// The call a thread is making, for the crash report and the watchdog.
void note_call(const Call *c, uint64_t seed, int worker, uint64_t index);
uint64_t noted_index(int worker);
uint64_t noted_total(int workers);  // the sum of noted_index over workers 0..workers-1
void report_hang(int worker, double seconds);
// The step a mode without a seed is at (load and unload, unmasked exceptions): a
// call c, or an activity outside a call (phase, e.g. "loading the library"); both
// null when idle.
void note_step(int worker, const Call *c, const char *phase);

// A thread that watches worker w's noted steps: a call or phase that has not moved on
// for timeout seconds is reported as a hang and ends the process (status 1).  For
// the modes that call from the main thread.  The constructor returns once the thread
// is running.
class Watchdog {
public:
    Watchdog(int worker, double timeout);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};  // set by the thread itself
    std::thread thread_;
};

}  // namespace kx::stress
