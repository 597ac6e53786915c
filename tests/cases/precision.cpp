// The exact functions under every precision control.  Rounding to an integer, the
// remainders, the split of modf, scalb's exponent arithmetic and the sign functions
// have one rounding or none by their definition, so the caller's precision control
// must change nothing: under 24- and 64-bit precision every call gives what it gives
// under 53-bit precision in the same rounding mode, in the extended result's bits,
// the flags (denormal-operand included), errno and what modf/modff store.
//
// The arguments cover every class and the thresholds of each path: zeros,
// subnormals, integers and half-integers, values one ulp either side of 2^k for k
// up to 64 (the point where x + 2^52 or t + 1 stops being exact at 24 or 64 bits),
// huge values, infinities, quiet and signalling NaNs, and a fixed pseudo-random
// sample; the two-argument functions take pairs of these.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

uint32_t fdb(float x) { return uint32_t(fb(x)); }

// A small fixed generator: the sample is the same on every run and both builds.
struct Lcg {
    uint64_t s;
    uint64_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return s;
    }
};

std::vector<uint64_t> doubles() {
    std::vector<uint64_t> v = {
        0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x8000000000000001,
        0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF, 0x0008000000000000, 0x0000000000012345,
        0x0010000000000000, 0x8010000000000000, 0x0010000000000001, 0x7FEFFFFFFFFFFFFF,
        0xFFEFFFFFFFFFFFFF, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000,
        0xFFF8000000000123, 0x7FF0000000000001, 0xFFF4000000000000, 0x7FF7FFFFFFFFFFFF,
    };
    auto both = [&](double x) {
        v.push_back(db(x));
        v.push_back(db(-x));
    };
    // around every power of two the paths care about: one ulp either side, and the
    // halves and quarters beside it
    for (int k = -3; k <= 66; ++k) {
        const double p = ldexp(1.0, k);
        both(p);
        both(nextafter(p, 0.0));
        both(nextafter(p, INFINITY));
        both(p + 0.5);
        both(p - 0.5);
        both(p + 0.25);
        both(p - 1.5);
        both(p * 1.5);
    }
    // integers, half-integers and their neighbours
    const double ints[] = {1, 2, 3, 5, 1000, 16777215, 16777216, 16777217, 123456789, 268435456,
                           4503599627370495.0, 4503599627370497.0};
    for (double n : ints) {
        both(n);
        both(n + 0.5);
        both(nextafter(n + 0.5, 0.0));
        both(nextafter(n + 0.5, INFINITY));
        both(n + 0.75);
        both(nextafter(n, 0.0));
        both(nextafter(n, INFINITY));
    }
    const double misc[] = {0.1, 0.3, 0.7, 1.4999999999, 2.5000000000000004, 1000.3, 16777216.5,
                           123456789.75, 1e-300, 1e-310, 1e10, 1e15, 1e16, 1e20, 1e300, 3e-308};
    for (double x : misc) both(x);
    // a fixed sample: exponents spread over the interesting range, then any pattern
    Lcg g{0x5EED};
    for (int i = 0; i < 600; ++i) {
        const uint64_t r = g.next();
        const uint64_t e = 1023 - 4 + (g.next() >> 32) % 72;  // 2^-4 .. 2^67
        v.push_back((r & 0x800FFFFFFFFFFFFFull) | (e << 52));
    }
    for (int i = 0; i < 200; ++i) v.push_back(g.next());
    return v;
}

