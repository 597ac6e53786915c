// Arguments for the stress run: random bit patterns from every class that the
// library's classifications distinguish.
//
//   zeros, subnormals (smallest, largest, random), values at and next to the
//   thresholds the functions test (the tables below), integers and half-integers,
//   moderate values around 1, normals of any exponent, huge values, infinities,
//   quiet NaNs and signalling NaNs with random payloads and either sign (for doubles
//   also with the payload in the low word only, so that the high word reads like an
//   infinity), and raw 64- or 32-bit patterns.
//   Orders (int arguments): small, medium, INT_MIN, INT_MIN + 1, INT_MAX - 1,
//   INT_MAX, powers of two, random 32-bit values; see apply_order_cost for the cap.
#include <string.h>

#include "stress.h"

namespace kx::stress {

namespace {

constexpr uint64_t dbits(double x) { return __builtin_bit_cast(uint64_t, x); }
constexpr uint32_t fbits(float x) { return __builtin_bit_cast(uint32_t, x); }
constexpr uint64_t pow2d(int e) { return uint64_t(e + 1023) << 52; }  // normal range only
constexpr uint32_t pow2f(int e) { return uint32_t(e + 127) << 23; }

// Thresholds and interesting points of doubles (positive; the sign is drawn).
const uint64_t kDoubleMarks[] = {
    1, 2, 0x000FFFFFFFFFFFFF,                               // 2^-1074, 2^-1073, largest subnormal
    pow2d(-1022), pow2d(-1021), pow2d(-537), pow2d(-511), pow2d(-256), pow2d(-64), pow2d(-63),
    pow2d(-54), pow2d(-53), pow2d(-52), pow2d(-32), pow2d(-31), pow2d(-30), pow2d(-28), pow2d(-27),
    dbits(1e-300), dbits(1e-20), dbits(1e-11), dbits(1e-10), dbits(0.125), dbits(0.25), dbits(0.5),
    dbits(0.75), dbits(1.0), dbits(1.5), dbits(2.0), dbits(2.5), dbits(3.0), dbits(4.0), dbits(5.0),
    dbits(8.0), dbits(10.0), dbits(16.0), dbits(64.0), dbits(100.0),
    dbits(0.78539816339744828), dbits(1.5707963267948966), dbits(2.3561944901923448),
    dbits(3.1415926535897931), dbits(6.2831853071795862),   // pi/4, pi/2, 3pi/4, pi, 2pi
    dbits(0.69314718055994529), dbits(1.4142135623730951), // ln 2, sqrt 2
    dbits(127.0), dbits(128.0), dbits(149.0), dbits(150.0), dbits(171.0), dbits(172.0),
    dbits(708.39641853226408),                              // -ln(smallest normal)
    dbits(709.78271289338397),                              // ln(largest double)
    dbits(710.47586007394386),                              // ln(2 * largest double)
    dbits(744.44007192138122), dbits(745.13321910194111),   // -ln(smallest subnormal)
    dbits(1022.0), dbits(1023.0), dbits(1024.0), dbits(1074.0), dbits(1075.0), dbits(1076.0),
    dbits(1754.5), dbits(1755.5), dbits(11355.137111933024), dbits(11356.523406294143),  // ln(largest extended)
    dbits(12000.0), pow2d(14), pow2d(15), pow2d(16),
    pow2d(20), pow2d(23), pow2d(24), pow2d(30), pow2d(31), pow2d(32), pow2d(52), pow2d(53),
    pow2d(62), pow2d(63), pow2d(64), pow2d(512), pow2d(1000), pow2d(1023),
    dbits(1e20), dbits(1e21), dbits(1e22), dbits(1e100), dbits(2.556e305), dbits(1e300),
    0x7FEFFFFFFFFFFFFF,                                     // largest double
};

const uint32_t kFloatMarks[] = {
    1, 2, 0x007FFFFF,                                       // 2^-149, 2^-148, largest subnormal
    pow2f(-126), pow2f(-125), pow2f(-64), pow2f(-63), pow2f(-32), pow2f(-31), pow2f(-25),
    pow2f(-24), pow2f(-23), pow2f(-12), fbits(1e-20f), fbits(1e-10f), fbits(0.125f), fbits(0.25f),
    fbits(0.5f), fbits(0.75f), fbits(1.0f), fbits(1.5f), fbits(2.0f), fbits(2.5f), fbits(3.0f),
    fbits(4.0f), fbits(8.0f), fbits(10.0f), fbits(64.0f), fbits(0.785398163f), fbits(1.57079633f),
    fbits(3.14159265f), fbits(6.28318531f), fbits(0.693147181f),
    fbits(87.3365479f),                                     // -ln(smallest normal float)
    fbits(88.7228394f),                                     // ln(largest float)
    fbits(89.4159851f),                                     // ln(2 * largest float)
    fbits(103.278931f), fbits(103.972076f),                 // -ln(smallest subnormal float)
    fbits(127.0f), fbits(128.0f), fbits(149.0f), fbits(150.0f), fbits(709.782713f), fbits(1024.0f),
    fbits(12000.0f), pow2f(14), pow2f(15), pow2f(16), pow2f(23), pow2f(24), pow2f(31), pow2f(32),
    pow2f(62), pow2f(63), pow2f(64), pow2f(100), pow2f(127), fbits(1e20f), fbits(1e30f),
    0x7F7FFFFF,                                             // largest float
};

uint64_t sign_d(Rng &r) { return r.chance(2) ? 0x8000000000000000ull : 0; }
uint32_t sign_f(Rng &r) { return r.chance(2) ? 0x80000000u : 0; }

// A point next to a mark: the mark itself, a few units in the last place away, or
// with its low bits replaced.
uint64_t near_d(Rng &r, uint64_t mark) {
    switch (r.below(4)) {
        case 0: case 1: return mark;
        case 2: return mark + int64_t(r.below(9)) - 4;
        default: return (mark & ~0xFFFFFull) | (r.next() & 0xFFFFF);
    }
}
uint32_t near_f(Rng &r, uint32_t mark) {
    switch (r.below(4)) {
        case 0: case 1: return mark;
        case 2: return mark + int32_t(r.below(9)) - 4;
        default: return (mark & ~0xFFu) | uint32_t(r.next() & 0xFF);
    }
}

uint64_t integral_d(Rng &r) {
    double v;
    switch (r.below(4)) {
        case 0: v = double(r.below(101)); break;                                   // 0 .. 100
        case 1: v = double(r.next() >> (11 + r.below(53))); break;                 // up to 2^53
        case 2: return sign_d(r) | pow2d(int(r.below(1024)));                     // 2^k
        default: v = double(r.below(2000)) + 0.5; break;                           // halves
    }
    return sign_d(r) | dbits(v);
}
uint32_t integral_f(Rng &r) {
    float v;
    switch (r.below(4)) {
        case 0: v = float(r.below(101)); break;
        case 1: v = float(uint32_t(r.next() >> (40 + r.below(24)))); break;
        case 2: return sign_f(r) | pow2f(int(r.below(128)));
        default: v = float(r.below(2000)) + 0.5f; break;
    }
    return sign_f(r) | fbits(v);
}

}  // namespace

uint64_t random_double(Rng &r) {
    const uint32_t k = r.below(100);
    const uint64_t s = sign_d(r);
    const uint64_t frac = r.next() & 0x000FFFFFFFFFFFFFull;
    if (k < 5) return s;                                                          // zeros
    if (k < 12) {                                                                 // subnormals
        switch (r.below(4)) {
            case 0: return s | 1;
            case 1: return s | 0x000FFFFFFFFFFFFFull;
            default: return s | (frac >> r.below(52) | 1);
        }
    }
    if (k < 37) return s | near_d(r, kDoubleMarks[r.below(sizeof kDoubleMarks / sizeof kDoubleMarks[0])]);
    if (k < 45) return integral_d(r);
    if (k < 60) return s | uint64_t(1023 - 12 + r.below(25)) << 52 | frac;      // moderate: 2^-12 .. 2^12
    if (k < 75) return s | uint64_t(1 + r.below(2046)) << 52 | frac;            // any normal
    if (k < 80) return s | uint64_t(1990 + r.below(57)) << 52 | frac;           // huge
    if (k < 84) return s | 0x7FF0000000000000ull;                               // infinities
    if (k < 88) return s | 0x7FF8000000000000ull | (r.chance(4) ? 0 : frac);   // quiet NaNs
    if (k < 92) {                                                                 // signalling NaNs
        uint64_t payload = r.chance(3) ? (r.next() & 0xFFFFFFFF) : (frac & 0x0007FFFFFFFFFFFFull);
        return s | 0x7FF0000000000000ull | (payload ? payload : 1);
    }
    return r.next();                                                              // anything
}

uint32_t random_float(Rng &r) {
    const uint32_t k = r.below(100);
    const uint32_t s = sign_f(r);
    const uint32_t frac = uint32_t(r.next()) & 0x7FFFFF;
    if (k < 5) return s;
    if (k < 12) {
        switch (r.below(4)) {
            case 0: return s | 1;
            case 1: return s | 0x7FFFFF;
            default: return s | (frac >> r.below(23) | 1);
        }
    }
    if (k < 37) return s | near_f(r, kFloatMarks[r.below(sizeof kFloatMarks / sizeof kFloatMarks[0])]);
    if (k < 45) return integral_f(r);
    if (k < 60) return s | uint32_t(127 - 12 + r.below(25)) << 23 | frac;
    if (k < 75) return s | uint32_t(1 + r.below(254)) << 23 | frac;
    if (k < 80) return s | uint32_t(230 + r.below(25)) << 23 | frac;
    if (k < 84) return s | 0x7F800000u;
    if (k < 88) return s | 0x7FC00000u | (r.chance(4) ? 0 : frac);
    if (k < 92) {
        const uint32_t payload = frac & 0x3FFFFF;
        return s | 0x7F800000u | (payload ? payload : 1);
    }
    return uint32_t(r.next());
}

uint32_t random_order(Rng &r) {
    static const int32_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX, 1 << 30, -(1 << 30),
                                        kOrderCap + 1, -kOrderCap - 1};
    const uint32_t k = r.below(100);
    if (k < 40) return uint32_t(int32_t(r.below(21)) - 10);                     // -10 .. 10
    if (k < 65) return uint32_t((r.chance(2) ? -1 : 1) * int32_t(11 + r.below(590)));
    if (k < 70) return uint32_t((r.chance(2) ? -1 : 1) * int32_t(kOrderCap - r.below(5)));
    if (k < 85) return uint32_t(kExtremes[r.below(sizeof kExtremes / sizeof kExtremes[0])]);
    return uint32_t(r.next());
}

