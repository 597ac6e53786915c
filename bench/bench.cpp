// korvex beside glibc's i386 libm, beside the bare x87 sequences of the x87-family
// computing paths (bare.S) and beside the floors of the portable family (floor.S),
// on the same fixed inputs.
//
// Each row is one function on one input range.  For each row and each mode,
//   throughput: out[i] = f(x[i])              independent calls
//   latency:    r = f(x[i] + r * 0); out[i] = r   each argument waits for the result
// the candidates (korvex, glibc, the sequence) are timed in interleaved rounds: every
// round times one sample of each candidate, in an order that rotates from round to
// round, so that a slow spell of the machine lands on all of them alike.  A sample
// is a few passes over the row's 1024 inputs.  Reported per candidate: the median
// ns per call over the rounds and the interquartile range; the ratios are ratios of
// medians of the same run.  The process pins itself to one CPU.
//
// Every result is stored to an array, as a caller does with results it keeps: an
// accumulator (acc += f(x)) would add a dependent memory round trip to every call,
// since a call clobbers the x87 registers.  Two rows time an empty function of the
// same convention: the fixed cost of the call and the stores that every row carries.
//
//   korvex-bench [--lib PATH] [--rounds N] [--cpu N] [--filter TEXT] [--tsv FILE]
//   korvex-bench --check [--floors] [--lib PATH]
//   korvex-bench --list
//
// --list prints every row as data and loads nothing: function, range label, the
// draws of x and y, the sequence kind, glibc's name, the seed and a digest of the
// row's inputs.
//
// --tsv also writes every figure (min, quartiles, median, max per candidate), one
// tab-separated line per row and mode, for tools/performance.
//
// --check runs no timing: it calls korvex and every bare sequence (with --floors,
// every floor too) on all the inputs of their row through the recording trampoline,
// and fails unless the 80-bit results agree bit for bit.  The floors are a study of
// where the portable family's time goes, written by hand after the algorithms: a
// change of a portable algorithm leaves its floor behind until someone brings it
// along, so they are checked on demand (tools/performance does, before it times
// them), not by the tests.  It runs under round-to-nearest with 64-bit
// precision (the process default the timings run under), except for the exact
// functions (rounding, remainders, IEEE support), whose results do not depend on
// the precision control: their sequences do the arithmetic prescribed for a unit
// that rounds once at each step, which 53-bit precision is.
#include <dlfcn.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "callkit.h"

namespace ck = kx::callkit;

extern "C" {
#define BARE(n) double bare_##n(double); float bare_##n##f(float);
BARE(exp) BARE(log) BARE(log10) BARE(sqrt) BARE(sin) BARE(cos) BARE(tan) BARE(asin) BARE(acos) BARE(atan)
BARE(sinh) BARE(cosh) BARE(sinh_small) BARE(sinh_middle) BARE(cosh_middle) BARE(tanh) BARE(tanh_small) BARE(fabs)
#undef BARE
double bare_pow(double, double);
float bare_powf(float, float);
double bare_atan2(double, double);
float bare_atan2f(float, float);
double bare_remainder(double, double);
double bare_f90_atan2(double, double);
float bare_f90_atan2f(float, float);
double bench_empty(double);
double bench_empty2(double, double);

#define FLOOR(n) double floor_##n(double); float floor_##n##f(float);
FLOOR(log1p) FLOOR(asinh) FLOOR(acosh) FLOOR(atanh) FLOOR(cbrt) FLOOR(rint)
#undef FLOOR
double floor_hypot(double, double);
float floor_hypotf(float, float);
// The complex arguments: by value, two doubles (floats) on the stack; by reference,
// a pointer to them.
double floor_cabs(double, double);
float floor_cabsf(float, float);
double floor_f_cdabs(const double *);
float floor_f_cabs(const float *);
double floor_scalb(double, double);
double floor_copysign(double, double);
double floor_logb(double);
double floor_fmod(double, double);
float floor_fmodf(float, float);
float floor_floorf(float);
float floor_ceilf(float);
int floor_finite(double);
double floor_log__L(double);
double floor_signal_inf();
double floor_lgamma(double);
double floor_erf(double);
double floor_j0(double);
double floor_j1(double);
double floor_y0(double);
double floor_y1(double);
double floor_yn(int, double);
double floor_erfc(double);
double floor_gamma(double);
}

