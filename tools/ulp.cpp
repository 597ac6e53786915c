// korvex-ulp: the accuracy of every function against MPFR, in ulps of the result as
// a caller stores it (double, or float for the float functions).
//
//   korvex-ulp [--lib PATH] [--samples N] [--threads N] [--function NAME]...
//              [--range LO:HI]... [--precision 64|53|both] [--modes nearest|all]
//              [--write FILE.md] [--plots DIR] [--quiet]
//   korvex-ulp --exhaustive FLOATFUNCTION [--threads N] [--precision 64|53]
//   korvex-ulp --check [--lib PATH] [--function NAME]... [--threads N]
//   korvex-ulp --list [--function NAME]...
//
// --check runs the bound table (the bound lines of frame/measures.list, their points
// made by ulp/bounds.cpp): every row's arguments under its control words, each
// against its bound; status 1 when any row exceeds it.
//
// Otherwise, the measure for docs/accuracy.md.  For each function: random arguments
// across each documented range (half uniform in value, half uniform in bit pattern,
// so that every binade is visited), and the 200 neighbours on each side of every
// threshold of the function's classification.
// Functions that are exact by design are measured the same way: every result must
// be the exact value rounded.
// --exhaustive runs all 2^32 arguments of a one-argument float function on all cores.
//
// Same inputs, same output: the arguments come from fixed seeds, the witness of a
// tie is the first argument in sampling order whatever thread met it, and the plot
// points are sorted before gnuplot draws them.
#include <math.h>
#include <mpfr.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "callkit.h"
#include "mpfr_ref.h"
#include "ulp/bounds.h"

namespace ck = kx::callkit;
namespace ulp = kx::ulp;

namespace {

// ---- the exact values ----
using Exact = void (*)(mpfr_ptr out, const double *a);

void set(mpfr_ptr m, double x) { mpfr_set_d(m, x, MPFR_RNDN); }

template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
void one(mpfr_ptr out, const double *a) {
    mpfr_t x;
    mpfr_init2(x, 64);
    set(x, a[0]);
    F(out, x, MPFR_RNDN);
    mpfr_clear(x);
}
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
void two(mpfr_ptr out, const double *a) {
    mpfr_t x, y;
    mpfr_inits2(64, x, y, (mpfr_ptr)0);
    set(x, a[0]);
    set(y, a[1]);
    F(out, x, y, MPFR_RNDN);
    mpfr_clears(x, y, (mpfr_ptr)0);
}
template <int (*F)(mpfr_ptr, long, mpfr_srcptr, mpfr_rnd_t)>
void order(mpfr_ptr out, const double *a) {
    mpfr_t x;
    mpfr_init2(x, 64);
    set(x, a[1]);
    F(out, long(a[0]), x, MPFR_RNDN);
    mpfr_clear(x);
}
void lgamma_exact(mpfr_ptr out, const double *a) {
    mpfr_t x;
    mpfr_init2(x, 64);
    set(x, a[0]);
    int sign;
    mpfr_lgamma(out, &sign, x, MPFR_RNDN);
    mpfr_clear(x);
}
int mpfr_rint_n(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(r, x, MPFR_RNDN); }
int mpfr_floor_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }
int mpfr_ceil_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_ceil(r, x); }
int mpfr_abs_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t d) { return mpfr_abs(r, x, d); }
int mpfr_frac_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t d) { return mpfr_frac(r, x, d); }
int mpfr_copysign_(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t d) { return mpfr_copysign(r, x, y, d); }
int mpfr_remainder_(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t d) { return mpfr_remainder(r, x, y, d); }
void logb_exact(mpfr_ptr out, const double *a) {
    if (a[0] == 0 || isinf(a[0])) {
        mpfr_set_inf(out, a[0] == 0 ? -1 : 1);
        return;
    }
    int e;
    frexp(a[0], &e);
    mpfr_set_si(out, std::max(e - 1, -1022), MPFR_RNDN);
}
void scalb_exact(mpfr_ptr out, const double *a) {
    set(out, a[0]);
    mpfr_mul_2si(out, out, long(a[1]), MPFR_RNDN);
}

// ---- what is measured, over which arguments ----
struct Range {
    double lo, hi;
};
struct Oracle {
    const char *name;
    Exact exact;
    std::vector<Range> x;        // first (or only) argument
    std::vector<Range> y;        // second argument, for two-argument functions
    std::vector<double> edges;   // thresholds of the classification (first argument)
    std::vector<int> orders = {};  // jn, yn: the orders measured
    // Arguments where the function's result differs from the mathematical one on
    // purpose (a documented rule), left out of the measure.
    bool (*excluded)(const double *a) = nullptr;
    bool integral_y = false;       // the second argument is drawn as an integer
    // Every result must be the exact value rounded: the export list's `exact`
    // (set by oracles() from the registry, not typed here).
    bool exact_by_design = false;
};

// atan2's zero-zero pairs and the Fortran entries' negative-zero ordinate follow
// their own rules.
bool zero_operand(const double *a) { return a[0] == 0 || a[1] == 0; }

const double kBig = 1.7976931348623157e308;

