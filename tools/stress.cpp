// korvex-stress: the library under load, faults and bad input.
//
//   korvex-stress [--seed N] [--calls N | --seconds S] [--jobs N] [--function NAME]...
//       random arguments of every class to every exported function under the four
//       rounding modes at 64-, 53- and 24-bit precision; after every call the frame
//       (register stack, control word, errno) and the function's identities
//   korvex-stress --threads [--threads N] [--calls N]
//       many threads at once, errno stores and results checked per thread
//   korvex-stress --load-unload [--cycles N]
//       load and free the library N times (default 10000); memory must stay flat
//   korvex-stress --unmasked
//       unmasked invalid, divide-by-zero and overflow exceptions reach the caller
//   korvex-stress --exhaustive-float [FUNCTION]... [--range FIRST:LAST]... [--jobs N]
//       every float argument (or the ranges given) through the one-argument float
//       functions, invariants and identities checked, on all cores by default
// Common options: --lib PATH (a file: a name without a slash is a file in the current
// directory, never one of the loader's search path; default: the library beside this
// program),
// --progress (a progress line even when stderr is not a terminal),
// --max-failures N (stop after N reported failures, default 20),
// --call-timeout S (a call that has not returned after S seconds is a hang, default 30),
// --round nearest|down|up|zero and --precision 64|53|24 (exhaustive sweep only).
// Exit status: 0 all promises kept, 1 a failure (each one printed with the function,
// the argument bits, the control word and the seed), 2 bad usage.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>

#include "stress/stress.h"

namespace ks = kx::stress;

namespace {

const char kUsage[] =
    "usage: korvex-stress [--seed N] [--calls N | --seconds S] [--jobs N] [--function NAME]...\n"
    "       korvex-stress --threads [--threads N] [--calls N]\n"
    "       korvex-stress --load-unload [--cycles N]\n"
    "       korvex-stress --unmasked\n"
    "       korvex-stress --exhaustive-float [FUNCTION]... [--range FIRST:LAST]... [--jobs N]\n"
    "                     [--round nearest|down|up|zero] [--precision 64|53|24]\n"
    "options for all: --lib PATH, --progress, --max-failures N, --call-timeout SECONDS\n";

[[noreturn]] void usage_error(const std::string &msg) {
    fprintf(stderr, "korvex-stress: %s\n%s", msg.c_str(), kUsage);
    exit(2);
}

uint64_t parse_u64(const char *opt, const char *s, uint64_t max) {
    uint64_t v;
    if (!kx::callkit::read_unsigned(s, max, &v))
        usage_error(std::string(opt) + " wants an integer from 0 to " + std::to_string(max) +
                    " (decimal or 0x hexadecimal), not '" + s + "'");
    return v;
}
// Seconds: digits with an optional point (no sign, blanks or exponent), above 0.
double parse_seconds(const char *opt, const char *s) {
    bool digits = false, point = false, ok = true;
    for (const char *p = s; *p && ok; ++p) {
        if (*p >= '0' && *p <= '9') digits = true;
        else if (*p == '.' && !point) point = true;
        else ok = false;
    }
    const double v = ok && digits ? strtod(s, nullptr) : 0;
    if (!(v > 0) || v > 1e7) usage_error(std::string(opt) + " wants a positive number of seconds, not '" + s + "'");
    return v;
}

}  // namespace

