// korvex-eval --compare: the call's result beside the correctly rounded value of the
// function (MPFR, Linux build only), and how far the value a caller stores as double
// or float lies from the exact one, in units in the last place.
#include <mpfr.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "callkit.h"
#include "eval_compare.h"
#include "mpfr_ref.h"

namespace ck = kx::callkit;

namespace {

using Fn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Fn2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using FnN = int (*)(mpfr_ptr, long, mpfr_srcptr, mpfr_rnd_t);

// mpfr_floor and mpfr_ceil take no rounding mode, so these wrappers accept and ignore one to fit
// Fn1.
int floor_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }
int ceil_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_ceil(r, x); }
// The sign mpfr_lgamma reports for gamma is dropped: the reference is the log of gamma's absolute
// value alone.
int lgamma_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t d) {
    int sign;
    return mpfr_lgamma(r, &sign, x, d);
}
int abs_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t d) { return mpfr_abs(r, x, d); }
int copysign_(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t d) { return mpfr_copysign(r, x, y, d); }
int remainder_(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t d) { return mpfr_remainder(r, x, y, d); }
// exact_value sets this before each reference call, because the mode it passes to the reference is
// always nearest. Under nearest, 2.5 gives 2 (ties go to even); under up it gives 3.
mpfr_rnd_t g_mode = MPFR_RNDN;  // rint rounds in the caller's mode
int rint_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(r, x, g_mode); }

// Exactly one pointer is set in each constant below. exact_value tests f1, then f2, and calls fn
// without a test, so an entry with all three null would crash there.
struct Ref {
    Fn1 f1;
    Fn2 f2;
    FnN fn;
};
// MPFR's functions by their name (frame/measures.list's mpfr=): how to call each.
namespace mp {
// KX_EVAL pastes its key after mp::, so a key in kx_eval.inc with no constant of that name here
// does not compile. The namespace keeps these names apart from the C library's functions.
const Ref exp{mpfr_exp, nullptr, nullptr}, log{mpfr_log, nullptr, nullptr}, log10{mpfr_log10, nullptr, nullptr};
const Ref sqrt{mpfr_sqrt, nullptr, nullptr}, log1p{mpfr_log1p, nullptr, nullptr}, cbrt{mpfr_cbrt, nullptr, nullptr};
const Ref sin{mpfr_sin, nullptr, nullptr}, cos{mpfr_cos, nullptr, nullptr}, tan{mpfr_tan, nullptr, nullptr};
const Ref asin{mpfr_asin, nullptr, nullptr}, acos{mpfr_acos, nullptr, nullptr}, atan{mpfr_atan, nullptr, nullptr};
const Ref sinh{mpfr_sinh, nullptr, nullptr}, cosh{mpfr_cosh, nullptr, nullptr}, tanh{mpfr_tanh, nullptr, nullptr};
const Ref asinh{mpfr_asinh, nullptr, nullptr}, acosh{mpfr_acosh, nullptr, nullptr}, atanh{mpfr_atanh, nullptr, nullptr};
const Ref erf{mpfr_erf, nullptr, nullptr}, erfc{mpfr_erfc, nullptr, nullptr}, lgamma{lgamma_, nullptr, nullptr};
const Ref j0{mpfr_j0, nullptr, nullptr}, j1{mpfr_j1, nullptr, nullptr}, y0{mpfr_y0, nullptr, nullptr};
const Ref y1{mpfr_y1, nullptr, nullptr}, jn{nullptr, nullptr, mpfr_jn}, yn{nullptr, nullptr, mpfr_yn};
const Ref abs{abs_, nullptr, nullptr}, floor{floor_, nullptr, nullptr}, ceil{ceil_, nullptr, nullptr};
const Ref rint{rint_, nullptr, nullptr}, pow{nullptr, mpfr_pow, nullptr}, atan2{nullptr, mpfr_atan2, nullptr};
const Ref fmod{nullptr, mpfr_fmod, nullptr}, remainder{nullptr, remainder_, nullptr};
const Ref hypot{nullptr, mpfr_hypot, nullptr}, copysign{nullptr, copysign_, nullptr};
}  // namespace mp

