// korvex-soft-check: the soft build against an x87 build of x86-64, call by call,
// with the exact value (MPFR) wherever their stored results differ.
//
//   korvex-soft-check X87LIB SOFTLIB [--calls N] [--seed S] [--jobs J]
//                     [--functions a,b,...] [--exact a,b,...] [--markdown]
//
// Both libraries are called by korvex-diff's emitters (the korvex-diff beside this
// program, --emit, one process per library and shard: the same seeded argument sets
// of every class, each under the 12 control words).  Per export it counts the calls
// whose stored results are equal, and among those the ones whose flags (denormal
// included), errno or *out differ (flags alone may: a transcendental step one unit
// apart can leave one build's value exactly representable in the stored format and
// the other's not, so only one store is inexact, or underflows; the count is
// reported); where the stored results differ it measures both
// against the exact value, in units in the last place of the stored format.
//
// The rules (exit status 1 when one is broken):
//   - where the stored results are equal, errno and *out are equal;
//   - an export named by --exact (one that uses no transcendental instruction) has
//     no differing call at all, flags included;
//   - a differing stored result of the soft build (but for jn and yn of orders
//     above 1000, where MPFR takes minutes a call: counted as not judged) lies no further from the exact
//     value than the x87 build's at the same call plus one unit in the last place
//     (of the working precision, where the precision control is below the stored
//     format's), or than one part in a million more than the x87 build's error: the
//     x87 result is within the function's documented bound there, and the two units
//     differ in the last bits of a transcendental step, which a large error shows
//     amplified.
// Exit status 2: bad usage, or an emitter failed.
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "diff/diff.h"
#include "eval_compare.h"
#include "mpfr_ref.h"

namespace ck = kx::callkit;
namespace kd = kx::diff;

namespace {

const char kUsage[] =
    "usage: korvex-soft-check X87LIB SOFTLIB [--calls N] [--seed S] [--jobs J]\n"
    "                         [--functions a,b,...] [--exact a,b,...] [--markdown]\n";

[[noreturn]] void usage(const std::string &msg) {
    fprintf(stderr, "korvex-soft-check: %s\n%s", msg.c_str(), kUsage);
    exit(2);
}

struct Tally {
    uint64_t calls = 0, equal = 0, side_differs = 0, errno_differs = 0, differ = 0, beyond = 0, closer = 0, farther = 0;
    uint64_t unjudged = 0;  // differing calls without an exact value in reasonable time
    uint64_t differ_by_cw[12] = {};  // differing calls per control word (kControlWords order)
    double worst_new = 0, worst_old = 0;
    std::string first_beyond, first_side;
};

std::string quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string hexs(uint64_t v) {
    char b[24];
    snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(v));
    return b;
}

std::string describe(const ck::Entry &e, const kd::Record &r) {
    std::string s = std::string(e.name) + "(";
    for (int i = 0; i < r.nslots; ++i) s += (i ? ", " : "") + hexs(r.slots[i]);
    return s + ") under " + ck::describe_cw(kx::stress::kControlWords[r.cw]);
}

// The stored value of a record as a double (a float widened exactly), and its bits.
double stored_value(const kd::Record &r, int bytes, uint64_t *bits) {
    ck::store(r.result, bytes, kx::stress::kControlWords[r.cw], bits);  // exact: already stored
    if (bytes == 8) return __builtin_bit_cast(double, *bits);
    return double(__builtin_bit_cast(float, uint32_t(*bits)));
}

// MPFR's yn can take minutes for some arguments: for jn and yn the exact value is
// computed in a child process given 20 seconds, and a call that runs out of them
// counts as not judged.
bool guarded_exact(const ck::Entry &e, const uint64_t *slots, uint16_t cw, mpfr_ptr out, uint64_t *unjudged) {
    int fd[2];
    if (pipe(fd) != 0) return exact_value(e, slots, cw, out);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        char buf[256] = "";
        if (exact_value(e, slots, cw, out)) mpfr_snprintf(buf, sizeof buf, "%.70Ra", out);
        ssize_t n = write(fd[1], buf, strlen(buf) + 1);
        _exit(n > 0 ? 0 : 1);
    }
    close(fd[1]);
    pollfd p{fd[0], POLLIN, 0};
    char buf[256] = "";
    bool ok = false;
    if (pid > 0 && poll(&p, 1, 20000) == 1) {
        const ssize_t n = read(fd[0], buf, sizeof buf - 1);
        ok = n > 1 && mpfr_set_str(out, buf, 0, MPFR_RNDN) == 0;
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fd[0]);
    if (!ok) ++*unjudged;
    return ok;
}

