// A lean sample of korvex-soft-sweep: every operation on random operand sets of
// every class under the 12 control words, from random condition codes and flags,
// against the unit.  The long counts are korvex-soft-sweep's (docs/soft-model.md).
#include <gtest/gtest.h>

#include "sweep.h"

namespace kx::soft::test {
namespace {

constexpr int kSets = 20000;

TEST(SoftSweep, EveryOperationAgreesWithTheUnit) {
    int count;
    const Op *ops = operations(count);
    for (int k = 0; k < count; ++k) {
        Gen g(20270103u + k);
        int differ = 0;
        std::string what, first;
        for (int i = 0; i < kSets; ++i)
            if (!ops[k].run(g, what) && differ++ == 0) first = what;
        EXPECT_EQ(differ, 0) << ops[k].name << ": " << differ << " of " << kSets << " sets differ; first: " << first;
    }
}

}  // namespace
}  // namespace kx::soft::test