struct Use {
    const char *name;
    const Ref *ref;
};
// The functions with an exact counterpart: every measured function that is measured
// through no other and has --compare (generated from frame/measures.list's oracle
// keys).  A row of frame/exports.list with ref= (a float form such as expf, the
// Fortran power f_powrr, the complex magnitudes) takes its ref's reference.
#define KX_EVAL(name, key) {name, &mp::key},
// Each KX_EVAL row of the included list expands to one initializer, so the macro has to be defined
// before the include.
const Use kRefs[] = {
#include "kx_eval.inc"
};
#undef KX_EVAL

// The name looked up is the one e is measured through, or its own if there is none. Null means no
// row matches, which callers report as no reference.
const Ref *reference(const ck::Entry &e) {
    const char *through = ck::measured_through(e.name);
    const std::string n = through ? through : e.name;
    for (const Use &r : kRefs)
        if (n == r.name) return r.ref;
    return nullptr;
}

// Reads a slot by its argument letter: float letters use the low 32 bits, and widening to double
// is exact; any other letter takes all 64 bits as a double.
double as_double(uint64_t slot, char letter) {
    if (letter == 'f' || letter == 'c' || letter == 'Y') {
        float f;
        const uint32_t u = uint32_t(slot);
        memcpy(&f, &u, 4);
        return double(f);
    }
    double d;
    memcpy(&d, &slot, 8);
    return d;
}

// Digits are significant digits. NaN and infinities are spelled out here rather than left to
// MPFR's formatting.
std::string text(mpfr_srcptr x, int digits) {
    if (mpfr_nan_p(x)) return "nan";
    if (mpfr_inf_p(x)) return mpfr_sgn(x) < 0 ? "-inf" : "inf";
    char buf[128];
    mpfr_snprintf(buf, sizeof buf, "%.*Rg", digits, x);
    return buf;
}

}  // namespace

// The caller must have initialized exact; its precision decides how closely the value is held. It
// stays untouched when the result is false.
bool exact_value(const ck::Entry &e, const uint64_t *slots, uint16_t cw, mpfr_ptr exact) {
    const Ref *ref = e.floating() ? reference(e) : nullptr;
    if (!ref) return false;
    static const mpfr_rnd_t kModes[] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
    // Bits 10 and 11 of the x87 control word select the rounding, and the table follows their
    // order: 0x0B7F gives 2, up.
    g_mode = kModes[(cw >> 10) & 3];
    // The arguments as doubles (every float is one exactly), the order as an integer.
    const char *a = e.args();
    // A one-argument function leaves x[1] at 0, which f1 never sees.
    double x[2] = {0, 0};
    long n = 0;
    int nx = 0, s = 0;
    // s walks the slots and nx the floating operands, so an integer advances only s. With args
    // "id", slot 0 becomes n and slot 1 becomes x[0]. The output letters D and F match no branch,
    // as main pushes no slot for them.
    for (; *a; ++a) {
        // The slot holds the integer zero-extended, so the cast through int32_t restores the sign:
        // 0xFFFFFFFF becomes -1, not 4294967295.
        if (*a == 'i') n = long(int32_t(uint32_t(slots[s++])));
        else if (strchr("CcZY", *a)) x[0] = as_double(slots[s], *a), x[1] = as_double(slots[s + 1], *a), s += 2, nx = 2;
        else if (*a == 'd' || *a == 'f') x[nx++] = as_double(slots[s++], *a);
    }
    mpfr_t u, v;
    // 64 bits hold any double's 53-bit significand, so the conversions below lose nothing. The
    // null pointer ends the variable argument list.
    mpfr_inits2(64, u, v, (mpfr_ptr)0);
    mpfr_set_d(u, x[0], MPFR_RNDN);
    mpfr_set_d(v, x[1], MPFR_RNDN);
    if (ref->f1) ref->f1(exact, u, MPFR_RNDN);
    else if (ref->f2) ref->f2(exact, u, v, MPFR_RNDN);
    else mpfr_set_d(v, x[0], MPFR_RNDN), ref->fn(exact, n, v, MPFR_RNDN);
    mpfr_clears(u, v, (mpfr_ptr)0);
    return true;
}

