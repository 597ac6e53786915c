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

const std::vector<uint64_t> kDoubles = {
    0x0000000000000000, 0x8000000000000000,  // zeros
    0x0000000000000001, 0x800FFFFFFFFFFFFF,  // subnormals
    0x0010000000000000, 0x3FF0000000000000, 0xBFF0000000000000, 0x3FE0000000000000,
    0xBDA0000000000000, 0x4086232BDD7ABCD2, 0xC0D0000000000000, 0x4341C37937E08000,
    0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,  // normals: tiny to huge
    0x7FF0000000000000, 0xFFF0000000000000,  // infinities
    0x7FF8000000000000, 0xFFF8000000000123,  // quiet NaNs
    0x7FF0000000000001, 0xFFF4000000000000,  // signalling NaNs
};
const std::vector<uint64_t> kFloats = {
    0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x3F800000, 0xBF800000, 0x3F000000,
    0xB0000000, 0x42B17218, 0xC6800000, 0x4F000000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000,
    0x7FC00000, 0xFFC00123, 0x7F800001, 0xFFA00000,
};
const std::vector<uint64_t> kInts = {0, 1, 2, 3, uint64_t(uint32_t(-1)), uint64_t(uint32_t(-7)), 40};

// The values that one argument letter draws from, as lists of slots.
std::vector<std::vector<uint64_t>> choices(char letter) {
    std::vector<std::vector<uint64_t>> out;
    switch (letter) {
        case 'd': for (uint64_t v : kDoubles) out.push_back({v}); break;
        case 'f': for (uint64_t v : kFloats) out.push_back({v}); break;
        case 'i': for (uint64_t v : kInts) out.push_back({v}); break;
        case 'p': out = {{0}}; break;
        case 'D': case 'F': out = {{}}; break;
        case 'C': case 'Z':
            for (uint64_t v : kDoubles) out.push_back({v, kDoubles[(&v - &kDoubles[0] + 5) % kDoubles.size()]});
            break;
        case 'c': case 'Y':
            for (uint64_t v : kFloats) out.push_back({v, kFloats[(&v - &kFloats[0] + 5) % kFloats.size()]});
            break;
    }
    return out;
}

// Every combination of the argument choices.
void combinations(const char *args, std::vector<uint64_t> &prefix, std::vector<std::vector<uint64_t>> &all) {
    if (!*args) {
        all.push_back(prefix);
        return;
    }
    for (const auto &c : choices(*args)) {
        prefix.insert(prefix.end(), c.begin(), c.end());
        combinations(args + 1, prefix, all);
        prefix.resize(prefix.size() - c.size());
    }
}

TEST(Invariants, EveryExportEveryClass) {
    for (size_t k = 0; k < ck::entry_count(); ++k) {
        const ck::Entry &e = ck::entries()[k];
        if (e.internal()) continue;
        void *fn = resolve(e);
        ASSERT_NE(fn, nullptr) << e.name << " is not exported";
        std::vector<std::vector<uint64_t>> all;
        std::vector<uint64_t> prefix;
        combinations(e.args(), prefix, all);
        int failures = 0;
        std::string first;
        for (uint16_t cw : kAllModes) {
            for (const auto &args : all) {
                ck::Outcome out;
                std::string why;
                ASSERT_TRUE(ck::invoke(fn, e, args.data(), int(args.size()), cw, &out, &why)) << why;
                std::string bad;
                const int grow = e.grows();
                if (out.depth_after - out.depth_before != grow)
                    bad += " stack " + std::to_string(out.depth_before) + "->" + std::to_string(out.depth_after) + ";";
                if (out.cw_after != cw) bad += " control word changed;";
                if (out.raised & ck::kStackFault) bad += " stack fault;";
                const bool errno_ok = out.err == ERR_NONE || (e.sets_errno() && (out.err == 33 || out.err == 34));
                if (!errno_ok) bad += " errno " + std::to_string(out.err) + ";";
                if (!bad.empty() && failures++ == 0)
                    first = describe(e, args) + " under " + ck::describe_cw(cw) + ":" + bad;
            }
        }
        EXPECT_EQ(failures, 0) << e.name << ": " << failures << " calls broke the frame; first: " << first;
    }
}

}  // namespace