int main(int argc, char **argv) {
    kx::callkit::check_output_at_exit("korvex-stress");
    kx::callkit::utf8_arguments(&argc, &argv);
    ks::Options o;
    enum { kRandom, kThreads, kLoad, kUnmasked, kExhaustive } mode = kRandom;
    int modes = 0;
    bool jobs_given = false;
    uint16_t round = 0x0000, prec = 0x0300;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) usage_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        } else if (a == "--threads") {
            mode = kThreads, ++modes;
            // "--threads N" sets the number of threads when a number follows.
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9')
                o.threads = int(parse_u64("--threads", argv[++i], 256));
            if (o.threads < 1) usage_error("--threads wants at least 1");
        } else if (a == "--load-unload") {
            mode = kLoad, ++modes;
        } else if (a == "--unmasked") {
            mode = kUnmasked, ++modes;
        } else if (a == "--exhaustive-float") {
            mode = kExhaustive, ++modes;
        } else if (a == "--lib") {
            o.lib = value();
            if (o.lib.empty()) usage_error("--lib wants a file path, not an empty value");
            ks::set_library_option(o.lib);
        } else if (a == "--seed") {
            o.seed = parse_u64("--seed", value(), ~0ull), o.seed_given = true;
        } else if (a == "--calls") {
            o.calls = parse_u64("--calls", value(), ~0ull >> 1);
            if (o.calls == 0) usage_error("--calls wants at least 1");
        } else if (a == "--seconds") {
            o.seconds = parse_seconds("--seconds", value());
        } else if (a == "--jobs") {
            o.jobs = int(parse_u64("--jobs", value(), 256)), jobs_given = true;
            if (o.jobs < 1) usage_error("--jobs wants at least 1");
        } else if (a == "--cycles") {
            o.cycles = int(parse_u64("--cycles", value(), 100000000));
            if (o.cycles < 1) usage_error("--cycles wants at least 1");
        } else if (a == "--function") {
            o.only.push_back(value());
        } else if (a == "--range") {
            const std::string r = value();
            const size_t colon = r.find(':');
            if (colon == std::string::npos) usage_error("--range wants FIRST:LAST (float bit patterns)");
            const uint32_t first = uint32_t(parse_u64("--range", r.substr(0, colon).c_str(), 0xFFFFFFFFu));
            const uint32_t last = uint32_t(parse_u64("--range", r.substr(colon + 1).c_str(), 0xFFFFFFFFu));
            if (first > last) usage_error("--range: FIRST is above LAST");
            o.ranges.push_back({first, last});
        } else if (a == "--round") {
            const std::string v = value();
            if (v == "nearest") round = 0x0000;
            else if (v == "down") round = 0x0400;
            else if (v == "up") round = 0x0800;
            else if (v == "zero") round = 0x0C00;
            else usage_error("--round wants nearest, down, up or zero");
        } else if (a == "--precision") {
            const std::string v = value();
            if (v == "64") prec = 0x0300;
            else if (v == "53") prec = 0x0200;
            else if (v == "24") prec = 0x0000;
            else usage_error("--precision wants 64, 53 or 24");
        } else if (a == "--progress") {
            o.progress = true;
        } else if (a == "--max-failures") {
            o.max_failures = int(parse_u64("--max-failures", value(), 1000000000));
            if (o.max_failures < 1) usage_error("--max-failures wants at least 1");
        } else if (a == "--call-timeout") {
            o.call_timeout = parse_seconds("--call-timeout", value());
        } else if (a == "--dll") {
            usage_error("--dll is read by the launcher tools/korvex-stress, not by this program");
        } else if (!a.empty() && a[0] != '-' && mode == kExhaustive) {
            o.only.push_back(a);
        } else {
            usage_error("unknown argument '" + a + "'");
        }
    }
    if (modes > 1) usage_error("choose one of --threads, --load-unload, --unmasked, --exhaustive-float");
    if (o.calls && o.seconds > 0) usage_error("--calls and --seconds exclude each other");
    o.cw = uint16_t(0x007F | round | prec);
    if (mode == kExhaustive && !jobs_given) o.jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    if (o.lib.empty()) o.lib = kx::callkit::default_library();
    switch (mode) {
        case kThreads: return ks::thread_run(o);
        case kLoad: return ks::load_unload_run(o);
        case kUnmasked: return ks::unmasked_run(o);
        case kExhaustive: return ks::exhaustive_run(o);
        default: return ks::random_run(o);
    }
}
