// callkit: calling the library's entries by name, as a compiled caller would, and
// recording everything the call did to the unit.  Shared by korvex-eval, the tests
// and the other tools; one source for Linux (dlopen) and Windows (LoadLibrary).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#if defined(__aarch64__)
// No unit to reach here: the words' layout alone (the flag names below).
#include "frame/x87_words.h"
#else
#include "frame/x87.h"
#endif

namespace kx::callkit {

constexpr unsigned kAttrErrno = 1;     // may store 33 or 34 into errno
constexpr unsigned kAttrInternal = 2;  // not exported; only in the internal build
constexpr unsigned kAttrExact = 4;     // the exact result, the same under every precision control

// One row of the export list.
struct Entry {
    const char *name;
    const char *sig;  // result ':' arguments, one letter each (see frame/exports.list)
    unsigned attrs;

    char result() const { return sig[0]; }
    const char *args() const { return sig + 2; }
    bool floating() const { return result() != 'i'; }
    bool sets_errno() const { return attrs & kAttrErrno; }
    bool internal() const { return attrs & kAttrInternal; }
    bool exact() const { return attrs & kAttrExact; }
    // Registers the call leaves on the x87 stack: 1 for a result in ST(0), 0 for an
    // int result or one the entry stored into XMM0 (the x86-64 public entries).
    int grows() const;
    // Argument slots, each a 64-bit pattern: one per d/f/i/p, two per C/c/Z/Y/r,
    // none for the out-pointers D/F.
    int slots() const;
};

// The file a --lib value names, as open_file loads it: "./NAME" for a value without
// a slash, the full path on Windows.  False with the reason if the value is empty.
bool library_file(const std::string &value, std::string *path, std::string *why);
// The product library beside the running program (not the current directory).
std::string default_library();
// The program's arguments as UTF-8, whatever the platform: on Windows they are read
// from the wide command line, so that no character is best-fitted to ASCII (a
// fullwidth digit stays a fullwidth digit and is rejected, as on Linux).  No-op on
// Linux, whose arguments are already the bytes the user typed.
void utf8_arguments(int *argc, char ***argv);
// The tools' one reader of an unsigned integer: decimal or 0x hexadecimal digits and
// nothing else (a leading zero is decimal, not octal; no blanks, sign or suffix, which
// strtoull would skip, wrap or accept).  False if empty, malformed or above max.
bool read_unsigned(const std::string &s, uint64_t max, uint64_t *v);

const Entry *entries();
size_t entry_count();
const Entry *find(const char *name);
// The function whose reference, oracle and bound measure this one (a float form's
// double function, a Fortran entry's C function: ref= in frame/exports.list), or null.
const char *measured_through(const char *name);

// A loaded build of the library.
class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool open(const std::string &path);  // false with error() set
    // A library that a user named (--lib): a file path and nothing else.  The value
    // is never handed to the loader's search (LD_LIBRARY_PATH, the DLL search order),
    // so what is tested is the file named; a value without a slash names a file in
    // the current directory.  An empty value fails.
    bool open_file(const std::string &value);
    // The named symbol if the opened file itself defines it: one that the loader
    // finds in a library it depends on (libm's cbrt, libc's copysign) is not this
    // library's, and nullptr is returned.
    void *resolve(const char *name) const;
    // resolve(), but only if the symbol is code: it lies in an executable segment
    // (section) of a loaded module and is not a data object.  Otherwise nullptr with
    // the reason in *why ("not exported", "a data symbol ...").
    void *resolve_code(const char *name, std::string *why) const;
    const std::string &error() const { return error_; }
    const std::string &path() const { return path_; }
    bool is_open() const { return handle_ != nullptr; }

private:
    bool load(const std::string &path, const std::string &shown, bool named_file);
    // The loader's lookup; *owner names the module that defines the symbol when it
    // is not this one, and is empty otherwise.
    void *lookup(const char *name, std::string *owner) const;
    void *handle_ = nullptr;
    std::string path_, error_;
};

// x87 status-word flags, as the library names them.
using kx::x87::kDenormal;
using kx::x87::kInexact;
using kx::x87::kInvalid;
using kx::x87::kOverflow;
using kx::x87::kStackFault;
using kx::x87::kUnderflow;
using kx::x87::kZeroDivide;
// The five IEEE flags; the unit's denormal-operand flag is not one of them.
constexpr uint16_t kIeeeFlags = kInvalid | kZeroDivide | kOverflow | kUnderflow | kInexact;
std::string flag_names(uint16_t flags);  // "invalid|inexact", or "none"

// Control words: precision control (24, 53, 64 bits) and rounding mode, all
// exceptions masked.
enum Round : uint16_t { kNearest = 0x0000, kDown = 0x0400, kUp = 0x0800, kZero = 0x0C00 };
constexpr uint16_t control_word(Round r, int precision) {
    return uint16_t(0x007F | r | (precision == 64 ? 0x0300 : precision == 53 ? 0x0200 : 0x0000));
}
std::string describe_cw(uint16_t cw);  // "nearest/64"

// An extended value as bits.
struct Ext {
    uint16_t se = 0;
    uint64_t m = 0;
    bool operator==(const Ext &o) const { return se == o.se && m == o.m; }
    bool operator!=(const Ext &o) const { return !(*this == o); }
    long double value() const;
    static Ext of(long double x);
};
std::string hex(const Ext &x);  // "3FFF:8000000000000000"
// A double's bits as the unit loads them into a register: exact, a subnormal
// normalised, a signalling NaN quieted.
Ext extend(uint64_t double_bits);
// A float's bits as the unit widens them to a double: exact, a subnormal normalised,
// a signalling NaN quieted.  Integer work only, so nothing on the way rounds or quiets.
uint64_t widen(uint32_t float_bits);

