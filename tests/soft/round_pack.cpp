// round_pack, the one rounding step of the model, against the unit's multiplication:
// a product of two significands is exact in 128 bits, so fmul's rounding of it is
// round_pack's whole job.  The table holds the boundaries the unit decides in its
// own way; the sample covers the rest of the range.
#include <gtest/gtest.h>
#include <stdio.h>

#include <random>

#include "frame/soft/unit.h"
#include "reference.h"

namespace kx::soft::test {
namespace {

const uint16_t kControlWords[12] = {0x007F, 0x047F, 0x087F, 0x0C7F, 0x027F, 0x067F,
                                    0x0A7F, 0x0E7F, 0x037F, 0x077F, 0x0B7F, 0x0F7F};

// The product of two finite nonzero values, rounded by the model (denormal-operand
// flag aside: that is the operation's, not the rounding's).
X80 rounded_product(X80 a, X80 b, uint16_t cw) {
    const int ea = (a.se & 0x7FFF) ? (a.se & 0x7FFF) : 1, eb = (b.se & 0x7FFF) ? (b.se & 0x7FFF) : 1;
    // a.sig * 2^(ea - bias - 63) * b.sig * 2^(eb - bias - 63) = m * 2^(e - 127)
    return round_pack(((a.se ^ b.se) >> 15) != 0, ea + eb - 2 * kBias + 1,
                      (unsigned __int128)a.sig * b.sig, false, precision(cw), rounding(cw));
}

std::string show(X80 x) {
    char s[32];
    snprintf(s, sizeof s, "%04X:%016llX", x.se, (unsigned long long)x.sig);
    return s;
}

// One product under one control word; returns whether the model matched the unit.
bool matches(X80 a, X80 b, uint16_t cw, bool verbose) {
    const Done want = hw_fmul(a, b, cw);
    unit().sw = 0;
    const X80 got = rounded_product(a, b, cw);
    const uint16_t mask = kInvalid | kZeroDivide | kOverflow | kUnderflow | kInexact | kC1;
    const bool ok = got.sig == want.r.sig && got.se == want.r.se && (unit().sw & mask) == (want.sw & mask);
    if (!ok && verbose)
        ADD_FAILURE() << "cw " << std::hex << cw << ": " << show(a) << " * " << show(b) << " unit "
                      << show(want.r) << " sw " << want.sw << ", model " << show(got) << " sw " << unit().sw;
    return ok;
}

// 2^-16382, the smallest normal, as the other factor of the boundary rows.
constexpr X80 kMinNormal{0x8000000000000000ull, 0x0001};

TEST(RoundPack, BoundariesUnderEveryControlWord) {
    const X80 rows[][2] = {
        // just below 2^-16382 by one bit of each precision's width and by less:
        // rounds to 2^-16382 in some modes, and is tiny after rounding only at the
        // widths that can hold it (underflow raised or not by that alone)
        {{0xFFFFFFFFFFFFFFFFull, 0x3FFE}, kMinNormal},
        {{0xFFFFFFFFFFFFFFFEull, 0x3FFE}, kMinNormal},
        {{0xFFFFFFFFFFFFF800ull, 0x3FFE}, kMinNormal},
        {{0xFFFFFFFFFFFFFC00ull, 0x3FFE}, kMinNormal},
        {{0xFFFFFF8000000000ull, 0x3FFE}, kMinNormal},
        {{0xFFFFFF0000000000ull, 0x3FFE}, kMinNormal},
        // exact denormals: no underflow, no precision; at 53 and 24 bits the
        // significand is cut at bit 11 / bit 40 of the field, not at the grid
        {{0x8000000000000000ull, 0x3FFE}, kMinNormal},
        {{0xC000000000000001ull, 0x3FC0}, kMinNormal},
        {{0xAAAAAAAAAAAAAAABull, 0x3FF0}, kMinNormal},
        // half of the smallest denormal of each width: ties to even go to zero
        {{0x8000000000000000ull, 0x3FBE}, kMinNormal},
        {{0x8000000000000000ull, 0x3FC9}, kMinNormal},
        {{0x8000000000000000ull, 0x3FE4}, kMinNormal},
        {{0xC000000000000000ull, 0x3FBE}, kMinNormal},
        // far below every grid: zero or the smallest denormal by direction
        {{0x8000000000000000ull, 0x0001}, kMinNormal},
        {{0x8000000000000000ull, 0x8001}, kMinNormal},
        // the top of the range: the largest value of each width, and beyond it
        {{0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0x8000000000000000ull, 0x3FFF}},
        {{0xFFFFFFFFFFFFFFFFull, 0x7FFE}, {0x8000000000000001ull, 0x3FFF}},
        {{0xFFFFFFFFFFFFF800ull, 0x7FFE}, {0x8000000000000000ull, 0x3FFF}},
        {{0xFFFFFFFFFFFFFC00ull, 0x7FFE}, {0x8000000000000000ull, 0x3FFF}},
        {{0xFFFFFF8000000000ull, 0xFFFE}, {0x8000000000000000ull, 0x3FFF}},
        {{0x8000000000000000ull, 0x7FFE}, {0x8000000000000000ull, 0x4000}},
        {{0x8000000000000000ull, 0xFFFE}, {0x8000000000000000ull, 0x4000}},
        // ties at each width in the normal range, both parities
        {{0x8000000000000001ull, 0x3FFF}, {0xC000000000000000ull, 0x3FFF}},
        {{0x8000000000000801ull, 0x3FFF}, {0x8000000000000000ull, 0x3FFF}},
        {{0x8000000000000C00ull, 0xBFFF}, {0x8000000000000000ull, 0x3FFF}},
        {{0x8000008000000000ull, 0x3FFF}, {0x8000000000000000ull, 0x3FFF}},
        {{0x8000018000000000ull, 0xBFFF}, {0x8000000000000000ull, 0x3FFF}},
    };
    for (auto &row : rows)
        for (uint16_t cw : kControlWords) matches(row[0], row[1], cw, true);
}

// Random significands (some with long runs of ones or zeros at the bottom, which
// put products on and next to the rounding points) with exponents drawn to land
// the product near the bottom of the range, near the top, or anywhere.
TEST(RoundPack, SampleAgainstTheUnit) {
    std::mt19937_64 g(20270103);
    long differ = 0;
    for (int i = 0; i < 200000; ++i) {
        auto significand = [&] {
            uint64_t s = g() | kIntBit;
            switch (g() % 4) {
            case 0:
                return s & (~uint64_t(0) << (g() % 64));
            case 1:
                return s | ((uint64_t(1) << (g() % 64)) - 1);
            default:
                return s;
            }
        };
        int ea = 1 + int(g() % 32766), eb;
        switch (g() % 3) {
        case 0:  // product near 2^-16382
            eb = 2 * kBias - 16382 - ea + int(g() % 80) - 70;
            break;
        case 1:  // near 2^16384
            eb = 2 * kBias + 16383 - ea - int(g() % 3);
            break;
        default:
            eb = 1 + int(g() % 32766);
            break;
        }
        if (eb < 1 || eb > 32766) continue;
        const X80 a{significand(), uint16_t(ea | ((g() & 1) << 15))};
        const X80 b{significand(), uint16_t(eb | ((g() & 1) << 15))};
        differ += !matches(a, b, kControlWords[g() % 12], differ < 10);
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace kx::soft::test
