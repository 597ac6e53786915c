// korvex-bench-calls: one timing sample of a few exports of one library, as ns per
// call, for bench/soft_unit.sh, which interleaves such samples of several builds
// (the x87 x86-64 build, the soft build, the i386 build under an emulator) and
// takes the medians.  The same source builds for i386 and x86-64.
//
//   korvex-bench-calls LIB [PASSES]
//
// Each function runs over 1024 fixed arguments from its own range, PASSES times
// (default 16), throughput (independent calls), the results summed into a sink so
// that no call is dropped.  Printed: one line per function, "name ns".  The caller's
// x87 control word is the default (nearest, 64-bit precision).
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

constexpr int kN = 1024;

struct Row {
    const char *fn;
    int args;  // 1: f(x); 2: f(x, y)
    double lo, hi, lo2, hi2;
};

// The x87 family and a few portable functions, on their common ranges.
const Row kRows[] = {
    {"exp", 1, -700, 700, 0, 0},     {"log", 1, 1e-300, 1e300, 0, 0},  {"sin", 1, -3, 3, 0, 0},
    {"cos", 1, -3, 3, 0, 0},         {"tan", 1, -1.5, 1.5, 0, 0},      {"atan", 1, -10, 10, 0, 0},
    {"atan2", 2, -10, 10, -10, 10},  {"pow", 2, 0.01, 100, -10, 10},   {"sqrt", 1, 0, 1e300, 0, 0},
    {"asin", 1, -1, 1, 0, 0},        {"sinh", 1, -20, 20, 0, 0},       {"tanh", 1, -5, 5, 0, 0},
    {"log1p", 1, -0.5, 10, 0, 0},    {"cbrt", 1, -1e10, 1e10, 0, 0},   {"hypot", 2, -1e10, 1e10, -1e10, 1e10},
    {"floor", 1, -1e10, 1e10, 0, 0}, {"fmod", 2, -1e10, 1e10, 1, 1000}, {"j0", 1, 0, 50, 0, 0},
    {"erf", 1, -3, 3, 0, 0},         {"lgamma", 1, 0.1, 50, 0, 0},
};

typedef double (*F1)(double);
typedef double (*F2)(double, double);

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: korvex-bench-calls LIB [PASSES]\n");
        return 2;
    }
    const int passes = argc == 3 ? atoi(argv[2]) : 16;
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "korvex-bench-calls: %s\n", dlerror());
        return 2;
    }
    static double x[kN], y[kN];
    volatile double sink = 0;
    for (const Row &r : kRows) {
        void *p = dlsym(lib, r.fn);
        if (!p) {
            fprintf(stderr, "korvex-bench-calls: %s not in %s\n", r.fn, argv[1]);
            return 2;
        }
        unsigned s = 12345;
        for (int i = 0; i < kN; ++i) {
            s = s * 1103515245u + 12345u;
            x[i] = r.lo + (r.hi - r.lo) * double(s >> 8) / double(1u << 24);
            s = s * 1103515245u + 12345u;
            y[i] = r.lo2 + (r.hi2 - r.lo2) * double(s >> 8) / double(1u << 24);
        }
        double acc = 0;
        const double t0 = now();
        for (int k = 0; k < passes; ++k) {
            if (r.args == 1) {
                const F1 f = reinterpret_cast<F1>(p);
                for (int i = 0; i < kN; ++i) acc += f(x[i]);
            } else {
                const F2 f = reinterpret_cast<F2>(p);
                for (int i = 0; i < kN; ++i) acc += f(x[i], y[i]);
            }
        }
        const double t1 = now();
        sink = sink + acc;
        printf("%s %.2f\n", r.fn, (t1 - t0) / (double(passes) * kN));
    }
    return 0;
}
