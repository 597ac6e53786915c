// korvex beside glibc's i386 libm, and beside the bare x87 sequences of its
// computing paths, on the same fixed inputs.
//
// For every exported function with a counterpart: throughput (independent calls
// over 1024 inputs) and latency (each argument depends on the previous result,
// f(a[i] + r * 0)), in ns per call.  The ratios are formed from the same run and
// printed as a table at the end; run it on a quiet machine and compare ratios, not
// absolute times.
//
//   korvex-bench [--lib PATH] [Google Benchmark options, e.g. --benchmark_filter=exp]
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "callkit.h"

namespace ck = kx::callkit;

extern "C" {
#define BARE(n) double bare_##n(double); float bare_##n##f(float);
BARE(exp) BARE(log) BARE(log10) BARE(sqrt) BARE(sin) BARE(cos) BARE(tan) BARE(asin) BARE(acos) BARE(atan)
BARE(sinh) BARE(cosh) BARE(tanh) BARE(fabs)
#undef BARE
double bare_pow(double, double);
float bare_powf(float, float);
double bare_atan2(double, double);
float bare_atan2f(float, float);
double bare_remainder(double, double);
}

namespace {

struct Input {
    double lo, hi;
    bool log_uniform;
};

// Input ranges, written once per function (a second range for the second argument).
struct Setup {
    const char *name;
    Input x, y;
    void *bare;
};

const Input kSmall{-10, 10, false}, kUnit{-1, 1, false}, kPositive{1e-300, 1e300, true};
std::vector<Setup> setups() {
    return {
        {"exp", {-700, 700, false}, {}, (void *)bare_exp},
        {"expf", {-87, 88, false}, {}, (void *)bare_expf},
        {"log", kPositive, {}, (void *)bare_log},
        {"log10", kPositive, {}, (void *)bare_log10},
        {"logf", {1e-37, 1e37, true}, {}, (void *)bare_logf},
        {"log10f", {1e-37, 1e37, true}, {}, (void *)bare_log10f},
        {"sqrt", {0, 1e300, false}, {}, (void *)bare_sqrt},
        {"sqrtf", {0, 1e30, false}, {}, (void *)bare_sqrtf},
        {"pow", {1e-3, 100, false}, {-10, 10, false}, (void *)bare_pow},
        {"powf", {1e-3, 100, false}, {-10, 10, false}, (void *)bare_powf},
        {"sin", kSmall, {}, (void *)bare_sin},
        {"cos", kSmall, {}, (void *)bare_cos},
        {"tan", kSmall, {}, (void *)bare_tan},
        {"sinf", kSmall, {}, (void *)bare_sinf},
        {"cosf", kSmall, {}, (void *)bare_cosf},
        {"tanf", kSmall, {}, (void *)bare_tanf},
        {"asin", kUnit, {}, (void *)bare_asin},
        {"acos", kUnit, {}, (void *)bare_acos},
        {"asinf", kUnit, {}, (void *)bare_asinf},
        {"acosf", kUnit, {}, (void *)bare_acosf},
        {"atan", kSmall, {}, (void *)bare_atan},
        {"atanf", kSmall, {}, (void *)bare_atanf},
        {"atan2", kSmall, kSmall, (void *)bare_atan2},
        {"atan2f", kSmall, kSmall, (void *)bare_atan2f},
        {"sinh", {-700, 700, false}, {}, (void *)bare_sinh},
        {"cosh", {-700, 700, false}, {}, (void *)bare_cosh},
        {"tanh", {-20, 20, false}, {}, (void *)bare_tanh},
        {"sinhf", {-88, 88, false}, {}, (void *)bare_sinhf},
        {"coshf", {-88, 88, false}, {}, (void *)bare_coshf},
        {"tanhf", kSmall, {}, (void *)bare_tanhf},
        {"asinh", {-1e10, 1e10, false}, {}, nullptr},
        {"acosh", {1, 1e10, false}, {}, nullptr},
        {"atanh", {-0.999, 0.999, false}, {}, nullptr},
        {"asinhf", {-1e10, 1e10, false}, {}, nullptr},
        {"acoshf", {1, 1e10, false}, {}, nullptr},
        {"atanhf", {-0.999, 0.999, false}, {}, nullptr},
        {"log1p", {-0.999, 1e10, false}, {}, nullptr},
        {"log1pf", {-0.999, 1e10, false}, {}, nullptr},
        {"cbrt", {-1e300, 1e300, false}, {}, nullptr},
        {"cbrtf", {-1e30, 1e30, false}, {}, nullptr},
        {"erf", {-6, 6, false}, {}, nullptr},
        {"erfc", {-6, 27, false}, {}, nullptr},
        {"lgamma", {-100, 1000, false}, {}, nullptr},
        {"gamma", {-100, 1000, false}, {}, nullptr},
        {"j0", {0.1, 50, false}, {}, nullptr},
        {"j1", {0.1, 50, false}, {}, nullptr},
        {"y0", {0.1, 50, false}, {}, nullptr},
        {"y1", {0.1, 50, false}, {}, nullptr},
        {"jn", {2, 10, false}, {0.1, 50, false}, nullptr},
        {"yn", {2, 10, false}, {0.1, 50, false}, nullptr},
        {"floor", {-1e10, 1e10, false}, {}, nullptr},
        {"ceil", {-1e10, 1e10, false}, {}, nullptr},
        {"rint", {-1e10, 1e10, false}, {}, nullptr},
        {"floorf", {-1e6, 1e6, false}, {}, nullptr},
        {"ceilf", {-1e6, 1e6, false}, {}, nullptr},
        {"rintf", {-1e6, 1e6, false}, {}, nullptr},
        {"fabs", kSmall, {}, (void *)bare_fabs},
        {"fabsf", kSmall, {}, (void *)bare_fabsf},
        {"fmod", {-1e10, 1e10, false}, {1, 100, false}, nullptr},
        {"fmodf", {-1e6, 1e6, false}, {1, 100, false}, nullptr},
        {"remainder", {-1e10, 1e10, false}, {1, 100, false}, (void *)bare_remainder},
        {"hypot", {-1e10, 1e10, false}, {-1e10, 1e10, false}, nullptr},
        {"hypotf", {-1e10, 1e10, false}, {-1e10, 1e10, false}, nullptr},
        {"copysign", kSmall, kSmall, nullptr},
        {"logb", kPositive, {}, nullptr},
        {"scalb", kSmall, {-100, 100, false}, nullptr},
        {"finite", kSmall, {}, nullptr},
    };
}

constexpr int kN = 1024;

struct Inputs {
    std::vector<double> x, y;
};

Inputs make_inputs(const Setup &s, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Inputs in;
    auto draw = [&](const Input &r) {
        std::uniform_real_distribution<double> u(0, 1);
        if (r.log_uniform) return std::exp(std::log(r.lo) + u(rng) * (std::log(r.hi) - std::log(r.lo)));
        return r.lo + (r.hi - r.lo) * u(rng);
    };
    for (int i = 0; i < kN; ++i) {
        in.x.push_back(draw(s.x));
        in.y.push_back(s.y.hi > s.y.lo ? draw(s.y) : 0.0);
    }
    return in;
}

using F_d = double (*)(double);
using F_f = float (*)(float);
using F_dd = double (*)(double, double);
using F_ff = float (*)(float, float);
using F_id = double (*)(int, double);
using I_d = int (*)(double);

volatile double g_zero = 0.0;

// An argument as a compiled caller passes it: computed in the x87 and stored to the
// stack with one 8-byte (or 4-byte) store.  Copied as two 32-bit halves instead, the
// callee's 8-byte load would miss store forwarding and pay for it on every call.
inline double in_unit(double a) {
    asm("" : "+t"(a));
    return a;
}

// The loop for one signature: throughput (independent calls) or latency (each
// argument depends on the previous result through r * 0).  The signature is
// dispatched once, outside the timed loop.
template <class Call>
void loop(benchmark::State &state, const Inputs *in, bool latency, Call call) {
    const double *x = in->x.data(), *y = in->y.data();
    const double zero = g_zero;
    double acc = 0;
    for (auto _ : state) {
        double r = 0;
        if (latency) {
            for (int i = 0; i < kN; ++i) {
                r = call(x[i] + r * zero, y[i] + r * zero);
                acc += r;
            }
        } else {
            for (int i = 0; i < kN; ++i) acc += call(x[i], y[i]);
        }
        benchmark::DoNotOptimize(acc);
    }
    state.counters["ns/call"] = benchmark::Counter(double(state.iterations()) * kN,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run(benchmark::State &state, const char *sig, void *fn, const Inputs *in, bool latency) {
    if (!strcmp(sig, "d:d")) {
        F_d f = (F_d)fn;
        loop(state, in, latency, [f](double a, double) { return f(in_unit(a)); });
    } else if (!strcmp(sig, "f:f")) {
        F_f f = (F_f)fn;
        loop(state, in, latency, [f](double a, double) { return double(f(float(a))); });
    } else if (!strcmp(sig, "d:dd")) {
        F_dd f = (F_dd)fn;
        loop(state, in, latency, [f](double a, double b) { return f(in_unit(a), in_unit(b)); });
    } else if (!strcmp(sig, "f:ff")) {
        F_ff f = (F_ff)fn;
        loop(state, in, latency, [f](double a, double b) { return double(f(float(a), float(b))); });
    } else if (!strcmp(sig, "d:id")) {
        F_id f = (F_id)fn;
        loop(state, in, latency, [f](double a, double b) { return f(int(a), in_unit(b)); });
    } else {
        I_d f = (I_d)fn;
        loop(state, in, latency, [f](double a, double) { return double(f(in_unit(a))); });
    }
}

// Collects the per-call times for the ratio table.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            auto it = r.counters.find("ns/call");
            if (it != r.counters.end()) ns[r.benchmark_name()] = it->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    std::string lib_path;
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--lib") && i + 1 < argc) lib_path = argv[++i];
        else rest.push_back(argv[i]);
    }
    if (lib_path.empty()) {
        std::string dir = argv[0];
        size_t cut = dir.find_last_of('/');
        lib_path = (cut == std::string::npos ? std::string("./") : dir.substr(0, cut + 1)) + "libkorvex.so";
    }
    ck::Library korvex;
    if (!korvex.open(lib_path)) {
        fprintf(stderr, "korvex-bench: %s\n", korvex.error().c_str());
        return 2;
    }
    void *libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!libm) {
        fprintf(stderr, "korvex-bench: cannot load glibc's libm: %s\n", dlerror());
        return 2;
    }

