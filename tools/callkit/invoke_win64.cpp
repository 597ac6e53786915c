// invoke() for 64-bit Windows: the argument slots sorted by the Microsoft x64
// convention, the call made by trampoline_win64.S.
//
// The convention, as it applies to the library's signatures:
//  - the first four arguments go by position: argument k in XMMk if it is a double or
//    a float, in the k-th of RCX, RDX, R8, R9 otherwise; the rest in 8-byte stack
//    words above the callee's 32 bytes of shadow space;
//  - a complex float (8 bytes) travels as an integer, in a GPR or a stack word; a
//    complex double (16 bytes) is passed as a pointer to a copy the caller makes;
//  - a double or float result comes back in XMM0, an int in EAX;
//  - GCC returns a long double (the internal forms) through a hidden pointer, which
//    takes the first position: RCX holds the result slot and the arguments move one
//    place on.  The register-argument entries are the exception: their operand and
//    result stay on the register stack.
// The record keeps the returned value as the caller sees it: for a double or float
// result that is the stored value in XMM0, held in `result` as its exact extended
// form.
#if defined(_WIN64)
#include <errno.h>
#include <string.h>

#include "callkit.h"

extern "C" {
struct kx_frame64 {
    uint64_t fn, gpr[4], xmm[4], stack, nstack;
    uint32_t cw, mode;
    uint8_t st0[10], pad[6];
    uint32_t prefill, pad2;
    uint64_t prefill_values;
};
struct kx_raw64 {
    uint64_t rax, xmm0;
    uint16_t sw, cw_after;
    uint8_t env_before[28], env_after[28];
    uint8_t st0[10];
    uint8_t popped[80];
};
void kx_call_raw64(const kx_frame64 *, kx_raw64 *);
}
static_assert(offsetof(kx_frame64, cw) == 88 && offsetof(kx_frame64, st0) == 96 &&
                  offsetof(kx_frame64, prefill) == 112 && offsetof(kx_frame64, prefill_values) == 120,
              "kx_frame64 must match trampoline_win64.S");
static_assert(offsetof(kx_raw64, env_before) == 20 && offsetof(kx_raw64, env_after) == 48 &&
                  offsetof(kx_raw64, st0) == 76 && offsetof(kx_raw64, popped) == 86,
              "kx_raw64 must match trampoline_win64.S");

