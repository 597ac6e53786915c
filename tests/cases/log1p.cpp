// log1p, log1pf and the kernel log__L: the special arguments and the NaN each one
// gives, the tiny-argument threshold, the ends of the reduction (k = -53, k = 1023
// with its subnormal factor, k = 1024 after the halving); log1pf as log1p is a row
// of float_forms.cpp.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

using special::kDefaultNaN;

TEST(Log1p, SpecialArguments) {
    run_cases({
        // tiny: x itself, signs of zero kept
        ROW("log1p", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        ROW("log1p", RN64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0)),
        ROW("log1p", RD64, D(db(-0.0)), NONE, ERR_NONE, db(-0.0)),
        ROW("log1p", RN64, D(db(1e-21)), NONE, ERR_NONE, db(1e-21)),
        ROW("log1p", RN64, D(db(-1e-21)), NONE, ERR_NONE, db(-1e-21)),
        ROW("log1p", RN64, D(0x0000000000000001), NONE, ERR_NONE, 0x0000000000000001),
        ROW("log1p", RN64, D(0x3BC79CA10C924222), NONE, ERR_NONE, 0x3BC79CA10C924222),  // just below 1e-20
        ROW("log1p", RN64, D(db(1e-20)), PE, ERR_NONE, db(1e-20)),                      // computed, same double
        // -1, below -1, infinities and NaNs
        ROW("log1p", RN64, special::kMinusInf, ZE, ERR_NONE, db(-1.0)),
        ROW("log1p", RZ53, special::kMinusInf, ZE, ERR_NONE, db(-1.0)),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0xBFF0000000000001),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, db(-2.0)),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF0000000000000),
        ROW("log1p", RN64, X(0x7FFF, 0x8000000000000000), NONE, ERR_NONE, 0x7FF0000000000000),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF8000000000123),  // never the argument's payload
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0xFFF8000000000000),
        ROW("log1p", RN64, kDefaultNaN, IE, ERR_NONE, 0x7FF0000000000001),
    });
}

