// The trigonometric functions' reduction above 2^63, checked bit for bit against
// MPFR's exact remainder (their errors against MPFR are rows of korvex-ulp --check).
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include "frame/x87.h"
#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace u = kx::x87;

// Above 2^63 the result is the instruction on x rem R (R = 14488038916154245685),
// the remainder taken by MPFR exactly: bit for bit, over random doubles and floats
// of every exponent from 63 up.
TEST(TrigAccuracy, ReductionMatchesExactRemainder) {
    KX_NEEDS_EXTENDED_RESULTS();
    mpfr_t x, modulus, r;
    mpfr_inits2(64, x, modulus, r, (mpfr_ptr)0);
    mpfr_set_str(modulus, "14488038916154245685", 10, MPFR_RNDN);
    srand(20261222);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool single = i % 3 == 2;
        uint64_t bits;
        if (single) {
            const uint32_t e = 190 + uint32_t(rand()) % 64;  // 2^63 .. FLT_MAX
            bits = uint64_t(e) << 23 | (uint32_t(rand()) & 0x7FFFFF) | (i & 8 ? 0x80000000u : 0);
        } else {
            const uint64_t e = 1086 + uint64_t(rand()) % 961;  // 2^63 .. DBL_MAX
            const uint64_t m = (uint64_t(uint32_t(rand())) << 32 | uint32_t(rand())) & 0xFFFFFFFFFFFFF;
            bits = e << 52 | m | (i & 8 ? 0x8000000000000000 : 0);
        }
        const double xv = single ? double(__builtin_bit_cast(float, uint32_t(bits))) : __builtin_bit_cast(double, bits);
        mpfr_set_d(x, xv, MPFR_RNDN);
        mpfr_remainder(r, x, modulus, MPFR_RNDN);  // |r| <= R/2 < 2^63: exact in 64 bits
        const long double rv = mpfr_get_ld(r, MPFR_RNDN);
        long double s = rv, c = rv;
        u::hide(s);
        u::hide(c);
        u::fsin(s);
        u::fcos(c);
        long double t = rv;
        u::hide(t);
        t = u::fptan(t);
        const char *const names[3] = {single ? "sinf" : "sin", single ? "cosf" : "cos", single ? "tanf" : "tan"};
        const long double want[3] = {s, c, t};
        for (int k = 0; k < 3; ++k) {
            Outcome o = call(names[k], RN64, {bits});
            ASSERT_EQ(kx::callkit::hex(o.result), kx::callkit::hex(Ext::of(want[k])))
                << names[k] << "(" << xv << "), reduced argument " << (double)rv;
            ASSERT_EQ(o.depth_after, o.depth_before + 1) << names[k] << "(" << xv << ")";
        }
        ++checked;
    }
    mpfr_clears(x, modulus, r, (mpfr_ptr)0);
    EXPECT_EQ(checked, 3000);
}

}  // namespace