namespace {

// An input range: uniform on [lo, hi] (or log-uniform), or with `sym` the magnitude
// on [lo, hi] and a random sign; `integral` rounds each draw to an integer.
struct Range {
    double lo = 0, hi = 0;
    bool log_uniform = false, sym = false, integral = false;
};
Range U(double lo, double hi) { return {lo, hi, false, false, false}; }
Range L(double lo, double hi) { return {lo, hi, true, false, false}; }
Range S(double lo, double hi) { return {lo, hi, false, true, false}; }
Range I(double lo, double hi) { return {lo, hi, false, false, true}; }

enum Seq { kNoSeq, kBare, kFloor };

struct Row {
    const char *fn;     // the function (korvex's name; glibc's too unless no_glibc)
    const char *label;  // the range, as printed
    Range x, y;
    void *seq = nullptr;
    Seq kind = kNoSeq;
    bool no_glibc = false;
    const char *glibc = nullptr;  // glibc's name where it differs (same signature)
};

Row plain(const char *fn, const char *label, Range x, Range y = {}) { return {fn, label, x, y, nullptr, kNoSeq, false}; }

// The rows, generated from frame/measures.list's bench lines.  A row with a sequence
// keeps its inputs on the one computing path that the sequence does (sinh: |x| >= 32,
// 0.5 <= |x| < 32 and |x| < 0.5 as three rows, cosh: |x| >= 32 and |x| < 32 as two;
// tanh: |x| < 0.25 and from 0.25 on); --check holds each sequence to korvex's results
// on its row.
std::vector<Row> rows() {
    return {
#include "kx_bench.inc"
    };
}

constexpr int kN = 1024;

struct Data {
    std::vector<double> x, y;
    std::vector<float> xf, yf;
    std::vector<int> n;
};

double draw(std::mt19937_64 &rng, const Range &r) {
    std::uniform_real_distribution<double> u(0, 1);
    double v;
    if (r.log_uniform) v = std::exp(std::log(r.lo) + u(rng) * (std::log(r.hi) - std::log(r.lo)));
    else v = r.lo + (r.hi - r.lo) * u(rng);
    if (r.sym && (rng() & 1)) v = -v;
    if (r.integral) v = std::nearbyint(v);
    return v;
}

Data make_data(const Row &row, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Data d;
    const bool two = row.y.hi > row.y.lo;
    for (int i = 0; i < kN; ++i) {
        double x = draw(rng, row.x);
        double y = two ? draw(rng, row.y) : 0.0;
        d.x.push_back(x);
        d.y.push_back(y);
        d.xf.push_back(float(x));
        d.yf.push_back(float(y));
        d.n.push_back(int(x));
    }
    return d;
}

// The rows as data, one line each, for comparing two trees' tables.
uint64_t row_seed(const Row &row) { return std::hash<std::string>()(std::string(row.fn) + row.label); }

void list_rows(const std::vector<Row> &all) {
    static const char *kKinds[] = {"none", "bare", "floor"};
    auto range = [](const Range &r) {
        char buf[128];
        snprintf(buf, sizeof buf, "%a:%a%s%s%s", r.lo, r.hi, r.log_uniform ? " log" : "", r.sym ? " sym" : "",
                 r.integral ? " integral" : "");
        return std::string(buf);
    };
    for (const Row &row : all) {
        const Data d = make_data(row, row_seed(row));
        uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the inputs' bits
        for (int i = 0; i < kN; ++i)
            for (double v : {d.x[i], d.y[i]}) {
                uint64_t u;
                memcpy(&u, &v, 8);
                for (int k = 0; k < 8; ++k) h = (h ^ uint8_t(u >> (8 * k))) * 0x100000001B3ull;
            }
        printf("%-10s | %-38s | x=%s | y=%s | seq=%s | glibc=%s | seed=%016llX | inputs=%016llX\n", row.fn, row.label,
               range(row.x).c_str(), range(row.y).c_str(), kKinds[row.kind],
               row.no_glibc ? "-" : row.glibc ? row.glibc : row.fn, (unsigned long long)row_seed(row),
               (unsigned long long)h);
    }
}

using F_d = double (*)(double);
using F_f = float (*)(float);
using F_dd = double (*)(double, double);
using F_ff = float (*)(float, float);
using F_id = double (*)(int, double);
using I_d = int (*)(double);
using F_dD = double (*)(double, double *);
using F_fF = float (*)(float, float *);
struct Complex {
    double re, im;
};
struct ComplexF {
    float re, im;
};
using F_Z = double (*)(const Complex *);
using F_Y = float (*)(const ComplexF *);
using F_v = double (*)();

volatile double g_zero = 0.0;

// An argument as a compiled caller passes it: computed in the x87 and stored to the
// stack with one 8-byte (or 4-byte) store.  Copied as two 32-bit halves instead, the
// callee's 8-byte load would miss store forwarding and pay for it on every call.
inline double unit_d(double a) {
    asm("" : "+t"(a));
    return a;
}
inline float unit_f(float a) {
    asm("" : "+t"(a));
    return a;
}

double now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

}  // namespace