// The exact values by MPFR's name of the function (frame/measures.list's mpfr=):
// how to call each, not which export uses it.
namespace mp {
const Exact exp = one<mpfr_exp>, log = one<mpfr_log>, log10 = one<mpfr_log10>, log1p = one<mpfr_log1p>;
const Exact sqrt = one<mpfr_sqrt>, cbrt = one<mpfr_cbrt>, pow = two<mpfr_pow>, hypot = two<mpfr_hypot>;
const Exact sin = one<mpfr_sin>, cos = one<mpfr_cos>, tan = one<mpfr_tan>;
const Exact asin = one<mpfr_asin>, acos = one<mpfr_acos>, atan = one<mpfr_atan>, atan2 = two<mpfr_atan2>;
const Exact sinh = one<mpfr_sinh>, cosh = one<mpfr_cosh>, tanh = one<mpfr_tanh>;
const Exact asinh = one<mpfr_asinh>, acosh = one<mpfr_acosh>, atanh = one<mpfr_atanh>;
const Exact erf = one<mpfr_erf>, erfc = one<mpfr_erfc>, lgamma = lgamma_exact;
const Exact j0 = one<mpfr_j0>, j1 = one<mpfr_j1>, y0 = one<mpfr_y0>, y1 = one<mpfr_y1>;
const Exact jn = order<mpfr_jn>, yn = order<mpfr_yn>;
const Exact floor = one<mpfr_floor_>, ceil = one<mpfr_ceil_>, rint = one<mpfr_rint_n>, abs = one<mpfr_abs_>;
const Exact frac = one<mpfr_frac_>, copysign = two<mpfr_copysign_>, fmod = two<mpfr_fmod>;
const Exact remainder = two<mpfr_remainder_>, logb = logb_exact, scalb = scalb_exact;
}  // namespace mp

// The measures of frame/measures.list, in its order (kx_oracles.inc is generated
// from it: a key that mp lacks, or an unknown rule, stops the build).
std::vector<Oracle> oracles() {
    std::vector<Oracle> list = {
#include "kx_oracles.inc"
    };
    for (Oracle &o : list) {
        const ck::Entry *e = ck::find(o.name);
        o.exact_by_design = e && e->exact();
    }
    return list;
}

// ---- sampling ----
double from_bits(uint64_t u) {
    double d;
    memcpy(&d, &u, 8);
    return d;
}
uint64_t to_bits(double d) {
    uint64_t u;
    memcpy(&u, &d, 8);
    return u;
}

double sample(std::mt19937_64 &rng, Range r, bool as_float) {
    double x;
    if (rng() & 1) {
        // lo (1 - u) + hi u: hi - lo would overflow for the whole format's range
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        x = r.lo * (1 - u) + r.hi * u;
    } else {
        // uniform in bit pattern, on one side of zero at a time
        double lo = r.lo, hi = r.hi;
        bool neg = false;
        if (lo < 0 && hi > 0) {
            neg = rng() % 2;
            if (neg) hi = 0; else lo = 0;
        } else if (hi <= 0) {
            neg = true;
        }
        double a = (neg ? -hi : lo) + 0.0, b = (neg ? -lo : hi) + 0.0;  // 0 <= a <= b, never -0
        uint64_t ua = to_bits(a), ub = to_bits(b);
        x = from_bits(ua + rng() % (ub - ua + 1));
        if (neg) x = -x;
    }
    if (as_float) x = double(float(x));
    return x;
}

// ---- one measurement ----
struct Worst {
    double ulp = 0;
    std::vector<double> at;
    size_t at_index = SIZE_MAX;  // position of the witness in the arguments
    long samples = 0, correct = 0, above_one = 0;
    std::vector<std::pair<double, double>> points;  // (argument, error) for the plot
};

struct Measure {
    const ck::Library *lib;
    const ck::Entry *entry;
    const Oracle *oracle;
    uint16_t cw;
};

bool is_float_entry(const ck::Entry &e) { return e.result() == 'f'; }

// Calls the function on the argument values a (doubles; floats already exact) and
// returns the error of the stored result, or NaN when the call is outside the measure
// (a NaN argument, a result that the oracle cannot give).
// Calls the function on the argument values a: the delivered outcome, and the result
// as the caller stores it in *got.  False when the call cannot be made or the result
// is not a floating value.
bool call_stored(const Measure &m, const double *a, double *got_out, ck::Outcome *out_p) {
    const ck::Entry &e = *m.entry;
    const bool fl = is_float_entry(e);
    std::vector<uint64_t> slots;
    int k = 0;
    for (const char *p = e.args(); *p; ++p) {
        switch (*p) {
            case 'd': slots.push_back(to_bits(a[k++])); break;
            case 'f': { float f = float(a[k++]); uint32_t u; memcpy(&u, &f, 4); slots.push_back(u); break; }
            case 'i': slots.push_back(uint64_t(uint32_t(int32_t(a[k++])))); break;
            case 'C': case 'Z': slots.push_back(to_bits(a[0])); slots.push_back(to_bits(a[1])); k = 2; break;
            case 'c': case 'Y': for (int j = 0; j < 2; ++j) { float f = float(a[j]); uint32_t u; memcpy(&u, &f, 4); slots.push_back(u); } k = 2; break;
            default: break;
        }
    }
    void *fn = m.lib->resolve(e.name);
    ck::Outcome &out = *out_p;
    if (!fn || !ck::invoke(fn, e, slots.data(), int(slots.size()), m.cw, &out)) return false;
    double &got = *got_out;
    if (strchr(e.args(), 'D')) {
        // modf: the fraction is the result, as stored
        uint64_t b;
        ck::store(out.result, 8, m.cw, &b);
        got = from_bits(b);
    } else if (!e.floating()) {
        return false;
    } else if (fl) {
        uint64_t b;
        ck::store(out.result, 4, m.cw, &b);
        float f;
        uint32_t u = uint32_t(b);
        memcpy(&f, &u, 4);
        got = f;
    } else {
        uint64_t b;
        ck::store(out.result, 8, m.cw, &b);
        got = from_bits(b);
    }
    return true;
}

double measure_one(const Measure &m, const double *a, mpfr_ptr exact, int *correct) {
    const bool fl = is_float_entry(*m.entry);
    double got;
    ck::Outcome out;
    if (!call_stored(m, a, &got, &out)) return NAN;
    m.oracle->exact(exact, a);
    if (mpfr_nan_p(exact)) return NAN;
    if (fl) {
        // the oracle's value for a float result: rounded through float's range
        if (mpfr_cmpabs_ui(exact, 0) > 0 && mpfr_get_exp(exact) > 128) return isinf(got) ? 0 : INFINITY;
    }
    double err = kx::test::ulp_error(got, exact, fl ? 24 : 53);
    *correct = kx::test::correctly_rounded(got, exact, fl ? 24 : 53);
    return err;
}

