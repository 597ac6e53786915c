// cbrt and cbrtf: exact cubes, values with a known nearest double, the subnormal
// path, the arguments that come back unchanged, the delivered value being a
// double, and cbrt(-x) = -cbrt(x) (cbrtf as cbrt: float_forms.cpp).
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

TEST(Cbrt, Values) {
    run_cases({
        // exact cubes: exact, though the iteration itself is inexact
        ROW("cbrt", RN64, X(0x4000, 0xC000000000000000), PE, ERR_NONE, db(27.0)),
        ROW("cbrt", RN64, X(0xC000, 0x8000000000000000), PE, ERR_NONE, db(-8.0)),
        ROW("cbrt", RN64, D(db(10.0)), PE, ERR_NONE, db(1000.0)),
        ROW("cbrt", RN64, D(db(0.5)), PE, ERR_NONE, db(0.125)),
        ROW("cbrt", RN64, D(db(4.0)), PE, ERR_NONE, db(64.0)),
        ROW("cbrt", RN64, D(db(1.0)), PE, ERR_NONE, db(1.0)),
        ROW("cbrt", RN64, D(db(-1.0)), PE, ERR_NONE, db(-1.0)),
        // the double nearest the cube root
        ROW("cbrt", RN64, X(0x3FFF, 0xA14517CC6B945800), PE, ERR_NONE, db(2.0)),  // 1.2599210498948732
        ROW("cbrt", RN64, D(db(1.4422495703074083)), PE, ERR_NONE, db(3.0)),
        ROW("cbrt", RN64, D(db(2.1544346900318838)), PE, ERR_NONE, db(10.0)),
        ROW("cbrt", RN64, D(db(1e100)), PE, ERR_NONE, db(1e300)),
        ROW("cbrt", RN64, D(0x554428A2F98D728B), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("cbrt", RN64, D(0x2AA428A2F98D728B), PE, ERR_NONE, 0x0010000000000000),
        // the cube root 0.499 ulp from a tie (MPFR): the chopped value's + 1 decides it
        ROW("cbrt", RN64, D(0x42003A02B8BDBA02), PE, ERR_NONE, 0x4620B08220000000),  // 2^99 * 1.0430...
        // subnormals: pre-scaled by 2^54, then the second bias
        ROW("cbrt", RN64, D(0x2990000000000000), PE, ERR_NONE, 0x0000000000000001),  // 2^-358
        ROW("cbrt", RN64, D(db(-4.641588833612774e-104)), PE, ERR_NONE, db(-1e-310)),
        ROW("cbrt", RN64, D(0x2AA428A2F98D728A), PE, ERR_NONE, 0x000FFFFFFFFFFFFF),
        // unchanged: zeros, infinities, NaNs (a signalling one quieted on delivery)
        ROW("cbrt", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        ROW("cbrt", RN64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0)),
        ROW("cbrt", RN64, D(0x7FF0000000000000), NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("cbrt", RN64, D(0xFFF0000000000000), NONE, ERR_NONE, 0xFFF0000000000000),
        ROW("cbrt", RN64, D(0x7FF8000000000123), NONE, ERR_NONE, 0x7FF8000000000123),
        ROW("cbrt", RN64, D(0xFFF8000000000001), NONE, ERR_NONE, 0xFFF8000000000001),
        ROW("cbrt", RN64, D(0x7FFC000000000001), IE, ERR_NONE, 0x7FF4000000000001),
        // cbrtf: cbrt of the widened float, delivered unrounded to float
        ROW("cbrtf", RN64, X(0x4000, 0xC000000000000000), PE, ERR_NONE, fb(27.0f)),
        ROW("cbrtf", RN64, X(0xC000, 0x8000000000000000), PE, ERR_NONE, fb(-8.0f)),
        ROW("cbrtf", RN64, X(0x3FFF, 0xA14517CC6B945800), PE, ERR_NONE, fb(2.0f)),
        ROW("cbrtf", RN64, F(0x3FA14518), PE, ERR_NONE, fb(2.0f)),
        ROW("cbrtf", RN64, D(0x42003A02B8BDBA02), PE, ERR_NONE, 0x71058411),  // the same value, as a float
        ROW("cbrtf", RN64, F(0x80000000), NONE, ERR_NONE, fb(-0.0f)),
        ROW("cbrtf", RN64, F(0xFFC00123), NONE, ERR_NONE, 0xFFC00123),
    });
}

const uint64_t kSample[] = {
    0x3FF0000000000001, 0x4000000000000000, 0x3FE5555555555555, 0x400921FB54442D18, 0x4340000000000001,
    0x0000000000000001, 0x0000000000000003, 0x000FFFFFFFFFFFFF, 0x0008000000000000, 0x0010000000000000,
    0x7FEFFFFFFFFFFFFF, 0x3CB0000000000000, 0x4197D78400000000, 0x3F50624DD2F1A9FC, 0x7FF0000000000000,
    0x0000000000000000, 0x7FF8000000000123,
};

// The sign is taken off first and put back last, and the result is rounded to
// double before delivery, under every control word.
TEST(Cbrt, OddAndDelivered) {
    for (uint16_t cw : kAllModes) {
        for (uint64_t x : kSample) {
            Outcome p = call("cbrt", cw, {x});
            Outcome n = call("cbrt", cw, {x ^ 0x8000000000000000});
            ck::Ext neg = p.result;
            neg.se ^= 0x8000;
            EXPECT_EQ(ck::hex(n.result), ck::hex(neg)) << "x = 0x" << std::hex << x << " under " << ck::describe_cw(cw);
            EXPECT_EQ(n.raised & ck::kIeeeFlags, p.raised & ck::kIeeeFlags) << "x = 0x" << std::hex << x;
            uint64_t bits;
            EXPECT_EQ(ck::store(p.result, 8, cw, &bits), 0) << "not a double: x = 0x" << std::hex << x;
        }
    }
}

}  // namespace