constexpr int kErrnoSentinel = 0x5EED;  // errno before every call

// What one call did.
struct Outcome {
    Ext result;               // ST(0) after the call (floating results)
    uint32_t eax = 0;         // integer results
    uint16_t raised = 0;      // status flags raised by the call
    uint16_t host_raised = 0; // aarch64: the host's exception flags raised, in the same layout
    uint16_t cw_after = 0;    // control word as the call left it
    int depth_before = 0;     // registers in use at the call (1 for register-argument entries)
    int depth_after = 0;      // registers in use on return
    // Net pushes of the call, from the top-of-stack pointer (modulo 8): 1 for a
    // floating result, 0 for an int.  Unlike the tag count it stays right when a
    // push overflowed a full stack: the pointer still moves, while the register it
    // overwrote, and later popped, was counted as in use already.
    int pushed = 0;
    int err = kErrnoSentinel; // errno after the call
    uint64_t out = 0;         // value written through a D/F pointer (double or float bits)
    int prefill = 0;          // values the caller left on the register stack (see invoke)
    bool prefill_kept = true; // and they were all still there, unchanged, below the result
};

// The most values a caller can leave on the register stack: all eight.
constexpr int kMaxPrefill = 8;
// The value pushed i-th (from 0) by a pre-filled call.
Ext prefill_value(int i);

// Call fn with the argument slots of its signature under control word cw.
// Returns false (with why) if the slots do not fit the signature.
// prefill: push that many values (prefill_value(0), 1, ...) on the register stack
// before the call, as a caller that breaks the convention would, and pop them after
// the result; depth_before then counts them (and a register operand).
// How a floating result comes back from the build the tools are compiled for: 0 as
// the extended value in ST(0) (i386, and internal entries everywhere); 8 or 4 when
// the entry stored it to double or float and returned it in XMM0 (x86-64 public
// entries).  invoke() then gives that stored value as Outcome::result, widened
// exactly, so a second store to the same type changes nothing and raises nothing.
int stored_result_bytes(const Entry &e);

// A stored double (bytes 8) or float (bytes 4) as the extended value of the same
// number, bit by bit (a load through the unit would quiet a signalling NaN): storing
// it again under any control word gives the same bits and raises nothing.
Ext widen_stored(uint64_t bits, int bytes);

bool invoke(void *fn, const Entry &e, const uint64_t *slots, int nslots, uint16_t cw, Outcome *out,
            std::string *why = nullptr, int prefill = 0);

// What every call owes its caller, whatever the arguments: the top of the register
// stack moved by exactly the result (one push for a floating result, none for an
// int; a register operand is consumed), the registers in use changed by as much
// (a callee that writes below its result, into a register it does not own, shows
// here), the control word came back as cw, no stack fault, and errno left alone or,
// for the functions with the errno attribute only, set to 33 or 34.  A call made
// with values pre-filled on the stack may overflow it: the stack fault is then its
// answer, and the registers in use are not counted (the overflow pushed into a
// register that was in use already).  Returns "" if every promise was kept, else
// one "what; " per broken one.
std::string frame_violations(const Entry &e, const Outcome &o, uint16_t cw);

// Argument values by class, for calling an entry with every combination of them.
struct ArgumentClasses {
    std::vector<uint64_t> doubles, floats, ints;
    // A pair argument (C, Z, c, Y) takes each value of its list with the one this
    // many places after it (cyclically) as its second part.
    size_t partner = 0;
};
// Every combination of one value per argument of e, each as the slots invoke()
// takes (the first argument varies slowest): d, f and i from their lists, the pairs
// as above, r the doubles extended, p a null pointer; D and F take no slot.
std::vector<std::vector<uint64_t>> argument_combinations(const Entry &e, const ArgumentClasses &classes);

// invoke() for a caller that unmasks exceptions in cw: an fwait follows the call, so
// that an unmasked exception the call raises arrives at the latest there.  The
// process's handler for the processor's exception (SIGFPE, the unhandled-exception
// filter) must resume the thread at trap_resume_address(); the call then returns
// with *trapped set, and of *out only err means anything.  One thread at a time.
bool invoke_trapping(void *fn, const Entry &e, const uint64_t *slots, int nslots, uint16_t cw, Outcome *out,
                     bool *trapped, std::string *why = nullptr);
uintptr_t trap_resume_address();
uintptr_t trap_wait_address();  // the fwait after a trapping call

// The caller's store of an extended value as double (bytes 8) or float (bytes 4)
// under cw: returns the flags the store raised, the stored bits in *bits.
uint16_t store(const Ext &x, int bytes, uint16_t cw, uint64_t *bits);

// Evaluate fn() under cw with the flags cleared: the extended result and the flags.
// (x86 only: an aarch64 long double is not the unit's value.)
#if !defined(__aarch64__)
Ext evaluate(long double (*fn)(), uint16_t cw, uint16_t *raised = nullptr);
#endif

}  // namespace kx::callkit

namespace kx::callkit {

// Each tool's first call in main: at exit, the standard output is flushed and closed,
// and if any write to it failed (a full disk, a descriptor open read-only) the tool
// says so on standard error and exits with status kOutputFailed instead of its own;
// a standard output that is closed from the start is refused at once.  Exits through
// _exit (terminate_now, a crash report) are not checked: they fail anyway.
constexpr int kOutputFailed = 2;
void check_output_at_exit(const char *tool);

}  // namespace kx::callkit
