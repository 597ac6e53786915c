// The exhaustive float sweep: every one of the 2^32 float arguments (or the ranges
// given) through each one-argument float function of the export list, under one
// control word, with the frame promises and the function's identities (a float
// wrapper against its double function on the widened argument) checked for each.
// Work is handed out in blocks of 65536 arguments to one thread per core.
#include <stdio.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "stress.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace kx::stress {

namespace {

constexpr uint64_t kBlock = 65536;

// Set up before the threads start and then shared by all of them; the workers change only next,
// failures and stop, and take print to write.
struct Work {
    std::vector<Fn> fns;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    std::vector<uint64_t> blocks_per_range;
    uint64_t blocks_per_fn = 0, total_blocks = 0, total_calls = 0;
    const Relations *rel = nullptr;
    uint16_t cw = 0;
    int max_failures = 20;
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> failures{0};
    std::atomic<bool> stop{false};
    std::mutex print;
};

// Draws blocks until none are left or a stop is asked for. The one Call is reused for every
// argument, so the address noted for reports stays the same.
void sweep(Work &w, int id, std::atomic<bool> *done) {
    crash_stack_for_thread();
    Call c;
    c.n = 1;
    c.cw = w.cw;
    uint64_t made = 0;
    note_call(&c, 0, id, 0);
    for (;;) {
        // The atomic increment gives each block to one thread only. Block numbers run through all
        // ranges of one function before the next: in a full sweep, block 65537 is function 1,
        // arguments 0x10000 to 0x1FFFF.
        const uint64_t b = w.next++;
        if (b >= w.total_blocks || w.stop) break;
        c.fn = w.fns[b / w.blocks_per_fn];
        uint64_t rest = b % w.blocks_per_fn;
        // The walk needs no bounds check, as rest is below blocks_per_fn, the sum of the range
        // sizes.
        size_t r = 0;
        while (rest >= w.blocks_per_range[r]) rest -= w.blocks_per_range[r++];
        const uint64_t first = uint64_t(w.ranges[r].first) + rest * kBlock;
        // The last block of a range is cut at its end: 0 to 99999 gives one full block and one of
        // 34464 arguments.
        const uint64_t last = std::min<uint64_t>(first + kBlock - 1, w.ranges[r].second);
        // x has 64 bits because a 32-bit counter would wrap after 0xFFFFFFFF and never pass last.
        for (uint64_t x = first; x <= last && !w.stop; ++x) {
            c.slots[0] = x;
            // Noted before the call, so that a crash or hang names this argument.
            note_call(&c, 0, id, ++made);
            ck::Outcome o;
            run(c, &o);
            std::string why;
            const std::string frame = ck::frame_violations(*c.fn.e, o, c.cw);
            if (!frame.empty()) why += "\n  frame: " + frame;
            w.rel->check(c, o, &why);
            if (!why.empty()) {
                // The increment numbers each failure, so no more than max_failures are printed
                // even when threads fail together. Other threads may still add to the count before
                // they see stop.
                const uint64_t k = ++w.failures;
                if (k <= uint64_t(w.max_failures)) {
                    std::lock_guard<std::mutex> lock(w.print);
                    fprintf(stderr, "\nkorvex-stress: FAIL %s\n  got: %s%s\n  repeat: %s\n", describe(c).c_str(),
                            describe_outcome(*c.fn.e, o).c_str(), why.c_str(), repeat_command(c).c_str());
                }
                if (k >= uint64_t(w.max_failures)) w.stop = true;
            }
        }
    }
    done->store(true);
}

}  // namespace

// Returns 2 if the sweep can't be set up, 1 if a check failed and 0 otherwise.
int exhaustive_run(const Options &opt) {
    ck::Library lib;
    if (!open_library(lib, opt.lib)) return 2;
    Relations rel(lib);
    Work w;
    w.rel = &rel;
    w.cw = opt.cw;
    w.max_failures = opt.max_failures;
    for (const Fn &f : public_functions(lib, nullptr)) {
        if (std::string(f.e->sig) != "f:f") continue;
        bool wanted = opt.only.empty();
        for (const std::string &n : opt.only) wanted = wanted || n == f.e->name;
        if (wanted) w.fns.push_back(f);
    }
    // The loop above silently passes over names that don't match; this one rejects them, so a
    // misspelled name can't shrink the sweep unnoticed.
    for (const std::string &n : opt.only) {
        Fn f = lookup(lib, n.c_str());
        if (!f || std::string(f.e->sig) != "f:f") {
            fprintf(stderr, "korvex-stress: %s is not an exported one-argument float function\n", n.c_str());
            return 2;
        }
    }
    if (w.fns.empty()) {
        fprintf(stderr, "korvex-stress: no one-argument float function to sweep\n");
        return 2;
    }
    w.ranges = opt.ranges.empty() ? std::vector<std::pair<uint32_t, uint32_t>>{{0u, 0xFFFFFFFFu}} : opt.ranges;
    uint64_t per_fn = 0;
    for (const auto &r : w.ranges) {
        // Both ends are included. The widening comes first because the full range has 2^32
        // arguments, which would wrap to 0 in 32 bits.
        const uint64_t n = uint64_t(r.second) - r.first + 1;
        w.blocks_per_range.push_back((n + kBlock - 1) / kBlock);
        w.blocks_per_fn += w.blocks_per_range.back();
        per_fn += n;
    }
    w.total_blocks = w.blocks_per_fn * w.fns.size();
    w.total_calls = per_fn * w.fns.size();

    std::string names;
    for (const Fn &f : w.fns) names += std::string(names.empty() ? "" : " ") + f.e->name;
    printf("korvex-stress: %llu float arguments through %zu function%s (%s) under %s, %d threads\n",
           static_cast<unsigned long long>(per_fn), w.fns.size(), w.fns.size() == 1 ? "" : "s", names.c_str(),
           ck::describe_cw(w.cw).c_str(), opt.jobs);
    for (const std::string &t : rel.active()) printf("  identity: %s\n", t.c_str());
    fflush(stdout);

    install_crash_report();
    const int jobs = opt.jobs;
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[jobs]);
    // The flags are cleared before any thread starts, since a later store could wipe out a
    // worker's own true.
    for (int i = 0; i < jobs; ++i) done[i] = false;
    std::vector<std::thread> threads;
    const double start = now();
    for (int i = 0; i < jobs; ++i) threads.emplace_back(sweep, std::ref(w), i, &done[i]);
    // Runs before the joins, which would block for good on a worker that hangs.
    supervise(jobs, done.get(), w.total_calls, opt.progress || isatty(2), opt.call_timeout, "arguments");
    for (auto &t : threads) t.join();
    const double secs = now() - start;
    const uint64_t fails = w.failures.load();
    // Each worker's last noted index is its own number of calls, so after the joins the sum is the
    // exact total, even for a sweep stopped early.
    printf("korvex-stress: %llu calls in %.1f s, %llu failure%s%s\n",
           static_cast<unsigned long long>(noted_total(jobs)), secs, static_cast<unsigned long long>(fails), fails == 1 ? "" : "s",
           w.stop ? " (stopped at --max-failures)" : "");
    return (fails || rel.broken()) ? 1 : 0;
}

}  // namespace kx::stress
