#include "table.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

namespace kx::test {

// Entries i and i + 4 share a rounding mode and differ only in precision. The header's extern
// declaration gives this const array external linkage.
const uint16_t kAllModes[8] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53};

namespace {

// A variable that is set but empty counts as unset, so the built-in path is used.
std::string library_path(const char *env, const char *built) {
    const char *p = getenv(env);
    return p && *p ? p : built;
}

// Later calls find the library open and return at once. A failed open ends the whole process with
// status 2 instead of failing one test, so callers never receive an unopened library.
ck::Library &load(ck::Library &lib, const char *env, const char *built) {
    if (!lib.is_open() && !lib.open(library_path(env, built))) {
        fprintf(stderr, "korvex tests: %s\n", lib.error().c_str());
        exit(2);
    }
    return lib;
}

// The width is a minimum: hex64(0x3F, 8) gives 0000003F, while a wider value keeps all its digits.
// The buffer holds the 16 digits of a full 64-bit value and the terminator.
std::string hex64(uint64_t v, int digits) {
    char buf[24];
    snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

const ck::Library &product() {
    static ck::Library lib;
    return load(lib, "KORVEX_LIBRARY", KX_LIBRARY);
}
const ck::Library &internal_build() {
    static ck::Library lib;
    return load(lib, "KORVEX_INTERNAL_LIBRARY", KX_INTERNAL_LIBRARY);
}
void *resolve(const ck::Entry &e) { return (e.internal() ? internal_build() : product()).resolve(e.name); }

#if defined(KX_STORED_ONLY)
// The x87 build's internal twin, whose internal forms give the references that are
// built on the library's own extended results (resolve_extended).
const ck::Library &reference_build() {
    static ck::Library lib;
    return load(lib, "KORVEX_REFERENCE_LIBRARY", KX_REFERENCE_LIBRARY);
}
#endif

ck::Entry extended_form(const ck::Entry &e, std::string *name) {
    ck::Entry x = e;
    if (ck::stored_result_bytes(e) && !kStoredOnly) {
        *name = std::string("kx_ext_") + e.name;
        x.name = name->c_str();
        x.attrs |= ck::kAttrInternal;
    } else {
        *name = e.name;
    }
    return x;
}
void *resolve_extended(const char *fn) {
    std::string name;
#if defined(KX_STORED_ONLY)
    if (ck::stored_result_bytes(*ck::find(fn))) return reference_build().resolve(("kx_ext_" + std::string(fn)).c_str());
#endif
    return resolve(extended_form(*ck::find(fn), &name));
}

std::string describe_errno(int err) {
    if (err == ERR_NONE) return "unchanged";
    return std::to_string(err);
}

// Walks the argument letters and the slots in parallel, with k as the next unread slot. For
// letters fD and the one slot fb(1.0f), the text in brackets is 0x3F800000, &out. If args is too
// short the missing values are left out, not read past the end.
std::string describe(const ck::Entry &e, const std::vector<uint64_t> &args) {
    std::string s = std::string(e.name) + "(";
    size_t k = 0;
    for (const char *a = e.args(); *a; ++a) {
        // Out-pointers have no slot, so k must not advance here.
        if (*a == 'D' || *a == 'F') {
            s += std::string(a == e.args() ? "" : ", ") + "&out";
            continue;
        }
        // These letters take two slots, printed as one argument with a space between the halves.
        int n = strchr("CcZYr", *a) ? 2 : 1;
        s += a == e.args() ? "" : ", ";
        for (int j = 0; j < n && k < args.size(); ++j, ++k) {
            const int digits = (*a == 'f' || *a == 'c' || *a == 'Y' || *a == 'i' || *a == 'p') ? 8 : 16;
            s += (j ? " " : "") + std::string("0x") + hex64(args[k], digits);
        }
    }
    return s + ")";
}

Outcome call(const char *fn, uint16_t cw, const std::vector<uint64_t> &args) {
    Outcome out;
    const ck::Entry *e = ck::find(fn);
    if (!e) {
        ADD_FAILURE() << fn << " is not in the export list";
        return out;
    }
    // Where the public entry returns its result stored (x86-64), the comparisons
    // between calls are made on the internal form, the extended value as on i386;
    // the tables' rows call both.
    std::string ext_name;
    // ext_name is declared in this scope because ext.name may point into it until the call and its
    // messages are done.
    const ck::Entry ext = extended_form(*e, &ext_name);
    e = &ext;
    void *p = resolve(*e);
    if (!p) {
        ADD_FAILURE() << e->name << " is not exported by " << (e->internal() ? internal_build() : product()).path();
        return out;
    }
    std::string why;
    if (!ck::invoke(p, *e, args.data(), int(args.size()), cw, &out, &why)) ADD_FAILURE() << why;
    return out;
}
Outcome call(const char *fn, uint16_t cw, std::initializer_list<uint64_t> args) {
    return call(fn, cw, std::vector<uint64_t>(args));
}

namespace {

// The row's expectations against one outcome; the failures as text.
std::string check_row(const Case &c, const Outcome &out) {
    std::string bad;
    // Other status bits are masked off here and left to check_frame.
    uint16_t got_flags = out.raised & ck::kIeeeFlags;
    uint16_t want_flags = c.flags;
    switch (c.want.kind) {
        case Want::kExt:
            if (out.result != c.want.ext)
                bad += "\n  result  want " + ck::hex(c.want.ext) + "  got " + ck::hex(out.result);
            break;
        case Want::kRef: {
            uint16_t ref_flags = 0;
            Ext ref = ck::evaluate(c.want.ref, c.cw, &ref_flags);
            // Only the REF_FLAGS marker is replaced; flags written out on a reference row are
            // still compared as given.
            if (want_flags == REF_FLAGS) want_flags = ref_flags & ck::kIeeeFlags;
            if (out.result != ref)
                bad += "\n  result  want " + ck::hex(ref) + " (reference)  got " + ck::hex(out.result);
            break;
        }
        case Want::kDouble:
        case Want::kFloat: {
            const int bytes = c.want.kind == Want::kDouble ? 8 : 4;
            uint64_t stored;
            // The store can raise flags that the call did not. A result of 1 + 2^-30 stored to
            // float under RN64 becomes 0x3F800000 and adds PE.
            got_flags |= ck::store(out.result, bytes, c.cw, &stored) & ck::kIeeeFlags;
            if (stored != c.want.bits)
                bad += "\n  stored  want 0x" + hex64(c.want.bits, bytes * 2) + "  got 0x" +
                       hex64(stored, bytes * 2) + " (extended " + ck::hex(out.result) + ")";
            break;
        }
        case Want::kInt:
            // I(-1) holds 0xFFFFFFFF in its 64-bit field, so the comparison is made on the low 32
            // bits and the message converts back to signed.
            if (out.eax != uint32_t(c.want.bits))
                bad += "\n  result  want " + std::to_string(int32_t(c.want.bits)) + "  got " +
                       std::to_string(int32_t(out.eax));
            break;
    }
    if (want_flags == REF_FLAGS)  // only a reference run can supply the flags: the row must name them
        bad += "\n  flags   REF_FLAGS on a row without R(fn): write the expected flags";
    else if (got_flags != want_flags)
        bad += "\n  flags   want " + ck::flag_names(want_flags) + "  got " + ck::flag_names(got_flags);
    if (out.err != c.err) bad += "\n  errno   want " + describe_errno(c.err) + "  got " + describe_errno(out.err);
    if (c.check_out && out.out != c.out_bits)
        bad += "\n  *out    want 0x" + hex64(c.out_bits, 16) + "  got 0x" + hex64(out.out, 16);
    return bad;
}

// The call's frame, judged by callkit's one check (the register stack grew by the
// result the entry leaves there, control word, stack fault, errno's attribute).
std::string check_frame(const Case &c, const ck::Entry &e, const Outcome &out) {
    const std::string frame = ck::frame_violations(e, out, c.cw);
    return frame.empty() ? "" : "\n  frame   " + frame;
}

// An entry that returns its result stored (x86-64) against its internal form's
// outcome: the value a 32-bit caller stores under the row's control word, the
// flags of the call and of that store, the same errno and *out.
std::string check_stored(const Case &c, int bytes, const Outcome &ext, const Outcome &out) {
    std::string bad;
    uint64_t want, got;
    const uint16_t want_flags = (ext.raised | ck::store(ext.result, bytes, c.cw, &want)) & ck::kIeeeFlags;
    ck::store(out.result, bytes, c.cw, &got);  // exact: the entry's own stored value
    if (got != want)
        bad += "\n  public entry stored  want 0x" + hex64(want, bytes * 2) + " (internal form " + ck::hex(ext.result) +
               ")  got 0x" + hex64(got, bytes * 2);
    // Only the call's own flags count on this side, as the entry has already done its store; the
    // flags of the second store above are dropped.
    if ((out.raised & ck::kIeeeFlags) != want_flags)
        bad += "\n  public entry flags   want " + ck::flag_names(want_flags) + "  got " +
               ck::flag_names(out.raised & ck::kIeeeFlags);
    if (out.err != ext.err)
        bad += "\n  public entry errno   want " + describe_errno(ext.err) + "  got " + describe_errno(out.err);
    if (out.out != ext.out) bad += "\n  public entry *out    want 0x" + hex64(ext.out, 16) + "  got 0x" + hex64(out.out, 16);
    return bad;
}

// The soft build, which exports no internal form: the public entry against the row
// itself.  An extended expectation is stored as a 32-bit caller stores it under the
// row's control word (its flags added to the row's); a D or F row is compared as it
// stands.  A row whose value comes from this processor's transcendental
// instructions (R) is a different unit's last bit: the stored result may lie one
// unit of its last place from the reference's, and the flags are compared only
// where the stored results agree.
//
// public_expectation works the row out (the stored value, flags, tolerance); it is
// "" with *skip set for a row that cannot be judged on this build, or the reason a
// row is malformed.  The rows so worked out can also be written to a file
// (KORVEX_ROWS_OUT), from which the aarch64 build's tests check its own entries.
struct PublicWant {
    uint64_t bits = 0;
    uint16_t flags = 0;
    uint64_t tolerance = 0;
    bool skip = false;
};
std::string public_expectation(const Case &c, int bytes, PublicWant *w) {
    uint64_t want = c.want.bits;
    uint16_t want_flags = c.flags;
    uint64_t tolerance = 0;
    if (want_flags == REF_FLAGS && c.want.kind != Want::kRef)
        return "\n  flags   REF_FLAGS on a row without R(fn): write the expected flags";
    switch (c.want.kind) {
        case Want::kExt:
            want_flags |= ck::store(c.want.ext, bytes, c.cw, &want);
            break;
        case Want::kRef: {
            uint16_t ref_flags = 0;
            const Ext ref = ck::evaluate(c.want.ref, c.cw, &ref_flags);
            if (want_flags == REF_FLAGS) want_flags = ref_flags;
            want_flags |= ck::store(ref, bytes, c.cw, &want);
            tolerance = 1;
            break;
        }
        case Want::kDouble:
        case Want::kFloat:
            if (c.want.kind == Want::kDouble && bytes == 4) {
                // A float function's row as an i386 caller stores it to double: its
                // float is that double where the double is a float (a normal one, a
                // zero, an infinity; the same flags then, the extended value lying
                // within half a double ulp of it).  Otherwise the float cannot be
                // told from the row, and the row is one for the i386 builds.
                const float f = float(__builtin_bit_cast(double, c.want.bits));
                const uint32_t fbits = __builtin_bit_cast(uint32_t, f);
                const uint32_t fexp = fbits & 0x7F800000;
                const bool nan = (c.want.bits & 0x7FF0000000000000) == 0x7FF0000000000000 &&
                                 (c.want.bits & 0x000FFFFFFFFFFFFF);
                if (nan || double(f) != __builtin_bit_cast(double, c.want.bits) ||
                    (fexp == 0 && (fbits & 0x007FFFFF))) {
                    w->skip = true;
                    return "";
                }
                want = fbits;
            } else if (c.want.kind == Want::kFloat && bytes == 8) {
                return "\n  the row gives a float for a double result";
            }
            break;
        case Want::kInt:
            return "\n  an int row for a floating-point result";
    }
    w->bits = want;
    w->flags = uint16_t(want_flags & ck::kIeeeFlags);
    w->tolerance = tolerance;
    return "";
}

// The public entry's outcome against the row as public_expectation worked it out.
std::string check_public_row(const Case &c, int bytes, const Outcome &out, const PublicWant &w) {
    std::string bad;
    const uint64_t want = w.bits, tolerance = w.tolerance;
    const uint16_t want_flags = w.flags;
    uint64_t got;
    ck::store(out.result, bytes, c.cw, &got);  // exact: the entry's own stored value
    // Distance in units of the last place: the patterns as one ordered line of
    // integers, -0 one step below +0.
    const auto ordered = [bytes](uint64_t b) {
        const uint64_t sign = uint64_t(1) << (bytes * 8 - 1);
        return (b & sign) ? -int64_t(b & ~sign) - 1 : int64_t(b);
    };
    const int64_t gap = got == want ? 0 : ordered(got) - ordered(want);
    if (got != want && (tolerance == 0 || uint64_t(gap < 0 ? -gap : gap) > tolerance))
        bad += "\n  public entry stored  want 0x" + hex64(want, bytes * 2) + (tolerance ? " (+-1 ulp)" : "") +
               "  got 0x" + hex64(got, bytes * 2);
    if (gap == 0 && (out.raised & ck::kIeeeFlags) != want_flags)
        bad += "\n  public entry flags   want " + ck::flag_names(want_flags) + "  got " +
               ck::flag_names(out.raised & ck::kIeeeFlags);
    if (out.err != c.err) bad += "\n  errno   want " + describe_errno(c.err) + "  got " + describe_errno(out.err);
    if (c.check_out && out.out != c.out_bits)
        bad += "\n  *out    want 0x" + hex64(c.out_bits, 16) + "  got 0x" + hex64(out.out, 16);
    return bad;
}

}  // namespace

// The rows as worked out for the public entries, one line each, for the aarch64
// build's tests (tests/arm64/rows.cpp reads them):
//   FN CW NARGS ARG... BYTES WANT FLAGS ERRNO TOLERANCE CHECK_OUT OUT FILE:LINE
// in hexadecimal but for NARGS, BYTES (8, 4, or 0 for an int result), ERRNO and
// TOLERANCE.  Written when KORVEX_ROWS_OUT names a file; the soft build only.
void write_row(const Case &c, int bytes, uint64_t want, uint16_t flags, uint64_t tolerance) {
    static FILE *f = [] {
        const char *path = getenv("KORVEX_ROWS_OUT");
        if (!path || !*path) return static_cast<FILE *>(nullptr);
        FILE *out = fopen(path, "w");
        // A file that cannot be written must stop the run: the aarch64 tests would
        // otherwise check whatever rows an earlier run left there.
        if (!out) {
            fprintf(stderr, "KORVEX_ROWS_OUT: cannot write %s: %s\n", path, strerror(errno));
            exit(2);
        }
        return out;
    }();
    if (!f) return;
    fprintf(f, "%s %04X %zu", c.fn, c.cw, c.args.size());
    for (uint64_t a : c.args) fprintf(f, " %llX", static_cast<unsigned long long>(a));
    const char *file = strrchr(c.file, '/');
    fprintf(f, " %d %llX %X %d %llu %d %llX %s:%d\n", bytes, static_cast<unsigned long long>(want), flags, c.err,
            static_cast<unsigned long long>(tolerance), c.check_out ? 1 : 0,
            static_cast<unsigned long long>(c.out_bits), file ? file + 1 : c.file, c.line);
    fflush(f);
}

bool built_entry(const ck::Entry &e) { return !(kStoredOnly && (strchr(e.args(), 'r') || e.result() == 'x')); }

void run_cases(const std::vector<Case> &rows) {
    for (const Case &c : rows) {
        const ck::Entry *e = ck::find(c.fn);
        if (!e) {
            ADD_FAILURE_AT(c.file, c.line) << c.fn << " is not in the export list";
            continue;
        }
        if (!built_entry(*e)) continue;  // a register-argument entry: no such entry in this build
        void *p = resolve(*e);
        if (!p) {
            ADD_FAILURE_AT(c.file, c.line) << c.fn << " is not exported by the library under test";
            continue;
        }
        Outcome out;
        std::string why;
        if (!ck::invoke(p, *e, c.args.data(), int(c.args.size()), c.cw, &out, &why)) {
            ADD_FAILURE_AT(c.file, c.line) << why;
            continue;
        }
        const std::string head = describe(*e, c.args) + " under " + ck::describe_cw(c.cw) + ": ";
        std::string bad = check_frame(c, *e, out);
        if (const int stored = ck::stored_result_bytes(*e); stored && kStoredOnly) {
            PublicWant w;
            const std::string malformed = public_expectation(c, stored, &w);
            if (!malformed.empty()) {
                bad += malformed;
            } else if (!w.skip) {
                bad += check_public_row(c, stored, out, w);
                write_row(c, stored, w.bits, w.flags, w.tolerance);
            }
        } else if (kStoredOnly && c.want.kind == Want::kInt) {
            bad += check_row(c, out);
            write_row(c, 0, c.want.bits, c.flags, 0);
        } else if (stored) {
            // The row's extended expectation holds for the internal form, as for the
            // i386 entry; the public entry must give that value stored.
            std::string name;
            const ck::Entry ext = extended_form(*e, &name);
            Outcome x;
            void *q = resolve(ext);
            if (!q || !ck::invoke(q, ext, c.args.data(), int(c.args.size()), c.cw, &x, &why)) {
                ADD_FAILURE_AT(c.file, c.line) << head << name << " is not exported by the internal build";
                continue;
            }
            const std::string in_ext = check_row(c, x) + check_frame(c, ext, x);
            if (!in_ext.empty()) bad += "\n  internal form " + name + ":" + in_ext;
            bad += check_stored(c, stored, x, out);
        } else {
            bad += check_row(c, out);
        }
        if (!bad.empty()) ADD_FAILURE_AT(c.file, c.line) << head << bad;
    }
}

}  // namespace kx::test
