// The case tables on the aarch64 build: every row as the x86-64 soft build's
// tests worked it out for the public entries (KORVEX_ROWS_OUT, tests/harness/
// table.cpp), checked on this build's entry as there: the stored result (within
// one unit of its last place for a row whose value the x86-64 host's own
// transcendental instructions gave; the flags then only where the results
// agree), the IEEE flags of the call, errno, *out, and the call's frame (control
// word unchanged, the host's flags equal to the status word's).
//
//   korvex-arm64-rows LIBRARY ROWS_FILE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "callkit.h"

namespace ck = kx::callkit;

namespace {

struct Row {
    std::string fn, where;
    uint16_t cw = 0;
    std::vector<uint64_t> args;
    int bytes = 0;
    uint64_t want = 0;
    uint16_t flags = 0;
    int err = 0;
    uint64_t tolerance = 0;
    bool check_out = false;
    uint64_t out = 0;
};

bool read_row(char *line, Row *r) {
    char *save = nullptr;
    auto word = [&](char *from) { return strtok_r(from, " \n", &save); };
    auto hex = [&](uint64_t *v) {
        const char *w = word(nullptr);
        if (!w) return false;
        char *end;
        *v = strtoull(w, &end, 16);
        return *end == 0;
    };
    auto dec = [&](long long *v) {
        const char *w = word(nullptr);
        if (!w) return false;
        char *end;
        *v = strtoll(w, &end, 10);
        return *end == 0;
    };
    const char *fn = word(line);
    if (!fn) return false;
    r->fn = fn;
    uint64_t v;
    long long n;
    if (!hex(&v)) return false;
    r->cw = uint16_t(v);
    if (!dec(&n) || n < 0 || n > 8) return false;
    r->args.resize(size_t(n));
    for (auto &a : r->args)
        if (!hex(&a)) return false;
    if (!dec(&n)) return false;
    r->bytes = int(n);
    if (!hex(&r->want)) return false;
    if (!hex(&v)) return false;
    r->flags = uint16_t(v);
    if (!dec(&n)) return false;
    r->err = int(n);
    if (!dec(&n)) return false;
    r->tolerance = uint64_t(n);
    if (!dec(&n)) return false;
    r->check_out = n != 0;
    if (!hex(&r->out)) return false;
    const char *where = word(nullptr);
    if (!where) return false;
    r->where = where;
    return word(nullptr) == nullptr;
}

std::string hexs(uint64_t v, int digits) {
    char buf[24];
    snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// The patterns as one ordered line of integers, -0 one step below +0.
int64_t ordered(uint64_t b, int bytes) {
    const uint64_t sign = uint64_t(1) << (bytes * 8 - 1);
    return (b & sign) ? -int64_t(b & ~sign) - 1 : int64_t(b);
}

std::string check(const Row &r, const ck::Entry &e, const ck::Outcome &o) {
    std::string bad = ck::frame_violations(e, o, r.cw);
    if (!bad.empty()) bad = "\n  frame   " + bad;
    const uint16_t got_flags = o.raised & ck::kIeeeFlags;
    bool flags_apply = true;
    if (r.bytes == 0) {
        if (o.eax != uint32_t(r.want))
            bad += "\n  result  want " + std::to_string(int32_t(r.want)) + "  got " + std::to_string(int32_t(o.eax));
    } else {
        uint64_t got;
        ck::store(o.result, r.bytes, r.cw, &got);  // exact: the entry's own stored value
        const int64_t gap = got == r.want ? 0 : ordered(got, r.bytes) - ordered(r.want, r.bytes);
        flags_apply = gap == 0;
        if (gap != 0 && uint64_t(gap < 0 ? -gap : gap) > r.tolerance)
            bad += "\n  stored  want " + hexs(r.want, r.bytes * 2) + (r.tolerance ? " (+-1 ulp)" : "") + "  got " +
                   hexs(got, r.bytes * 2);
    }
    if (flags_apply && got_flags != r.flags)
        bad += "\n  flags   want " + ck::flag_names(r.flags) + "  got " + ck::flag_names(got_flags);
    if (o.err != r.err) bad += "\n  errno   want " + std::to_string(r.err) + "  got " + std::to_string(o.err);
    if (r.check_out && o.out != r.out) bad += "\n  *out    want " + hexs(r.out, 16) + "  got " + hexs(o.out, 16);
    return bad;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: korvex-arm64-rows LIBRARY ROWS_FILE\n");
        return 2;
    }
    ck::Library lib;
    if (!lib.open_file(argv[1])) {
        fprintf(stderr, "korvex-arm64-rows: %s\n", lib.error().c_str());
        return 2;
    }
    FILE *f = fopen(argv[2], "r");
    if (!f) {
        fprintf(stderr, "korvex-arm64-rows: cannot read %s\n", argv[2]);
        return 2;
    }
    char line[1024];
    unsigned long rows = 0, failures = 0, lineno = 0;
    while (fgets(line, sizeof line, f)) {
        ++lineno;
        Row r;
        if (!read_row(line, &r)) {
            fprintf(stderr, "korvex-arm64-rows: %s:%lu: not a row\n", argv[2], lineno);
            return 2;
        }
        const ck::Entry *e = ck::find(r.fn.c_str());
        void *p = e ? lib.resolve(e->name) : nullptr;
        std::string why, bad;
        ck::Outcome o;
        if (!p)
            bad = "\n  not exported by " + lib.path();
        else if (!ck::invoke(p, *e, r.args.data(), int(r.args.size()), r.cw, &o, &why))
            bad = "\n  " + why;
        else
            bad = check(r, *e, o);
        ++rows;
        if (!bad.empty()) {
            ++failures;
            printf("FAIL %s: %s under %s:%s\n", r.where.c_str(), r.fn.c_str(), ck::describe_cw(r.cw).c_str(),
                   bad.c_str());
        }
    }
    fclose(f);
    if (rows == 0) {
        fprintf(stderr, "korvex-arm64-rows: %s holds no rows\n", argv[2]);
        return 2;
    }
    printf("korvex-arm64-rows: %lu rows, %lu failures\n", rows, failures);
    return failures ? 1 : 0;
}
