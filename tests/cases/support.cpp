// copysign, finite, signal_inf.
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

// Checks three small helpers in one table, each row pairing a control word and argument bits with
// the exact result, flags and errno. The copysign rows take the magnitude from the first argument
// and the sign from the second, the finite rows expect 1 or 0, and signal_inf takes no argument
// and must give minus infinity with the zero-divide flag.
TEST(Support, CopysignFiniteSignalInf) {
    const uint64_t min_sub = 0x0000000000000001, inf = 0x7FF0000000000000, qnan = 0x7FF8000000000123;
    // The RZ24 row proves that copysign does not round: its 53-bit significand comes back whole,
    // ending in F800, although the control word asks for 24 bits.
    run_cases({
        ROW("copysign", RN64, D(db(-3.0)), NONE, ERR_NONE, db(3.0), db(-0.0)),
        ROW("copysign", RN64, D(db(2.0)), NONE, ERR_NONE, db(-2.0), db(0.0)),
        ROW("copysign", RN64, D(db(-5.5)), NONE, ERR_NONE, db(5.5), 0xFFF8000000000000),  // NaN's sign counts
        ROW("copysign", RZ24, X(0x3FFF, 0xFFFFFFFFFFFFF800), NONE, ERR_NONE, 0xBFFFFFFFFFFFFFFF, db(1.0)),
        ROW("copysign", RN64, D(0x8000000000000001), NONE, ERR_NONE, min_sub, db(-1.0)),
        ROW("copysign", RN64, D(0xFFF8000000000123), NONE, ERR_NONE, qnan, db(-1.0)),  // payload kept
        ROW("copysign", RN64, D(0xFFF8000000000001), IE, ERR_NONE, 0x7FF0000000000001, db(-1.0)),  // quieted on delivery
        ROW("copysign", RN64, D(0xFFF0000000000000), NONE, ERR_NONE, inf, db(-0.0)),
        ROW("finite", RN64, I(1), NONE, ERR_NONE, db(0.0)),
        ROW("finite", RN64, I(1), NONE, ERR_NONE, db(-0.0)),
        ROW("finite", RN64, I(1), NONE, ERR_NONE, min_sub),
        ROW("finite", RN64, I(1), NONE, ERR_NONE, 0xFFEFFFFFFFFFFFFF),
        ROW("finite", RN64, I(0), NONE, ERR_NONE, inf),
        ROW("finite", RN64, I(0), NONE, ERR_NONE, 0xFFF0000000000000),
        ROW("finite", RN64, I(0), NONE, ERR_NONE, qnan),
        ROW("finite", RN64, I(0), NONE, ERR_NONE, 0x7FF0000000000001),  // no flag: never loaded
        ROW("signal_inf", RN64, X(0xFFFF, 0x8000000000000000), ZE, ERR_NONE),
        ROW("signal_inf", RU53, X(0xFFFF, 0x8000000000000000), ZE, ERR_NONE),
    });
}

}  // namespace
