// The frame's promises, for every exported function, whatever the arguments:
// the register stack grows by exactly the result (nothing for int results), the
// control word comes back as the caller set it, no stack fault, and errno is left
// alone by the functions that never report errors (the others store 33 or 34 only).
// Arguments of every class in every position, under the four rounding modes at 64-
// and 53-bit precision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

// A pair argument's second part is the value five places on.
const ck::ArgumentClasses kClasses = {
    {
        0x0000000000000000, 0x8000000000000000,  // zeros
        0x0000000000000001, 0x800FFFFFFFFFFFFF,  // subnormals
        0x0010000000000000, 0x3FF0000000000000, 0xBFF0000000000000, 0x3FE0000000000000,
        0xBDA0000000000000, 0x4086232BDD7ABCD2, 0xC0D0000000000000, 0x4341C37937E08000,
        0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,  // normals: tiny to huge
        0x7FF0000000000000, 0xFFF0000000000000,  // infinities
        0x7FF8000000000000, 0xFFF8000000000123,  // quiet NaNs
        0x7FF0000000000001, 0xFFF4000000000000,  // signalling NaNs
    },
    {
        0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x3F800000, 0xBF800000, 0x3F000000,
        0xB0000000, 0x42B17218, 0xC6800000, 0x4F000000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000,
        0x7FC00000, 0xFFC00123, 0x7F800001, 0xFFA00000,
    },
    {0, 1, 2, 3, uint64_t(uint32_t(-1)), uint64_t(uint32_t(-7)), 40},
    5,
};

TEST(Invariants, EveryExportEveryClass) {
    for (size_t k = 0; k < ck::entry_count(); ++k) {
        const ck::Entry &e = ck::entries()[k];
        if (e.internal()) continue;
        void *fn = resolve(e);
        ASSERT_NE(fn, nullptr) << e.name << " is not exported";
        const auto all = ck::argument_combinations(e, kClasses);
        int failures = 0;
        std::string first;
        for (uint16_t cw : kAllModes) {
            for (const auto &args : all) {
                ck::Outcome out;
                std::string why;
                ASSERT_TRUE(ck::invoke(fn, e, args.data(), int(args.size()), cw, &out, &why)) << why;
                const std::string bad = ck::frame_violations(e, out, cw);
                if (!bad.empty() && failures++ == 0)
                    first = describe(e, args) + " under " + ck::describe_cw(cw) + ": " + bad;
            }
        }
        EXPECT_EQ(failures, 0) << e.name << ": " << failures << " calls broke the frame; first: " << first;
    }
}

}  // namespace