// Whether the function takes floats (plain or complex): its arguments are drawn as floats.
bool float_arguments(const ck::Entry &e) { return strchr(e.args(), 'f') || strchr(e.args(), 'c') || strchr(e.args(), 'Y'); }

std::vector<std::vector<double>> arguments(const Oracle &o, const ck::Entry &e, long n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    const bool fl = float_arguments(e);
    std::vector<std::vector<double>> args;
    if (!o.orders.empty()) {
        for (int ord : o.orders)
            for (long i = 0; i < n / long(o.orders.size()); ++i) args.push_back({double(ord), sample(rng, o.y[i % o.y.size()], false)});
        return args;
    }
    for (long i = 0; i < n; ++i) {
        std::vector<double> a = {sample(rng, o.x[i % o.x.size()], fl)};
        if (!o.y.empty()) a.push_back(sample(rng, o.y[i % o.y.size()], fl));
        if (o.integral_y) a[1] = nearbyint(a[1]);
        args.push_back(a);
    }
    // neighbours of every threshold
    for (double t : o.edges) {
        double up = fl ? double(float(t)) : t, down = up;
        for (int i = 0; i < 200; ++i) {
            up = fl ? double(nextafterf(float(up), INFINITY)) : nextafter(up, INFINITY);
            down = fl ? double(nextafterf(float(down), -INFINITY)) : nextafter(down, -INFINITY);
            std::vector<double> a = {up}, b = {down};
            if (!o.y.empty()) {
                a.push_back(1.0);
                b.push_back(1.0);
            }
            args.push_back(a);
            args.push_back(b);
        }
    }
    return args;
}

Worst run(const Measure &m, const std::vector<std::vector<double>> &args, int threads, bool keep_points) {
    Worst total;
    std::mutex mu;
    std::atomic<size_t> next{0};
    auto work = [&]() {
        Worst w;
        mpfr_t exact;
        mpfr_init2(exact, 200);
        for (;;) {
            size_t i = next.fetch_add(256);
            if (i >= args.size()) break;
            for (size_t j = i; j < std::min(args.size(), i + 256); ++j) {
                if (m.oracle->excluded && m.oracle->excluded(args[j].data())) continue;
                int correct = 0;
                double err = measure_one(m, args[j].data(), exact, &correct);
                if (isnan(err)) continue;
                ++w.samples;
                w.correct += correct;
                w.above_one += err > 1.0;
                if (err > w.ulp || w.at_index == SIZE_MAX) {  // chunks come in order: j only grows
                    w.ulp = err;
                    w.at_index = j;
                }
                if (keep_points && (j % 4 == 0 || err > 0.5)) w.points.push_back({args[j].back(), err});
            }
        }
        mpfr_clear(exact);
        mpfr_free_cache();
        std::lock_guard<std::mutex> lock(mu);
        total.samples += w.samples;
        total.correct += w.correct;
        total.above_one += w.above_one;
        if (w.at_index != SIZE_MAX &&
            (total.at_index == SIZE_MAX || w.ulp > total.ulp || (w.ulp == total.ulp && w.at_index < total.at_index))) {
            total.ulp = w.ulp;
            total.at_index = w.at_index;
        }
        total.points.insert(total.points.end(), w.points.begin(), w.points.end());
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto &t : pool) t.join();
    if (total.at_index != SIZE_MAX) total.at = args[total.at_index];
    std::sort(total.points.begin(), total.points.end());
    return total;
}

// A seed per function that does not depend on the standard library's string hash.
uint64_t seed_of(const char *name) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char *p = name; *p; ++p) h = (h ^ uint8_t(*p)) * 0x100000001B3ull;
    return 0x6B6F7276ull ^ h;
}

bool o_is_order(const ck::Entry &e) { return e.args()[0] == 'i'; }

std::string arg_text(const ck::Entry &e, const std::vector<double> &a) {
    std::string s;
    const bool fl = float_arguments(e);
    for (size_t i = 0; i < a.size(); ++i) {
        char buf[64];
        if (!o_is_order(e) || i > 0) {
            if (fl) {
                float f = float(a[i]);
                uint32_t u;
                memcpy(&u, &f, 4);
                snprintf(buf, sizeof buf, "%.9g (0x%08X)", double(f), u);
            } else {
                snprintf(buf, sizeof buf, "%.17g (0x%016llX)", a[i], (unsigned long long)to_bits(a[i]));
            }
        } else {
            snprintf(buf, sizeof buf, "n=%d", int(a[i]));
        }
        s += (i ? ", " : "") + std::string(buf);
    }
    return s;
}


const char kUsage[] =
    "usage: korvex-ulp [--lib PATH] [--samples N] [--threads N] [--function NAME]... [--range LO:HI]...\n"
    "                  [--precision 64|53|both] [--modes nearest|all] [--write FILE.md] [--plots DIR] [--quiet]\n"
    "       korvex-ulp --exhaustive FLOATFUNCTION [--threads N] [--precision 64|53]\n"
    "       korvex-ulp --check [--lib PATH] [--function NAME]... [--threads N]\n"
    "       korvex-ulp --list [--function NAME]...\n"
    "  --check         every row of the bound table against its bound (status 1 if one exceeds it)\n"
    "  --list          the measures and bound rows, one line each (function, ranges, seed, bound), without a library\n"
    "  --range LO:HI   measure the first argument (x of jn, yn) over these ranges instead of the function's own\n"
    "  --plots DIR     one PNG per function and range: DIR/NAME-1.png, DIR/NAME-2.png, ...\n"
    "  --quiet         no progress lines on stderr\n";

// A usage error: the message and the usage on stderr, status 2.
[[noreturn]] void usage(const std::string &msg) {
    fprintf(stderr, "korvex-ulp: %s\n%s", msg.c_str(), kUsage);
    exit(2);
}

// The file name of a function's plot over its k-th range (from 1).
std::string plot_name(const std::string &name, size_t k) { return name + "-" + std::to_string(k) + ".png"; }

