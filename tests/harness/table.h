// Case tables: one row per call, one runner for all of them.
//
//   ROW(function, control word, want, flags, errno, argument slots...)
//
// - function: a name from frame/exports.list (internal entries are called in the
//   internal build of the library, public ones in the product itself);
// - control word: RN64, RZ53, ... (rounding mode and precision, exceptions masked);
// - want: X(se, significand) the extended value as delivered;
//         D(bits) / F(bits) the value after the caller's store to double / float;
//         I(v) an int result;
//         R(fn) the extended value that fn() computes under the same control word
//         (for results that depend on the processor's transcendental instructions:
//         the reference runs the instructions themselves, never a typed pattern);
// - flags: the IEEE flags raised (IE ZE OE UE PE, or NONE); for D/F rows the flags
//   of the call and of the store together; REF_FLAGS takes them from R's fn (on any
//   other row it fails: a row that names no flags would check none);
// - errno: ERR_NONE (left alone), ERR_DOM (33) or ERR_RANGE (34);
// - argument slots: 64-bit patterns in the arguments' own widths, in order (db(1.0),
//   fb(1.0f), or raw patterns); a complex argument takes two slots, real part first;
//   out-pointer arguments take none, and .out(bits) checks what was written there.
//
// Where the public entry returns its result stored to double or float (x86-64), a
// row's expectation is checked on the internal form, and the public entry must give
// that form's result as a 32-bit caller stores it under the row's control word, with
// the store's flags added to the call's.
//
// The soft build (KX_STORED_ONLY) exports no internal form and no register-argument
// entry, and its special-result routines return the model's class: its rows are
// checked on the public entry against the row's own value stored (check_public_row
// in table.cpp), call() reaches the public entry, the rows of the entries it does
// not have are passed over, and the references built on the library's extended
// results (resolve_extended) come from the x87 build's internal twin.
//
// Every row also checks the call's frame (callkit's frame_violations): the register
// stack grew by the one value the entry leaves there (none for int results or a
// stored result), the control word came back unchanged, no stack fault, errno only from the functions that may set it.
// A failing row is reported at its own file:line with expected against got in bits.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "callkit.h"

namespace kx::test {

namespace ck = kx::callkit;
using ck::Ext;
using ck::Outcome;

// Control words.
constexpr uint16_t RN64 = ck::control_word(ck::kNearest, 64), RD64 = ck::control_word(ck::kDown, 64),
                   RU64 = ck::control_word(ck::kUp, 64), RZ64 = ck::control_word(ck::kZero, 64),
                   RN53 = ck::control_word(ck::kNearest, 53), RD53 = ck::control_word(ck::kDown, 53),
                   RU53 = ck::control_word(ck::kUp, 53), RZ53 = ck::control_word(ck::kZero, 53),
                   RN24 = ck::control_word(ck::kNearest, 24), RD24 = ck::control_word(ck::kDown, 24),
                   RU24 = ck::control_word(ck::kUp, 24), RZ24 = ck::control_word(ck::kZero, 24);
// The four rounding modes under 64- and 53-bit precision.
extern const uint16_t kAllModes[8];

// Flags.
constexpr uint16_t NONE = 0, IE = ck::kInvalid, ZE = ck::kZeroDivide, OE = ck::kOverflow, UE = ck::kUnderflow,
                   PE = ck::kInexact;
constexpr uint16_t REF_FLAGS = 0xFFFF;

// errno.
constexpr int ERR_NONE = ck::kErrnoSentinel, ERR_DOM = 33, ERR_RANGE = 34;

// Argument and result patterns from values.
constexpr uint64_t db(double x) { return __builtin_bit_cast(uint64_t, x); }
constexpr uint64_t fb(float x) { return __builtin_bit_cast(uint32_t, x); }

struct Want {
    enum Kind { kExt, kDouble, kFloat, kInt, kRef } kind;
    Ext ext;
    uint64_t bits = 0;
    long double (*ref)() = nullptr;
};
inline Want X(uint16_t se, uint64_t m) { return Want{Want::kExt, Ext{se, m}}; }
inline Want X(long double x) { return Want{Want::kExt, Ext::of(x)}; }
inline Want D(uint64_t bits) { return Want{Want::kDouble, Ext{}, bits}; }
inline Want F(uint64_t bits) { return Want{Want::kFloat, Ext{}, bits}; }
inline Want I(int32_t v) { return Want{Want::kInt, Ext{}, uint64_t(uint32_t(v))}; }
inline Want R(long double (*fn)()) { return Want{Want::kRef, Ext{}, 0, fn}; }

// Results many tables expect, written once.  A table takes the ones it uses by name
// (using kx::test::special::kDefaultNaN; ...).
namespace special {
const Want kDefaultNaN = X(0xFFFF, 0xC000000000000000);  // the unit's: sign and quiet bit set
const Want kPlusZero = X(0x0000, 0x0000000000000000);
const Want kMinusZero = X(0x8000, 0x0000000000000000);
const Want kOneX = X(0x3FFF, 0x8000000000000000);
const Want kPlusInf = X(0x7FFF, 0x8000000000000000);
const Want kMinusInf = X(0xFFFF, 0x8000000000000000);
}  // namespace special

struct Case {
    const char *fn;
    uint16_t cw;
    Want want;
    uint16_t flags;
    int err;
    std::vector<uint64_t> args;
    const char *file;
    int line;
    bool check_out = false;
    uint64_t out_bits = 0;

