// log, log10, logf, log10f against MPFR: the error of the stored result.
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;

struct Worst {
    double ulps = 0;
    uint64_t where = 0;
};

// Arguments with bit patterns evenly spread over [lo, hi] (logarithmically spread
// values when the range spans binades), stored as double under cw.
Worst worst_double(const char *fn, mpfr_fn1 f, uint64_t lo, uint64_t hi, int n, uint16_t cw) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        const uint64_t b = lo + (hi - lo) / n * i;
        Outcome o = call(fn, cw, {b});
        uint64_t bits;
        kx::callkit::store(o.result, 8, cw, &bits);
        mpfr_exact(exact, f, __builtin_bit_cast(double, b));
        const double err = ulp_error(__builtin_bit_cast(double, bits), exact);
        if (err > w.ulps) w = {err, b};
    }
    mpfr_clear(exact);
    return w;
}

// Every float in [lo, hi] by bit pattern steps, stored as float.
Worst worst_float(const char *fn, mpfr_fn1 f, uint32_t lo, uint32_t hi, int n) {
    mpfr_t exact;
    mpfr_init2(exact, 200);
    Worst w;
    for (int i = 0; i <= n; ++i) {
        const uint32_t b = lo + (hi - lo) / n * i;
        Outcome o = call(fn, RN64, {b});
        uint64_t bits;
        kx::callkit::store(o.result, 4, RN64, &bits);
        mpfr_exact(exact, f, double(__builtin_bit_cast(float, b)));
        const double err = ulp_error(double(__builtin_bit_cast(float, uint32_t(bits))), exact, 24);
        if (err > w.ulps) w = {err, b};
    }
    mpfr_clear(exact);
    return w;
}

constexpr uint64_t kMinSub = 0x0000000000000001, kMax = 0x7FEFFFFFFFFFFFFF;
constexpr uint64_t kHalf = 0x3FE0000000000000, kTwo = 0x4000000000000000;
// 1 - 2^-33 .. 1 + 2^-32, where the logarithm is about x - 1
constexpr uint64_t kNearOneBelow = 0x3FEFFFFFFFE00000, kNearOneAbove = 0x3FF0000000100000;

// Measured on 20001 points each, stored under round-to-nearest: over the whole
// positive range (subnormals included) log 0.50036 ulp (at 0x3A505C91D14E3259) and
// log10 0.50044 ulp; over [0.5, 2] log 0.50030 and log10 0.50032; within 2^-32 of 1,
// where the result is about x - 1, log 0.50036 and log10 0.50045 ulp; the same under
// 53-bit precision (the precision control does not reach fyl2x).  The float forms:
// 0.49999 ulp of float.  fyl2x's last bits differ between makers; the bounds leave a
// little room.
TEST(LogAccuracy, AgainstMpfr) {
    Worst w;
    w = worst_double("log", mpfr_log, kMinSub, kMax, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log at 0x" << w.where;
    w = worst_double("log10", mpfr_log10, kMinSub, kMax, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log10 at 0x" << w.where;
    w = worst_double("log", mpfr_log, kHalf, kTwo, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log at 0x" << w.where;
    w = worst_double("log10", mpfr_log10, kHalf, kTwo, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log10 at 0x" << w.where;
    w = worst_double("log", mpfr_log, kNearOneBelow, kNearOneAbove, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log at 0x" << w.where;
    w = worst_double("log10", mpfr_log10, kNearOneBelow, kNearOneAbove, 20000, RN64);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log10 at 0x" << w.where;
    // the precision control does not reach fyl2x
    w = worst_double("log", mpfr_log, kHalf, kTwo, 20000, RN53);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log under 53 bits at 0x" << w.where;
    w = worst_float("logf", mpfr_log, 0x00000001, 0x7F7FFFFF, 20000);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "logf at 0x" << w.where;
    w = worst_float("log10f", mpfr_log10, 0x00000001, 0x7F7FFFFF, 20000);
    EXPECT_LE(w.ulps, 0.502) << std::hex << "log10f at 0x" << w.where;
}

}  // namespace
