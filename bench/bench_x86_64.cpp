// korvex-bench64: the x86-64 build beside glibc's x86-64 libm, on the same inputs.
//
// Each row is one function on one input range, timed in two modes:
//   throughput: out[i] = f(x[i])              independent calls
//   latency:    r = f(x[i] + r * 0); out[i] = r   each argument waits for the result
// Three candidates per row, timed in interleaved rounds (every round times one sample
// of each, in an order that rotates from round to round, so that a slow spell of the
// machine lands on all of them alike):
//   korvex    the public entry: the x87 sequence, then its store to the declared type,
//             the result returned in XMM0
//   internal  the same function's internal form (kx_ext_NAME, from the internal test
//             build), its extended result stored by the caller: korvex minus internal
//             is what the public entry's convention costs (the extra call, the store
//             and the move to XMM0)
//   glibc     libm.so.6
// Reported: the median ns per call over the rounds with the interquartile range in %
// of it, and the ratios of medians from the same run.  The process pins itself to
// one CPU.
//
//   korvex-bench64 [--lib PATH] [--internal PATH] [--rounds N] [--cpu N] [--filter TEXT]
//   korvex-bench64 --list
//
// The inputs come from one random stream, seeded once and drawn row after row in the
// table's order (a --filter run draws only for the rows it keeps).  --list prints
// every row as data and loads nothing: function, range label, signature kind, the
// draws of x and y, glibc's name, the seed and a digest of the row's inputs as the
// unfiltered run draws them.
#include <dlfcn.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kN = 1024;    // inputs per row
constexpr int kPasses = 8;  // passes over them per sample

struct Row {
    const char *fn;
    const char *label;
    char kind;  // 'd' double(double), 'f' float(float), 'D' double(double, double), 'F' float(float, float)
    double lo, hi, lo2, hi2;
};

// The rows, generated from frame/measures.list's bench64 lines.
const Row kRows[] = {
#include "kx_bench64.inc"
};

// Results go to arrays the compiler must keep (the calls are not dead).
double g_xd[kN], g_yd[kN], g_outd[kN];
float g_xf[kN], g_yf[kN], g_outf[kN];

double now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// One sample: ns per call.  R is the candidate's result type (long double for an
// internal form: the store to the array is then the caller's).
template <typename R, typename A>
double time_1(R (*f)(A), A *x, A *out, bool latency) {
    const double t0 = now_ns();
    for (int p = 0; p < kPasses; ++p) {
        if (latency) {
            A r = 0;
            for (int i = 0; i < kN; ++i) {
                r = A(f(x[i] + r * A(0)));
                out[i] = r;
            }
        } else {
            for (int i = 0; i < kN; ++i) out[i] = A(f(x[i]));
        }
    }
    return (now_ns() - t0) / (kPasses * kN);
}
template <typename R, typename A>
double time_2(R (*f)(A, A), A *x, A *y, A *out, bool latency) {
    const double t0 = now_ns();
    for (int p = 0; p < kPasses; ++p) {
        if (latency) {
            A r = 0;
            for (int i = 0; i < kN; ++i) {
                r = A(f(x[i] + r * A(0), y[i]));
                out[i] = r;
            }
        } else {
            for (int i = 0; i < kN; ++i) out[i] = A(f(x[i], y[i]));
        }
    }
    return (now_ns() - t0) / (kPasses * kN);
}

struct Stats {
    double median = -1, q1 = 0, q3 = 0;
};
Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto q = [&](double f) { return v[size_t(f * double(v.size() - 1) + 0.5)]; };
    s.median = q(0.5);
    s.q1 = q(0.25);
    s.q3 = q(0.75);
    return s;
}
std::string cell(const Stats &s) {
    if (s.median < 0) return "-";
    char buf[48];
    snprintf(buf, sizeof buf, "%.2f %3.0f%%", s.median, s.median > 0 ? 100 * (s.q3 - s.q1) / s.median : 0);
    return buf;
}
constexpr uint64_t kSeed = 20261224;

// Row ROW's inputs from the stream, into the arrays the timed loops read.
void draw(const Row &row, std::mt19937_64 &rng) {
    std::uniform_real_distribution<double> ux(row.lo, row.hi), uy(row.lo2, row.hi2);
    for (int i = 0; i < kN; ++i) {
        g_xd[i] = ux(rng);
        g_yd[i] = uy(rng);
        g_xf[i] = float(g_xd[i]);
        g_yf[i] = float(g_yd[i]);
    }
}

void list_rows() {
    std::mt19937_64 rng(kSeed);
    for (const Row &row : kRows) {
        draw(row, rng);
        uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the inputs' bits
        for (int i = 0; i < kN; ++i)
            for (double v : {g_xd[i], g_yd[i]}) {
                uint64_t u;
                memcpy(&u, &v, 8);
                for (int k = 0; k < 8; ++k) h = (h ^ uint8_t(u >> (8 * k))) * 0x100000001B3ull;
            }
        printf("%-7s | %-24s | kind=%c | x=%a:%a | y=%a:%a | glibc=%s | seed=%llu | inputs=%016llX\n", row.fn,
               row.label, row.kind, row.lo, row.hi, row.lo2, row.hi2, row.fn, (unsigned long long)kSeed,
               (unsigned long long)h);
    }
}

