// What the stress tool knows about individual functions, in two tables: the
// identities that the library promises bit for bit (from frame/measures.list), and
// the cost of integer orders.
// Every name in them must be a public row of the export list: a misspelt or removed
// name stops the build (the static_asserts below), rather than the row vanishing
// and the run passing without it.  A library under test that lacks a listed
// function is reported by the random run as not exporting it.
#include <stdio.h>
#include <string.h>

#include "stress.h"

namespace kx::stress {

namespace {

enum Kind {
    kWrapper,      // subject(args) == other(args converted), result bits, flags and errno
    kOdd,          // f(-x) == -f(x) bit for bit (x not a NaN; for a NaN both are NaNs)
    kEven,         // f(-x) == f(x) likewise
    kNegatedOrder, // f(-n, -x) == f(n, x)
    kOrderParity,  // f(-n, x) == (-1)^n f(n, x)
    kFixedOrder,   // subject(x) == other(order, x)
    kSignOfArg,    // the sign of a non-zero, non-NaN result is the sign of x
};

enum Modes { kAllModes, kSymmetricModes };  // kSymmetricModes: round to nearest and toward zero only

}  // namespace

struct Relations::Row {
    const char *subject;
    Kind kind;
    const char *other;
    int order;
    Modes modes;
};

namespace {

// The identities: the relation lines of frame/measures.list, in their order
// (kx_relations.inc is generated from them).
//
// Wrappers: each float form converts its arguments to double (exactly; a
// signalling NaN is quieted by the conversion, which raises invalid) and delivers
// the double function's extended result unchanged, so result, errno and flags are
// the double function's on the converted arguments.  powf and f_powrr are two
// entries of one wrapper of pow; cabsf, f_cabs (by reference) and f_cdabs (by
// reference, double) all deliver cabs; modff stores modf's integral part as a
// float; gamma is lgamma under a second name.
//
// Symmetries: asinh and cbrt take the sign off first and put it back last, and j0
// works on |x|, so these hold under every rounding mode.  erf's near-zero formula
// and j1's small-argument formula multiply by the signed argument, which rounds
// the same way for x and -x only when the rounding mode is symmetric (nearest or
// toward zero).  jn reduces a negative order by negating both n and x; yn by the
// sign (-1)^n.  jn and yn of orders 0 and 1 are j0, j1, y0 and y1 themselves.
constexpr Relations::Row kRows[] = {
#include "kx_relations.inc"
};

// The cost of orders.  jn and yn run n - 1 recurrence steps (plus 16 continued-
// fraction terms) whatever x is, so a call with n = INT_MAX takes seconds.  An order
// beyond kOrderCap is therefore kept only together with an argument that ends the
// call before the recurrence (jn: x = +-0; yn: x <= 0 or NaN, the domain error), and
// otherwise reduced below the cap.  INT_MIN, whose negation does not fit, is treated
// the same way.  A function with an int argument that is not in this table gets the
// reduction always.
struct OrderCost {
    const char *fn;
    bool (*cheap)(uint64_t x);
    uint64_t (*make_cheap)(uint64_t x);
};
constexpr OrderCost kOrderCosts[] = {
    {"jn", [](uint64_t x) { return (x << 1) == 0; }, [](uint64_t x) -> uint64_t { return x & 0x8000000000000000ull; }},
    {"yn", [](uint64_t x) { return (x >> 63) != 0 || (x << 1) == 0 || is_nan_d(x); },
     [](uint64_t x) -> uint64_t { return x | 0x8000000000000000ull; }},
};

// ---- every name above is a public function of the export list ----
#define KX_ATTR_ERRNO 1
#define KX_ATTR_INTERNAL 2
#define KX_ATTR_EXACT 4
#define KX_ENTRY(name, sig, attrs) {name, ((attrs) & KX_ATTR_INTERNAL) != 0},
struct Listed {
    const char *name;
    bool internal;
};
constexpr Listed kListed[] = {
#include "kx_table.inc"
};
#undef KX_ENTRY
#undef KX_ATTR_ERRNO
#undef KX_ATTR_INTERNAL
#undef KX_ATTR_EXACT

constexpr bool same_name(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool exported(const char *name) {
    if (!name) return true;  // a row without a second function
    for (const Listed &l : kListed)
        if (same_name(l.name, name)) return !l.internal;
    return false;
}
constexpr bool rows_exported() {
    for (const Relations::Row &r : kRows)
        if (!exported(r.subject) || !exported(r.other)) return false;
    return true;
}
constexpr bool costs_exported() {
    for (const OrderCost &c : kOrderCosts)
        if (!exported(c.fn)) return false;
    return true;
}
static_assert(rows_exported(), "a row of kRows names a function that is not a public row of frame/exports.list");
static_assert(costs_exported(), "a row of kOrderCosts names a function that is not a public row of frame/exports.list");

// ---- signatures ----
// Slot index of argument number k.
int slot_of(const ck::Entry &e, int k) {
    int n = 0;
    for (int i = 0; i < k; ++i) {
        const char a = e.args()[i];
        n += (a == 'D' || a == 'F') ? 0 : strchr("CcZYr", a) ? 2 : 1;
    }
    return n;
}
int count_args(const ck::Entry &e) { return int(strlen(e.args())); }
bool one_real_arg(const ck::Entry &e) {
    return e.floating() && (strcmp(e.args(), "d") == 0 || strcmp(e.args(), "f") == 0);
}
bool order_and_double(const ck::Entry &e) { return e.floating() && strcmp(e.args(), "id") == 0; }

// Does argument letter a of the subject map onto letter b of the other function?
bool maps(char a, char b) {
    if (a == b) return true;
    return (a == 'f' && b == 'd') || ((a == 'c' || a == 'Y' || a == 'Z') && b == 'C') || (a == 'F' && b == 'D');
}

// Bit for bit, except where a NaN is involved: for a NaN argument or a NaN result
// only "both are NaNs" is promised (which sign a NaN gets from a negation is the
// arithmetic's business).
bool sign_flip_nan_tolerant_equal(const ck::Ext &want, const ck::Ext &got, bool nan_arg) {
    if (nan_arg || is_nan(want) || is_nan(got)) return is_nan(want) && is_nan(got);
    return want == got;
}

std::string hexs(uint64_t v, int digits) {
    char buf[24];
    snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

struct Relations::Active {
    const Row *row;
    Fn subject, other;
    std::string text;
};

Relations::Relations(const ck::Library &lib) {
    for (const Row &row : kRows) {
        Fn s = lookup(lib, row.subject);
        if (!s) continue;
        Fn o;
        if (row.other) {
            o = lookup(lib, row.other);
            if (!o) continue;
        }
        bool fits = true;
        std::string text;
        switch (row.kind) {
            case kWrapper:
                // Where the entries return their results stored (x86-64), a float
                // wrapper's float and its double function's double are two roundings
                // of one extended value: not comparable here (korvex-diff compares
                // each with the i386 build's value stored).
                if (ck::stored_result_bytes(*s.e) != ck::stored_result_bytes(*o.e)) continue;
                fits = count_args(*s.e) == count_args(*o.e) && s.e->floating() == o.e->floating();
                for (int k = 0; fits && k < count_args(*s.e); ++k) fits = maps(s.e->args()[k], o.e->args()[k]);
                text = std::string(row.subject) + " = " + row.other + " (converted arguments)";
                break;
            case kOdd: fits = one_real_arg(*s.e); text = std::string(row.subject) + "(-x) = -" + row.subject + "(x)"; break;
            case kEven: fits = one_real_arg(*s.e); text = std::string(row.subject) + "(-x) = " + row.subject + "(x)"; break;
            case kSignOfArg: fits = one_real_arg(*s.e); text = "sign of " + std::string(row.subject) + "(x) = sign of x"; break;
            case kNegatedOrder:
                fits = order_and_double(*s.e);
                text = std::string(row.subject) + "(-n, -x) = " + row.subject + "(n, x)";
                break;
            case kOrderParity:
                fits = order_and_double(*s.e);
                text = std::string(row.subject) + "(-n, x) = (-1)^n " + row.subject + "(n, x)";
                break;
            case kFixedOrder:
                fits = strcmp(s.e->args(), "d") == 0 && order_and_double(*o.e);
                text = std::string(row.subject) + "(x) = " + row.other + "(" + std::to_string(row.order) + ", x)";
                break;
        }
        if (row.modes == kSymmetricModes) text += " [nearest, toward zero]";
        if (!fits) {
            fprintf(stderr, "korvex-stress: the relation '%s' does not fit the signatures in the export list\n",
                    text.c_str());
            broken_ = true;
            continue;
        }
        rows_.push_back(std::unique_ptr<Active>(new Active{&row, s, o, text}));
    }
}

Relations::~Relations() = default;

std::vector<std::string> Relations::active() const {
    std::vector<std::string> v;
    for (const auto &a : rows_) v.push_back(a->text);
    return v;
}

bool Relations::has(const ck::Entry *e) const {
    for (const auto &a : rows_)
        if (a->subject.e == e) return true;
    return false;
}

bool Relations::check(const Call &c, const ck::Outcome &o, std::string *why) const {
    bool ok = true;
    for (const auto &a : rows_) {
        if (a->subject.e != c.fn.e) continue;
        const Row &row = *a->row;
        // A negated result stored under a directed rounding is not the negated
        // stored result: where the entries store (x86-64), the relations that negate
        // hold under nearest and toward zero only.
        const bool negates = row.kind == kOdd || row.kind == kOrderParity;
        if ((row.modes == kSymmetricModes || (negates && ck::stored_result_bytes(*c.fn.e))) && !sign_symmetric(c.cw))
            continue;
        const ck::Entry &e = *c.fn.e;
        std::string bad;
        auto fail = [&](const std::string &what) { bad += "\n    " + what; };

        switch (row.kind) {
            case kWrapper: {
                Call ref;
                ref.fn = a->other;
                ref.cw = c.cw;
                bool snan = false, out_float = false;
                int in = 0;
                for (const char *p = e.args(), *q = a->other.e->args(); *p; ++p, ++q) {
                    const int width = (*p == 'D' || *p == 'F') ? 0 : strchr("CcZYr", *p) ? 2 : 1;
                    for (int j = 0; j < width; ++j, ++in) {
                        const uint64_t v = c.slots[in];
                        if (*p == 'f' || *p == 'c' || *p == 'Y') {
                            snan |= is_snan_f(uint32_t(v));
                            ref.slots[ref.n++] = widen(uint32_t(v));
                        } else {
                            if (*p == 'd' || *p == 'C' || *p == 'Z') snan |= is_snan_d(v);
                            ref.slots[ref.n++] = v;
                        }
                    }
                    if (*p == 'F' && *q == 'D') out_float = true;
                }
                ck::Outcome r;
                run(ref, &r);
                if (e.floating() && o.result != r.result)
                    fail("result " + ck::hex(o.result) + ", " + row.other + " gives " + ck::hex(r.result));
                if (!e.floating() && o.eax != r.eax) fail("int result differs from " + std::string(row.other));
                if (o.err != r.err)
                    fail("errno " + std::to_string(o.err) + ", " + row.other + " leaves " + std::to_string(r.err));
                const uint16_t fo = o.raised & ck::kIeeeFlags, fr = r.raised & ck::kIeeeFlags;
                if (!(fo == fr || (snan && fo == (fr | ck::kInvalid))))
                    fail("flags " + ck::flag_names(fo) + ", " + row.other + " raises " + ck::flag_names(fr));
                if (out_float) {
                    uint64_t want;
                    ck::store(extend(r.out), 4, c.cw, &want);
                    if (o.out != want)
                        fail("stored " + hexs(o.out, 8) + ", " + row.other + " stores " + hexs(r.out, 16) +
                             " (as a float " + hexs(want, 8) + ")");
                } else if (strchr(e.args(), 'D') && o.out != r.out) {
                    fail("stored " + hexs(o.out, 16) + ", " + row.other + " stores " + hexs(r.out, 16));
                }
                if (!bad.empty()) bad = "\n  " + a->text + ": " + describe(ref) + bad;
                break;
            }
            case kOdd: case kEven: case kSignOfArg: {
                const bool dbl = e.args()[0] == 'd';
                const uint64_t x = c.slots[0];
                const bool nan_arg = dbl ? is_nan_d(x) : is_nan_f(uint32_t(x));
                if (row.kind == kSignOfArg) {
                    const bool x_neg = dbl ? (x >> 63) != 0 : (x >> 31) != 0;
                    const bool zero = (o.result.se & 0x7FFF) == 0 && o.result.m == 0;
                    if (!nan_arg && !is_nan(o.result) && !zero && ((o.result.se >> 15) != 0) != x_neg)
                        fail("result " + ck::hex(o.result) + " has the wrong sign");
                    if (!bad.empty()) bad = "\n  " + a->text + ":" + bad;
                    break;
                }
                Call m = c;
                m.slots[0] = x ^ (dbl ? 0x8000000000000000ull : 0x80000000ull);
                ck::Outcome r;
                run(m, &r);
                ck::Ext want = o.result;
                if (row.kind == kOdd) want.se ^= 0x8000;
                if (!sign_flip_nan_tolerant_equal(want, r.result, nan_arg))
                    fail("result " + ck::hex(r.result) + ", want " + ck::hex(want) + (nan_arg ? " (a NaN)" : ""));
                if (r.err != o.err) fail("errno " + std::to_string(r.err) + " against " + std::to_string(o.err));
                if (!nan_arg && (r.raised & ck::kIeeeFlags) != (o.raised & ck::kIeeeFlags))
                    fail("flags " + ck::flag_names(r.raised & ck::kIeeeFlags) + " against " +
                         ck::flag_names(o.raised & ck::kIeeeFlags));
                if (!bad.empty()) bad = "\n  " + a->text + ": " + describe(m) + bad;
                break;
            }
            case kNegatedOrder: case kOrderParity: {
                const int32_t n = int32_t(uint32_t(c.slots[0]));
                if (n == INT32_MIN) break;  // -n does not fit: what the function does is its own affair
                const uint64_t x = c.slots[1];
                const bool nan_arg = is_nan_d(x);
                Call m = c;
                m.slots[0] = uint32_t(-n);
                if (row.kind == kNegatedOrder) m.slots[1] = x ^ 0x8000000000000000ull;
                ck::Outcome r;
                run(m, &r);
                ck::Ext want = o.result;
                bool nan_ok = nan_arg;
                if (row.kind == kOrderParity) {
                    if (n & 1) want.se ^= 0x8000;
                    nan_ok = nan_ok || is_nan(o.result);  // -1 times a NaN keeps its sign or not: either is fine
                }
                if (!sign_flip_nan_tolerant_equal(want, r.result, nan_ok))
                    fail("result " + ck::hex(r.result) + ", want " + ck::hex(want));
                if (r.err != o.err) fail("errno " + std::to_string(r.err) + " against " + std::to_string(o.err));
                if (!nan_arg && (r.raised & ck::kIeeeFlags) != (o.raised & ck::kIeeeFlags))
                    fail("flags " + ck::flag_names(r.raised & ck::kIeeeFlags) + " against " +
                         ck::flag_names(o.raised & ck::kIeeeFlags));
                if (!bad.empty()) bad = "\n  " + a->text + ": " + describe(m) + bad;
                break;
            }
            case kFixedOrder: {
                const uint64_t x = c.slots[0];
                const bool nan_arg = is_nan_d(x);
                Call m;
                m.fn = a->other;
                m.cw = c.cw;
                m.n = 2;
                m.slots[0] = uint32_t(row.order);
                m.slots[1] = x;
                ck::Outcome r;
                run(m, &r);
                if (!sign_flip_nan_tolerant_equal(o.result, r.result, nan_arg))
                    fail("result " + ck::hex(r.result) + ", want " + ck::hex(o.result));
                if (r.err != o.err) fail("errno " + std::to_string(r.err) + " against " + std::to_string(o.err));
                if (!nan_arg && (r.raised & ck::kIeeeFlags) != (o.raised & ck::kIeeeFlags))
                    fail("flags " + ck::flag_names(r.raised & ck::kIeeeFlags) + " against " +
                         ck::flag_names(o.raised & ck::kIeeeFlags));
                if (!bad.empty()) bad = "\n  " + a->text + ": " + describe(m) + bad;
                break;
            }
        }
        if (!bad.empty()) {
            ok = false;
            *why += bad;
        }
    }
    return ok;
}

void apply_order_cost(Rng &r, Call &c) {
    const ck::Entry &e = *c.fn.e;
    const char *args = e.args();
    for (int k = 0; args[k]; ++k) {
        if (args[k] != 'i') continue;
        const int s = slot_of(e, k);
        const int32_t n = int32_t(uint32_t(c.slots[s]));
        if (n >= -kOrderCap && n <= kOrderCap) continue;
        const OrderCost *cost = nullptr;
        for (const OrderCost &oc : kOrderCosts)
            if (strcmp(oc.fn, e.name) == 0) cost = &oc;
        // The double argument that decides whether the call is cheap.
        int xs = -1;
        for (int j = 0; args[j]; ++j)
            if (args[j] == 'd') xs = slot_of(e, j);
        if (cost && xs >= 0) {
            if (cost->cheap(c.slots[xs])) continue;
            if (r.chance(2)) {
                c.slots[xs] = cost->make_cheap(c.slots[xs]);
                continue;
            }
        }
        const int32_t m = int32_t(uint32_t(n == INT32_MIN ? 0 : n < 0 ? -n : n) % uint32_t(kOrderCap + 1));
        c.slots[s] = uint32_t(n < 0 ? -m : m);
    }
}

}  // namespace kx::stress
