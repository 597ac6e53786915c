// Calls with values already on the register stack.  A caller that leaves them there
// breaks the calling convention, and a function that needs more registers than are
// free then overflows the stack: the unit (invalid masked) loads its default NaN in
// place of the value pushed, over the caller's oldest value, and raises invalid and
// stack fault.  Whatever the depth, a call must still return, move the top of the
// stack by exactly its result, leave the control word as it found it and errno as
// every call does (alone, or 33/34 for the functions that report errors).  Its
// outcome is the same as with an empty stack (result bits, flags, errno, *out, and
// the caller's values still there), or else the call raised stack fault: once the
// stack has overflowed the result is undefined -- mostly a NaN, sometimes a wrong
// number (a NaN compared unordered and took another path) -- and the flag is what
// tells the caller.  A changed outcome without the flag would be a function reading
// or clobbering registers it does not own.
//
// With KORVEX_DEPTH_TABLE=1 in the environment the test also prints, per function,
// the greatest pre-fill depth at which every sample gave its empty-stack result
// (docs/functions/*.md, "Registers").
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

// A few of every class, and the arguments that once sent lgamma's comparisons
// down an endless path when they faulted (+inf, DBL_MAX, a huge negative).
const std::vector<uint64_t> kDoubles = {
    0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x3FE0000000000000,  // 0, -0, 2^-1074, 0.5
    0xBFF0000000000000, 0x4014000000000000, 0xC004000000000000, 0x4021000000000000,  // -1, 5, -2.5, 8.5
    0x4059000000000000, 0x7E37E43C8800759C, 0xFE37E43C8800759C, 0x7FEFFFFFFFFFFFFF,  // 100, 1e300, -1e300, DBL_MAX
    0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0x7FF0000000000001,  // +inf, -inf, qNaN, sNaN
};
const std::vector<uint64_t> kFloats = {
    0x00000000, 0x80000000, 0x00000001, 0x3F000000, 0xBF800000, 0x40A00000, 0xC0200000, 0x41080000,
    0x42C80000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0x7F800001,
};
const std::vector<uint64_t> kInts = {0, 1, 2, 5, uint64_t(uint32_t(-1)), uint64_t(uint32_t(-3)), 40};
// Under each rounding mode, each precision at least once.
const uint16_t kWords[] = {RN64, RD53, RU24, RZ64};

std::vector<std::vector<uint64_t>> arguments(const ck::Entry &e) {
    std::vector<std::vector<uint64_t>> all = {{}};
    for (const char *a = e.args(); *a; ++a) {
        std::vector<std::vector<uint64_t>> choice;
        switch (*a) {
            case 'd': for (uint64_t v : kDoubles) choice.push_back({v}); break;
            case 'f': for (uint64_t v : kFloats) choice.push_back({v}); break;
            case 'i': for (uint64_t v : kInts) choice.push_back({v}); break;
            case 'p': choice = {{0}}; break;
            case 'C': case 'Z':
                for (size_t k = 0; k < kDoubles.size(); ++k) choice.push_back({kDoubles[k], kDoubles[(k + 3) % kDoubles.size()]});
                break;
            case 'c': case 'Y':
                for (size_t k = 0; k < kFloats.size(); ++k) choice.push_back({kFloats[k], kFloats[(k + 3) % kFloats.size()]});
                break;
            default: choice = {{}}; break;  // out-pointers take no slot
        }
        std::vector<std::vector<uint64_t>> next;
        for (const auto &prefix : all)
            for (const auto &c : choice) {
                auto v = prefix;
                v.insert(v.end(), c.begin(), c.end());
                next.push_back(v);
            }
        all.swap(next);
    }
    return all;
}

bool same(const ck::Entry &e, const ck::Outcome &a, const ck::Outcome &b) {
    return (e.floating() ? a.result == b.result : a.eax == b.eax) && a.raised == b.raised && a.err == b.err &&
           a.out == b.out && b.prefill_kept;
}

// Depths 0..8: with all eight registers taken, a floating result overflows the
// stack by itself, while the int functions need no register at all.
TEST(Depth, EveryExportAtEveryPrefilledDepth) {
    const bool table = getenv("KORVEX_DEPTH_TABLE") && *getenv("KORVEX_DEPTH_TABLE") == '1';
    for (size_t n = 0; n < ck::entry_count(); ++n) {
        const ck::Entry &e = ck::entries()[n];
        if (e.internal()) continue;
        void *fn = resolve(e);
        ASSERT_NE(fn, nullptr) << e.name << " is not exported";
        const int grow = e.grows();
        int clean = ck::kMaxPrefill;  // greatest depth with the empty-stack outcome at it and below
        int failures = 0;
        std::string first, witness;
        for (uint16_t cw : kWords) {
            for (const auto &args : arguments(e)) {
                ck::Outcome ref;
                std::string why;
                ASSERT_TRUE(ck::invoke(fn, e, args.data(), int(args.size()), cw, &ref, &why)) << why;
                for (int k = 1; k <= ck::kMaxPrefill; ++k) {
                    ck::Outcome o;
                    ASSERT_TRUE(ck::invoke(fn, e, args.data(), int(args.size()), cw, &o, &why, k)) << why;
                    std::string bad;
                    if (o.pushed != grow) bad += " top of stack moved by " + std::to_string(o.pushed) + ";";
                    if (o.cw_after != cw) bad += " control word " + std::to_string(o.cw_after) + ";";
                    if (!(o.err == ERR_NONE || (e.sets_errno() && (o.err == 33 || o.err == 34))))
                        bad += " errno " + std::to_string(o.err) + ";";
                    if (!same(e, ref, o)) {
                        if (k - 1 < clean) {
                            clean = k - 1;
                            witness = describe(e, args) + " under " + ck::describe_cw(cw) + ": " +
                                      ck::flag_names(o.raised);
                        }
                        if (!(o.raised & ck::kStackFault))
                            bad += " got " + (e.floating() ? ck::hex(o.result) : std::to_string(int32_t(o.eax))) +
                                   " " + ck::flag_names(o.raised) + " errno " + describe_errno(o.err) + ", not " +
                                   (e.floating() ? ck::hex(ref.result) : std::to_string(int32_t(ref.eax))) + " " +
                                   ck::flag_names(ref.raised) + " errno " + describe_errno(ref.err) +
                                   (o.prefill_kept ? "" : " (caller's values overwritten)") + ";";
                    }
                    if (!bad.empty() && failures++ == 0)
                        first = describe(e, args) + " under " + ck::describe_cw(cw) + " at depth " +
                                std::to_string(k) + ":" + bad;
                }
            }
        }
        EXPECT_EQ(failures, 0) << e.name << ": " << failures << " calls failed; first: " << first;
        if (table) printf("depth-table %-12s %d  %s\n", e.name, clean, witness.c_str());
    }
}

}  // namespace