void plot(const std::string &dir, const std::string &name, size_t k, const std::string &label, const Worst &w, Range r) {
    const std::string base = dir + "/" + name + "-" + std::to_string(k);
    const std::string data = base + ".dat", png = dir + "/" + plot_name(name, k);
    FILE *f = fopen(data.c_str(), "w");
    if (!f) {
        fprintf(stderr, "korvex-ulp: cannot write %s\n", data.c_str());
        return;
    }
    for (const auto &p : w.points)
        if (p.first >= r.lo && p.first <= r.hi) fprintf(f, "%.17g %.6g\n", p.first, p.second);
    fclose(f);
    const std::string cmd = "gnuplot -e \"set terminal pngcairo size 900,360 noenhanced; set output '" + png +
                            "'; set title '" + label + "'; set xlabel 'argument'; set ylabel 'error (ulp)'; " +
                            std::string(r.lo > 0 && r.hi / r.lo > 1e4 ? "set logscale x; " : "") +
                            "plot '" + data + "' using 1:2 with points pt 7 ps 0.15 notitle\" 2>/dev/null";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "korvex-ulp: gnuplot failed for %s (is gnuplot installed?)\n", png.c_str());
    remove(data.c_str());
}

// SIGINT / SIGTERM during --exhaustive: the workers finish their chunk and the run
// reports what it measured so far.  A lock-free atomic is safe to set from a handler.
std::atomic<int> g_stop_signal{0};
void on_stop(int sig) { g_stop_signal.store(sig); }

// Every float argument of a one-argument float function.  Progress goes to stderr:
// a bar redrawn with '\r' on a terminal, otherwise a whole line at the start and
// every ten seconds (a log file gets no carriage returns).
int exhaustive(const ck::Library &lib, const ck::Entry &e, const Oracle &o, uint16_t cw, int threads) {
    std::atomic<uint64_t> next{0}, done{0}, bad{0}, correct{0}, measured{0};
    std::mutex mu;
    double worst = 0;
    uint32_t worst_at = 0;
    const uint64_t total = 1ull << 32, chunk = 1 << 16;
    Measure m{&lib, &e, &o, cw};
    auto work = [&]() {
        mpfr_t exact;
        mpfr_init2(exact, 200);
        double w = 0;
        uint32_t wat = 0;
        for (;;) {
            if (g_stop_signal.load()) break;
            uint64_t start = next.fetch_add(chunk);
            if (start >= total) break;
            for (uint64_t u = start; u < start + chunk; ++u) {
                float f;
                uint32_t b = uint32_t(u);
                memcpy(&f, &b, 4);
                if (isnan(f)) continue;
                double a[1] = {double(f)};
                int c = 0;
                double err = measure_one(m, a, exact, &c);
                if (isnan(err)) continue;
                ++measured;
                correct += c;
                if (err > 1.0) ++bad;
                if (err > w) {
                    w = err;
                    wat = b;
                }
            }
            done += chunk;
        }
        mpfr_clear(exact);
        mpfr_free_cache();
        std::lock_guard<std::mutex> lock(mu);
        if (w > worst || (w == worst && wat < worst_at)) {
            worst = w;
            worst_at = wat;
        }
    };
    struct sigaction sa = {};
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    const bool tty = isatty(2);
    auto t0 = std::chrono::steady_clock::now();
    double last_line = -10;  // a first line at once
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    while (done.load() < total && !g_stop_signal.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double frac = double(done.load()) / double(total);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double rate = double(done.load()) / std::max(secs, 1e-9), left = frac > 0 ? secs * (1 - frac) / frac : 0.0;
        if (tty) {
            int bar = int(frac * 40);
            fprintf(stderr, "\r%s [%-40s] %5.1f%%  %.2e args/s  %.0f s left ", e.name, std::string(bar, '#').c_str(),
                    100 * frac, rate, left);
        } else if (secs - last_line >= 10) {
            last_line = secs;
            fprintf(stderr, "korvex-ulp: %s %5.1f%% (%llu of %llu arguments), %.2e args/s, %.0f s left\n", e.name,
                    100 * frac, (unsigned long long)done.load(), (unsigned long long)total, rate, left);
        }
    }
    for (auto &t : pool) t.join();
    if (tty) fprintf(stderr, "\n");
    const int sig = g_stop_signal.load();
    const unsigned long long n = measured.load();
    const double share = 100.0 * double(correct.load()) / double(std::max<uint64_t>(n, 1));
    if (sig) {
        // chunks are handed out in bit-pattern order, so the part measured is (nearly)
        // the first arguments 0x00000000 upward
        printf("%s under %s: stopped by %s after %llu of %llu arguments (%.2f%%, from 0x00000000 up): "
               "so far max %.4g ulp at 0x%08X, %.4f%% correctly rounded, %llu above 1 ulp\n",
               e.name, ck::describe_cw(cw).c_str(), sig == SIGINT ? "SIGINT" : "SIGTERM",
               (unsigned long long)done.load(), (unsigned long long)total, 100.0 * double(done.load()) / double(total),
               worst, worst_at, share, (unsigned long long)bad.load());
        fflush(stdout);
        return 128 + sig;
    }
    printf("%s under %s: all %llu non-NaN float arguments: max %.4g ulp at 0x%08X, %.4f%% correctly rounded, %llu above 1 ulp\n",
           e.name, ck::describe_cw(cw).c_str(), n, worst, worst_at, share, (unsigned long long)bad.load());
    return 0;
}

// ---- the bound table (--check) ----

// |stored - exact| 2^scale, rounded up.
double difference(double stored, mpfr_srcptr exact, int scale) {
    mpfr_t d;
    mpfr_init2(d, 256);
    mpfr_set_d(d, stored, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, scale, MPFR_RNDN);
    const double r = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return r;
}