namespace kx::callkit {

namespace {

int depth64(const uint8_t *env) {
    uint16_t tag;
    memcpy(&tag, env + 8, sizeof tag);
    int n = 0;
    for (int i = 0; i < 8; ++i) n += ((tag >> (2 * i)) & 3) != 3;
    return n;
}
int top64(const uint8_t *env) {
    uint16_t sw;
    memcpy(&sw, env + 4, sizeof sw);
    return (sw >> 11) & 7;
}
Ext ext_of(const uint8_t *p) {
    Ext x;
    memcpy(&x.m, p, 8);
    memcpy(&x.se, p + 8, 2);
    return x;
}
void put_ext(const Ext &x, uint8_t *p) {
    memcpy(p, &x.m, 8);
    memcpy(p + 8, &x.se, 2);
}

// The exact extended form of a double or float pattern, from its bits: a conversion
// by the unit (fldl) would quiet a signalling NaN and raise invalid on the way.
Ext widen(uint64_t bits, int frac_bits, int exp_bits) {
    const uint64_t frac = bits & ((uint64_t(1) << frac_bits) - 1);
    const int e = int(bits >> frac_bits) & ((1 << exp_bits) - 1);
    const uint16_t sign = uint16_t((bits >> (frac_bits + exp_bits)) & 1) << 15;
    const int bias = (1 << (exp_bits - 1)) - 1;
    if (e == (1 << exp_bits) - 1) return Ext{uint16_t(sign | 0x7FFF), uint64_t(1) << 63 | frac << (63 - frac_bits)};
    if (e == 0 && frac == 0) return Ext{sign, 0};
    if (e == 0) {  // subnormal: normal in the wider format
        const int lz = __builtin_clzll(frac);
        return Ext{uint16_t(sign | (16383 + 63 - (bias - 1 + frac_bits) - lz)), frac << lz};
    }
    return Ext{uint16_t(sign | (e - bias + 16383)), uint64_t(1) << 63 | frac << (63 - frac_bits)};
}

// The argument positions, filled in order.
struct Args {
    kx_frame64 *f;
    uint64_t words[16];
    int pos = 0;
    void integer(uint64_t v) {
        if (pos < 4) f->gpr[pos] = v;
        else words[f->nstack++] = v;
        ++pos;
    }
    void floating(uint64_t bits) {
        if (pos < 4) f->xmm[pos] = bits;
        else words[f->nstack++] = bits;
        ++pos;
    }
};

}  // namespace

bool invoke_win64(void *fn, const Entry &e, const uint64_t *slots, uint16_t cw, Outcome *out, int prefill) {
    kx_frame64 f;
    memset(&f, 0, sizeof f);
    Args a{&f, {}};
    alignas(16) double cbuf[2] = {};
    double dbuf[2] = {};
    float fbuf[2] = {};
    uint64_t outbuf = 0xDEADDEADDEADDEADull;
    alignas(16) uint8_t xbuf[16] = {};
    const bool reg_entry = strchr(e.args(), 'r') != nullptr;
    const bool hidden = e.result() == 'x' && !reg_entry;
    if (hidden) a.integer(reinterpret_cast<uintptr_t>(xbuf));
    if (e.result() == 'x' && reg_entry) f.mode |= 1;
    int s = 0;
    for (const char *p = e.args(); *p; ++p) {
        switch (*p) {
            case 'd': a.floating(slots[s++]); break;
            case 'f': a.floating(slots[s++] & 0xFFFFFFFFu); break;
            case 'i': a.integer(uint64_t(int64_t(int32_t(uint32_t(slots[s++]))))); break;
            case 'p': a.integer(slots[s++]); break;
            case 'C':
                memcpy(&cbuf[0], &slots[s], 8);
                memcpy(&cbuf[1], &slots[s + 1], 8);
                s += 2;
                a.integer(reinterpret_cast<uintptr_t>(cbuf));
                break;
            case 'c':
                a.integer((slots[s] & 0xFFFFFFFFu) | (slots[s + 1] << 32));
                s += 2;
                break;
            case 'Z':
                memcpy(&dbuf[0], &slots[s], 8);
                memcpy(&dbuf[1], &slots[s + 1], 8);
                s += 2;
                a.integer(reinterpret_cast<uintptr_t>(dbuf));
                break;
            case 'Y': {
                uint32_t re = uint32_t(slots[s]), im = uint32_t(slots[s + 1]);
                memcpy(&fbuf[0], &re, 4);
                memcpy(&fbuf[1], &im, 4);
                s += 2;
                a.integer(reinterpret_cast<uintptr_t>(fbuf));
                break;
            }
            case 'D': case 'F': a.integer(reinterpret_cast<uintptr_t>(&outbuf)); break;
            case 'r': {
                put_ext(Ext{uint16_t(slots[s + 1]), slots[s]}, f.st0);
                s += 2;
                f.mode |= 2;
                break;
            }
        }
    }
    uint8_t pushed[10 * kMaxPrefill];
    for (int i = 0; i < prefill; ++i) put_ext(prefill_value(i), pushed + 10 * i);
    f.fn = reinterpret_cast<uintptr_t>(fn);
    f.stack = reinterpret_cast<uintptr_t>(a.words);
    f.cw = cw;
    f.prefill = uint32_t(prefill);
    f.prefill_values = reinterpret_cast<uintptr_t>(pushed);
    kx_raw64 raw;
    memset(&raw, 0, sizeof raw);
    errno = kErrnoSentinel;
    kx_call_raw64(&f, &raw);
    out->err = errno;
    out->eax = uint32_t(raw.rax);
    out->raised = raw.sw & 0x7F;
    out->cw_after = raw.cw_after;
    out->depth_before = depth64(raw.env_before);
    out->depth_after = depth64(raw.env_after);
    out->pushed = (top64(raw.env_before) - top64(raw.env_after)) & 7;
    switch (e.result()) {
        case 'd': out->result = widen(raw.xmm0, 52, 11); break;
        case 'f': out->result = widen(raw.xmm0 & 0xFFFFFFFFu, 23, 8); break;
        case 'x': out->result = reg_entry ? ext_of(raw.st0) : ext_of(xbuf); break;
        default: out->result = Ext{}; break;
    }
    out->prefill = prefill;
    out->prefill_kept = true;
    // The values left by the caller: popped after the result (register entries) or
    // first, last pushed first.
    for (int i = 0; i < prefill; ++i)
        out->prefill_kept = out->prefill_kept && ext_of(raw.popped + 10 * i) == prefill_value(prefill - 1 - i);
    if (strchr(e.args(), 'D'))
        out->out = outbuf;
    else if (strchr(e.args(), 'F'))
        out->out = outbuf & 0xFFFFFFFFu;
    else
        out->out = 0;
    return true;
}

}  // namespace kx::callkit
#endif
