// korvex-diff: every export of two builds, called with the same seeded arguments of
// every class under the 12 control words, compared call by call.
//
//   korvex-diff OLD NEW [--calls N] [--functions a,b,...] [--seed S] [--jobs J]
//               [--show K] [--prefill-new K] [--call-timeout S] [--progress]
//       OLD, NEW: library files (or build directories holding one); N argument sets
//       per function (default 10000), each under the 12 control words; J shards, each
//       an OLD and a NEW process (default 4)
//   korvex-diff --emit LIB [the same plan options] [--shard I/J] [--prefill K]
//       one side only: the record stream on standard output (a file to keep)
//   korvex-diff --compare OLD_STREAM NEW_STREAM [--show K]
//       two saved streams, e.g. written by builds for different machines
//   --stored (with two libraries or --emit): each public double or float result as
//       the caller stores it under the call's control word, with that store's flags
//       and the register stack after it: how an i386 build's stream compares with
//       an x86-64 build's, whose entries return their results stored
//   --ignore-denormal-flag (comparing): the unit's denormal-operand flag, which is
//       not one of IEEE's five, is left out of the flags compared.  An i386 build
//       raises it where GCC's i386 code copies a subnormal double through the unit
//       (fldl/fstpl) and the x86-64 code copies it with an SSE move
//
// Compared per call: the 80-bit result (EAX for int results), every status flag the
// call raised (stack fault and denormal included), errno, the value stored through
// an out-pointer, the register stack (net pushes, depth after, the caller's values
// intact) and the control word after.  Prints the first differences in full with
// korvex-eval commands that repeat them, and a count per function.
// Exit status: 0 no difference, 1 a difference (or an emitter crashed or hung),
// 2 bad usage or nothing to compare.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "diff.h"

#ifdef _WIN32
#include <io.h>
// The Microsoft C runtime declares this function in io.h with a leading underscore; main() calls
// isatty(2) on both platforms.
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace kd = kx::diff;
namespace ck = kx::callkit;
namespace ks = kx::stress;

