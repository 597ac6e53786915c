// The random run: every exported function, random arguments of every class, random
// control words; after every call the frame promises and the function's identities.
//
// Reproducible: worker w draws from the generator seeded with mix(seed + w) and
// makes a fixed share of the calls, so a seed (with the same --calls and --jobs)
// repeats a run exactly.
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "stress.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// The Windows C runtime has this call under an underscored name; the mapping lets random_run use
// one spelling on both platforms.
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace kx::stress {

namespace {

// One per run, living on random_run's stack. The pointers are borrowed and, like the plain fields,
// are set before the first thread starts and only read after that; workers change only the
// atomics, and take the mutex to print.
struct Shared {
    const std::vector<Fn> *fns;
    const Relations *rel;
    uint64_t seed;
    double deadline;  // 0: none
    int max_failures;
    std::atomic<uint64_t> failures{0};
    std::atomic<bool> stop{false};
    std::mutex print;
};

void report_failure(Shared &sh, const Call &c, const ck::Outcome &o, int worker, uint64_t index,
                    const std::string &why) {
    // The atomic increment gives each failure its own number, so racing workers print no more than
    // max_failures reports between them. With a limit of 20, the 20th is printed and sets stop; a
    // 21st from a worker still inside a call is counted but not printed.
    const uint64_t k = ++sh.failures;
    if (k <= uint64_t(sh.max_failures)) {
        std::lock_guard<std::mutex> lock(sh.print);
        fprintf(stderr,
                "\nkorvex-stress: FAIL %s\n  seed %llu, worker %d, call %llu\n  got: %s%s\n  repeat: %s\n",
                describe(c).c_str(), static_cast<unsigned long long>(sh.seed), worker,
                static_cast<unsigned long long>(index), describe_outcome(*c.fn.e, o).c_str(), why.c_str(),
                repeat_command(c).c_str());
        fflush(stderr);
    }
    if (k >= uint64_t(sh.max_failures)) sh.stop = true;
}

void worker(Shared &sh, int w, uint64_t calls, std::atomic<bool> *done) {
    crash_stack_for_thread();
    // A seed repeats a run only while the draws keep their order: function, control word, then
    // arguments. An extra draw anywhere in the loop changes every later call.
    Rng r(mix(sh.seed + uint64_t(w)));
    const std::vector<Fn> &fns = *sh.fns;
    Call c;
    note_call(&c, sh.seed, w, 0);
    for (uint64_t i = 0; (calls == 0 || i < calls) && !sh.stop; ++i) {
        // A share of 0 means run until the deadline. The clock is read once in 1024 calls, the
        // first included, so a worker may overrun by up to 1023 calls.
        if (calls == 0 && (i & 1023) == 0 && now() >= sh.deadline) break;
        c.fn = fns[r.below(uint32_t(fns.size()))];
        c.cw = kControlWords[r.below(12)];
        draw_arguments(r, c);
        // Noted before the call runs, so that a crash or hang report names this call and not the
        // one before it.
        note_call(&c, sh.seed, w, i + 1);
        ck::Outcome o;
        run(c, &o);
        std::string why;
        const std::string frame = ck::frame_violations(*c.fn.e, o, c.cw);
        if (!frame.empty()) why += "\n  frame: " + frame;
        // The return value can be dropped: check appends to why for each broken identity, and a
        // non-empty why is what counts as a failure.
        sh.rel->check(c, o, &why);
        if (!why.empty()) report_failure(sh, c, o, w, i + 1, why);
    }
    done->store(true);
}

std::string duration_text(double s) {
    char buf[32];
    if (s < 0 || s > 1e7) return "?";
    // Rounding comes before the choice of unit, so 59.6 s gives 1m00s and not 60s.
    const long t = long(s + 0.5);
    if (t >= 3600)
        snprintf(buf, sizeof buf, "%ldh%02ldm", t / 3600, t / 60 % 60);
    else if (t >= 60)
        snprintf(buf, sizeof buf, "%ldm%02lds", t / 60, t % 60);
    else
        snprintf(buf, sizeof buf, "%lds", t);
    return buf;
}

}  // namespace

// Progress and the watchdog, shared with the exhaustive sweep: polls done(), the
// count of finished work (noted_total) and each worker's noted call; reports a call that has not
// returned for too long and ends the process.
void supervise(int workers, const std::atomic<bool> *done, uint64_t total, bool bar, double call_timeout,
               const char *unit) {
    const double start = now();
    // No real index matches this start value, so the first poll records each worker's index and
    // starts its timer.
    std::vector<uint64_t> last(workers, ~0ull);
    std::vector<double> since(workers, start);
    double last_line = start;
    uint64_t prev_done = 0;
    double prev_t = start;
    double rate = 0;
    for (;;) {
        // The flags are read before the counts: once all is true the workers have noted their last
        // calls, and the total taken below is final.
        bool all = true;
        for (int w = 0; w < workers; ++w) all = all && done[w].load();
        const double t = now();
        for (int w = 0; w < workers; ++w) {
            if (done[w].load()) continue;
            const uint64_t idx = noted_index(w);
            if (idx != last[w]) {
                last[w] = idx;
                since[w] = t;
            } else if (t - since[w] > call_timeout) {
                report_hang(w, t - since[w]);
                terminate_now(1);
            }
        }
        const uint64_t d = noted_total(workers);
        if (t - prev_t >= 1.0) {
            const double inst = double(d - prev_done) / (t - prev_t);
            // A smoothed rate, sampled about once a second: from 2.0 M/s, a sample of 3.0 moves it
            // to 0.7 * 2.0 + 0.3 * 3.0 = 2.3. The first sample is taken as it is.
            rate = rate == 0 ? inst : 0.7 * rate + 0.3 * inst;
            prev_done = d;
            prev_t = t;
        }
        const bool line_due = bar ? true : (t - last_line >= 10.0);
        // Without a bar, a run that ends within 10 s prints no progress at all; a longer one gets
        // a line about every 10 s and a last one at the end.
        if ((line_due || all) && (bar || t - start >= 10.0)) {
            last_line = t;
            const double frac = total ? double(d) / double(total) : 0;
            if (rate == 0 && t > start) rate = double(d) / (t - start);
            const double eta = rate > 0 && total ? double(total - d) / rate : -1;
            char line[200];
            if (total) {
                char barbuf[32];
                const int fill = int(frac * 24 + 0.5);
                for (int i = 0; i < 24; ++i) barbuf[i] = i < fill ? '#' : '.';
                barbuf[24] = 0;
                // The trailing blanks cover what is left of a longer previous line, since a
                // carriage return does not erase it.
                snprintf(line, sizeof line, "[%s] %5.1f%%  %llu/%llu %s  %.2f M/s  %s left   ", barbuf, 100 * frac,
                         static_cast<unsigned long long>(d), static_cast<unsigned long long>(total), unit, rate / 1e6,
                         duration_text(eta).c_str());
            } else {
                snprintf(line, sizeof line, "%llu %s  %.2f M/s  %s elapsed   ", static_cast<unsigned long long>(d),
                         unit, rate / 1e6, duration_text(t - start).c_str());
            }
            fprintf(stderr, bar ? "\r%s" : "%s\n", line);
            fflush(stderr);
        }
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(bar ? 250 : 200));
    }
    if (bar) fputc('\n', stderr);
}