// Error of stored against exact in ulps of max(|exact|, floor): relative where the
// function is at least floor, absolute in ulps of floor where it is smaller.
double scaled_error(double stored, mpfr_srcptr exact, double floor) {
    if (floor <= 0 || mpfr_nan_p(exact) || isnan(stored) || isinf(stored)) return kx::test::ulp_error(stored, exact);
    mpfr_t a;
    mpfr_init2(a, 256);
    mpfr_abs(a, exact, MPFR_RNDN);
    const bool relative = mpfr_cmp_d(a, floor) >= 0;
    mpfr_clear(a);
    if (relative) return kx::test::ulp_error(stored, exact);
    int e;
    frexp(floor, &e);  // floor = m 2^e, 0.5 <= m < 1: its ulp is 2^(e - 53)
    return difference(stored, exact, 53 - e);
}

mpfr_rnd_t mpfr_mode(uint16_t cw) {
    switch (cw & 0x0C00) {
        case 0x0400: return MPFR_RNDD;
        case 0x0800: return MPFR_RNDU;
        case 0x0C00: return MPFR_RNDZ;
        default: return MPFR_RNDN;
    }
}
int cw_precision(uint16_t cw) { return (cw & 0x0300) == 0x0300 ? 64 : (cw & 0x0300) == 0x0200 ? 53 : 24; }

// The sign functions' results by their bit rules: a signalling NaN argument comes
// back quieted (the unit loads it), everything else keeps its bits but the sign.
uint64_t quieted64(uint64_t x) {
    return (x & 0x7FF0000000000000) == 0x7FF0000000000000 && (x & 0x000FFFFFFFFFFFFF) ? x | 0x0008000000000000 : x;
}
uint32_t quieted32(uint32_t x) { return (x & 0x7F800000) == 0x7F800000 && (x & 0x007FFFFF) ? x | 0x00400000 : x; }
bool bit_rule(const char *fn, const uint64_t *a, uint64_t *want) {
    if (!strcmp(fn, "fabs")) *want = quieted64(a[0]) & ~0x8000000000000000;
    else if (!strcmp(fn, "fabsf")) *want = quieted32(uint32_t(a[0])) & ~0x80000000u;
    else if (!strcmp(fn, "copysign")) *want = (quieted64(a[0]) & ~0x8000000000000000) | (a[1] & 0x8000000000000000);
    else if (!strcmp(fn, "finite")) *want = (a[0] & 0x7FF0000000000000) != 0x7FF0000000000000;
    else return false;
    return true;
}