namespace {

const char kUsage[] =
    "usage: korvex-diff OLD NEW [--calls N] [--functions a,b,...] [--seed S] [--jobs J]\n"
    "                   [--show K] [--prefill-new K] [--call-timeout S] [--progress]\n"
    "                   [--stored] [--ignore-denormal-flag]\n"
    "       korvex-diff --emit LIB [--calls N] [--functions ...] [--seed S] [--shard I/J] [--prefill K] [--stored]\n"
    "       korvex-diff --compare OLD_STREAM NEW_STREAM [--show K] [--ignore-denormal-flag]\n";

// Ends the process with status 2 through exit(), so the check registered by check_output_at_exit()
// still runs. Callers rely on it not returning: library_file() and parse_u64() have no fallback
// value after calling it.
[[noreturn]] void usage_error(const std::string &msg) {
    fprintf(stderr, "korvex-diff: %s\n%s", msg.c_str(), kUsage);
    exit(2);
}

// Reads an option's number and accepts lo to hi, both included. The upper bound goes to
// read_unsigned() and the lower one is checked here; a bad value ends the program with a message
// that names opt.
uint64_t parse_u64(const std::string &opt, const char *s, uint64_t lo, uint64_t hi) {
    uint64_t v;
    if (!ck::read_unsigned(s, hi, &v) || v < lo)
        usage_error(opt + " wants an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    " (decimal or 0x hexadecimal), not '" + s + "'");
    return v;
}

// Pads with zeros to `digits` hexadecimal digits: hexn(0x1F, 8) gives 0x0000001F. The widest value
// takes 2 + 16 characters and the terminator, 19 bytes of the 24.
std::string hexn(uint64_t v, int digits) {
    char buf[24];
    snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// A library argument: a file, or a build directory holding the library.
std::string library_file(const std::string &arg) {
#ifdef _WIN32
    const char *kNames[] = {"bin/korvex.dll", "korvex.dll"};
#else
    const char *kNames[] = {"bin/libkorvex.so", "libkorvex.so"};
#endif
    // In a directory the names are tried in order, so a library under bin/ wins over one at the
    // top. The path is made absolute because it is handed to the emitter processes and printed in
    // the repeat commands.
    if (kd::is_directory(arg)) {
        for (const char *n : kNames)
            if (kd::is_regular_file(arg + "/" + n)) return kd::absolute_path(arg + "/" + n);
        usage_error("no library in the directory " + arg);
    }
    if (!kd::is_regular_file(arg)) usage_error(arg + " is not a library file or a build directory");
    return kd::absolute_path(arg);
}

// ---- comparison ----
enum Field { kResult, kFlags, kErrno, kOut, kStack, kControl, kMissing, kStopped, kFields };
// Indexed by Field, so the order here must follow the enum. kFields is the number of real fields
// and sizes this table, Counts::field and the `bad` array in compare_records().
const char *kFieldNames[kFields] = {"result", "flags", "errno", "out", "stack", "cw", "missing", "stopped"};

// Totals for one function in one shard. A differing call adds one to `differ` but one to each
// field that is wrong, so the field columns can add up to more than `differ`: a call wrong in
// result and flags gives differ 1, result 1, flags 1.
struct Counts {
    uint64_t calls = 0, differ = 0;
    uint64_t field[kFields] = {};
};

// What the shard threads have in common. The options are set before the threads start and only
// read afterwards; the atomics are updated without a lock; `print` keeps one thread's report,
// error message or progress line from being mixed with another's.
struct Shared {
    std::vector<const ck::Entry *> fns;
    std::string old_lib, new_lib;  // for the repeat commands ("" when comparing saved streams)
    int prefill_new = 0;
    int show = 5;
    uint8_t flag_mask = 0xFF;  // the status flags compared
    // Counts the differences that asked to be printed, while `differences` counts all that were
    // found.
    std::atomic<int> shown{0};
    std::atomic<uint64_t> differences{0};
    // Set when the comparison itself could not be carried out, as opposed to finding a difference.
    // main() then returns 2 and prints no table.
    std::atomic<bool> error{false};
    std::mutex print;
};

// Turns a record back into the call that made it, so that describe() and eval_command() can print
// it. r.fn must be an index into sh.fns and r.cw one into kControlWords.
ks::Call call_of(const Shared &sh, const kd::Record &r) {
    ks::Call c;
    c.fn.e = sh.fns[r.fn];
    c.n = r.nslots;
    for (int i = 0; i < r.nslots; ++i) c.slots[i] = r.slots[i];
    c.cw = ks::kControlWords[r.cw];
    return c;
}

// One side's outcome as a line of text. A function missing from the library has no outcome, so the
// other fields are not looked at.
std::string outcome_text(const ck::Entry &e, const kd::Record &r) {
    if (r.status & kd::kAbsent) return "not exported";
    // EAX is kept unsigned in the record but holds the function's signed int result: 0xFFFFFFFF is
    // printed as -1.
    std::string s = e.floating() ? "result " + ck::hex(r.result) : "result " + std::to_string(int32_t(r.eax));
    s += ", flags " + ck::flag_names(r.raised);
    // The sentinel is put into errno before the call, so finding it afterwards means that the
    // function stored nothing there. This keeps "not touched" apart from a stored 0.
    s += ", errno " + (r.err == ck::kErrnoSentinel ? std::string("unchanged") : std::to_string(r.err));
    if (strchr(e.args(), 'D')) s += ", out " + hexn(r.out, 16);
    // A float out-pointer fills 32 bits, hence 8 digits here against 16 for a double.
    if (strchr(e.args(), 'F')) s += ", out " + hexn(r.out, 8);
    s += ", stack +" + std::to_string(r.pushed) + " (" + std::to_string(r.depth_before) + "->" +
         std::to_string(r.depth_after) + (r.status & kd::kPrefillKept ? "" : ", caller's values lost") + ")";
    char cw[8];
    snprintf(cw, sizeof cw, "%04X", r.cw_after);
    return s + ", control word " + cw;
}

// Builds the korvex-eval command that repeats one call in one library. The option that selects the
// kind of library follows from how this program was itself compiled, and shell_word() prepares the
// path for use in a shell.
std::string eval_command(const ks::Call &c, const std::string &lib) {
#ifdef _WIN32
    // Forward slashes: the command is for a Unix shell, which would eat backslashes.
    std::string path = lib;
    std::replace(path.begin(), path.end(), '\\', '/');
#if defined(_WIN64)
    return "tools/korvex-eval --dll64 --lib " + ks::shell_word(path) + ks::eval_operands(c);
#else
    return "tools/korvex-eval --dll --lib " + ks::shell_word(path) + ks::eval_operands(c);
#endif
#elif defined(__x86_64__)
    return "tools/korvex-eval --so64 --lib " + ks::shell_word(lib) + ks::eval_operands(c);
#else
    return "tools/korvex-eval --lib " + ks::shell_word(lib) + ks::eval_operands(c);
#endif
}

// Prints one difference. fetch_add hands out a ticket, and with --show 5 the tickets 0 to 4 print;
// the count is therefore kept even when several shards arrive together. Tickets go by arrival, so
// which differences are shown can vary from run to run with more than one job.
void report(Shared &sh, const ks::Call &c, const std::string &old_text, const std::string &new_text,
            const std::string &fields) {
    if (sh.shown.fetch_add(1) >= sh.show) return;
    std::lock_guard<std::mutex> lock(sh.print);
    printf("DIFF %s\n  old: %s\n  new: %s\n  differs in: %s\n", ks::describe(c).c_str(), old_text.c_str(),
           new_text.c_str(), fields.c_str());
    // Saved streams leave old_lib empty, since there is no library here to run the call in again.
    if (!sh.old_lib.empty()) {
        printf("  repeat: %s\n          %s%s\n", eval_command(c, sh.old_lib).c_str(), eval_command(c, sh.new_lib).c_str(),
               sh.prefill_new ? ("   (new side called with " + std::to_string(sh.prefill_new) +
                                 " values left on the register stack)").c_str()
                              : "");
    }
    fflush(stdout);
}

// Compares the two outcomes of one call and adds them to this shard's counts. The caller must have
// checked that a and b are the same call, because the function index is taken from a alone.
// `counts` belongs to one thread and needs no lock.
void compare_records(Shared &sh, std::vector<Counts> &counts, const kd::Record &a, const kd::Record &b) {
    const ck::Entry &e = *sh.fns[a.fn];
    Counts &n = counts[a.fn];
    ++n.calls;
    bool bad[kFields] = {};
    // The exclusive or is set when exactly one library lacks the function. The other fields then
    // have nothing to be compared with. If both lack it, the call is counted and no difference is
    // recorded.
    if ((a.status ^ b.status) & kd::kAbsent) {
        bad[kMissing] = true;
    } else if (!(a.status & kd::kAbsent)) {
        // Extended results are compared as bit patterns held in Ext, not as floating-point
        // numbers. An int function is judged by EAX.
        bad[kResult] = e.floating() ? a.result != b.result : a.eax != b.eax;
        bad[kFlags] = (a.raised & sh.flag_mask) != (b.raised & sh.flag_mask);
        bad[kErrno] = a.err != b.err;
        bad[kOut] = a.out != b.out;
        // Depths are compared as changes, because --prefill-new makes the new side start deeper.
        // With 3 values left on the stack, old 0->1 and new 3->4 both change by 1 and agree.
        bad[kStack] = a.pushed != b.pushed || a.depth_after - a.depth_before != b.depth_after - b.depth_before ||
                      ((a.status ^ b.status) & kd::kPrefillKept);
        bad[kControl] = a.cw_after != b.cw_after;
    }
    bool any = false;
    for (int f = 0; f < kFields; ++f)
        if (bad[f]) ++n.field[f], any = true;
    if (!any) return;
    ++n.differ;
    ++sh.differences;
    // A cheap early exit that spares the building of strings in a run with very many differences.
    // It may let a few calls too many through when threads race; the ticket taken in report() is
    // what enforces the limit.
    if (sh.shown.load(std::memory_order_relaxed) >= sh.show) return;  // counted only: text is dear
    std::string fields;
    for (int f = 0; f < kFields; ++f)
        if (bad[f]) fields += (fields.empty() ? "" : " ") + std::string(kFieldNames[f]);
    report(sh, call_of(sh, a), outcome_text(e, a), outcome_text(e, b), fields);
}

const char *side_name(int s) { return s == 0 ? "old" : "new"; }

// One shard: both streams in step, record by record.  children: the two emitters
// (null when comparing saved streams), to be stopped when one side stops early.
void compare_streams(Shared &sh, FILE *fa, FILE *fb, kd::Child *children, std::vector<Counts> &counts,
                     std::atomic<uint64_t> &progress, const kd::Plan *plan) {
    // Both headers are read and checked before the first record, since the records carry indices
    // that mean something only under the same plan.
    kd::Reader rd[2] = {kd::Reader(fa), kd::Reader(fb)};
    kd::Header h[2];
    for (int s = 0; s < 2; ++s) {
        std::string why;
        if (!rd[s].header(&h[s], &why)) {
            // How the emitter ended usually explains a missing header better than the parse error
            // does. The wait comes before the lock is taken, so that other shards can go on
            // printing meanwhile.
            std::string how = children ? children[s].wait() : "";
            std::lock_guard<std::mutex> lock(sh.print);
            fprintf(stderr, "korvex-diff: %s side: %s%s\n", side_name(s), why.c_str(),
                    how.empty() ? "" : (" (" + how + ")").c_str());
            sh.error = true;
            if (children) children[1 - s].kill();
            return;
        }
    }
    // A stored result has been rounded to double or float and carries the flags of that store. Set
    // against an extended one it would show differences that come from the form of the stream and
    // not from the library.
    if (h[0].results != h[1].results) {
        std::lock_guard<std::mutex> lock(sh.print);
        fprintf(stderr, "korvex-diff: one stream has the results %s, the other %s (emit an i386 build's stream "
                        "with --stored to compare it with an x86-64 build's)\n",
                h[0].results.empty() ? "extended" : h[0].results.c_str(),
                h[1].results.empty() ? "extended" : h[1].results.c_str());
        sh.error = true;
        if (children) children[0].kill(), children[1].kill();
        return;
    }
    // The prefill is left out of this test on purpose of the format: --prefill-new gives the two
    // sides different values, and the drawn arguments do not depend on it. Library and build
    // naturally differ as well.
    if (h[0].seed != h[1].seed || h[0].calls != h[1].calls || h[0].shard != h[1].shard ||
        h[0].shards != h[1].shards || h[0].fns != h[1].fns) {
        std::lock_guard<std::mutex> lock(sh.print);
        fprintf(stderr, "korvex-diff: the two streams were made for different plans (seed, calls, shard or functions)\n");
        sh.error = true;
        if (children) children[0].kill(), children[1].kill();
        return;
    }
    if (sh.fns.empty()) {  // saved streams: the functions come from the header
        std::lock_guard<std::mutex> lock(sh.print);
        if (sh.fns.empty()) {
            for (const std::string &f : h[0].fns) {
                const std::string name = f.substr(0, f.find(' '));
                const ck::Entry *e = ck::find(name.c_str());
                // The signature must match as well as the name, because the text of each outcome
                // and the choice between result and EAX are taken from this build's entry.
                if (!e || f != name + " " + e->sig) {
                    fprintf(stderr, "korvex-diff: %s is not in this build's export list as %s\n", name.c_str(), f.c_str());
                    sh.error = true;
                    return;
                }
                sh.fns.push_back(e);
            }
            // In this mode main() passes an empty vector, as the number of functions is not known
            // before the header is read. compare_records() indexes it by function, so it has to be
            // sized before the first record.
            counts.assign(sh.fns.size(), Counts());
        }
    }
    // Number of record pairs compared so far, which is also the index within the shard of the call
    // now being read.
    uint64_t position = 0;
    for (;;) {
        kd::Record r[2];
        uint8_t tag[2];
        uint64_t index[2] = {};
        uint32_t code[2] = {};
        // One item is taken from each side per round, which keeps the streams in step without
        // storing either of them. An emitter that runs ahead is held back once its pipe is full.
        for (int s = 0; s < 2; ++s) tag[s] = rd[s].next(&r[s], &index[s], &code[s]);
        if (tag[0] == kd::kTagRecord && tag[1] == kd::kTagRecord) {
            // Compares the calls, not their outcomes. The range tests on side 0 also cover side 1,
            // because equality was tested first. A mismatch here means that further comparison
            // would set unrelated calls against each other, so the shard is given up as an error.
            if (r[0].fn != r[1].fn || r[0].cw != r[1].cw || r[0].nslots != r[1].nslots || r[0].fn >= sh.fns.size() ||
                r[0].cw >= 12 || !std::equal(r[0].slots, r[0].slots + r[0].nslots, r[1].slots)) {
                std::lock_guard<std::mutex> lock(sh.print);
                fprintf(stderr, "korvex-diff: the streams disagree on call %llu of shard %d (different generators?)\n",
                        static_cast<unsigned long long>(position), h[0].shard);
                sh.error = true;
                if (children) children[0].kill(), children[1].kill();
                return;
            }
            compare_records(sh, counts, r[0], r[1]);
            ++position;
            progress.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        // A complete run needs both trailers and three equal numbers: the two counts announced and
        // the pairs seen here. Anything else, such as one side ending while the other still
        // delivers records, is handled below as a stop.
        if (tag[0] == kd::kTagEnd && tag[1] == kd::kTagEnd && index[0] == index[1] && index[0] == position) return;
        // One side (or both) stopped early: name the call it was in.
        if (children) children[0].kill(), children[1].kill();
        ks::Call c;
        int fi = -1;
        // If one side still delivered a record, that record names the call the other side failed
        // to deliver, as both run the same plan.
        const int live = tag[0] == kd::kTagRecord ? 0 : tag[1] == kd::kTagRecord ? 1 : -1;
        if (live >= 0) {
            c = call_of(sh, r[live]);
            fi = r[live].fn;
        } else if (plan) {
            // With no record from either side, the call is found by drawing the plan again from
            // its start. For position 2 the loop calls next() three times, for calls 0, 1 and 2,
            // and c is left holding the last. Saved streams have no plan, so their call stays
            // unknown.
            kd::Sequence seq(*plan);
            int cwi;
            for (uint64_t i = 0; i <= position && seq.next(&fi, &cwi, &c);) ++i;
        }
        std::string text[2];
        for (int s = 0; s < 2; ++s) {
            const std::string how = children ? children[s].wait() : "";
            switch (tag[s]) {
                case kd::kTagRecord: text[s] = outcome_text(*sh.fns[r[s].fn], r[s]); break;
                case kd::kTagHang: text[s] = "did not return within " + std::to_string(code[s]) + " s (hang)"; break;
                case kd::kTagCrash:
                    // One code field serves both platforms and the size tells them apart: 11
                    // prints as signal 11, while 0xC0000005 prints as exception 0xC0000005.
                    text[s] = code[s] < 256 ? "crashed (signal " + std::to_string(code[s]) + ")"
                                            : "crashed (exception " + hexn(code[s], 8) + ")";
                    break;
                case kd::kTagEnd: text[s] = "stream ended after " + std::to_string(index[s]) + " calls"; break;
                default: text[s] = "stream cut off at or after this call"; break;
            }
            // A side that still had a record was ended by the kill() above, so the way it ended
            // says nothing about the library and is left out.
            if (!how.empty() && tag[s] != kd::kTagRecord) text[s] += ", " + how;
        }
        // This call did not pass through compare_records(), so it is counted here. A call that
        // could not be identified leaves fi at -1 and appears only in the overall number of
        // differences.
        if (fi >= 0 && size_t(fi) < counts.size()) {
            ++counts[size_t(fi)].calls;
            ++counts[size_t(fi)].differ;
            ++counts[size_t(fi)].field[kStopped];
        }
        ++sh.differences;
        // Taken only after both wait() calls. A stop is printed whatever --show says, since it
        // ends the shard and cannot flood the output.
        std::lock_guard<std::mutex> lock(sh.print);
        printf("STOPPED shard %d at call %llu: %s\n  old: %s\n  new: %s\n", h[0].shard,
               static_cast<unsigned long long>(position), fi >= 0 ? ks::describe(c).c_str() : "(call unknown)",
               text[0].c_str(), text[1].c_str());
        if (fi >= 0 && !sh.old_lib.empty())
            printf("  repeat: %s\n          %s\n", eval_command(c, sh.old_lib).c_str(),
                   eval_command(c, sh.new_lib).c_str());
        fflush(stdout);
        return;
    }
}

// Adds up the shards for each function and prints one row per function in the order of sh.fns. It
// reads the counts without a lock, so the shard threads must have been joined.
void print_counts(const Shared &sh, const std::vector<std::vector<Counts>> &per_shard) {
    printf("%-12s %12s %10s", "function", "calls", "differ");
    for (int f = 0; f < kFields; ++f) printf(" %7s", kFieldNames[f]);
    printf("\n");
    for (size_t i = 0; i < sh.fns.size(); ++i) {
        Counts t;
        for (const auto &v : per_shard) {
            if (i >= v.size()) continue;
            t.calls += v[i].calls;
            t.differ += v[i].differ;
            for (int f = 0; f < kFields; ++f) t.field[f] += v[i].field[f];
        }
        printf("%-12s %12llu %10llu", sh.fns[i]->name, static_cast<unsigned long long>(t.calls),
               static_cast<unsigned long long>(t.differ));
        for (int f = 0; f < kFields; ++f) printf(" %7llu", static_cast<unsigned long long>(t.field[f]));
        printf("\n");
    }
}

// Seconds on the steady clock, which does not jump when the system time is set. Only differences
// between two readings mean anything.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// An empty list selects every entry that is not internal. The names are checked first; walking the
// export list afterwards makes the order and repetitions on the command line irrelevant, so
// "b,a,b" selects the same plan as "a,b".
std::vector<const ck::Entry *> choose_functions(const std::vector<std::string> &names) {
    std::vector<const ck::Entry *> out;
    for (const std::string &n : names) {
        const ck::Entry *e = ck::find(n.c_str());
        if (!e || e->internal()) usage_error(n + " is not an exported function");
    }
    for (size_t k = 0; k < ck::entry_count(); ++k) {  // export-list order, each once
        const ck::Entry &e = ck::entries()[k];
        if (e.internal()) continue;
        if (names.empty() || std::find(names.begin(), names.end(), e.name) != names.end()) out.push_back(&e);
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    ck::check_output_at_exit("korvex-diff");
    kd::Plan plan;
    std::vector<std::string> positional, names;
    std::string emit_lib;
    bool compare = false, progress_line = false, shard_given = false;
    int jobs = 4, show = 5, prefill_new = 0;
    bool ignore_denormal = false;
    double call_timeout = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) usage_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        } else if (a == "--emit") {
            emit_lib = value();
        } else if (a == "--compare") {
            compare = true;
        } else if (a == "--calls") {
            plan.calls = parse_u64(a, value(), 1, uint64_t(1) << 40);
        } else if (a == "--functions") {
            std::string list = value();
            if (list.empty()) usage_error("--functions wants a list of names");
            size_t p = 0;
            // Splits at commas: for "a,b", q is 1, the name is "a" and p becomes 2, then no comma
            // is found and "b" is the last name. A trailing or doubled comma yields an empty name
            // and is refused.
            for (;;) {
                const size_t q = list.find(',', p);
                const std::string n = list.substr(p, q == std::string::npos ? std::string::npos : q - p);
                if (n.empty()) usage_error("--functions: empty name in '" + list + "'");
                names.push_back(n);
                if (q == std::string::npos) break;
                p = q + 1;
            }
        } else if (a == "--seed") {
            plan.seed = parse_u64(a, value(), 0, ~0ull);
        } else if (a == "--jobs") {
            jobs = int(parse_u64(a, value(), 1, 256));
        } else if (a == "--show") {
            show = int(parse_u64(a, value(), 0, 1000000));
        } else if (a == "--prefill-new") {
            prefill_new = int(parse_u64(a, value(), 0, uint64_t(ck::kMaxPrefill)));
        } else if (a == "--prefill") {
            plan.prefill = int(parse_u64(a, value(), 0, uint64_t(ck::kMaxPrefill)));
        } else if (a == "--shard") {
            const std::string v = value();
            const size_t slash = v.find('/');
            if (slash == std::string::npos) usage_error("--shard wants I/J");
            plan.shards = int(parse_u64(a, v.substr(slash + 1).c_str(), 1, 256));
            plan.shard = int(parse_u64(a, v.substr(0, slash).c_str(), 0, uint64_t(plan.shards - 1)));
            // Needed because 0/1 equals the default plan, so the values alone would not show that
            // the option was given.
            shard_given = true;
        } else if (a == "--call-timeout") {
            const char *v = value();
            char *end;
            call_timeout = strtod(v, &end);
            // Written as !(x > 0) so that a NaN, for which every ordering comparison is false, is
            // refused together with zero and negative numbers. The upper limit also shuts out
            // infinity.
            if (!*v || *end || !(call_timeout > 0) || call_timeout > 1e6)
                usage_error("--call-timeout wants a positive number of seconds");
        } else if (a == "--stored") {
            plan.stored = true;
        } else if (a == "--ignore-denormal-flag") {
            ignore_denormal = true;
        } else if (a == "--progress") {
            progress_line = true;
        } else if (a == "--dll") {
            usage_error("--dll belongs to the launcher tools/korvex-diff, before everything else");
        } else if (!a.empty() && a[0] == '-') {
            usage_error("unknown option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    plan.fns = choose_functions(names);

    // This is the path the child processes take: the driver starts this same program with --emit,
    // and the record stream then has standard output to itself.
    if (!emit_lib.empty()) {
        if (compare || !positional.empty()) usage_error("--emit takes one library and no other operands");
        return kd::emit(plan, emit_lib, call_timeout);
    }
    if (shard_given || plan.prefill) usage_error("--shard and --prefill belong to --emit");

    Shared sh;
    sh.show = show;
    sh.prefill_new = prefill_new;
    if (ignore_denormal) sh.flag_mask = uint8_t(~ck::kDenormal);
    const double start = now();
    std::vector<std::vector<Counts>> per_shard;
    if (compare) {
        if (positional.size() != 2) usage_error("--compare wants two stream files");
        if (!names.empty()) usage_error("--compare takes the functions from the streams");
        FILE *f[2];
        for (int s = 0; s < 2; ++s) {
            f[s] = fopen(positional[size_t(s)].c_str(), "rb");
            if (!f[s]) usage_error("cannot open " + positional[size_t(s)]);
        }
        per_shard.resize(1);
        std::atomic<uint64_t> progress{0};
        compare_streams(sh, f[0], f[1], nullptr, per_shard[0], progress, nullptr);
        fclose(f[0]);
        fclose(f[1]);
        if (sh.error) return 2;
    } else {
        if (positional.size() != 2) usage_error("want two libraries, OLD and NEW");
        sh.old_lib = library_file(positional[0]);
        sh.new_lib = library_file(positional[1]);
        sh.fns = plan.fns;
        std::string list;
        for (const ck::Entry *e : plan.fns) list += (list.empty() ? "" : ",") + std::string(e->name);
        // Rounded up to whole blocks, the unit in which shards divide the work. The default 10000
        // calls make (10000 + 1023) / 1024 = 10 blocks, so 4 jobs give 4 shards; 1000 calls make a
        // single block and so a single shard, whatever --jobs says.
        const uint64_t blocks = (plan.calls + kd::kBlock - 1) / kd::kBlock;
        const int shards = int(std::max<uint64_t>(1, std::min<uint64_t>(uint64_t(jobs), blocks)));
        // Cannot overflow: even with 256 functions, the most a one-byte function index can name,
        // 2^40 calls x 12 stays below 2^52.
        const uint64_t total = uint64_t(plan.fns.size()) * plan.calls * 12;
        printf("korvex-diff: old %s\n             new %s%s\n", sh.old_lib.c_str(), sh.new_lib.c_str(),
               prefill_new ? (" (" + std::to_string(prefill_new) + " values left on the register stack)").c_str() : "");
        printf("  seed %llu, %llu argument sets per function x 12 control words, %zu functions, %d job%s\n",
               static_cast<unsigned long long>(plan.seed), static_cast<unsigned long long>(plan.calls),
               plan.fns.size(), shards, shards == 1 ? "" : "s");
        fflush(stdout);
        // Sized before the threads start and not resized afterwards. Each thread writes only to
        // its own element, which is why the counts need no lock.
        per_shard.assign(size_t(shards), std::vector<Counts>(plan.fns.size()));
        std::vector<kd::Plan> plans(size_t(shards), plan);
        // Child j * 2 is the old side of shard j and j * 2 + 1 the new one, so a pointer to the
        // first serves compare_streams() as an array of two. Child cannot be copied, hence a plain
        // array in place of a vector.
        std::unique_ptr<kd::Child[]> children(new kd::Child[2 * size_t(shards)]);
        std::vector<std::thread> threads;
        std::unique_ptr<std::atomic<uint64_t>[]> progress(new std::atomic<uint64_t>[size_t(shards)]);
        for (int j = 0; j < shards; ++j) {
            progress[size_t(j)] = 0;
            plans[size_t(j)].shard = j;
            plans[size_t(j)].shards = shards;
            for (int s = 0; s < 2; ++s) {
                // The emitter reads these with the option loop above, so a new plan option must be
                // added here too or the children will run without it. The function list is always
                // spelled out, even when all were chosen.
                std::vector<std::string> args = {"--emit",   s == 0 ? sh.old_lib : sh.new_lib,
                                                 "--seed",   std::to_string(plan.seed),
                                                 "--calls",  std::to_string(plan.calls),
                                                 "--functions", list,
                                                 "--shard",  std::to_string(j) + "/" + std::to_string(shards),
                                                 "--prefill", std::to_string(s == 0 ? 0 : prefill_new),
                                                 "--call-timeout", std::to_string(call_timeout)};
                if (plan.stored) args.push_back("--stored");
                std::string why;
                if (!children[size_t(2 * j + s)].start(args, &why)) {
                    fprintf(stderr, "korvex-diff: %s\n", why.c_str());
                    return 2;
                }
            }
        }
        // Started only once every child is running: the return on a failed start would otherwise
        // destroy threads that are still joinable, which terminates the program. j is captured by
        // value because the loop goes on changing it.
        for (int j = 0; j < shards; ++j)
            threads.emplace_back([&, j] {
                compare_streams(sh, children[size_t(2 * j)].out(), children[size_t(2 * j + 1)].out(),
                                &children[size_t(2 * j)], per_shard[size_t(j)], progress[size_t(j)],
                                &plans[size_t(j)]);
            });
        const bool bar = progress_line || isatty(2);
        std::atomic<bool> finished{false};
        // Shows progress on standard error while the shards work. It wakes every 250 ms to notice
        // the end soon, but prints at most about once a second.
        std::thread monitor([&] {
            double last = now();
            while (!finished.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                if (!bar || now() - last < 1.0) continue;
                last = now();
                uint64_t d = 0;
                for (int j = 0; j < shards; ++j) d += progress[size_t(j)].load();
                const double t = now() - start;
                std::lock_guard<std::mutex> lock(sh.print);
                fprintf(stderr, "\r  %5.1f%%  %llu/%llu calls  %.2f M calls/s  %llu difference%s   ",
                        total ? 100.0 * double(d) / double(total) : 100.0, static_cast<unsigned long long>(d),
                        static_cast<unsigned long long>(total), t > 0 ? double(d) / t / 1e6 : 0.0,
                        static_cast<unsigned long long>(sh.differences.load()),
                        sh.differences.load() == 1 ? "" : "s");
                fflush(stderr);
            }
        });
        // The monitor is told to stop only after the shards are done, and is joined before
        // anything it refers to goes out of scope.
        for (auto &t : threads) t.join();
        finished = true;
        monitor.join();
        if (bar) fputc('\n', stderr);
        // Catches an emitter that delivered a full stream and still ended badly. Once a difference
        // or an error is known this is not reported, because a shard that stopped early has killed
        // its own children.
        for (int j = 0; j < 2 * shards; ++j) {
            const std::string how = children[size_t(j)].wait();
            if (!how.empty() && !sh.differences.load() && !sh.error.load()) {
                fprintf(stderr, "korvex-diff: an emitter ended with %s\n", how.c_str());
                sh.error = true;
            }
        }
        if (sh.error) return 2;
    }
    const double secs = now() - start;
    print_counts(sh, per_shard);
    uint64_t calls = 0;
    for (const auto &v : per_shard)
        for (const Counts &c : v) calls += c.calls;
    const uint64_t diffs = sh.differences.load();
    printf("korvex-diff: %llu calls per library in %.1f s (%.2f M calls/s), %llu difference%s%s\n",
           static_cast<unsigned long long>(calls), secs, secs > 0 ? double(calls) / secs / 1e6 : 0.0,
           static_cast<unsigned long long>(diffs), diffs == 1 ? "" : "s",
           diffs > uint64_t(show) ? (" (first " + std::to_string(show) + " shown)").c_str() : "");
    return diffs ? 1 : 0;
}
