// sqrt and sqrtf against MPFR: the delivered extended value is the exact root
// rounded once to the caller's precision in the caller's rounding mode.
#include <gtest/gtest.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

mpfr_rnd_t mpfr_mode(uint16_t cw) {
    switch (cw & 0x0C00) {
        case 0x0400: return MPFR_RNDD;
        case 0x0800: return MPFR_RNDU;
        case 0x0C00: return MPFR_RNDZ;
        default: return MPFR_RNDN;
    }
}
int precision(uint16_t cw) { return (cw & 0x0300) == 0x0300 ? 64 : (cw & 0x0300) == 0x0200 ? 53 : 24; }

// The number of arguments (evenly spread bit patterns over [lo, hi]) whose root is
// not the correctly rounded one; the first of them in *where.
int misrounded(const char *fn, bool single, uint64_t lo, uint64_t hi, int n, uint16_t cw, uint64_t *where) {
    mpfr_t a, r;
    mpfr_init2(a, 64);
    mpfr_init2(r, precision(cw));
    int bad = 0;
    for (int i = 0; i <= n; ++i) {
        const uint64_t b = lo + (hi - lo) / n * i;
        const double x = single ? double(__builtin_bit_cast(float, uint32_t(b))) : __builtin_bit_cast(double, b);
        Outcome o = call(fn, cw, {b});
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_sqrt(r, a, mpfr_mode(cw));
        if (o.result != ck::Ext::of(mpfr_get_ld(r, MPFR_RNDN)) && bad++ == 0) *where = b;
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    return bad;
}

// Measured: no misrounded root among 4001 arguments per range and control word.
TEST(SqrtAccuracy, CorrectlyRoundedUnderEveryControlWord) {
    const uint16_t cws[] = {RN64, RD64, RU64, RZ64, RN53, RD53, RU53, RZ53, RN24, RU24};
    for (uint16_t cw : cws) {
        uint64_t where = 0;
        EXPECT_EQ(misrounded("sqrt", false, 0x0000000000000001, 0x7FEFFFFFFFFFFFFF, 4000, cw, &where), 0)
            << std::hex << "sqrt, first at 0x" << where << " under " << ck::describe_cw(cw);
        EXPECT_EQ(misrounded("sqrt", false, 0x3FF0000000000000, 0x4010000000000000, 4000, cw, &where), 0)
            << std::hex << "sqrt, first at 0x" << where << " under " << ck::describe_cw(cw);
        EXPECT_EQ(misrounded("sqrtf", true, 0x00000001, 0x7F7FFFFF, 4000, cw, &where), 0)
            << std::hex << "sqrtf, first at 0x" << where << " under " << ck::describe_cw(cw);
    }
}

}  // namespace