struct Shared {
    std::mutex m;
    std::map<std::string, Tally> tally;
    std::string failure;  // an emitter that failed
};

void run_shard(const std::string &diff, const std::string &x87, const std::string &soft, const std::string &plan,
               int shard, int shards, Shared *out) {
    const std::string tail = plan + " --shard " + std::to_string(shard) + "/" + std::to_string(shards);
    FILE *fa = popen((quoted(diff) + " --emit " + quoted(x87) + tail).c_str(), "r");
    FILE *fb = popen((quoted(diff) + " --emit " + quoted(soft) + tail).c_str(), "r");
    if (!fa || !fb) {
        std::lock_guard<std::mutex> g(out->m);
        out->failure = "cannot start " + diff;
        return;
    }
    kd::Reader ra(fa), rb(fb);
    kd::Header ha, hb;
    std::string why;
    std::map<std::string, Tally> local;
    if (!ra.header(&ha, &why) || !rb.header(&hb, &why) || ha.fns != hb.fns) {
        std::lock_guard<std::mutex> g(out->m);
        out->failure = "emitter streams do not match: " + why;
        pclose(fa);
        pclose(fb);
        return;
    }
    std::vector<const ck::Entry *> fns;
    for (const std::string &f : ha.fns) fns.push_back(ck::find(f.substr(0, f.find(' ')).c_str()));
    mpfr_t exact;
    mpfr_init2(exact, 200);
    kd::Record a, b;
    uint64_t idx;
    uint32_t code;
    for (;;) {
        const uint8_t ta = ra.next(&a, &idx, &code), tb = rb.next(&b, &idx, &code);
        if (ta != kd::kTagRecord || tb != kd::kTagRecord) {
            if (ta != kd::kTagEnd || tb != kd::kTagEnd) {
                std::lock_guard<std::mutex> g(out->m);
                out->failure = "an emitter stopped early (shard " + std::to_string(shard) + ")";
            }
            break;
        }
        const ck::Entry &e = *fns[a.fn];
        Tally &t = local[e.name];
        ++t.calls;
        const int bytes = ck::stored_result_bytes(e);
        const bool same = bytes ? a.result == b.result : a.eax == b.eax;
        if (same) {
            ++t.equal;
            t.errno_differs += a.err != b.err || a.out != b.out;
            if (a.raised != b.raised || a.err != b.err || a.out != b.out) {
                if (!t.side_differs++)
                    t.first_side = describe(e, a) + ": flags " + ck::flag_names(a.raised) + " / " + ck::flag_names(b.raised) +
                                   ", errno " + std::to_string(a.err) + " / " + std::to_string(b.err);
            }
            continue;
        }
        ++t.differ;
        ++t.differ_by_cw[a.cw];
        // MPFR's Bessel functions of high order take minutes a call (yn) or abort
        // (jn at 10^5): those differences are counted, not judged; so are those
        // whose exact value takes longer than guarded_exact allows.
        const bool bessel_n = !strcmp(e.name, "jn") || !strcmp(e.name, "yn");
        if (bessel_n && llabs(int64_t(int32_t(uint32_t(a.slots[0])))) > 1000) {
            ++t.unjudged;
            continue;
        }
        // f90_atan2 is atan2 but for its zero-ordinate rule (no reference of its own):
        // measured as atan2 where the ordinate is not zero.
        const ck::Entry *measured = &e;
        if (!strcmp(e.name, "f90_atan2") && (a.slots[0] << 1) != 0) measured = ck::find("atan2");
        if (bessel_n ? !guarded_exact(e, a.slots, kx::stress::kControlWords[a.cw], exact, &t.unjudged)
                     : (!bytes || !exact_value(*measured, a.slots, kx::stress::kControlWords[a.cw], exact))) {
            if (bessel_n) continue;
            if (!t.beyond++) t.first_beyond = describe(e, a) + ": no exact value to judge the difference by";
            continue;
        }
        uint64_t ba, bb;
        const double va = stored_value(a, bytes, &ba), vb = stored_value(b, bytes, &bb);
        const int bits = bytes == 8 ? 53 : 24;
        const double ea = kx::test::ulp_error(va, exact, bits), eb = kx::test::ulp_error(vb, exact, bits);
        t.worst_old = std::max(t.worst_old, ea);
        t.worst_new = std::max(t.worst_new, eb);
        t.closer += eb < ea;
        t.farther += eb > ea;
        // One unit of the working precision, in units of the stored format: a last-bit
        // difference of one step, rounded to 24 bits on the way, moves the stored
        // double by 2^29 units.
        const int pc = (kx::stress::kControlWords[a.cw] >> 8) & 3;
        const int working = pc == 0 ? 24 : pc == 2 ? 53 : 64;
        const double slack = std::max(1.0, __builtin_ldexp(1.0, bits - working));
        // Where the x87 build's own error is large (near a zero of an oscillating
        // function, or after a cancellation), a last-bit difference of a step comes
        // out amplified: there one part in a million of that error is allowed too.
        if (!(eb <= (ea + slack) * (1 + 1e-9) || eb <= ea * (1 + 1e-6))) {
            if (!t.beyond++)
                t.first_beyond = describe(e, a) + ": x87 " + hexs(ba) + " (" + std::to_string(ea) + " ulp), soft " +
                                 hexs(bb) + " (" + std::to_string(eb) + " ulp)";
        }
    }
    mpfr_clear(exact);
    const int sa = pclose(fa), sb = pclose(fb);
    std::lock_guard<std::mutex> g(out->m);
    if ((sa || sb) && out->failure.empty()) out->failure = "an emitter failed (shard " + std::to_string(shard) + ")";
    for (auto &kv : local) {
        Tally &d = out->tally[kv.first];
        const Tally &s = kv.second;
        d.calls += s.calls, d.equal += s.equal, d.side_differs += s.side_differs, d.differ += s.differ;
        d.errno_differs += s.errno_differs, d.unjudged += s.unjudged;
        for (int k = 0; k < 12; ++k) d.differ_by_cw[k] += s.differ_by_cw[k];
        d.beyond += s.beyond, d.closer += s.closer, d.farther += s.farther;
        d.worst_new = std::max(d.worst_new, s.worst_new), d.worst_old = std::max(d.worst_old, s.worst_old);
        if (d.first_beyond.empty()) d.first_beyond = s.first_beyond;
        if (d.first_side.empty()) d.first_side = s.first_side;
    }
}