// The output arrays: every result is stored.  They have external linkage, so the
// compiler must keep every store (stores to an internal array that nothing reads
// may be dropped).
double kx_bench_out[1024];
float kx_bench_outf[1024];
int kx_bench_outi[1024];
double kx_bench_parts[1024];
float kx_bench_partsf[1024];
double kx_bench_z[2 * 1024];  // complex arguments passed by reference
float kx_bench_zf[2 * 1024];

namespace {

static_assert(kN == 1024, "the output arrays hold one pass");
double *const g_out = kx_bench_out;
float *const g_outf = kx_bench_outf;
int *const g_outi = kx_bench_outi;
double *const g_parts = kx_bench_parts;
float *const g_partsf = kx_bench_partsf;

constexpr int kPasses = 4;  // passes over the inputs per sample

// One sample: kPasses passes, ns per call.  `call(i, r)` makes call i with the
// previous result r folded into the argument as r * 0 (latency) or not at all.
template <class Call>
[[gnu::noinline]] double sample(bool latency, Call call) {
    const double zero = g_zero;
    const double t0 = now_ns();
    for (int p = 0; p < kPasses; ++p) {
        if (latency) {
            double r = 0;
            for (int i = 0; i < kN; ++i) r = call(i, r * zero, true);
        } else {
            for (int i = 0; i < kN; ++i) call(i, 0.0, false);
        }
    }
    return (now_ns() - t0) / (kPasses * kN);
}

// One sample of fn with signature sig on d.
double time_one(const char *sig, void *fn, const Data &d, bool latency) {
    const double *x = d.x.data(), *y = d.y.data();
    const float *xf = d.xf.data(), *yf = d.yf.data();
    const int *n = d.n.data();
    if (!strcmp(sig, "d:d")) {
        F_d f = (F_d)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double r = f(unit_d(lat ? x[i] + z : x[i]));
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "f:f")) {
        F_f f = (F_f)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            float r = f(unit_f(lat ? float(xf[i] + z) : xf[i]));
            g_outf[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:dd")) {
        F_dd f = (F_dd)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double r = lat ? f(unit_d(x[i] + z), unit_d(y[i] + z)) : f(unit_d(x[i]), unit_d(y[i]));
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "f:ff")) {
        F_ff f = (F_ff)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            float r = lat ? f(unit_f(float(xf[i] + z)), unit_f(float(yf[i] + z))) : f(unit_f(xf[i]), unit_f(yf[i]));
            g_outf[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:id")) {  // the order from an int array: no conversion per call
        F_id f = (F_id)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double r = f(n[i], unit_d(lat ? y[i] + z : y[i]));
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "i:d")) {
        I_d f = (I_d)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            int r = f(unit_d(lat ? x[i] + z : x[i]));
            g_outi[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:dD")) {
        F_dD f = (F_dD)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double r = f(unit_d(lat ? x[i] + z : x[i]), &g_parts[i]);
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "f:fF")) {
        F_fF f = (F_fF)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            float r = f(unit_f(lat ? float(xf[i] + z) : xf[i]), &g_partsf[i]);
            g_outf[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:C")) {
        // A complex by value lies on the stack as its two parts; called as two doubles,
        // each part is written with one 8-byte store, as a caller that computes them
        // does.  (A structure copied word by word would miss store forwarding.)
        F_dd f = (F_dd)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double r = lat ? f(unit_d(x[i] + z), unit_d(y[i] + z)) : f(unit_d(x[i]), unit_d(y[i]));
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "f:c")) {  // as for d:C, the two parts as two floats
        F_ff f = (F_ff)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            float r = lat ? f(unit_f(float(xf[i] + z)), unit_f(float(yf[i] + z))) : f(unit_f(xf[i]), unit_f(yf[i]));
            g_outf[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:Z")) {  // the caller stores the parts, then passes their address
        F_Z f = (F_Z)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            double *p = &kx_bench_z[2 * i];
            p[0] = unit_d(lat ? x[i] + z : x[i]);
            p[1] = unit_d(lat ? y[i] + z : y[i]);
            double r = f((const Complex *)p);
            g_out[i] = r;
            return r;
        });
    }
    if (!strcmp(sig, "f:Y")) {
        F_Y f = (F_Y)fn;
        return sample(latency, [=](int i, double z, bool lat) {
            float *p = &kx_bench_zf[2 * i];
            p[0] = unit_f(lat ? float(xf[i] + z) : xf[i]);
            p[1] = unit_f(lat ? float(yf[i] + z) : yf[i]);
            float r = f((const ComplexF *)p);
            g_outf[i] = r;
            return double(r);
        });
    }
    if (!strcmp(sig, "d:")) {  // no argument: the latency loop cannot chain the calls
        F_v f = (F_v)fn;
        return sample(latency, [=](int i, double, bool) {
            double r = f();
            g_out[i] = r;
            return r;
        });
    }
    return -1;
}