// Returns 2 when the run cannot start, 1 for a failed call, a missing export or a relation that
// does not fit, and 0 otherwise.
int random_run(const Options &opt) {
    ck::Library lib;
    if (!open_library(lib, opt.lib)) return 2;
    std::vector<std::string> missing;
    std::vector<Fn> all = public_functions(lib, &missing);
    int status = 0;
    for (const std::string &m : missing) {
        fprintf(stderr, "korvex-stress: FAIL %s is in the export list but %s does not export it\n", m.c_str(),
                opt.lib.c_str());
        status = 1;
    }
    std::vector<Fn> fns;
    for (const Fn &f : all) {
        if (opt.only.empty()) {
            fns.push_back(f);
            continue;
        }
        // The result follows the order of the export list, not of the options. A name given twice
        // enters twice and is drawn twice as often.
        for (const std::string &n : opt.only)
            if (n == f.e->name) fns.push_back(f);
    }
    for (const std::string &n : opt.only) {
        if (!lookup(lib, n.c_str())) {
            fprintf(stderr, "korvex-stress: %s is not an exported function\n", n.c_str());
            return 2;
        }
    }
    if (fns.empty()) {
        fprintf(stderr, "korvex-stress: nothing to call\n");
        return 2;
    }
    Relations rel(lib);
    if (rel.broken()) status = 1;

    Shared sh;
    sh.fns = &fns;
    sh.rel = &rel;
    sh.seed = opt.seed_given ? opt.seed : mix(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    sh.max_failures = opt.max_failures;
    const int jobs = opt.jobs;
    uint64_t calls = opt.calls;
    // A call count takes precedence over a time limit; with neither, the run makes 200000 calls.
    if (calls == 0 && opt.seconds <= 0) calls = 200000;
    sh.deadline = calls == 0 ? now() + opt.seconds : 0;

    char secbuf[32];
    snprintf(secbuf, sizeof secbuf, "%g s", opt.seconds);
    const std::string seconds_text = secbuf;
    printf("korvex-stress: seed %llu, %s over %zu functions, %d worker%s, 12 control words\n",
           static_cast<unsigned long long>(sh.seed),
           calls ? (std::to_string(calls) + " calls").c_str() : seconds_text.c_str(),
           fns.size(), jobs, jobs == 1 ? "" : "s");
    // The job count and the function list both shape what a seed draws, so the repeat line must
    // carry them.
    std::string extra = jobs > 1 ? " --jobs " + std::to_string(jobs) : "";
    for (const std::string &n : opt.only) extra += " --function " + n;
    if (calls)
        printf("  repeat with: %s --seed %llu --calls %llu%s\n", stress_command().c_str(), static_cast<unsigned long long>(sh.seed),
               static_cast<unsigned long long>(calls), extra.c_str());
    for (const std::string &t : rel.active()) printf("  identity: %s\n", t.c_str());
    fflush(stdout);

    install_crash_report();
    std::vector<std::thread> threads;
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[jobs]);
    for (int w = 0; w < jobs; ++w) done[w] = false;
    const double start = now();
    for (int w = 0; w < jobs; ++w) {
        // The first workers take the remainder: 10 calls over 3 jobs give 4, 3 and 3.
        const uint64_t share = calls ? calls / jobs + (uint64_t(w) < calls % jobs ? 1 : 0) : 0;
        threads.emplace_back(worker, std::ref(sh), w, share, &done[w]);
    }
    supervise(jobs, done.get(), calls, opt.progress || isatty(2), opt.call_timeout, "calls");
    // The threads use sh, fns, rel and done, so they must be joined before these go out of scope.
    for (auto &t : threads) t.join();
    const double secs = now() - start;
    uint64_t made = noted_total(jobs);
    const uint64_t fails = sh.failures.load();
    printf("korvex-stress: %llu calls in %.1f s (%.2f M calls/s), %llu failure%s%s\n",
           static_cast<unsigned long long>(made), secs, secs > 0 ? double(made) / secs / 1e6 : 0.0,
           static_cast<unsigned long long>(fails), fails == 1 ? "" : "s",
           sh.stop ? " (stopped at --max-failures)" : "");
    // A timed run can be repeated by count only with one worker; several stop at counts of their
    // own, which an even split would not reproduce.
    if (!calls && jobs == 1)
        printf("  repeat with: %s --seed %llu --calls %llu%s\n", stress_command().c_str(), static_cast<unsigned long long>(sh.seed),
               static_cast<unsigned long long>(made), extra.c_str());
    return fails ? 1 : status;
}

}  // namespace kx::stress