    Case &out(uint64_t bits) {
        check_out = true;
        out_bits = bits;
        return *this;
    }
};

#define ROW(fn, cw, want, flags, err, ...) \
    ::kx::test::Case { fn, cw, want, flags, err, {__VA_ARGS__}, __FILE__, __LINE__ }

// Run every row; each failure is reported at its row.
void run_cases(const std::vector<Case> &rows);

// One call, for tests that compare calls with each other (identities, symmetries).
// Fails the current test (and returns a zero outcome) if the function is missing.
// Where the public entry returns its result stored to double or float (x86-64), the
// call goes to its internal form kx_ext_NAME in the internal build, which delivers
// the extended value as the i386 entry does.
Outcome call(const char *fn, uint16_t cw, std::initializer_list<uint64_t> args);
Outcome call(const char *fn, uint16_t cw, const std::vector<uint64_t> &args);

#if defined(KX_STORED_ONLY)
constexpr bool kStoredOnly = true;
#else
constexpr bool kStoredOnly = false;
#endif
// At the head of a test that compares the extended results of calls with each other
// (a float form with its double form, f(-x) with -f(x) under a directed mode): the
// soft build's entries return only the stored value, which such a test cannot judge.
#define KX_NEEDS_EXTENDED_RESULTS()                                                                 \
    do {                                                                                         \
        if (::kx::test::kStoredOnly) GTEST_SKIP() << "compares extended results; this build's entries return them stored"; \
    } while (0)

// Whether this build has the entry in the extended convention (the soft build has no
// register-argument entries, and its special-result routines return the model's class).
bool built_entry(const ck::Entry &e);

// The loaded builds: the product and its internal twin.
const ck::Library &product();
const ck::Library &internal_build();
void *resolve(const ck::Entry &e);
// The form of e that delivers the extended value in ST(0): e itself, or where the
// public entry returns its result stored (x86-64) the internal form kx_ext_NAME of
// the internal build (*name keeps the name the entry points to).
ck::Entry extended_form(const ck::Entry &e, std::string *name);
// That form's address, for references built on the library's own results.
void *resolve_extended(const char *fn);

// Text for failure messages.
std::string describe(const ck::Entry &e, const std::vector<uint64_t> &args);
std::string describe_errno(int err);

}  // namespace kx::test