struct Stats {
    double median = -1, q1 = 0, q3 = 0, min = 0, max = 0;
};
Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto q = [&](double p) {
        double pos = p * double(v.size() - 1);
        size_t i = size_t(pos);
        double f = pos - double(i);
        return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
    };
    s.median = q(0.5);
    s.q1 = q(0.25);
    s.q3 = q(0.75);
    s.min = v.front();
    s.max = v.back();
    return s;
}

// ---- the check of the sequences --------------------------------------------------

// The argument slots of call i of a row, as callkit takes them.
std::vector<uint64_t> slots_of(const char *args, const Data &d, int i) {
    std::vector<uint64_t> s;
    int k = 0;
    for (const char *a = args; *a; ++a, ++k) {
        const double v = k == 0 ? d.x[i] : d.y[i];
        const float vf = k == 0 ? d.xf[i] : d.yf[i];
        switch (*a) {
            case 'd': {
                uint64_t b;
                memcpy(&b, &v, 8);
                s.push_back(b);
                break;
            }
            case 'f': {
                uint32_t b;
                memcpy(&b, &vf, 4);
                s.push_back(b);
                break;
            }
            case 'i':
                s.push_back(uint64_t(uint32_t(d.n[i])));
                break;
            case 'c':
            case 'Y': {
                uint32_t re, im;
                memcpy(&re, &d.xf[i], 4);
                memcpy(&im, &d.yf[i], 4);
                s.push_back(re);
                s.push_back(im);
                break;
            }
            case 'C':
            case 'Z': {
                uint64_t re, im;
                memcpy(&re, &d.x[i], 8);
                memcpy(&im, &d.y[i], 8);
                s.push_back(re);
                s.push_back(im);
                break;
            }
            default:
                break;
        }
    }
    return s;
}

// Functions whose results are the same under every precision control: the export
// list's `exact`.
bool exact_function(const char *fn) {
    const ck::Entry *e = ck::find(fn);
    return e && e->exact();
}

int check(const std::vector<Row> &all, const std::vector<Data> &data, ck::Library &korvex, bool floors) {
    int failed_rows = 0, checked = 0;
    for (size_t r = 0; r < all.size(); ++r) {
        const Row &row = all[r];
        if (!row.seq || (row.kind == kFloor && !floors)) continue;
        const ck::Entry *e = ck::find(row.fn);
        void *ours = korvex.resolve(row.fn);
        if (!e || !ours) {
            printf("FAIL %s %s: not in the library\n", row.fn, row.label);
            ++failed_rows;
            continue;
        }
        const uint16_t cw = ck::control_word(ck::kNearest, exact_function(row.fn) ? 53 : 64);
        int bad = 0;
        for (int i = 0; i < kN; ++i) {
            std::vector<uint64_t> s = slots_of(e->args(), data[r], i);
            ck::Outcome k, q;
            std::string why;
            if (!ck::invoke(ours, *e, s.data(), int(s.size()), cw, &k, &why) ||
                !ck::invoke(row.seq, *e, s.data(), int(s.size()), cw, &q, &why)) {
                printf("FAIL %s %s: %s\n", row.fn, row.label, why.c_str());
                bad = kN;
                break;
            }
            const bool same = e->floating() ? k.result == q.result : k.eax == q.eax;
            if (!same || q.depth_after != k.depth_after) {
                if (bad < 3)
                    printf("  %s %s input %d (x = %.17g, y = %.17g): korvex %s, %s %s (stack %d/%d)\n", row.fn,
                           row.label, i, data[r].x[i], data[r].y[i], ck::hex(k.result).c_str(),
                           row.kind == kBare ? "bare" : "floor", ck::hex(q.result).c_str(), k.depth_after,
                           q.depth_after);
                ++bad;
            }
        }
        ++checked;
        if (bad) {
            ++failed_rows;
            printf("FAIL %-9s %-28s %s: %d of %d results differ\n", row.fn, row.label,
                   row.kind == kBare ? "bare " : "floor", bad, kN);
        } else {
            printf("ok   %-9s %-28s %s: %d results identical (%s)\n", row.fn, row.label,
                   row.kind == kBare ? "bare " : "floor", kN, ck::describe_cw(cw).c_str());
        }
    }
    printf("%d of %d sequences give korvex's results\n", checked - failed_rows, checked);
    return failed_rows ? 1 : 0;
}