// Only o.result is read from the outcome, which lets main pass one filled from --compare-result
// without making a call.
bool print_comparison(const ck::Entry &e, const uint64_t *slots, const ck::Outcome &o, uint16_t cw) {
    static const mpfr_rnd_t kModes[] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
    static const char *kModeNames[] = {"to nearest", "down", "up", "toward zero"};
    const int mode = (cw >> 10) & 3;
    mpfr_t exact;
    mpfr_init2(exact, 200);
    if (!exact_value(e, slots, cw, exact)) {
        mpfr_clear(exact);
        printf("  exact     (no reference for %s)\n", e.name);
        return false;
    }
    printf("  exact     %s  (MPFR, 200 bits)\n", mpfr_nan_p(exact) ? "nan (no real value)" : text(exact, 36).c_str());
    // A function returning float has no double line; the others are judged at both widths.
    for (int bytes : {8, 4}) {
        if (bytes == 8 && e.result() == 'f') continue;
        uint64_t stored;
        // Stores under the call's own control word, as main's print_stored does, so both show the
        // same bits.
        ck::store(o.result, bytes, cw, &stored);
        char line[160];
        double stored_value;
        uint64_t correct;
        if (bytes == 8) {
            // The caller's rounding mode applies here, in the step from 200 bits to the stored
            // width. It also decides overflow: 1e39 as a float is infinity to nearest but the
            // largest finite float toward zero.
            const double c = mpfr_get_d(exact, kModes[mode]);
            memcpy(&correct, &c, 8);
            memcpy(&stored_value, &stored, 8);
            snprintf(line, sizeof line, "0x%016llX  %.17g", static_cast<unsigned long long>(correct), c);
        } else {
            const float c = mpfr_get_flt(exact, kModes[mode]);
            uint32_t cu;
            memcpy(&cu, &c, 4);
            correct = cu;
            float f;
            const uint32_t su = uint32_t(stored);
            memcpy(&f, &su, 4);
            stored_value = double(f);
            snprintf(line, sizeof line, "0x%08X          %.9g", cu, double(c));
        }
        const bool nan = mpfr_nan_p(exact);
        // The last argument is the format's significand width. A NaN err, or one of 1e30 or more,
        // ends in the "infinitely many" verdict below.
        const double err = kx::test::ulp_error(stored_value, exact, bytes == 8 ? 53 : 24);
        // Any NaN matches a NaN, whatever its sign or payload. Otherwise the bits must be equal,
        // so -0 does not count as a correctly rounded +0.
        const bool same = nan ? stored_value != stored_value : stored == correct;
        char verdict[96];
        if (nan)
            snprintf(verdict, sizeof verdict, "stored %s %s", bytes == 8 ? "double" : "float", same ? "is a NaN too" : "is not a NaN");
        else if (err == err && err < 1e30)
            snprintf(verdict, sizeof verdict, "stored %s %.3g ulp from exact%s", bytes == 8 ? "double" : "float", err,
                     same ? ", correctly rounded" : "");
        else
            snprintf(verdict, sizeof verdict, "stored %s infinitely many ulp from exact", bytes == 8 ? "double" : "float");
        printf("  correct   %-6s %s  (rounded %s; %s)\n", bytes == 8 ? "double" : "float", nan ? "nan" : line,
               kModeNames[mode], verdict);
    }
    mpfr_clear(exact);
    return true;
}
