// korvex-eval: call one function of the library and show everything the call did.
//
//   korvex-eval [--lib PATH] [--round MODE] [--precision BITS] [--compare] FUNCTION [ARG...]
//   korvex-eval --list | --help | -h | --version
//
// Arguments are decimal numbers (1.5, -2e-300, inf, nan, nan(123)), C hex floats
// (0x1.8p3), or bit patterns in the argument's own width: 0x7FF0000000000001 for a
// double, 0x7FC00000 for a float.  A complex argument takes two numbers, real part
// first.  The output gives the 80-bit result in bits and decimal, the value a caller
// would store as double and float with the flags that store raises, the flags raised
// by the call and errno; --compare (Linux build) adds the exact value and the
// correctly rounded double and float from MPFR, with the stored values' ulp errors
// (--compare-result 0xSSSS:MMMMMMMMMMMMMMMM compares a result given instead of
// calling: the launcher's way to compare the Windows build's result).
// Malformed input, a decimal beyond the argument's range, a --lib that is no file or
// whose symbol is not code end with a message and exit status 2.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "callkit.h"
#ifndef _WIN32
#include "eval_compare.h"
#endif

namespace ck = kx::callkit;

namespace {

bool isxdigit_ascii(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

const char kUsage[] =
    "usage: korvex-eval [--lib PATH] [--round nearest|down|up|zero] [--precision 64|53|24] [--compare] FUNCTION [ARG...]\n"
    "       korvex-eval --list | --help | -h | --version\n";

const char kHelp[] =
    "Calls one function of korvex and shows what the call did: the 80-bit result, the\n"
    "double and float a caller would store (with the flags the store raises), the flags\n"
    "raised by the call and errno.\n"
    "\n"
    "Options:\n"
    "  --lib PATH          the library file to call (a name without a slash is a file of\n"
    "                      the current directory; default: the library beside this program)\n"
    "  --round MODE        nearest (default), down, up or zero\n"
    "  --precision BITS    64 (default), 53 or 24: the control word's precision\n"
    "  --compare           add MPFR's exact value, the correctly rounded double and float\n"
    "                      and the ulp errors of the stored values (Linux builds)\n"
    "  --list              every function with its signature\n"
    "  --help, -h          this text\n"
    "  --version           the version of korvex this program belongs to\n"
    "\n"
    "Options of the source tree's launcher, tools/korvex-eval (anywhere among the\n"
    "options; the rest goes to the build's program unchanged):\n"
    "  --dll               the 32-bit Windows build (build/windows) under Wine; with\n"
    "                      --compare the Linux build compares the DLL's result\n"
    "  --dll64             the x86-64 Windows build (build/windows64) under Wine\n"
    "  --so64              the x86-64 Linux build (build/linux64)\n"
    "  (none)              the i386 Linux build (build/linux)\n"
    "\n"
    "Numbers: a decimal (1.5, -2e-300), a C hex float (0x1.8p3), inf or infinity, nan or\n"
    "nan(N) (N the quiet NaN's payload, decimal or 0x hex), any case, optional sign; or a\n"
    "bit pattern in the argument's own width, no sign (0x7FF0000000000001 for a double,\n"
    "0x7FC00000 for a float, 0xSSSS:MMMMMMMMMMMMMMMM for an extended). A complex argument\n"
    "is two numbers, real part first. An integer (the order of jn and yn) is decimal or 0x\n"
    "hex in the 32-bit range. A decimal beyond the argument's range is refused: write inf\n"
    "or 0. Only ASCII is read, with nothing around the number.\n"
    "\n"
    "Exit status: 0 the call was made and shown; 2 bad usage, a malformed number, a\n"
    "library that cannot be loaded or a standard output that cannot be written.\n";

// The kind of a library file from its header, for the hint when this build cannot
// load it: "elf32", "elf64", "pe32", "pe64" or "" (not a library we know).
std::string file_kind(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return "";
    unsigned char h[512] = {};
    const size_t n = fread(h, 1, sizeof h, f);
    fclose(f);
    if (n >= 5 && h[0] == 0x7F && h[1] == 'E' && h[2] == 'L' && h[3] == 'F') return h[4] == 2 ? "elf64" : "elf32";
    if (n >= 64 && h[0] == 'M' && h[1] == 'Z') {
        const size_t pe = size_t(h[60]) | size_t(h[61]) << 8 | size_t(h[62]) << 16 | size_t(h[63]) << 24;
        if (pe + 6 <= n && h[pe] == 'P' && h[pe + 1] == 'E' && !h[pe + 2] && !h[pe + 3])
            return (h[pe + 4] | h[pe + 5] << 8) == 0x8664 ? "pe64" : "pe32";
        return "pe32";
    }
    return "";
}

// The launcher option that runs the build which can load a file of that kind.
std::string launcher_hint(const std::string &path) {
#if defined(_WIN32) && defined(__x86_64__)
    const char *self = "pe64";
#elif defined(_WIN32)
    const char *self = "pe32";
#elif defined(__x86_64__)
    const char *self = "elf64";
#else
    const char *self = "elf32";
#endif
    const std::string kind = file_kind(path);
    if (kind.empty() || kind == self) return "";
    const char *how = kind == "pe32" ? "a 32-bit Windows DLL: tools/korvex-eval --dll --lib PATH calls it under Wine"
                      : kind == "pe64" ? "an x86-64 Windows DLL: tools/korvex-eval --dll64 --lib PATH calls it under Wine"
                      : kind == "elf64" ? "an x86-64 shared object: tools/korvex-eval --so64 --lib PATH calls it"
                                        : "an i386 shared object: tools/korvex-eval --lib PATH (no --dll, --so64) calls it";
    return std::string("korvex-eval: ") + path + " is " + how + "\n";
}

[[noreturn]] void usage_error(const std::string &msg) {
    fprintf(stderr, "korvex-eval: %s\n%s", msg.c_str(), kUsage);
    exit(2);
}

bool is_bit_pattern(const char *s) {
    if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || !s[2]) return false;
    for (const char *p = s + 2; *p; ++p)
        if (!isxdigit_ascii(*p)) return false;
    return true;
}

// The argument grammar is checked here, byte by byte, before any conversion: the C
// library's readers accept more than they should (leading blanks, a locale's
// characters, "nan(...)" payloads in a base of their own choosing) and differ
// between the two builds.  Only ASCII is read, so a fullwidth digit or U+2212 is an
// error on both.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool same_word(const std::string &s, size_t at, const char *word) {  // ASCII, any case
    for (size_t k = 0; word[k]; ++k) {
        if (at + k >= s.size()) return false;
        char c = s[at + k];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[k]) return false;
    }
    return true;
}

