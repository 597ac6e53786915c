// korvex-eval: call one function of the library and show everything the call did.
//
//   korvex-eval [--lib PATH] [--round MODE] [--precision BITS] FUNCTION [ARG...]
//   korvex-eval --list
//
// Arguments are decimal numbers (1.5, -2e-300, inf, nan), C hex floats (0x1.8p3), or
// bit patterns in the argument's own width: 0x7FF0000000000001 for a double,
// 0x7FC00000 for a float.  A complex argument takes two numbers, real part first.
// The output gives the 80-bit result in bits and decimal, the value a caller would
// store as double and float with the flags that store raises, the flags raised by
// the call and errno.  Malformed input ends with a message and exit status 2.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "callkit.h"

namespace ck = kx::callkit;

namespace {

[[noreturn]] void usage_error(const std::string &msg) {
    fprintf(stderr, "korvex-eval: %s\n", msg.c_str());
    fprintf(stderr, "usage: korvex-eval [--lib PATH] [--round nearest|down|up|zero] [--precision 64|53|24] FUNCTION [ARG...]\n"
                    "       korvex-eval --list\n");
    exit(2);
}

bool is_bit_pattern(const char *s) {
    if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || !s[2]) return false;
    for (const char *p = s + 2; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F'))) return false;
    return true;
}

// One numeric argument of type letter t ('d', 'f', 'i' or 'p') as its slot bits.
uint64_t parse_arg(const char *s, char t) {
    const std::string what = std::string("'") + s + "'";
    if (!*s) usage_error("empty argument");
    if (t == 'i' || t == 'p') {
        if (t == 'p' && (strcmp(s, "null") == 0 || strcmp(s, "NULL") == 0)) return 0;
        char *end;
        errno = 0;
        long long v = strtoll(s, &end, 0);
        if (*end || errno == ERANGE || v < -2147483648LL || v > (t == 'p' ? 0xFFFFFFFFLL : 2147483647LL))
            usage_error(what + " is not a 32-bit integer");
        return uint64_t(uint32_t(v));
    }
    const int width = t == 'f' ? 32 : 64;
    if (is_bit_pattern(s)) {
        if (strlen(s + 2) > size_t(width / 4))
            usage_error(what + " has more than " + std::to_string(width) + " bits for a " +
                        (t == 'f' ? "float" : "double"));
        return strtoull(s + 2, nullptr, 16);
    }
    char *end;
    errno = 0;
    uint64_t bits;
    if (t == 'f') {
        float v = strtof(s, &end);
        uint32_t u;
        memcpy(&u, &v, 4);
        bits = u;
    } else {
        double v = strtod(s, &end);
        memcpy(&bits, &v, 8);
    }
    if (end == s || *end) usage_error(what + " is not a number");
    return bits;
}

// An extended operand (register-argument entries): 0xSSSS:MMMMMMMMMMMMMMMM or decimal.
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
    char *end;
    long double v = strtold(s, &end);
    if (end == s || *end) usage_error(std::string("'") + s + "' is not a number");
    ck::Ext x = ck::Ext::of(v);
    slot[0] = x.m;
    slot[1] = x.se;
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

std::string default_library(const char *argv0) {
    std::string dir = argv0;
    size_t cut = dir.find_last_of("/\\");
    dir = cut == std::string::npos ? "" : dir.substr(0, cut + 1);
#ifdef _WIN32
    return dir + "korvex.dll";
#else
    return (dir.empty() ? "./" : dir) + "libkorvex.so";
#endif
}

void print_stored(const ck::Ext &r, int bytes, uint16_t cw) {
    uint64_t bits;
    uint16_t raised = ck::store(r, bytes, cw, &bits);
    char buf[128];
    if (bytes == 8) {
        double d;
        memcpy(&d, &bits, 8);
        snprintf(buf, sizeof buf, "0x%016llX  %.17g", static_cast<unsigned long long>(bits), d);
    } else {
        float f;
        uint32_t u = uint32_t(bits);
        memcpy(&f, &u, 4);
        snprintf(buf, sizeof buf, "0x%08X          %.9g", u, static_cast<double>(f));
    }
    printf("  as %-6s %s  (store raises %s)\n", bytes == 8 ? "double" : "float", buf,
           ck::flag_names(raised & ck::kIeeeFlags).c_str());
}

}  // namespace

int main(int argc, char **argv) {
    std::string lib_path;
    ck::Round round = ck::kNearest;
    int precision = 64;
    bool list = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        std::string opt = argv[i];
        auto value = [&](const char *name) -> std::string {
            if (i + 1 >= argc) usage_error(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (opt == "--lib") {
            lib_path = value("--lib");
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
        } else if (opt == "--help") {
            printf("usage: korvex-eval [--lib PATH] [--round nearest|down|up|zero] [--precision 64|53|24] FUNCTION [ARG...]\n"
                   "       korvex-eval --list\n");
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

    if (lib_path.empty()) lib_path = default_library(argv[0]);
    ck::Library lib;
    if (!lib.open(lib_path)) {
        fprintf(stderr, "korvex-eval: %s\n", lib.error().c_str());
        return 2;
    }
    void *fn = lib.resolve(name);
    if (!fn) {
        fprintf(stderr, "korvex-eval: %s does not export %s\n", lib_path.c_str(), name);
        return 2;
    }

    const uint16_t cw = ck::control_word(round, precision);
    ck::Outcome out;
    std::string why;
    if (!ck::invoke(fn, *e, slots.data(), int(slots.size()), cw, &out, &why)) usage_error(why);

    printf("%s under %s\n", signature_text(*e).c_str(), ck::describe_cw(cw).c_str());
    if (e->floating()) {
        char buf[64];
        snprintf(buf, sizeof buf, "%.21Lg", out.result.value());
        printf("  result    %s  %s\n", ck::hex(out.result).c_str(), buf);
        if (e->result() == 'd' || e->result() == 'x') print_stored(out.result, 8, cw);
        print_stored(out.result, 4, cw);
    } else {
        printf("  result    %d (0x%08X)\n", int32_t(out.eax), out.eax);
    }
    if (strchr(e->args(), 'D')) {
        double d;
        memcpy(&d, &out.out, 8);
        printf("  *out      0x%016llX  %.17g\n", static_cast<unsigned long long>(out.out), d);
    } else if (strchr(e->args(), 'F')) {
        float f;
        uint32_t u = uint32_t(out.out);
        memcpy(&f, &u, 4);
        printf("  *out      0x%08X  %.9g\n", u, static_cast<double>(f));
    }
    printf("  flags     %s\n", ck::flag_names(out.raised).c_str());
    if (out.err == ck::kErrnoSentinel)
        printf("  errno     unchanged\n");
    else
        printf("  errno     %d%s\n", out.err, out.err == 33 ? " (EDOM)" : out.err == 34 ? " (ERANGE)" : "");
    return 0;
}
