// Calls with every combination of argument classes: the one product that the
// frame-invariant test, the register-depth test and korvex-stress's unmasked mode
// iterate, each over value lists of its own.
#include "callkit.h"

namespace kx::callkit {

Ext extend(uint64_t d) {
    const uint16_t sign = uint16_t(d >> 48) & 0x8000;
    const uint32_t e = uint32_t(d >> 52) & 0x7FF;
    const uint64_t m = d & 0x000FFFFFFFFFFFFFull;
    if (e == 0x7FF) return {uint16_t(sign | 0x7FFF), 0x8000000000000000ull | m << 11 | (m ? 0x4000000000000000ull : 0)};
    if (e != 0) return {uint16_t(sign | (e - 1023 + 16383)), 0x8000000000000000ull | m << 11};
    if (m == 0) return {sign, 0};
    uint64_t mm = m << 11;
    int shift = 0;
    while (!(mm & 0x8000000000000000ull)) mm <<= 1, ++shift;
    return {uint16_t(sign | (16383 - 1022 - shift)), mm};  // the leading bit of m is bit 52 - shift
}

uint64_t widen(uint32_t f) {
    const uint64_t sign = uint64_t(f >> 31) << 63;
    const uint32_t e = (f >> 23) & 0xFF, m = f & 0x7FFFFF;
    if (e == 0xFF) return sign | 0x7FF0000000000000ull | uint64_t(m) << 29 | (m ? 0x0008000000000000ull : 0);
    if (e != 0) return sign | uint64_t(e - 127 + 1023) << 52 | uint64_t(m) << 29;
    if (m == 0) return sign;
    int shift = 0;  // subnormal float: normal as a double
    uint32_t mm = m;
    while (!(mm & 0x800000)) mm <<= 1, ++shift;
    return sign | uint64_t(1 - 127 - shift + 1023) << 52 | uint64_t(mm & 0x7FFFFF) << 29;
}

namespace {

using Slots = std::vector<uint64_t>;

// A pair's second part is the value `partner` places on, so that the two parts
// differ (a pair of equal parts would hide a swapped or doubled read).
std::vector<Slots> pairs(const std::vector<uint64_t> &v, size_t partner) {
    std::vector<Slots> out;
    for (size_t k = 0; k < v.size(); ++k) out.push_back({v[k], v[(k + partner) % v.size()]});
    return out;
}

// The values one argument letter takes, each as its slots.  A letter this list
// does not know takes no slot, so that invoke() rejects the call by its slot count
// instead of the function being skipped without a word.
std::vector<Slots> choices(char letter, const ArgumentClasses &c) {
    std::vector<Slots> out;
    switch (letter) {
        case 'd': for (uint64_t v : c.doubles) out.push_back({v}); break;
        case 'f': for (uint64_t v : c.floats) out.push_back({v}); break;
        case 'i': for (uint64_t v : c.ints) out.push_back({v}); break;
        case 'p': out = {{0}}; break;
        case 'C': case 'Z': out = pairs(c.doubles, c.partner); break;
        case 'c': case 'Y': out = pairs(c.floats, c.partner); break;
        case 'r':
            for (uint64_t v : c.doubles) {
                const Ext x = extend(v);
                out.push_back({x.m, x.se});
            }
            break;
        default: out = {{}}; break;  // the out-pointers D and F
    }
    return out;
}

}  // namespace

std::vector<std::vector<uint64_t>> argument_combinations(const Entry &e, const ArgumentClasses &classes) {
    std::vector<Slots> all = {{}};
    for (const char *a = e.args(); *a; ++a) {
        std::vector<Slots> next;
        const std::vector<Slots> choice = choices(*a, classes);
        for (const Slots &prefix : all)
            for (const Slots &c : choice) {
                Slots v = prefix;
                v.insert(v.end(), c.begin(), c.end());
                next.push_back(v);
            }
        all.swap(next);
    }
    return all;
}

}  // namespace kx::callkit