// |stored - exact| / |exact|, or NaN (outside the measure) where exact is not a normal
// double: below the normal range the stored result has fewer bits than the exact one,
// and a relative error there measures the format, not the function.
double quotient_error(double stored, mpfr_srcptr exact) {
    if (!mpfr_number_p(exact) || mpfr_zero_p(exact) || fabs(mpfr_get_d(exact, MPFR_RNDN)) < 2.2250738585072014e-308)
        return NAN;
    if (isnan(stored) || isinf(stored)) return INFINITY;
    mpfr_t d;
    mpfr_init2(d, 128);
    mpfr_set_d(d, stored, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_div(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    const double r = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return r;
}

// |stored - exact| in units of 2^-53.
double absolute_error(double stored, mpfr_srcptr exact) {
    if (isnan(stored) || isinf(stored) || !mpfr_number_p(exact)) return kx::test::ulp_error(stored, exact);
    return difference(stored, exact, 53);
}

// A sign function called on raw argument slots: 0 when the stored result (or the int)
// has the bits of its rule, 1 otherwise.
double bits_miss(const Measure &m, const uint64_t *raw) {
    const ck::Entry &e = *m.entry;
    const bool fl = is_float_entry(e);
    std::vector<uint64_t> slots(raw, raw + strlen(e.args()));
    ck::Outcome out;
    void *fn = m.lib->resolve(e.name);
    uint64_t got, want;
    if (!fn || !bit_rule(e.name, raw, &want) || !ck::invoke(fn, e, slots.data(), int(slots.size()), m.cw, &out)) return 1;
    if (!e.floating()) got = out.eax;
    else ck::store(out.result, fl ? 4 : 8, m.cw, &got);
    if (fl) got &= 0xFFFFFFFF;
    return got == want ? 0 : 1;
}

// One point of a row under one control word: its error (for the counting kinds 0 or
// 1 miss), or NaN when it is outside the measure.  A call that cannot be made counts
// as the worst error.
double score(const ulp::Bound &b, const Measure &m, const double *a, const uint64_t *raw, mpfr_ptr exact) {
    if (b.error == ulp::Error::Bits) return bits_miss(m, raw);
    // the function's own sampler keeps its rules: arguments it leaves out of the measure
    if (!b.points.make && m.oracle->excluded && m.oracle->excluded(a)) return NAN;
    if (b.error == ulp::Error::Exact) {
        int correct = 0;
        const double err = measure_one(m, a, exact, &correct);
        return isnan(err) ? NAN : correct ? 0 : 1;
    }
    const bool counts = b.error == ulp::Error::Rounded;
    double got;
    ck::Outcome out;
    if (!call_stored(m, a, &got, &out)) return counts ? 1 : INFINITY;
    if (b.reference) b.reference(exact, a);
    else m.oracle->exact(exact, a);
    switch (b.error) {
        case ulp::Error::Rounded: {
            // the delivered value itself, against the exact one rounded as the unit must
            mpfr_t r;
            mpfr_init2(r, cw_precision(m.cw));
            mpfr_set(r, exact, mpfr_mode(m.cw));
            const bool ok = out.result == ck::Ext::of(mpfr_get_ld(r, MPFR_RNDN));
            mpfr_clear(r);
            return ok ? 0 : 1;
        }
        case ulp::Error::Scaled: return scaled_error(got, exact, b.floor(a));
        case ulp::Error::Absolute: return absolute_error(got, exact);
        case ulp::Error::Quotient: return quotient_error(got, exact);
        default: return kx::test::ulp_error(got, exact, is_float_entry(*m.entry) ? 24 : 53);
    }
}

bool counting(ulp::Error k) { return k == ulp::Error::Rounded || k == ulp::Error::Exact || k == ulp::Error::Bits; }

// Runs every row of the bound table (of the named functions only, if any): one line
// per row and control word, status 1 when a row exceeds its bound or cannot run.
int check(const ck::Library &lib, const std::vector<Oracle> &table, const std::vector<std::string> &only, int threads) {
    int checks = 0, failed = 0;
    for (const ulp::Bound &b : ulp::bounds()) {
        if (!only.empty() && std::find(only.begin(), only.end(), b.fn) == only.end()) continue;
        const ck::Entry *e = ck::find(b.fn);
        const Oracle *o = nullptr;
        for (const Oracle &c : table)
            if (!strcmp(c.name, b.fn)) o = &c;
        if (!e || !lib.resolve(b.fn) || (!o && b.error != ulp::Error::Bits)) {
            // a row that cannot run fails: a misspelt or missing name must not pass
            printf("FAIL %-9s %s: %s\n", b.fn, b.points.text.c_str(),
                   !e ? "not in the export list" : !lib.resolve(b.fn) ? "not exported by this library" : "no oracle");
            checks += int(b.checks.size());
            failed += int(b.checks.size());
            continue;
        }
        const bool fl = float_arguments(*e);
        std::vector<std::vector<double>> args;
        std::vector<std::vector<uint64_t>> raw;
        if (b.points.make_bits) raw = b.points.make_bits();
        else if (b.points.make) args = b.points.make();
        else args = arguments(*o, *e, b.points.samples, seed_of(b.fn));
        if (fl)
            for (auto &a : args)
                for (size_t k = 0; k < a.size(); ++k)
                    if (!(k == 0 && e->args()[0] == 'i')) a[k] = double(float(a[k]));
        const size_t n = raw.empty() ? args.size() : raw.size();
        for (const ulp::Check &c : b.checks) {
            Measure m{&lib, e, o, c.cw};
            std::vector<double> scores(n);
            std::atomic<size_t> next{0};
            auto work = [&]() {
                mpfr_t exact;
                mpfr_init2(exact, 200);
                for (;;) {
                    const size_t i = next.fetch_add(64);
                    if (i >= n) break;
                    for (size_t j = i; j < std::min(n, i + 64); ++j)
                        scores[j] = score(b, m, raw.empty() ? args[j].data() : nullptr, raw.empty() ? nullptr : raw[j].data(), exact);
                }
                mpfr_clear(exact);
                mpfr_free_cache();
            };
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t) pool.emplace_back(work);
            for (auto &t : pool) t.join();
            double worst = 0;
            size_t at = SIZE_MAX, measured = 0, over = 0;
            for (size_t j = 0; j < n; ++j) {
                const double s = scores[j];
                if (isnan(s)) continue;
                ++measured;
                if (s > c.bound) ++over;
                if (at == SIZE_MAX || s > worst) worst = s, at = j;
            }
            ++checks;
            // a row whose points mostly fell outside the measure (a reference gone to
            // zero, say) has not checked what it names
            const bool few = measured < size_t(std::max(1L, b.points.least));
            const bool ok = over == 0 && !few;
            failed += !ok;
            std::string where = "-";
            if (at != SIZE_MAX && (worst > 0 || !ok)) {
                if (raw.empty()) {
                    where = arg_text(*e, args[at]);
                } else {
                    where.clear();
                    for (uint64_t u : raw[at]) {
                        char buf[32];
                        snprintf(buf, sizeof buf, "%s0x%0*llX", where.empty() ? "" : ", ", fl ? 8 : 16, (unsigned long long)u);
                        where += buf;
                    }
                }
            }
            if (counting(b.error))
                printf("%s %-9s %-10s %s: %zu of %zu %s%s%s\n", ok ? "ok  " : "FAIL", b.fn, ck::describe_cw(c.cw).c_str(),
                       b.points.text.c_str(), over, measured,
                       b.error == ulp::Error::Bits ? "differ from the bit rule" : "not the exact value rounded",
                       over ? ", first at " : "", over ? where.c_str() : "");
            else if (few)
                printf("FAIL %-9s %-10s %s: only %zu points inside the measure, fewer than %ld\n", b.fn,
                       ck::describe_cw(c.cw).c_str(), b.points.text.c_str(), measured, std::max(1L, b.points.least));
            else
                printf("%s %-9s %-10s %s: %.4g %s <= %.4g at %s\n", ok ? "ok  " : "FAIL", b.fn,
                       ck::describe_cw(c.cw).c_str(), b.points.text.c_str(), worst,
                       b.error == ulp::Error::Absolute   ? "x 2^-53"
                       : b.error == ulp::Error::Scaled   ? "ulp of max(|f|, floor)"
                       : b.error == ulp::Error::Quotient ? "relative"
                                                         : "ulp",
                       c.bound, where.c_str());
            fflush(stdout);
        }
    }
    if (checks == 0) {
        fprintf(stderr, "korvex-ulp: no bound rows for the functions named\n");
        return 2;
    }
    printf("korvex-ulp --check: %d checks, %d failed\n", checks, failed);
    return failed ? 1 : 0;
}

// Every measure and bound row as data, one line each, with no library loaded: the
// ranges, thresholds, orders and seed of each function's sampler, then each bound
// row's points, error kind and (control word, bound) pairs.  Two trees whose listings
// agree sample the same arguments and hold them to the same bounds.
void list_rows(const std::vector<Oracle> &table, const std::vector<std::string> &only) {
    auto wanted = [&](const char *n) { return only.empty() || std::find(only.begin(), only.end(), n) != only.end(); };
    auto ranges = [](const std::vector<Range> &v) {
        std::string t;
        for (const Range &r : v) {
            char buf[96];
            snprintf(buf, sizeof buf, "%s%a:%a", t.empty() ? "" : ",", r.lo, r.hi);
            t += buf;
        }
        return t.empty() ? std::string("-") : t;
    };
    for (const Oracle &o : table) {
        if (!wanted(o.name)) continue;
        std::string edges, orders;
        for (double t : o.edges) {
            char buf[48];
            snprintf(buf, sizeof buf, "%s%a", edges.empty() ? "" : ",", t);
            edges += buf;
        }
        for (int n : o.orders) orders += (orders.empty() ? "" : ",") + std::to_string(n);
        printf("oracle %-10s x=%s y=%s edges=%s orders=%s excluded=%s integral_y=%d exact=%d seed=0x%016llX\n", o.name,
               ranges(o.x).c_str(), ranges(o.y).c_str(), edges.empty() ? "-" : edges.c_str(),
               orders.empty() ? "-" : orders.c_str(), o.excluded ? "yes" : "no", int(o.integral_y),
               int(o.exact_by_design), (unsigned long long)seed_of(o.name));
    }
    static const char *kErrors[] = {"relative", "scaled", "absolute", "rounded", "exact", "bits", "quotient"};
    for (const ulp::Bound &b : ulp::bounds()) {
        if (!wanted(b.fn)) continue;
        std::string checks;
        for (const ulp::Check &c : b.checks) {
            char buf[64];
            snprintf(buf, sizeof buf, "%s0x%04X:%a", checks.empty() ? "" : ",", unsigned(c.cw), c.bound);
            checks += buf;
        }
        // the row's own points by their bits (FNV-1a), so that a moved table shows the same arguments
        uint64_t h = 0xCBF29CE484222325ull;
        size_t count = 0;
        auto mix = [&](uint64_t u) {
            for (int k = 0; k < 8; ++k) h = (h ^ uint8_t(u >> (8 * k))) * 0x100000001B3ull;
        };
        if (b.points.make_bits)
            for (const auto &a : b.points.make_bits()) ++count, std::for_each(a.begin(), a.end(), mix);
        else if (b.points.make)
            for (const auto &a : b.points.make())
                for (double v : a) ++count, mix(to_bits(v));
        printf("bound  %-10s error=%s samples=%ld least=%ld own=%s floor=%s reference=%s checks=%s points=%zu:%016llX %s\n",
               b.fn, kErrors[int(b.error)], b.points.samples, b.points.least,
               b.points.make_bits ? "bits" : b.points.make ? "made" : "sampler", b.floor ? "yes" : "no",
               b.reference ? "yes" : "no", checks.c_str(), count, (unsigned long long)h, b.points.text.c_str());
    }
}

}  // namespace