std::vector<uint64_t> floats() {
    std::vector<uint64_t> v = {
        0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007FFFFF, 0x807FFFFF, 0x00800000, 0x7F7FFFFF,
        0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00123, 0x7F800001, 0xFFA00000,
    };
    auto both = [&](float x) {
        v.push_back(fdb(x));
        v.push_back(fdb(-x));
    };
    for (int k = -3; k <= 40; ++k) {
        const float p = ldexpf(1.0f, k);
        both(p);
        both(nextafterf(p, 0.0f));
        both(nextafterf(p, INFINITY));
        both(p + 0.5f);
        both(p - 0.5f);
        both(p - 1.5f);
        both(p * 1.5f);
    }
    const float misc[] = {0.3f, 0.7f, 2.5f, 3.5f, 1000.3f, 8388607.5f, 123456.75f, 1e-40f, 1e30f};
    for (float x : misc) both(x);
    Lcg g{0xF10A7};
    for (int i = 0; i < 300; ++i) {
        const uint32_t r = uint32_t(g.next() >> 32);
        const uint32_t e = 127 - 4 + (g.next() >> 32) % 34;  // 2^-4 .. 2^29
        v.push_back((r & 0x807FFFFFu) | (e << 23));
    }
    for (int i = 0; i < 100; ++i) v.push_back(g.next() >> 32);
    return v;
}

// Exponents for scalb: integers at every threshold of its paths, fractions (the sum
// e + N then rounds), and the special values.
std::vector<uint64_t> scalb_exponents() {
    std::vector<uint64_t> v;
    const double ints[] = {0, 1, -1, 3, 54, -54, 100, -1021, -1022, -1023, -1074, -1075, -1076, -1077,
                           -1078, 1022, 1023, 1024, 2046, 2047, 2100, -2100, 2101, -2101, 5000, -5000};
    for (double n : ints) v.push_back(db(n));
    const double fractions[] = {0.5, -0.5, 2.9, -1.5, 0.99999999, -0.99999999, 1e-300, -1e-300,
                                1023.9999999999999, -1022.5, -1073.3, 2046.5, 2099.999, -2099.999,
                                1.0000000000000002, -1.0000000000000002, 0.5 + 0x1p-30, -(0x1p-44 + 0x1p-96),
                                0x1p-44 + 0x1p-96, -(0x1p-43 + 0x1p-96), 1 - 0x1p-53, -(1 - 0x1p-53),
                                -0x1p-44, 0x1p-43, -0x1p-43, 1.5 - 0x1p-44};  // sums on a midpoint
    for (double n : fractions) v.push_back(db(n));
    const uint64_t specials[] = {0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF,
                                 0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000,
                                 0x7FF0000000000001};
    for (uint64_t s : specials) v.push_back(s);
    Lcg g{0x5CA1B};
    for (int i = 0; i < 20; ++i) v.push_back(db(double(int64_t(g.next() >> 40) % 4400 - 2200) +
                                                      double(g.next() >> 11) * 0x1p-53));
    return v;
}

// Divisors for fmod and remainder: every class, and magnitudes far above, far below
// and near the dividends.
std::vector<uint64_t> divisors() {
    std::vector<uint64_t> v = {0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF,
                               0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0x7FF0000000000001,
                               0x7FEFFFFFFFFFFFFF};
    const double ys[] = {1.0, -2.0, 3.0, 0.1, 0.7, 1.5, 1e-300, 1e300, 16777217.0, 4503599627370497.0, 0x1p-1022,
                         1e-10, 1e10, 3e-308};
    for (double y : ys) v.push_back(db(y));
    return v;
}

std::vector<uint64_t> to_floats(const std::vector<uint64_t> &ds) {
    std::vector<uint64_t> out;
    for (uint64_t d : ds) {
        // a double's pattern shortened to the float with the same class and top bits
        const uint64_t sign = (d >> 32) & 0x80000000u;
        const int e = int((d >> 52) & 0x7FF);
        const uint64_t m = (d >> 29) & 0x7FFFFF;
        uint64_t fe = e == 0 ? 0 : e == 0x7FF ? 0xFF : uint64_t(e - 1023 + 127 < 1 ? 1 : e - 1023 + 127 > 254 ? 254 : e - 1023 + 127);
        out.push_back(sign | (fe << 23) | (e == 0 && (d & 0xFFFFFFFFFFFFFull) ? 1 : m));
    }
    return out;
}