using ck::read_unsigned;

// A real argument of kind 'd' (double), 'f' (float) or 'r' (extended) as bits:
// double and float in *lo, extended as *hi:*lo.  Accepted: [sign] decimal with an
// optional point and exponent; [sign] C hex float with a point or a p exponent;
// [sign] inf or infinity; [sign] nan or nan(N), N decimal or 0x hexadecimal, the
// payload of a quiet NaN (at most 51 bits for a double, 22 for a float, 62 for an
// extended).  A finite decimal beyond the format's range is refused rather than
// read as an infinity, and one so small that it would be read as zero likewise:
// write inf or 0 for those.
bool read_real(const std::string &s, char kind, uint64_t *lo, uint16_t *hi, std::string *why) {
    const char *type = kind == 'f' ? "float" : kind == 'd' ? "double" : "extended";
    const std::string what = "'" + s + "'";
    size_t i = 0;
    const bool neg = !s.empty() && (s[0] == '-' || s[0] == '+') ? s[i++] == '-' : false;
    const std::string body = s.substr(i);
    if (body.empty()) return *why = what + " is not a number", false;
    const uint64_t sign_d = neg ? 0x8000000000000000ull : 0;
    const uint32_t sign_f = neg ? 0x80000000u : 0;
    const uint16_t sign_x = neg ? 0x8000 : 0;
    if ((body.size() == 3 && same_word(body, 0, "inf")) || (body.size() == 8 && same_word(body, 0, "infinity"))) {
        if (kind == 'f') *lo = sign_f | 0x7F800000u;
        else if (kind == 'd') *lo = sign_d | 0x7FF0000000000000ull;
        else *hi = uint16_t(sign_x | 0x7FFF), *lo = 0x8000000000000000ull;
        return true;
    }
    if (same_word(body, 0, "nan")) {
        uint64_t payload = 0;
        if (body.size() > 3) {
            const uint64_t max = kind == 'f' ? 0x3FFFFF : kind == 'd' ? 0x7FFFFFFFFFFFFull : 0x3FFFFFFFFFFFFFFFull;
            if (body[3] != '(' || body.back() != ')' || !read_unsigned(body.substr(4, body.size() - 5), max, &payload))
                return *why = what + ": a NaN is nan or nan(N) with N a quiet " + type + " NaN's payload (decimal or 0x hex, at most " +
                              std::to_string(kind == 'f' ? 22 : kind == 'd' ? 51 : 62) + " bits)", false;
        }
        if (kind == 'f') *lo = sign_f | 0x7FC00000u | uint32_t(payload);
        else if (kind == 'd') *lo = sign_d | 0x7FF8000000000000ull | payload;
        else *hi = uint16_t(sign_x | 0x7FFF), *lo = 0xC000000000000000ull | payload;
        return true;
    }
    // Decimal or hex float: digits, an optional point, an optional exponent.
    size_t k = 0;
    const bool hexf = body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
    if (hexf) k = 2;
    bool digits = false, nonzero = false, point = false, exponent = false;
    for (; k < body.size(); ++k) {
        const char c = body[k];
        if (is_digit(c) || (hexf && isxdigit_ascii(c))) {
            digits = true;
            nonzero |= c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (k < body.size() && (hexf ? (body[k] == 'p' || body[k] == 'P') : (body[k] == 'e' || body[k] == 'E'))) {
        exponent = true;
        ++k;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
        const size_t first = k;
        while (k < body.size() && is_digit(body[k])) ++k;
        if (k == first) digits = false;
    }
    if (!digits || k != body.size()) return *why = what + " is not a number", false;
    if (hexf && !point && !exponent)
        return *why = what + ": a bit pattern takes no sign (write the sign bit into it)", false;
    bool overflow, underflow;
    char *end;
    if (kind == 'f') {
        const float v = strtof(s.c_str(), &end);
        uint32_t u;
        memcpy(&u, &v, 4);
        *lo = u;
        overflow = (u & 0x7FFFFFFFu) == 0x7F800000u;
        underflow = (u & 0x7FFFFFFFu) == 0 && nonzero;
    } else if (kind == 'd') {
        const double v = strtod(s.c_str(), &end);
        memcpy(lo, &v, 8);
        overflow = (*lo & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull;
        underflow = (*lo & 0x7FFFFFFFFFFFFFFFull) == 0 && nonzero;
    } else {
        const ck::Ext x = ck::Ext::of(strtold(s.c_str(), &end));
        *hi = x.se, *lo = x.m;
        overflow = (x.se & 0x7FFF) == 0x7FFF;
        underflow = (x.se & 0x7FFF) == 0 && x.m == 0 && nonzero;
    }
    if (*end) return *why = what + " is not a number", false;
    if (overflow)
        return *why = what + " is beyond the " + type + " range (it would be read as " + (neg ? "-" : "") +
                      "infinity): write " + (neg ? "-" : "") + "inf for an infinity", false;
    if (underflow)
        return *why = what + " is below the smallest " + type + " (it would be read as " + (neg ? "-" : "") +
                      "0): write " + (neg ? "-" : "") + "0 for a zero", false;
    return true;
}

// An integer argument: [sign] decimal or 0x hexadecimal within [lo, hi].
bool read_integer(const std::string &s, long long lo, long long hi, long long *v) {
    size_t i = 0;
    const bool neg = !s.empty() && (s[0] == '-' || s[0] == '+') ? s[i++] == '-' : false;
    uint64_t u;
    if (!read_unsigned(s.substr(i), uint64_t(1) << 40, &u)) return false;
    const long long x = neg ? -static_cast<long long>(u) : static_cast<long long>(u);
    if (x < lo || x > hi) return false;
    *v = x;
    return true;
}

// One numeric argument of type letter t ('d', 'f', 'i' or 'p') as its slot bits.
uint64_t parse_arg(const char *s, char t) {
    const std::string what = std::string("'") + s + "'";
    if (!*s) usage_error("empty argument");
    if (t == 'i' || t == 'p') {
        if (t == 'p' && (strcmp(s, "null") == 0 || strcmp(s, "NULL") == 0)) return 0;
        long long v;
        if (!read_integer(s, -2147483648LL, t == 'p' ? 0xFFFFFFFFLL : 2147483647LL, &v))
            usage_error(what + " is not a 32-bit integer (decimal or 0x hexadecimal)");
        return uint64_t(uint32_t(v));
    }
    const int width = t == 'f' ? 32 : 64;
    if (is_bit_pattern(s)) {
        if (strlen(s + 2) > size_t(width / 4))
            usage_error(what + " has more than " + std::to_string(width) + " bits for a " +
                        (t == 'f' ? "float" : "double"));
        return strtoull(s + 2, nullptr, 16);
    }
    uint64_t bits = 0;
    uint16_t unused = 0;
    std::string why;
    if (!read_real(s, t, &bits, &unused, &why)) usage_error(why);
    return bits;
}

// An extended operand (register-argument entries): 0xSSSS:MMMMMMMMMMMMMMMM or a number.
void parse_ext(const char *s, uint64_t *slot) {
    const char *colon = strchr(s, ':');
    if (colon && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::string se(s + 2, colon), m(colon + 1);
        std::string hexse = "0x" + se, hexm = "0x" + m;
        if (se.empty() || se.size() > 4 || m.empty() || m.size() > 16 || !is_bit_pattern(hexse.c_str()) ||
            !is_bit_pattern(hexm.c_str()))
            usage_error(std::string("'") + s + "' is not an extended pattern 0xSSSS:MMMMMMMMMMMMMMMM");
        slot[0] = strtoull(m.c_str(), nullptr, 16);
        slot[1] = strtoul(se.c_str(), nullptr, 16);
        return;
    }
    uint16_t se = 0;
    std::string why;
    if (!*s) usage_error("empty argument");
    if (!read_real(s, 'r', &slot[0], &se, &why)) usage_error(why);
    slot[1] = se;
}

const char *type_name(char t) {
    switch (t) {
        case 'd': return "double";
        case 'f': return "float";
        case 'i': return "int";
        case 'p': return "pointer";
        case 'C': case 'Z': return "complex double";
        case 'c': case 'Y': return "complex float";
        case 'r': return "extended";
        default: return "?";
    }
}

std::string signature_text(const ck::Entry &e) {
    std::string s = std::string(type_name(e.result() == 'x' ? 'r' : e.result())) + " " + e.name + "(";
    bool first = true;
    for (const char *a = e.args(); *a; ++a) {
        if (*a == 'D' || *a == 'F') {
            s += std::string(first ? "" : ", ") + (*a == 'D' ? "double *out" : "float *out");
        } else {
            s += std::string(first ? "" : ", ") + type_name(*a) + (*a == 'Z' || *a == 'Y' ? " *" : "");
        }
        first = false;
    }
    return s + ")";
}

int expected_numbers(const ck::Entry &e) {
    int n = 0;
    for (const char *a = e.args(); *a; ++a) n += (*a == 'D' || *a == 'F') ? 0 : (strchr("CcZY", *a) ? 2 : 1);
    return n;
}

// Decimal text of a value as printf gives it, except NaNs: the C libraries of the two
// builds print a NaN's sign differently ("-nan" against "nan"), so the sign is
// written here from the bits, the same on both.
std::string decimal(long double v, bool negative, const char *format) {
    if (v != v) return negative ? "-nan" : "nan";
    char buf[64];
    snprintf(buf, sizeof buf, format, v);
    return buf;
}

void print_stored(const ck::Ext &r, int bytes, uint16_t cw) {
    uint64_t bits;
    uint16_t raised = ck::store(r, bytes, cw, &bits);
    char buf[128];
    if (bytes == 8) {
        double d;
        memcpy(&d, &bits, 8);
        snprintf(buf, sizeof buf, "0x%016llX  %s", static_cast<unsigned long long>(bits),
                 decimal(d, bits >> 63, "%.17Lg").c_str());
    } else {
        float f;
        uint32_t u = uint32_t(bits);
        memcpy(&f, &u, 4);
        snprintf(buf, sizeof buf, "0x%08X          %s", u, decimal(f, u >> 31, "%.9Lg").c_str());
    }
    printf("  as %-6s %s  (store raises %s)\n", bytes == 8 ? "double" : "float", buf,
           ck::flag_names(raised & ck::kIeeeFlags).c_str());
}

}  // namespace

int main(int argc, char **argv) {
    ck::check_output_at_exit("korvex-eval");
    ck::utf8_arguments(&argc, &argv);
    std::string lib_path;
    bool lib_given = false;
    ck::Round round = ck::kNearest;
    int precision = 64;
    bool list = false, compare = false, given_result = false;
    ck::Outcome given_outcome;
    ck::Ext &given_value = given_outcome.result;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && (argv[i][1] == '-' || !strcmp(argv[i], "-h")); ++i) {
        std::string opt = argv[i];
        auto value = [&](const char *name) -> std::string {
            if (i + 1 >= argc) usage_error(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (opt == "--lib") {
            lib_path = value("--lib");
            lib_given = true;
            if (lib_path.empty()) usage_error("--lib wants a file path, not an empty value");
        } else if (opt == "--round") {
            std::string m = value("--round");
            if (m == "nearest") round = ck::kNearest;
            else if (m == "down") round = ck::kDown;
            else if (m == "up") round = ck::kUp;
            else if (m == "zero") round = ck::kZero;
            else usage_error("unknown rounding mode '" + m + "' (nearest, down, up, zero)");
        } else if (opt == "--precision") {
            std::string p = value("--precision");
            if (p == "64") precision = 64;
            else if (p == "53") precision = 53;
            else if (p == "24") precision = 24;
            else usage_error("unknown precision '" + p + "' (64, 53, 24)");
        } else if (opt == "--list") {
            list = true;
        } else if (opt == "--compare") {
#ifdef _WIN32
            usage_error("--compare needs MPFR, which only the Linux build has: tools/korvex-eval --dll --compare "
                        "compares this program's result in the Linux build");
#endif
            compare = true;
        } else if (opt == "--compare-result") {
            // The launcher's half of --dll --compare: the Windows build's result,
            // compared here without calling anything.
            std::string v = value("--compare-result");
            uint64_t slot[2];
            if (v.size() < 3 || v.find(':') == std::string::npos) usage_error("--compare-result wants 0xSSSS:MMMMMMMMMMMMMMMM");
            parse_ext(v.c_str(), slot);
            given_value.m = slot[0];
            given_value.se = uint16_t(slot[1]);
            compare = given_result = true;
        } else if (opt == "--dll" || opt == "--dll64" || opt == "--so64") {
            usage_error(opt + " is read by the launcher tools/korvex-eval, not by this program");
        } else if (opt == "--help" || opt == "-h") {
            printf("%s\n%s", kUsage, kHelp);
            return 0;
        } else if (opt == "--version") {
            printf("korvex-eval %s\n", KX_TOOLS_VERSION);
            return 0;
        } else {
            usage_error("unknown option '" + opt + "'");
        }
    }
    if (list) {
        for (size_t k = 0; k < ck::entry_count(); ++k)
            if (!ck::entries()[k].internal()) printf("%s\n", signature_text(ck::entries()[k]).c_str());
        return 0;
    }
    if (i >= argc) usage_error("no function given");
    const char *name = argv[i++];
    const ck::Entry *e = ck::find(name);
    if (!e) usage_error(std::string("unknown function '") + name + "' (korvex-eval --list shows them)");
    const int given = argc - i;
    if (given != expected_numbers(*e))
        usage_error(std::string(name) + " takes " + std::to_string(expected_numbers(*e)) + " number" +
                    (expected_numbers(*e) == 1 ? "" : "s") + ", got " + std::to_string(given) + ": " +
                    signature_text(*e));

    std::vector<uint64_t> slots;
    for (const char *a = e->args(); *a; ++a) {
        switch (*a) {
            case 'D': case 'F': break;
            case 'C': case 'Z': slots.push_back(parse_arg(argv[i++], 'd')); slots.push_back(parse_arg(argv[i++], 'd')); break;
            case 'c': case 'Y': slots.push_back(parse_arg(argv[i++], 'f')); slots.push_back(parse_arg(argv[i++], 'f')); break;
            case 'r': {
                uint64_t s[2];
                parse_ext(argv[i++], s);
                slots.push_back(s[0]);
                slots.push_back(s[1]);
                break;
            }
            default: slots.push_back(parse_arg(argv[i++], *a));
        }
    }

    const uint16_t cw = ck::control_word(round, precision);
#ifndef _WIN32
    if (given_result) {
        if (!e->floating()) usage_error(std::string(name) + " has no floating result to compare");
        printf("  compared by the Linux build (MPFR):\n");
        print_comparison(*e, slots.data(), given_outcome, cw);
        return 0;
    }
#else
    (void)given_result;
#endif
    ck::Library lib;
    if (!(lib_given ? lib.open_file(lib_path) : lib.open(ck::default_library()))) {
        fprintf(stderr, "korvex-eval: %s\n%s", lib.error().c_str(),
                launcher_hint(lib_given ? lib_path : ck::default_library()).c_str());
        return 2;
    }
    std::string not_code;
    void *fn = lib.resolve_code(name, &not_code);
    if (!fn) {
        fprintf(stderr, "korvex-eval: %s\n", not_code.c_str());
        return 2;
    }

    ck::Outcome out;
    std::string why;
    if (!ck::invoke(fn, *e, slots.data(), int(slots.size()), cw, &out, &why)) usage_error(why);

    printf("%s under %s\n", signature_text(*e).c_str(), ck::describe_cw(cw).c_str());
    if (e->floating()) {
        printf("  result    %s  %s\n", ck::hex(out.result).c_str(),
               decimal(out.result.value(), out.result.se >> 15, "%.21Lg").c_str());
        if (e->result() == 'd' || e->result() == 'x') print_stored(out.result, 8, cw);
        print_stored(out.result, 4, cw);
    } else {
        printf("  result    %d (0x%08X)\n", int32_t(out.eax), out.eax);
    }
    if (strchr(e->args(), 'D')) {
        double d;
        memcpy(&d, &out.out, 8);
        printf("  *out      0x%016llX  %s\n", static_cast<unsigned long long>(out.out),
               decimal(d, out.out >> 63, "%.17Lg").c_str());
    } else if (strchr(e->args(), 'F')) {
        float f;
        uint32_t u = uint32_t(out.out);
        memcpy(&f, &u, 4);
        printf("  *out      0x%08X  %s\n", u, decimal(f, u >> 31, "%.9Lg").c_str());
    }
#ifndef _WIN32
    if (compare) print_comparison(*e, slots.data(), out, cw);
#else
    (void)compare;
#endif
    printf("  flags     %s\n", ck::flag_names(out.raised).c_str());
    if (out.err == ck::kErrnoSentinel)
        printf("  errno     unchanged\n");
    else
        printf("  errno     %d%s\n", out.err, out.err == 33 ? " (EDOM)" : out.err == 34 ? " (ERANGE)" : "");
    return 0;
}
