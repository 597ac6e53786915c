// log1p under 24-bit precision against MPFR, where 1 + x is small: the reduction
// there works with z = x 2^-k and t = 2^-k of the size of 2^-k, whose halving,
// t - 1 and the error of z + (t - 1) must stay exact for the result to keep the
// precision's accuracy (a rounding of any of them to 24 bits is an error of about
// 2^(|k| - 24) in the reduced argument, a unit and more from k = -25 on).
#include <gtest/gtest.h>

#include <math.h>

#include "mpfr_ref.h"
#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

// Every binade of 1 + x from 2^-1 down to 2^-53 (x = -1 + 2^-j (1 + u), u spread
// over [0, 1) by a fixed sequence, so both sides of the normalisation at sqrt 2
// come up), and the argument that was found a whole ln 2 off (k = -26).  The
// result as a caller stores it to float in each rounding mode, measured in floats'
// ulps of the exact value: at most 1.5 under round-to-nearest and 3.5 under the
// directed modes (measured 0.982 at -0.99997768079331517 and 3.15 at
// -0.35233041027784251 under round-up, 5,301 arguments).
TEST(Log1pAccuracy, NearMinusOneUnder24BitPrecision) {
    std::vector<double> xs = {-0.99999998507605281};
    uint64_t s = 20270103;
    for (int j = 1; j <= 53; ++j) {
        for (int i = 0; i < 100; ++i) {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            const double u = double(s >> 11) * 0x1p-53;
            xs.push_back(-1.0 + ldexp(1.0 + u, -j));
        }
    }
    mpfr_t exact;
    mpfr_init2(exact, 200);
    for (uint16_t cw : {RN24, RD24, RU24, RZ24}) {
        const double bound = cw == RN24 ? 1.5 : 3.5;
        double worst = 0, at = 0;
        for (double x : xs) {
            const Outcome o = call("log1p", cw, {db(x)});
            uint64_t bits = 0;
            ck::store(o.result, 4, cw, &bits);
            const float stored = __builtin_bit_cast(float, uint32_t(bits));
            mpfr_exact(exact, mpfr_log1p, x);
            const double e = ulp_error(stored, exact, 24);
            if (!(e <= worst)) worst = e, at = x;
        }
        EXPECT_LE(worst, bound) << "log1p(" << at << ") under " << ck::describe_cw(cw);
    }
    mpfr_clear(exact);
}

}  // namespace