bool same(const ck::Entry &e, const Outcome &a, const Outcome &b) {
    if (e.floating() ? a.result != b.result : a.eax != b.eax) return false;
    if (a.raised != b.raised || a.err != b.err) return false;
    if (strchr(e.args(), 'D') || strchr(e.args(), 'F')) return a.out == b.out;
    return true;
}

std::string show(const ck::Entry &e, const Outcome &o) {
    char buf[160];
    snprintf(buf, sizeof buf, "%s flags %s errno %d out %016llX",
             e.floating() ? ck::hex(o.result).c_str() : std::to_string(int32_t(o.eax)).c_str(),
             ck::flag_names(o.raised).c_str(), o.err, static_cast<unsigned long long>(o.out));
    return buf;
}

// Every argument list under the four modes at 24 and 64 bits against 53 bits.
void compare_precisions(const char *name, const std::vector<std::vector<uint64_t>> &calls) {
    const ck::Entry *e = ck::find(name);
    ASSERT_NE(e, nullptr) << name;
    void *fn = resolve(*e);
    ASSERT_NE(fn, nullptr) << name;
    const ck::Round modes[] = {ck::kNearest, ck::kDown, ck::kUp, ck::kZero};
    long differences = 0, total = 0;
    std::string first;
    for (const auto &args : calls) {
        for (ck::Round r : modes) {
            Outcome ref;
            std::string why;
            ASSERT_TRUE(ck::invoke(fn, *e, args.data(), int(args.size()), ck::control_word(r, 53), &ref, &why)) << why;
            for (int precision : {24, 64}) {
                const uint16_t cw = ck::control_word(r, precision);
                Outcome got;
                ASSERT_TRUE(ck::invoke(fn, *e, args.data(), int(args.size()), cw, &got, &why)) << why;
                ++total;
                if (same(*e, ref, got)) continue;
                if (differences++ < 8)
                    first += "\n  " + describe(*e, args) + " under " + ck::describe_cw(cw) + ": " + show(*e, got) +
                             "\n    at 53 bits: " + show(*e, ref);
            }
        }
    }
    EXPECT_EQ(differences, 0) << name << ": " << differences << " of " << total
                              << " calls differ from 53-bit precision" << first;
}

std::vector<std::vector<uint64_t>> singles(const std::vector<uint64_t> &xs) {
    std::vector<std::vector<uint64_t>> out;
    for (uint64_t x : xs) out.push_back({x});
    return out;
}

std::vector<std::vector<uint64_t>> pairs(const std::vector<uint64_t> &xs, const std::vector<uint64_t> &ys,
                                         size_t stride = 1) {
    std::vector<std::vector<uint64_t>> out;
    for (size_t i = 0; i < xs.size(); i += stride)
        for (uint64_t y : ys) out.push_back({xs[i], y});
    return out;
}

TEST(Precision, RoundingToIntegers) {
    const auto d = singles(doubles()), f = singles(floats());
    for (const char *fn : {"rint", "floor", "ceil"}) compare_precisions(fn, d);
    for (const char *fn : {"rintf", "floorf", "ceilf"}) compare_precisions(fn, f);
}

TEST(Precision, FractionsAndMagnitudes) {
    const auto d = singles(doubles()), f = singles(floats());
    for (const char *fn : {"modf", "logb", "fabs", "finite"}) compare_precisions(fn, d);
    for (const char *fn : {"modff", "fabsf"}) compare_precisions(fn, f);
}

TEST(Precision, Scalb) {
    compare_precisions("scalb", pairs(doubles(), scalb_exponents(), 3));
}

TEST(Precision, Remainders) {
    const std::vector<uint64_t> xs = doubles(), ys = divisors();
    compare_precisions("fmod", pairs(xs, ys, 4));
    compare_precisions("remainder", pairs(xs, ys, 4));
    compare_precisions("fmodf", pairs(to_floats(xs), to_floats(ys), 4));
}

TEST(Precision, Copysign) {
    const std::vector<uint64_t> signs = {0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000,
                                         0xFFF8000000000000, 0x7FF0000000000001};
    compare_precisions("copysign", pairs(doubles(), signs, 2));
}

}  // namespace