void draw_arguments(Rng &r, Call &c) {
    const ck::Entry &e = *c.fn.e;
    int n = 0;
    uint64_t last_d = 0;
    bool have_d = false;
    auto dbl = [&]() {
        // Now and then a second double next to the first: equal, opposite, a unit
        // away (pow of -1, hypot and fmod of equal magnitudes, ...).
        uint64_t v = random_double(r);
        if (have_d && r.chance(8)) {
            v = last_d ^ (r.chance(2) ? 0x8000000000000000ull : 0);
            if (r.chance(2)) v += int64_t(r.below(3)) - 1;
        }
        last_d = v;
        have_d = true;
        return v;
    };
    for (const char *a = e.args(); *a; ++a) {
        switch (*a) {
            case 'd': c.slots[n++] = dbl(); break;
            case 'f': c.slots[n++] = random_float(r); break;
            case 'i': c.slots[n++] = random_order(r); break;
            case 'p': c.slots[n++] = r.chance(4) ? 0 : uint32_t(r.next()); break;  // never read
            case 'C': case 'Z': c.slots[n++] = dbl(); c.slots[n++] = dbl(); break;
            case 'c': case 'Y': c.slots[n++] = random_float(r); c.slots[n++] = random_float(r); break;
            case 'r': {
                const uint64_t d = random_double(r);  // an extended operand: a widened double
                const ck::Ext x = extend(d);
                c.slots[n++] = x.m;
                c.slots[n++] = x.se;
                break;
            }
            default: break;  // out-pointers take no slot
        }
    }
    c.n = n;
    apply_order_cost(r, c);
}

// ---- fixed classes ----
const ck::ArgumentClasses &fixed_classes() {
    static const ck::ArgumentClasses c = {
        {0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF, 0x0010000000000000,
         0x3FF0000000000000, 0xBFF0000000000000, 0x3FE0000000000000, 0xBDA0000000000000, 0x4086232BDD7ABCD2,
         0xC0D0000000000000, 0x40C7700000000000, 0x4341C37937E08000, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,
         0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000123, 0x7FF0000000000001,
         0xFFF4000000000000, 0x4000000000000000, 0xC008000000000000},
        {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x3F800000, 0xBF800000, 0x3F000000,
         0xB0000000, 0x42B17218, 0xC6800000, 0x463B8000, 0x4F000000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000,
         0xFF800000, 0x7FC00000, 0xFFC00123, 0x7F800001, 0xFFA00000, 0x40000000, 0xC0400000},
        {0, 1, 2, 3, uint32_t(-1), uint32_t(-2), uint32_t(-7), 40},
        5,  // a pair's second part: the value five places on
    };
    return c;
}

}  // namespace kx::stress
