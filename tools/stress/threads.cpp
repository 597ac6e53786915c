// Many threads at once.  A work list of calls over every exported function (random
// arguments, random control words, and for exp the range errors |x| >= 2^14 that
// store 34) is first run on one thread; then every thread makes random calls from
// it at the same time and compares each outcome with that first one: result bits,
// flags, control word, register stack, out-pointer value and errno.  Threads lean
// towards either the calls that store errno or those that leave it alone, so a
// store that reached another thread's errno, or any shared state, shows.
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "stress.h"

namespace kx::stress {

namespace {

struct Item {
    Call c;
    ck::Outcome want;
};

bool same(const ck::Entry &e, const ck::Outcome &a, const ck::Outcome &b) {
    return (!e.floating() || a.result == b.result) && (e.floating() || a.eax == b.eax) && a.raised == b.raised &&
           a.cw_after == b.cw_after && a.depth_after == b.depth_after && a.err == b.err && a.out == b.out;
}

}  // namespace

int thread_run(const Options &opt) {
    ck::Library lib;
    if (!open_library(lib, opt.lib)) return 2;
    std::vector<Fn> fns = public_functions(lib, nullptr);
    const uint64_t seed =
        opt.seed_given ? opt.seed : mix(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    Rng r(seed);

    // The work list is made on this thread: a call that faults or hangs there is
    // reported like one of the threads' (the crash report and a watchdog on worker 0).
    install_crash_report();
    std::unique_ptr<Watchdog> watch(new Watchdog(0, opt.call_timeout));
    uint64_t made = 0;
    std::vector<Item> storing, quiet;
    auto add = [&](const Call &c) {
        Item it{c, {}};
        note_call(&it.c, seed, 0, ++made);
        run(it.c, &it.want);
        note_call(nullptr, seed, 0, made);
        const std::string frame = ck::frame_violations(*c.fn.e, it.want, c.cw);
        if (!frame.empty()) {
            fprintf(stderr, "korvex-stress: FAIL %s (single thread): %s\n", describe(c).c_str(), frame.c_str());
            return false;
        }
        (it.want.err == ck::kErrnoSentinel ? quiet : storing).push_back(it);
        return true;
    };
    bool ok = true;
    for (const Fn &f : fns) {
        for (int k = 0; k < 32; ++k) {
            Call c;
            c.fn = f;
            c.cw = kControlWords[r.below(12)];
            draw_arguments(r, c);
            ok &= add(c);
        }
    }
    // The range errors of exp: |x| >= 2^14 stores 34.
    if (Fn e = lookup(lib, "exp")) {
        for (uint64_t x : {0x40D0000000000000ull, 0xC0D0000000000000ull, 0x40E0000000000001ull, 0x7FF0000000000000ull}) {
            Call c;
            c.fn = e;
            c.n = 1;
            c.slots[0] = x;
            c.cw = kControlWords[r.below(12)];
            ok &= add(c);
        }
    }
    watch.reset();
    note_call(nullptr, seed, 0, 0);  // the threads count their calls from 0
    if (!ok) return 1;
    if (storing.empty() || quiet.empty()) {
        fprintf(stderr, "korvex-stress: the work list lacks calls that %s errno\n", storing.empty() ? "store" : "leave");
        return 1;
    }

    const int nthreads = opt.threads;
    const uint64_t per_thread = opt.calls ? opt.calls : 100000;
    printf("korvex-stress: seed %llu, %d threads x %llu calls; work list: %zu calls that store errno, %zu that do not\n"
           "  repeat with: %s --threads %d --seed %llu --calls %llu\n",
           static_cast<unsigned long long>(seed), nthreads, static_cast<unsigned long long>(per_thread),
           storing.size(), quiet.size(), stress_command().c_str(), nthreads, static_cast<unsigned long long>(seed),
           static_cast<unsigned long long>(per_thread));
    fflush(stdout);

    std::atomic<int> ready{0};
    std::atomic<uint64_t> failures{0};
    std::mutex print;
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[nthreads]);
    for (int t = 0; t < nthreads; ++t) done[t] = false;
    auto body = [&](int t) {
        crash_stack_for_thread();
        Rng tr(mix(seed + 1000 + uint64_t(t)));
        ++ready;
        while (ready.load() < nthreads) std::this_thread::yield();  // start together
        const uint32_t lean = (t & 1) ? 8 : 2;  // odd threads: 1 in 8 calls stores errno; even: 1 in 2
        for (uint64_t i = 0; i < per_thread; ++i) {
            const std::vector<Item> &pool = tr.chance(lean) ? storing : quiet;
            const Item &it = pool[tr.below(uint32_t(pool.size()))];
            note_call(&it.c, seed, t, i + 1);
            ck::Outcome got;
            run(it.c, &got);
            if (!same(*it.c.fn.e, it.want, got)) {
                if (++failures <= uint64_t(opt.max_failures)) {
                    std::lock_guard<std::mutex> lock(print);
                    fprintf(stderr,
                            "korvex-stress: FAIL %s on thread %d, call %llu (seed %llu)\n  want: %s\n  got:  %s\n"
                            "  repeat: %s\n",
                            describe(it.c).c_str(), t, static_cast<unsigned long long>(i + 1),
                            static_cast<unsigned long long>(seed), describe_outcome(*it.c.fn.e, it.want).c_str(),
                            describe_outcome(*it.c.fn.e, got).c_str(), repeat_command(it.c).c_str());
                }
            }
        }
        done[t] = true;
    };
    const double start = now();
    std::vector<std::thread> threads;
    for (int t = 0; t < nthreads; ++t) threads.emplace_back(body, t);
    supervise(nthreads, done.get(), per_thread * nthreads, opt.progress, opt.call_timeout, "calls");
    for (auto &t : threads) t.join();
    const double secs = now() - start;
    const uint64_t fails = failures.load();
    printf("korvex-stress: %llu calls on %d threads in %.2f s, %llu failure%s\n",
           static_cast<unsigned long long>(per_thread * nthreads), nthreads, secs,
           static_cast<unsigned long long>(fails), fails == 1 ? "" : "s");
    return fails ? 1 : 0;
}

}  // namespace kx::stress