    static std::vector<Setup> all = setups();
    static std::vector<Inputs> inputs;
    inputs.reserve(all.size());
    std::vector<std::string> rows;
    for (const Setup &s : all) {
        const ck::Entry *e = ck::find(s.name);
        void *ours = korvex.resolve(s.name);
        if (!e || !ours) continue;
        inputs.push_back(make_inputs(s, std::hash<std::string>()(s.name)));
        const Inputs *in = &inputs.back();
        const char *sig = e->sig;
        void *theirs = dlsym(libm, s.name);
        rows.push_back(s.name);
        for (int lat = 0; lat < 2; ++lat) {
            const std::string mode = lat ? "/latency" : "/throughput";
            benchmark::RegisterBenchmark((std::string(s.name) + "/korvex" + mode).c_str(), run, sig, ours, in, lat == 1);
            if (theirs)
                benchmark::RegisterBenchmark((std::string(s.name) + "/glibc" + mode).c_str(), run, sig, theirs, in,
                                             lat == 1);
            if (s.bare)
                benchmark::RegisterBenchmark((std::string(s.name) + "/bare" + mode).c_str(), run, sig, s.bare, in,
                                             lat == 1);
        }
    }
    int rargc = int(rest.size());
    benchmark::Initialize(&rargc, rest.data());
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    printf("\n%-10s %-10s %10s %10s %10s %12s %12s\n", "function", "mode", "korvex ns", "glibc ns", "bare ns",
           "korvex/glibc", "korvex/bare");
    for (const std::string &n : rows) {
        for (const char *mode : {"throughput", "latency"}) {
            auto get = [&](const char *who) {
                auto it = reporter.ns.find(n + "/" + who + "/" + mode);
                return it == reporter.ns.end() ? -1.0 : it->second;
            };
            double k = get("korvex"), g = get("glibc"), b = get("bare");
            if (k < 0) continue;
            auto cell = [](double v) {
                char buf[32];
                if (v < 0) snprintf(buf, sizeof buf, "-");
                else snprintf(buf, sizeof buf, "%.2f", v);
                return std::string(buf);
            };
            printf("%-10s %-10s %10s %10s %10s %12s %12s\n", n.c_str(), mode, cell(k).c_str(), cell(g).c_str(),
                   cell(b).c_str(), g > 0 ? cell(k / g).c_str() : "-", b > 0 ? cell(k / b).c_str() : "-");
        }
    }
    return 0;
}