std::string ratio(double a, double b) {
    if (a < 0 || b <= 0) return "-";
    char buf[24];
    snprintf(buf, sizeof buf, "%.2f", a / b);
    return buf;
}

}  // namespace

int main(int argc, char **argv) {
    std::string lib = "libkorvex.so", internal = "libkorvex_internal.so", filter;
    int rounds = 51, cpu = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lib" && i + 1 < argc) lib = argv[++i];
        else if (a == "--internal" && i + 1 < argc) internal = argv[++i];
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, atoi(argv[++i]));
        else if (a == "--cpu" && i + 1 < argc) cpu = atoi(argv[++i]);
        else if (a == "--filter" && i + 1 < argc) filter = argv[++i];
        else if (a == "--list") {
            list_rows();
            return 0;
        } else {
            fprintf(stderr,
                    "usage: korvex-bench64 [--lib PATH] [--internal PATH] [--rounds N] [--cpu N] [--filter TEXT]\n"
                    "       korvex-bench64 --list\n");
            return a == "--help" ? 0 : 2;
        }
    }
    void *hk = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *hi = dlopen(internal.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *hm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!hk || !hi || !hm) {
        fprintf(stderr, "korvex-bench64: %s\n", dlerror());
        return 2;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0) {
        sched_getaffinity(0, sizeof set, &set);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpu = c;
        CPU_ZERO(&set);
    }
    CPU_SET(cpu, &set);
    const int pinned = sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;

    printf("pinned to CPU %d, %d rounds, %d calls per sample; ns per call: median and IQR in %% of it\n", pinned,
           rounds, kPasses * kN);
    printf("%-7s %-24s %-10s %12s %12s %12s %9s %9s\n", "fn", "range", "mode", "korvex", "internal", "glibc",
           "k/glibc", "k-int ns");
    std::mt19937_64 rng(kSeed);
    for (const Row &row : kRows) {
        if (!filter.empty() && std::string(row.fn).find(filter) == std::string::npos) continue;
        const std::string ext = std::string("kx_ext_") + row.fn;
        void *fk = dlsym(hk, row.fn), *fi = dlsym(hi, ext.c_str()), *fg = dlsym(hm, row.fn);
        if (!fk || !fi || !fg) {
            fprintf(stderr, "korvex-bench64: %s missing\n", row.fn);
            return 2;
        }
        draw(row, rng);
        for (bool latency : {false, true}) {
            std::vector<double> t[3];
            for (int r = 0; r < rounds; ++r) {
                for (int k = 0; k < 3; ++k) {
                    const int c = (k + r) % 3;
                    double ns = 0;
                    switch (row.kind) {
                        case 'd':
                            ns = c == 0   ? time_1((double (*)(double))fk, g_xd, g_outd, latency)
                                 : c == 1 ? time_1((long double (*)(double))fi, g_xd, g_outd, latency)
                                          : time_1((double (*)(double))fg, g_xd, g_outd, latency);
                            break;
                        case 'f':
                            ns = c == 0   ? time_1((float (*)(float))fk, g_xf, g_outf, latency)
                                 : c == 1 ? time_1((long double (*)(float))fi, g_xf, g_outf, latency)
                                          : time_1((float (*)(float))fg, g_xf, g_outf, latency);
                            break;
                        case 'D':
                            ns = c == 0   ? time_2((double (*)(double, double))fk, g_xd, g_yd, g_outd, latency)
                                 : c == 1 ? time_2((long double (*)(double, double))fi, g_xd, g_yd, g_outd, latency)
                                          : time_2((double (*)(double, double))fg, g_xd, g_yd, g_outd, latency);
                            break;
                        case 'F':
                            ns = c == 0   ? time_2((float (*)(float, float))fk, g_xf, g_yf, g_outf, latency)
                                 : c == 1 ? time_2((long double (*)(float, float))fi, g_xf, g_yf, g_outf, latency)
                                          : time_2((float (*)(float, float))fg, g_xf, g_yf, g_outf, latency);
                            break;
                    }
                    t[c].push_back(ns);
                }
            }
            const Stats k = stats(t[0]), in = stats(t[1]), g = stats(t[2]);
            char diff[24];
            snprintf(diff, sizeof diff, "%+.2f", k.median - in.median);
            printf("%-7s %-24s %-10s %12s %12s %12s %9s %9s\n", row.fn, row.label, latency ? "latency" : "throughput",
                   cell(k).c_str(), cell(in).c_str(), cell(g).c_str(), ratio(k.median, g.median).c_str(), diff);
            fflush(stdout);
        }
    }
    return 0;
}