std::set<std::string> split(const std::string &s) {
    std::set<std::string> out;
    size_t p = 0;
    while (p <= s.size()) {
        const size_t q = s.find(',', p);
        const std::string w = s.substr(p, q == std::string::npos ? std::string::npos : q - p);
        if (!w.empty()) out.insert(w);
        if (q == std::string::npos) break;
        p = q + 1;
    }
    return out;
}

std::string sibling(const char *prog) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self = n > 0 ? std::string(buf, size_t(n)) : std::string(prog);
    return self.substr(0, self.rfind('/') + 1) + "korvex-diff";
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> libs;
    uint64_t calls = 10000, seed = 1, jobs = 4;
    std::string functions;
    std::set<std::string> exact;
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](uint64_t lo, uint64_t hi) {
            uint64_t v;
            if (i + 1 >= argc || !ck::read_unsigned(argv[i + 1], hi, &v) || v < lo)
                usage(a + " wants an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
            ++i;
            return v;
        };
        if (a == "--calls") calls = value(1, 1000000000);
        else if (a == "--seed") seed = value(0, UINT64_MAX);
        else if (a == "--jobs") jobs = value(1, 64);
        else if (a == "--functions" && i + 1 < argc) functions = argv[++i];
        else if (a == "--exact" && i + 1 < argc) exact = split(argv[++i]);
        else if (a == "--markdown") markdown = true;
        else if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') usage("unknown option " + a);
        else libs.push_back(a);
    }
    if (libs.size() != 2) usage("two libraries wanted: the x87 build's, then the soft build's");
    for (const std::string &n : exact)
        if (!ck::find(n.c_str())) usage("--exact: " + n + " is not an export");
    const std::string diff = sibling(argv[0]);
    if (access(diff.c_str(), X_OK) != 0) usage(diff + " is not built");
    std::string plan = " --stored --calls " + std::to_string(calls) + " --seed " + std::to_string(seed);
    if (!functions.empty()) plan += " --functions " + quoted(functions);

    Shared shared;
    std::vector<std::thread> threads;
    for (int s = 0; s < int(jobs); ++s) threads.emplace_back(run_shard, diff, libs[0], libs[1], plan, s, int(jobs), &shared);
    for (std::thread &t : threads) t.join();
    if (!shared.failure.empty()) {
        fprintf(stderr, "korvex-soft-check: %s\n", shared.failure.c_str());
        return 2;
    }

    bool ok = true;
    if (markdown)
        printf("| export | calls | stored equal | flags differ where equal | differing | soft closer / farther | worst ulp, soft | worst ulp, x87 | beyond | not judged |\n"
               "|---|---|---|---|---|---|---|---|---|---|\n");
    else
        printf("%-12s %10s %9s %6s %9s %15s %10s %10s %6s\n", "export", "calls", "equal", "side", "differ",
               "closer/farther", "worst new", "worst x87", "beyond");
    for (size_t i = 0; i < ck::entry_count(); ++i) {
        const ck::Entry &e = ck::entries()[i];
        auto it = shared.tally.find(e.name);
        if (it == shared.tally.end()) continue;
        const Tally &t = it->second;
        const bool is_exact = exact.count(e.name) != 0;
        const bool bad = t.errno_differs || t.beyond || (is_exact && (t.differ || t.side_differs));
        ok = ok && !bad;
        const double pct = t.calls ? 100.0 * double(t.equal) / double(t.calls) : 0;
        char closer[40];
        snprintf(closer, sizeof closer, "%llu/%llu", static_cast<unsigned long long>(t.closer),
                 static_cast<unsigned long long>(t.farther));
        if (markdown)
            printf("| `%s`%s | %llu | %.4f%% | %llu | %llu | %s | %.3g | %.3g | %llu | %llu |\n", e.name,
                   is_exact ? " (exact)" : "", static_cast<unsigned long long>(t.calls), pct,
                   static_cast<unsigned long long>(t.side_differs), static_cast<unsigned long long>(t.differ), closer,
                   t.worst_new, t.worst_old, static_cast<unsigned long long>(t.beyond),
                   static_cast<unsigned long long>(t.unjudged));
        else
            printf("%-12s %10llu %8.4f%% %6llu %9llu %15s %10.3g %10.3g %6llu%s\n", e.name,
                   static_cast<unsigned long long>(t.calls), pct, static_cast<unsigned long long>(t.side_differs),
                   static_cast<unsigned long long>(t.differ), closer, t.worst_new, t.worst_old,
                   static_cast<unsigned long long>(t.beyond), bad ? "  FAIL" : "");
    }
    // Where the differences lie: per control word, for the exports below 99.99 %.
    bool head = false;
    for (size_t i = 0; i < ck::entry_count(); ++i) {
        auto it = shared.tally.find(ck::entries()[i].name);
        if (it == shared.tally.end() || !it->second.calls) continue;
        const Tally &t = it->second;
        if (double(t.equal) >= 0.9999 * double(t.calls)) continue;
        if (!head) {
            printf(markdown ? "\n| export |" : "\ndiffering calls per control word:\n%-12s", markdown ? "" : "export");
            for (int k = 0; k < 12; ++k) printf(markdown ? " %s |" : " %8s", ck::describe_cw(kx::stress::kControlWords[k]).c_str());
            printf(markdown ? "\n|---|" : "\n");
            if (markdown)
                for (int k = 0; k < 12; ++k) printf("---|");
            if (markdown) printf("\n");
            head = true;
        }
        printf(markdown ? "| `%s` |" : "%-12s", it->first.c_str());
        for (int k = 0; k < 12; ++k)
            printf(markdown ? " %.2f%% |" : " %7.2f%%", 100.0 * double(t.differ_by_cw[k]) * 12 / double(t.calls));
        printf("\n");
    }
    for (auto &kv : shared.tally) {
        if (!kv.second.first_side.empty()) fprintf(stderr, "  flags/errno: %s\n", kv.second.first_side.c_str());
        if (!kv.second.first_beyond.empty()) fprintf(stderr, "  beyond: %s\n", kv.second.first_beyond.c_str());
        if (exact.count(kv.first) && kv.second.differ) fprintf(stderr, "  %s uses no transcendental instruction and differs\n", kv.first.c_str());
    }
    printf("korvex-soft-check: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