// ---- the timed run -----------------------------------------------------------------

struct Candidate {
    const char *who;
    void *fn;
};

std::string cell(const Stats &s) {
    if (s.median < 0) return "-";
    char buf[48];
    const double iqr = s.median > 0 ? 100 * (s.q3 - s.q1) / s.median : 0;
    snprintf(buf, sizeof buf, "%.2f %3.0f%%", s.median, iqr);
    return buf;
}
std::string ratio(double a, double b) {
    if (a < 0 || b <= 0) return "-";
    char buf[32];
    snprintf(buf, sizeof buf, "%.2f", a / b);
    return buf;
}

int pin(int cpu) {
    if (cpu < 0) cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return -1;
    return cpu;
}

}  // namespace

int main(int argc, char **argv) {
    std::string lib_path, filter, tsv;
    int rounds = 101, cpu = -1;
    bool do_check = false, floors = false, do_list = false;
    for (int i = 1; i < argc; ++i) {
        // callkit's one reader of unsigned integers: atoi would take "1O1" as 1 and "x" as 0.
        auto number = [&](const char *opt, uint64_t lo, uint64_t hi) {
            uint64_t v;
            if (!ck::read_unsigned(argv[++i], hi, &v) || v < lo) {
                fprintf(stderr, "korvex-bench: %s wants an integer from %llu to %llu, not '%s'\n", opt,
                        (unsigned long long)lo, (unsigned long long)hi, argv[i]);
                exit(2);
            }
            return int(v);
        };
        if (!strcmp(argv[i], "--lib") && i + 1 < argc) lib_path = argv[++i];
        else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = number("--rounds", 1, 1000000);
        else if (!strcmp(argv[i], "--cpu") && i + 1 < argc) cpu = number("--cpu", 0, CPU_SETSIZE - 1);
        else if (!strcmp(argv[i], "--filter") && i + 1 < argc) filter = argv[++i];
        else if (!strcmp(argv[i], "--tsv") && i + 1 < argc) tsv = argv[++i];
        else if (!strcmp(argv[i], "--check")) do_check = true;
        else if (!strcmp(argv[i], "--floors")) floors = true;
        else if (!strcmp(argv[i], "--list")) do_list = true;
        else {
            fprintf(stderr,
                    "usage: korvex-bench [--lib PATH] [--rounds N] [--cpu N] [--filter TEXT] [--tsv FILE]\n"
                    "       korvex-bench --check [--floors] [--lib PATH]\n"
                    "       korvex-bench --list\n");
            return !strcmp(argv[i], "--help") ? 0 : 2;
        }
    }
    if (do_list) {
        list_rows(rows());
        return 0;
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

    std::vector<Row> all = rows();
    std::vector<Data> data;
    for (size_t r = 0; r < all.size(); ++r)
        data.push_back(make_data(all[r], row_seed(all[r])));
    if (floors && !do_check) {
        fprintf(stderr, "korvex-bench: --floors goes with --check (the timed run always times the floors)\n");
        return 2;
    }
    if (do_check) return check(all, data, korvex, floors);

    void *libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!libm) {
        fprintf(stderr, "korvex-bench: cannot load glibc's libm: %s\n", dlerror());
        return 2;
    }
    const int pinned = pin(cpu);
    if (pinned < 0) fprintf(stderr, "korvex-bench: could not pin to one CPU; timing unpinned\n");

    // The call-overhead rows first, then the functions.
    struct Line {
        std::string fn, label, mode;
        Stats k, g, b, f;
    };
    std::vector<Line> lines;
    struct Job {
        std::string fn, label, sig;
        std::vector<Candidate> cands;
        const Data *d;
        Seq kind;
    };
    std::vector<Job> jobs;
    static Data empty_data = make_data(plain("(call)", "", U(-10, 10), U(-10, 10)), 1);
    jobs.push_back({"(call)", "empty function, 1 double", "d:d", {{"korvex", (void *)bench_empty}}, &empty_data, kNoSeq});
    jobs.push_back(
        {"(call)", "empty function, 2 doubles", "d:dd", {{"korvex", (void *)bench_empty2}}, &empty_data, kNoSeq});
    for (size_t r = 0; r < all.size(); ++r) {
        const Row &row = all[r];
        const ck::Entry *e = ck::find(row.fn);
        void *ours = korvex.resolve(row.fn);
        if (!e || !ours) continue;
        Job j{row.fn, row.label, e->sig, {{"korvex", ours}}, &data[r], row.kind};
        void *theirs = row.no_glibc ? nullptr : dlsym(libm, row.glibc ? row.glibc : row.fn);
        if (theirs) j.cands.push_back({"glibc", theirs});
        if (row.seq) j.cands.push_back({row.kind == kBare ? "bare" : "floor", row.seq});
        jobs.push_back(j);
    }
    if (!filter.empty()) {
        std::vector<Job> kept;
        for (const Job &j : jobs)
            if ((j.fn + " " + j.label).find(filter) != std::string::npos) kept.push_back(j);
        jobs.swap(kept);
    }

    const double started = now_ns();
    for (size_t jn = 0; jn < jobs.size(); ++jn) {
        const Job &j = jobs[jn];
        fprintf(stderr, "korvex-bench: [%zu/%zu] %s %s (%zu candidates x 2 modes x %d rounds), %.0f s so far\n",
                jn + 1, jobs.size(), j.fn.c_str(), j.label.c_str(), j.cands.size(), rounds,
                (now_ns() - started) / 1e9);
        for (int lat = 0; lat < 2; ++lat) {
            std::vector<std::vector<double>> t(j.cands.size());
            for (const Candidate &c : j.cands) time_one(j.sig.c_str(), c.fn, *j.d, lat);  // warm up
            for (int round = 0; round < rounds; ++round) {
                for (size_t c = 0; c < j.cands.size(); ++c) {
                    const size_t which = (c + size_t(round)) % j.cands.size();
                    t[which].push_back(time_one(j.sig.c_str(), j.cands[which].fn, *j.d, lat));
                }
            }
            Line l{j.fn, j.label, lat ? "latency" : "throughput", {}, {}, {}, {}};
            for (size_t c = 0; c < j.cands.size(); ++c) {
                const std::string who = j.cands[c].who;
                Stats s = stats(t[c]);
                if (who == "korvex") l.k = s;
                else if (who == "glibc") l.g = s;
                else if (who == "bare") l.b = s;
                else l.f = s;
            }
            lines.push_back(l);
        }
    }
    fprintf(stderr, "korvex-bench: done, %zu rows in %.0f s\n", jobs.size(), (now_ns() - started) / 1e9);

    printf("pinned to CPU %d, %d rounds, %d calls per sample; ns per call: median and IQR in %% of it\n",
           pinned, rounds, kPasses * kN);
    printf("\n%-9s %-38s %-10s %13s %13s %13s %13s %7s %7s %7s\n", "function", "range", "mode", "korvex", "glibc",
           "bare", "floor", "k/glibc", "k/bare", "k/floor");
    for (const Line &l : lines) {
        printf("%-9s %-38s %-10s %13s %13s %13s %13s %7s %7s %7s\n", l.fn.c_str(), l.label.c_str(), l.mode.c_str(),
               cell(l.k).c_str(), cell(l.g).c_str(), cell(l.b).c_str(), cell(l.f).c_str(),
               ratio(l.k.median, l.g.median).c_str(), ratio(l.k.median, l.b.median).c_str(),
               ratio(l.k.median, l.f.median).c_str());
    }
    if (!tsv.empty()) {
        FILE *f = fopen(tsv.c_str(), "w");
        if (!f) {
            fprintf(stderr, "korvex-bench: cannot write %s\n", tsv.c_str());
            return 2;
        }
        fprintf(f, "#\tcpu\t%d\trounds\t%d\tcalls_per_sample\t%d\n", pinned, rounds, kPasses * kN);
        for (const Line &l : lines) {
            fprintf(f, "%s\t%s\t%s", l.fn.c_str(), l.label.c_str(), l.mode.c_str());
            for (const Stats *s : {&l.k, &l.g, &l.b, &l.f})
                fprintf(f, "\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f", s->median, s->min, s->q1, s->q3, s->max);
            fprintf(f, "\n");
        }
        fclose(f);
    }
    return 0;
}