int main(int argc, char **argv) {
    ck::check_output_at_exit("korvex-ulp");
    std::string lib_path, write_to, plots, exhaustive_fn;
    long samples = 20000;
    int threads = int(std::thread::hardware_concurrency());
    if (threads < 1) threads = 1;
    std::vector<std::string> only;
    std::vector<int> precisions = {64, 53};
    std::vector<Range> ranges_given;
    bool all_modes = false, quiet = false, run_check = false, run_list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        auto number = [&](long lo, long hi) {
            std::string v = value();
            uint64_t n;
            // callkit's one reader of unsigned integers, as the other tools read theirs.
            if (!ck::read_unsigned(v, uint64_t(hi), &n) || n < uint64_t(lo)) usage("bad value '" + v + "' for " + a);
            return long(n);
        };
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--quiet") quiet = true;
        else if (a == "--check") run_check = true;
        else if (a == "--list") run_list = true;
        else if (a == "--range") {
            std::string v = value();
            char *end;
            Range r;
            r.lo = strtod(v.c_str(), &end);
            if (*end != ':') usage("bad range '" + v + "' (LO:HI)");
            const char *h = end + 1;
            r.hi = strtod(h, &end);
            if (*end || !*h || !(r.lo <= r.hi)) usage("bad range '" + v + "' (LO:HI, LO <= HI)");
            ranges_given.push_back(r);
        } else if (a == "--lib") lib_path = value();
        else if (a == "--samples") samples = number(1, 1000000000);
        else if (a == "--threads") threads = int(number(1, 1024));
        else if (a == "--function") only.push_back(value());
        else if (a == "--write") write_to = value();
        else if (a == "--plots") plots = value();
        else if (a == "--exhaustive") exhaustive_fn = value();
        else if (a == "--precision") {
            std::string v = value();
            if (v == "64") precisions = {64};
            else if (v == "53") precisions = {53};
            else if (v == "both") precisions = {64, 53};
            else usage("bad precision '" + v + "'");
        } else if (a == "--modes") {
            std::string v = value();
            if (v == "all") all_modes = true;
            else if (v != "nearest") usage("bad modes '" + v + "'");
        } else usage("unknown argument '" + a + "'");
    }
    if (run_list) {
        list_rows(oracles(), only);
        return 0;
    }
    if (lib_path.empty()) lib_path = ck::default_library();
    ck::Library lib;
    if (!lib.open(lib_path)) {
        fprintf(stderr, "korvex-ulp: %s\n", lib.error().c_str());
        return 2;
    }
    const std::vector<Oracle> table = oracles();
    auto oracle_of = [&](const std::string &name) -> const Oracle * {
        for (const Oracle &o : table)
            if (name == o.name) return &o;
        return nullptr;
    };

    if (!exhaustive_fn.empty()) {
        const ck::Entry *e = ck::find(exhaustive_fn.c_str());
        const Oracle *o = oracle_of(exhaustive_fn);
        if (!e || !o || strcmp(e->sig, "f:f") != 0) usage("--exhaustive takes a one-argument float function with an oracle");
        if (!lib.resolve(e->name)) usage(exhaustive_fn + " is not exported by " + lib_path);
        return exhaustive(lib, *e, *o, ck::control_word(ck::kNearest, precisions[0]), threads);
    }
    if (run_check) return check(lib, table, only, threads);
    for (const std::string &n : only)
        if (!oracle_of(n)) usage("no accuracy measure for '" + n + "'");

    std::string md = "# Accuracy\n\n"
                     "Error of each function's result as a caller stores it (double, or float for the float\n"
                     "functions) against MPFR's exact value, in ulps, measured by `korvex-ulp`";
    md += " over " + std::to_string(samples) + " random arguments per function and precision (half uniform\n"
          "in value, half uniform in bit pattern over each range) plus the 200 neighbours on each side of\n"
          "every threshold of the function's classification. \"Correct\" is the share of results equal to\n"
          "the correctly rounded one. Functions that are exact by design must show 100% (0 ulp, or 0.5 where\n"
          "the exact value itself is rounded, as in scalb's gradual underflow).\n\n"
          "Errors relative to the value are large near the zeros of an oscillating function (sin and\n"
          "cos at large arguments, the Bessel functions): there the absolute error is the measure that\n"
          "counts, and the bound table of `korvex-ulp --check` (the test command) bounds it there.\n"
          "Arguments where a function follows a rule of its own on purpose (atan2 of zero operands,\n"
          "erfc from 10 on) are left out.\n\n"
          "The x87 transcendental instructions differ in their last bits between processors; these\n"
          "figures are from one machine.\n\n"
          "| function | control word | ranges | samples | max ulp | at argument | correct | > 1 ulp |\n"
          "|---|---|---|---|---|---|---|---|\n";
    int status = 0;
    std::vector<uint16_t> cws;
    for (int p : precisions) {
        cws.push_back(ck::control_word(ck::kNearest, p));
        if (all_modes) {
            cws.push_back(ck::control_word(ck::kDown, p));
            cws.push_back(ck::control_word(ck::kUp, p));
            cws.push_back(ck::control_word(ck::kZero, p));
        }
    }
    // what runs, in order (for the progress lines)
    std::vector<Oracle> todo;
    for (const Oracle &o : table) {
        if (!only.empty() && std::find(only.begin(), only.end(), o.name) == only.end()) continue;
        const ck::Entry *e = ck::find(o.name);
        if (!e || !lib.resolve(o.name)) {
            if (!only.empty()) fprintf(stderr, "korvex-ulp: %s is not in this build\n", o.name);
            continue;
        }
        todo.push_back(o);
        if (!ranges_given.empty()) {
            // the given ranges replace the function's own, and its thresholds go with them
            (todo.back().orders.empty() ? todo.back().x : todo.back().y) = ranges_given;
            todo.back().edges.clear();
        }
    }
    // Plots are linked from the table's file: by a path relative to it when they lie below it.
    std::string plot_link = plots;
    if (!plots.empty() && !write_to.empty()) {
        const size_t cut = write_to.find_last_of('/');
        const std::string md_dir = cut == std::string::npos ? "" : write_to.substr(0, cut + 1);
        if (!md_dir.empty() && plots.compare(0, md_dir.size(), md_dir) == 0) plot_link = plots.substr(md_dir.size());
    }
    std::string plot_md;
    size_t step = 0;
    for (const Oracle &o : todo) {
        const ck::Entry *e = ck::find(o.name);
        const std::vector<Range> &over = o.orders.empty() ? o.x : o.y;
        std::string ranges;
        for (const Range &r : over) {
            char buf[64];
            snprintf(buf, sizeof buf, "%s[%.3g, %.3g]", ranges.empty() ? "" : " ", r.lo, r.hi);
            ranges += buf;
        }
        const auto args = arguments(o, *e, samples, seed_of(o.name));
        for (uint16_t cw : cws) {
            ++step;
            if (!quiet)
                fprintf(stderr, "korvex-ulp: [%zu/%zu] %s under %s, %zu arguments\n", step, todo.size() * cws.size(),
                        o.name, ck::describe_cw(cw).c_str(), args.size());
            Measure m{&lib, e, &o, cw};
            Worst w = run(m, args, threads, !plots.empty() && cw == cws[0]);
            char line[512];
            snprintf(line, sizeof line, "| `%s` | %s | %s | %ld | %.4g | %s | %.2f%% | %ld |\n", o.name,
                     ck::describe_cw(cw).c_str(), ranges.c_str(), w.samples, w.ulp,
                     w.ulp > 0 ? arg_text(*e, w.at).c_str() : "-",
                     100.0 * double(w.correct) / double(std::max(w.samples, 1L)), w.above_one);
            md += line;
            printf("%s", line);
            fflush(stdout);
            if (o.exact_by_design && w.correct != w.samples) {
                fprintf(stderr, "korvex-ulp: %s is exact by design but %ld results are not the exact value rounded\n",
                        o.name, w.samples - w.correct);
                status = 1;
            }
            if (!plots.empty() && cw == cws[0] && !o.exact_by_design) {
                plot_md += "| `" + std::string(o.name) + "` |";
                for (size_t k = 0; k < over.size(); ++k) {
                    char title[160];
                    snprintf(title, sizeof title, "%s under %s over [%.3g, %.3g]", o.name, ck::describe_cw(cw).c_str(),
                             over[k].lo, over[k].hi);
                    plot(plots, o.name, k + 1, title, w, over[k]);
                    char link[256];
                    snprintf(link, sizeof link, " [[%.3g, %.3g]](%s/%s)", over[k].lo, over[k].hi, plot_link.c_str(),
                             plot_name(o.name, k + 1).c_str());
                    plot_md += link;
                }
                plot_md += " |\n";
            }
        }
    }
    if (!plot_md.empty())
        md += "\n## Plots\n\nThe error of every sample under " + ck::describe_cw(cws[0]) +
              ", one plot per range of the table.\n\n| function | ranges |\n|---|---|\n" + plot_md;
    if (!write_to.empty()) {
        FILE *f = fopen(write_to.c_str(), "w");
        if (!f) {
            fprintf(stderr, "korvex-ulp: cannot write %s\n", write_to.c_str());
            return 2;
        }
        fputs(md.c_str(), f);
        fclose(f);
        fprintf(stderr, "korvex-ulp: wrote %s\n", write_to.c_str());
    }
    return status;
}
