// korvex-soft-sweep: the long run of the comparison of the model with the unit.
//   korvex-soft-sweep [--sets N] [--seed S] [--threads T] [--op NAME] [--show K]
// runs N random operand sets per operation (default 10^6) on T threads and prints,
// per operation, the sets run and the sets that differ (result bits, flags or
// condition codes), with the first K differences of each.  Exit status 1 when any
// set differs, 2 on a usage error.
#include <stdio.h>
#include <stdlib.h>
#include <errno.h>
#include <string.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sweep.h"

using namespace kx::soft::test;

namespace {

[[noreturn]] void usage(const char *why) {
    fprintf(stderr, "korvex-soft-sweep: %s\n", why);
    fprintf(stderr, "usage: korvex-soft-sweep [--sets N] [--seed S] [--threads T] [--op NAME] [--show K]\n");
    exit(2);
}

// Base 0 lets strtoull read hex and octal as well as decimal, so 0x10 is 16 and 010 is 8. Empty
// text, trailing characters and overflow (ERANGE) end in usage(), which does not return. A leading
// minus is refused because strtoull would accept -1 and wrap it to 2^64 - 1.
uint64_t number(const char *flag, const char *s) {
    char *end;
    errno = 0;
    const unsigned long long v = strtoull(s, &end, 0);
    if (!*s || *end || errno || *s == '-') usage((std::string(flag) + " wants a number, not '" + s + "'").c_str());
    return v;
}

}  // namespace

int main(int argc, char **argv) {
    uint64_t sets = 1000000, seed = 20270103, threads = 4, show_max = 5;
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (!strcmp(a, "--help")) {
            printf("usage: korvex-soft-sweep [--sets N] [--seed S] [--threads T] [--op NAME] [--show K]\n"
                   "Runs N random operand sets per operation (default 1000000) on the software model and\n"
                   "on this host's x87 unit and counts the sets that differ.\n");
            return 0;
        }
        // Every option but --help takes a value, so an argument with nothing after it stops here
        // before argv[++i] could step past the end.
        if (i + 1 >= argc) usage((std::string("unknown or incomplete option '") + a + "'").c_str());
        const char *v = argv[++i];
        if (!strcmp(a, "--sets"))
            sets = number(a, v);
        else if (!strcmp(a, "--seed"))
            seed = number(a, v);
        else if (!strcmp(a, "--threads"))
            threads = number(a, v);
        else if (!strcmp(a, "--show"))
            show_max = number(a, v);
        else if (!strcmp(a, "--op"))
            only = v;
        else
            usage((std::string("unknown option '") + a + "'").c_str());
    }
    // Zero must be stopped here, because the worker divides the set count by threads.
    if (threads < 1 || threads > 64) usage("--threads wants 1 to 64");
    int count;
    const Op *ops = operations(count);
    bool found = only == nullptr;
    for (int k = 0; k < count; ++k) found |= only && !strcmp(ops[k].name, only);
    if (!found) usage((std::string("no operation named '") + only + "'").c_str());
    printf("seed %llu, %llu operand sets per operation, 12 control words\n", (unsigned long long)seed,
           (unsigned long long)sets);
    printf("%-10s %14s %10s\n", "operation", "sets", "differ");
    uint64_t total = 0, total_differ = 0;
    for (int k = 0; k < count; ++k) {
        if (only && strcmp(ops[k].name, only)) continue;
        // Each worker writes only its own slot, so the counts need no lock; they are summed after
        // the joins. The mutex below guards only shown.
        std::vector<uint64_t> differ(threads, 0);
        std::vector<std::string> shown;
        std::mutex lock;
        std::vector<std::thread> pool;
        for (uint64_t t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // k is the index in the full table, so --op starts an operation from the same
                // numbers as a full run does. t stays below 64, less than the step of 7919, so no
                // two workers of a run share a start value. A different --threads changes how the
                // sets are drawn.
                Gen g(seed * 1000003 + uint64_t(k) * 7919 + t);
                // The first sets % threads workers take one extra set: 10 sets on 4 threads run as
                // 3, 3, 2 and 2.
                const uint64_t n = sets / threads + (t < sets % threads);
                std::string what;
                for (uint64_t i = 0; i < n; ++i) {
                    if (ops[k].run(g, what)) continue;
                    ++differ[t];
                    // Taken only after a difference, so agreeing sets never wait. Which
                    // differences get printed depends on which worker arrives first.
                    std::lock_guard<std::mutex> hold(lock);
                    if (shown.size() < show_max) shown.push_back(what);
                }
            });
        // The workers hold references to this iteration's locals, so they must end before the
        // totals are read and the locals go out of scope.
        for (auto &th : pool) th.join();
        uint64_t d = 0;
        for (uint64_t x : differ) d += x;
        printf("%-10s %14llu %10llu\n", ops[k].name, (unsigned long long)sets, (unsigned long long)d);
        for (auto &s : shown) printf("    %s\n", s.c_str());
        fflush(stdout);
        total += sets;
        total_differ += d;
    }
    printf("%-10s %14llu %10llu\n", "all", (unsigned long long)total, (unsigned long long)total_differ);
    // Reduced to 0 or 1 because an exit status keeps only its low 8 bits, and 256 differences
    // would read as success.
    return total_differ ? 1 : 0;
}