TEST(Log1p, Reduction) {
    run_cases({
        // log1p(1): k = 1, X = 0, so the result is lowln2 + highln2 rounded once, in the
        // caller's mode: ln 2 = 0xB17217F7D1CF79AB.C9... * 2^-64
        ROW("log1p", RN64, X(0x3FFE, 0xB17217F7D1CF79AC), PE, ERR_NONE, db(1.0)),
        ROW("log1p", RU64, X(0x3FFE, 0xB17217F7D1CF79AC), PE, ERR_NONE, db(1.0)),
        ROW("log1p", RD64, X(0x3FFE, 0xB17217F7D1CF79AB), PE, ERR_NONE, db(1.0)),
        ROW("log1p", RZ64, X(0x3FFE, 0xB17217F7D1CF79AB), PE, ERR_NONE, db(1.0)),
        ROW("log1p", RN64, D(0x3FE62E42FEFA39EF), PE, ERR_NONE, db(1.0)),
        ROW("log1p", RN53, D(0x3FE62E42FEFA39EF), PE, ERR_NONE, db(1.0)),
        // k = -53: 1 + x = 2^-53 exactly
        ROW("log1p", RN64, D(db(-36.736800569677101)), PE, ERR_NONE, 0xBFEFFFFFFFFFFFFF),
        // k = 1023 with t = 2^-1023 from scalb's gradual underflow; k = 1024 after halving
        ROW("log1p", RN64, D(db(709.08956571282405)), PE, ERR_NONE, 0x7FE0000000000000),
        ROW("log1p", RN64, D(db(709.78271289338397)), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        // both sides of the halving: 1 + x just below sqrt(2), and equal to it (halved)
        ROW("log1p", RN64, D(0x3FD62E42FEFA39F0), PE, ERR_NONE, 0x3FDA827999FCEF33),
        ROW("log1p", RN64, D(0x3FD62E42FEFA39F0), PE, ERR_NONE, 0x3FDA827999FCEF34),
        ROW("log1p", RN64, D(0x3FD62E42FEFA39F1), PE, ERR_NONE, 0x3FDA827999FCEF35),
        ROW("log1p", RN64, D(db(-0.69314718055994529)), PE, ERR_NONE, db(-0.5)),
        // under 24-bit precision z = x 2^-k stays exact (k = 0 and k = 2, no halving):
        // only the sum X rounds, and c keeps what it drops
        ROW("log1p", RU24, X(0x3FFA, 0xBDDF590000000000), PE, ERR_NONE, 0x3FA84AF22756D455),
        ROW("log1p", RD24, X(0x3FFF, 0xD71A050000000000), PE, ERR_NONE, 0x401178F9F94C710D),
    });
}

// Under 24-bit precision near -1 z = x 2^-k and t = 2^-k are of the size of 2^-k:
// the halving of z, T = t - 1 and the error c of X = T + z are formed at 53 bits,
// or T is off by one from k = -25 on (about ln 2 in the result), and z/2 and
// z - X lose what lies below their 24th bit.  Exact patterns: no transcendental
// instruction is involved.
TEST(Log1p, NearMinusOneUnder24BitPrecision) {
    run_cases({
        // k = -26: was -17.3279 (T rounded to 2^26) under round-to-nearest; true -18.0202987
        ROW("log1p", RN24, X(0xC003, 0x9029920000000000), PE, ERR_NONE, db(-0.99999998507605281)),
        ROW("log1p", RD24, X(0xC003, 0x9029930000000000), PE, ERR_NONE, db(-0.99999998507605281)),
        ROW("log1p", RU24, X(0xC003, 0x9029910000000000), PE, ERR_NONE, db(-0.99999998507605281)),
        ROW("log1p", RZ24, X(0xC003, 0x9029910000000000), PE, ERR_NONE, db(-0.99999998507605281)),
        // k = -42: was -28.419 at nearest and -2077.11 toward zero; true -29.1121806
        ROW("log1p", RN24, X(0xC003, 0xE8E5BF0000000000), PE, ERR_NONE, db(-0.99999999999977263)),
        ROW("log1p", RZ24, X(0xC003, 0xE8E5BF0000000000), PE, ERR_NONE, db(-0.99999999999977263)),
        // k = -10, below T's reach: c was off (-6.90769); true -6.9077553
        ROW("log1p", RZ24, X(0xC001, 0xDD0C530000000000), PE, ERR_NONE, db(-0.999)),
        // the halving (1 + x above sqrt 2): z/2 kept 24 bits (0.36711136); true 0.367111424
        ROW("log1p", RN24, X(0x3FFD, 0xBBF6070000000000), PE, ERR_NONE, db(0.44355873403008167)),
    });
}

// Rounded upward, or to 24 bits, 1 + x leaves the double range near the largest
// double; the exponent is still 1023, and the result still about 709.78.
TEST(Log1p, LargestArgumentsUnderEveryControlWord) {
    run_cases({
        ROW("log1p", RU64, X(0x4008, 0xB17217F7D1CF79AA), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("log1p", RU53, D(0x40862E42FEFA39F0), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("log1p", RN24, X(0x4008, 0xB172180000000000), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("log1p", RN24, X(0x4008, 0xB172180000000000), PE, ERR_NONE, 0x7FEFFFFFF0000000),  // top 24 bits all ones
        ROW("log1p", RZ24, X(0x4008, 0xB172170000000000), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),  // sum in range: the same k
        ROW("log1p", RU24, X(0x4008, 0xB145BD0000000000), PE, ERR_NONE, 0x7FE0000000000000),
        // through log1p: acosh's and asinh's large-argument steps
        ROW("acosh", RU64, X(0x4008, 0xB19E747DCFC3ED89), PE, ERR_NONE, 0x7FEFFFFFFFFFFFFF),
        ROW("asinh", RN24, X(0xC008, 0xB19E750000000000), PE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
    });
}

TEST(LogL, Kernel) {
    run_cases({
        ROW("log__L", RN64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        ROW("log__L", RD64, D(db(0.0)), NONE, ERR_NONE, db(0.0)),
        // no argument check: a NaN goes through the polynomial (quieted on loading)
        ROW("log__L", RN64, X(0x7FFF, 0xC000000000000800), IE, ERR_NONE, 0x7FF0000000000001),
        ROW("log__L", RN64, D(0xFFF8000000000123), NONE, ERR_NONE, 0xFFF8000000000123),
    });
}

}  // namespace
