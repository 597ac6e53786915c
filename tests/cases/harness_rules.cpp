// The case-table runner's own rules, on rows that must fail: a row that asks for
// the reference's flags without a reference checks no flags at all, so it is a
// failure of its own, never a pass.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "table.h"

namespace {

using namespace kx::test;

long double zero_ref() { return 0.0L; }

TEST(Harness, ReferenceFlagsNeedAReference) {
    EXPECT_NONFATAL_FAILURE(run_cases({ROW("log", RN64, X(0x0000, 0), REF_FLAGS, ERR_NONE, db(1.0))}),
                            "REF_FLAGS on a row without R(fn)");
    EXPECT_NONFATAL_FAILURE(run_cases({ROW("log", RN64, D(0), REF_FLAGS, ERR_NONE, db(1.0))}),
                            "REF_FLAGS on a row without R(fn)");
    // with a reference the flags are the reference's: log(1) and the constant 0 raise none
    run_cases({ROW("log", RN64, R(zero_ref), REF_FLAGS, ERR_NONE, db(1.0))});
}

}  // namespace
