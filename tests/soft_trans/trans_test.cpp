// The transcendental operations of the software unit against MPFR.
//
//   korvex-soft-trans                 the lean check of the test command: a table of
//                                     special operands (results and flags), a table of
//                                     hard cases and a random sample, every result
//                                     compared with the correctly rounded value
//   korvex-soft-trans --random N [--seed S] [--op NAME]
//                                     N random arguments per operation under the four
//                                     rounding modes: correctly rounded count, and the
//                                     agreement with this host's instruction (result
//                                     bits, flags) per range of |x|
//   korvex-soft-trans --bounds N      N random arguments per operation and path: the
//                                     largest error of each approximation before its
//                                     rounding test, as a fraction of its stated bound
//   korvex-soft-trans --hard N        of N random arguments per operation, the three
//                                     nearest to a rounding boundary, as table rows
//
// Nothing here asserts that the model equals the host's instruction: its last bit
// differs between processors.  The special table's values are exact or are
// multiples of pi rounded once.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "frame/soft/trans.h"
#include "frame/soft/trans_detail.h"
#include "tests/soft_trans/reference.h"

using namespace kx::soft;
using namespace kx::soft::ref;

namespace {

uint64_t rng_state = 0x5EED2027;
uint64_t next() {
    uint64_t z = (rng_state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// A value with a random significand and top exponent in [lo, hi], random sign if
// asked; denormal below 2^-16382.
X80 random_value(int lo, int hi, bool any_sign) {
    const int e = lo + int(next() % uint64_t(hi - lo + 1));
    uint64_t sig = next() | (uint64_t(1) << 63);
    int be = e + 16383;
    if (be < 1) {
        sig >>= (1 - be);
        be = 0;
        if (!sig) sig = 1;
    }
    const bool neg = any_sign && (next() & 1);
    return X80{sig, uint16_t(be | (neg ? 0x8000 : 0))};
}

// Arguments of op inside its range, spread over the exponents where its results
// differ in kind (tiny, denormal, near the range end).
void random_args(Op op, X80 &y, X80 &x, int range) {
    const unsigned pick = unsigned(next() % 8);
    y = X80{uint64_t(1) << 63, 0x3FFF};
    switch (op) {
    case kF2xm1:
        x = pick == 0 ? random_value(-16445, -16383, true) : pick == 1 ? random_value(-16382, -60, true)
                                                                       : random_value(-8, -1, true);
        break;
    case kFyl2x:
        x = pick == 0 ? random_value(-16445, 16383, false) : pick < 3 ? random_value(-1, 0, false)
                                                                      : random_value(-64, 64, false);
        y = pick == 3 ? random_value(-16445, 16383, true) : random_value(-20, 20, true);
        break;
    case kFyl2xp1:
        x = pick == 0 ? random_value(-16445, -16383, true) : pick == 1 ? random_value(-16382, -60, true)
                                                                       : random_value(-12, -2, true);
        y = pick == 3 ? random_value(-16445, 16383, true) : random_value(-20, 20, true);
        break;
    case kFpatan:
        x = pick == 0 ? random_value(-16445, 16383, true) : random_value(-30, 30, true);
        y = pick == 1 ? random_value(-16445, 16383, true) : random_value(-30, 30, true);
        break;
    default: {
        // range: 0 below pi (and tiny), 1 [1, 2^20), 2 [2^20, 2^42), 3 [2^42, 2^63)
        static const int lo[4] = {-40, 0, 20, 42}, hi[4] = {1, 19, 41, 62};
        x = random_value(lo[range], hi[range], true);
        if (range == 0 && pick == 0) x = random_value(-16445, -41, true);
        break;
    }
    }
}

const uint16_t kModes[4] = {0x037F, 0x077F, 0x0B7F, 0x0F7F};

bool same(X80 a, X80 b) { return a.sig == b.sig && a.se == b.se; }

int failures = 0;
void fail(const char *what, Op op, X80 y, X80 x, uint16_t cw, X80 got, uint16_t gsw, X80 want, uint16_t wsw) {
    if (++failures <= 30)
        printf("FAIL %s %s(y=%04x:%016" PRIx64 ", x=%04x:%016" PRIx64 ") cw=%04x: got %04x:%016" PRIx64
               " sw=%04x, want %04x:%016" PRIx64 " sw=%04x\n",
               what, kOpName[op], y.se, y.sig, x.se, x.sig, cw, got.se, got.sig, gsw, want.se, want.sig, wsw);
}

// The model against MPFR on one operand set under every rounding mode (and two
// precision controls, which must change nothing); flags: precision always (every
// result here is nonzero), denormal exactly for a denormal operand, never invalid
// or divide-by-zero.
void check_rounding(const char *what, Op op, X80 y, X80 x) {
    const bool two = op == kFyl2x || op == kFyl2xp1 || op == kFpatan;
    const bool den = (x.se & 0x7FFF) == 0 || (two && (y.se & 0x7FFF) == 0);
    for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x077F), uint16_t(0x0B7F), uint16_t(0x0F7F), uint16_t(0x007F),
                        uint16_t(0x0E7F)}) {
        const Hw m = model(op, y, x, cw);
        const X80 want = mpfr_result(op, y, x, (cw >> 10) & 3);
        const uint16_t flags = m.sw & 0x3F;
        const bool ok_flags = (flags & 0x20) && !(flags & 0x05) && bool(flags & 0x02) == den;
        if (!same(m.r, want) || !ok_flags) fail(what, op, y, x, cw, m.r, m.sw, want, 0);
    }
}

X80 v(uint16_t se, uint64_t sig) { return X80{sig, se}; }
X80 with_sign_bit(X80 x) { return X80{x.sig, uint16_t(x.se | 0x8000)}; }

// ---- special operands: results and flags as the unit delivers them ----
struct Special {
    Op op;
    X80 y, x;
    uint16_t cw;
    X80 r;
    uint16_t flags;  // flags, C2
    int line;
};
#define ONE v(0x3FFF, 0x8000000000000000)
#define MONE v(0xBFFF, 0x8000000000000000)
#define ZERO v(0, 0)
#define MZERO v(0x8000, 0)
#define INF v(0x7FFF, 0x8000000000000000)
#define MINF v(0xFFFF, 0x8000000000000000)
#define DEN v(0x0000, 0x0000000663278E62)
#define DNAN v(0xFFFF, 0xC000000000000000)
#define QNAN v(0x7FFF, 0xC000000000000001)
#define SNAN v(0x7FFF, 0x8000000000000005)
#define PI v(0x4000, 0xC90FDAA22168C235)
#define PI_DN v(0x4000, 0xC90FDAA22168C234)
#define HALF_PI v(0x3FFF, 0xC90FDAA22168C235)
#define QUARTER_PI v(0x3FFE, 0xC90FDAA22168C235)
#define THREE_Q_PI v(0x4000, 0x96CBE3F9990E91A8)
#define S(op, y, x, cw, r, f) Special{op, y, x, cw, r, f, __LINE__}
const Special kSpecials[] = {
    // f2xm1: zeros and infinities exact and flagless; +-1 exact but with precision;
    // out of range (|x| > 1) x itself with precision; NaNs quieted.
    S(kF2xm1, ONE, ZERO, 0x037F, ZERO, 0),
    S(kF2xm1, ONE, MZERO, 0x037F, MZERO, 0),
    S(kF2xm1, ONE, INF, 0x037F, INF, 0),
    S(kF2xm1, ONE, MINF, 0x037F, MONE, 0),
    S(kF2xm1, ONE, ONE, 0x037F, ONE, 0x20),
    S(kF2xm1, ONE, MONE, 0x0F7F, v(0xBFFE, 0x8000000000000000), 0x20),
    S(kF2xm1, ONE, v(0x4000, 0x8000000000000000), 0x037F, v(0x4000, 0x8000000000000000), 0x20),
    S(kF2xm1, ONE, v(0x3FFF, 0x8000000000000001), 0x037F, v(0x3FFF, 0x8000000000000001), 0x20),
    S(kF2xm1, ONE, SNAN, 0x037F, v(0x7FFF, 0xC000000000000005), 0x01),
    S(kF2xm1, ONE, DEN, 0x037F, v(0x0000, 0x000000046D671A27), 0x32),
    // fyl2x
    S(kFyl2x, ZERO, ZERO, 0x037F, DNAN, 0x01),
    S(kFyl2x, ONE, MONE, 0x037F, DNAN, 0x01),
    S(kFyl2x, ZERO, INF, 0x037F, DNAN, 0x01),
    S(kFyl2x, INF, ONE, 0x037F, DNAN, 0x01),
    S(kFyl2x, ONE, ZERO, 0x037F, MINF, 0x04),
    S(kFyl2x, MONE, MZERO, 0x037F, INF, 0x04),
    S(kFyl2x, DEN, ZERO, 0x037F, MINF, 0x04),
    S(kFyl2x, INF, ZERO, 0x037F, MINF, 0),
    S(kFyl2x, DEN, INF, 0x037F, INF, 0x02),
    S(kFyl2x, MINF, DEN, 0x037F, INF, 0x02),
    S(kFyl2x, INF, v(0x3FFE, 0x8000000000000000), 0x037F, MINF, 0),
    S(kFyl2x, ONE, ONE, 0x037F, ZERO, 0),
    S(kFyl2x, MONE, ONE, 0x037F, MZERO, 0),
    S(kFyl2x, ZERO, v(0x3FFE, 0x8000000000000000), 0x037F, MZERO, 0),
    S(kFyl2x, DEN, ONE, 0x037F, ZERO, 0x02),
    S(kFyl2x, v(0x4000, 0xC000000000000000), v(0x4000, 0x8000000000000000), 0x037F, v(0x4000, 0xC000000000000000), 0x20),
    S(kFyl2x, DEN, v(0x3FFE, 0x8000000000000000), 0x037F, v(0x8000, 0x0000000663278E62), 0x32),
    S(kFyl2x, QNAN, MONE, 0x037F, QNAN, 0),
    S(kFyl2x, SNAN, MONE, 0x037F, v(0x7FFF, 0xC000000000000005), 0x01),
    S(kFyl2x, DEN, QNAN, 0x037F, QNAN, 0),
    // y * 16383 overflows: infinity at nearest, the largest value toward zero.
    S(kFyl2x, v(0x7FFE, 0xFFFFFFFFFFFFFFFF), v(0x4003, 0x8000000000000000), 0x037F, INF, 0x28),
    // fyl2xp1
    S(kFyl2xp1, ONE, ZERO, 0x037F, ZERO, 0),
    S(kFyl2xp1, ONE, MZERO, 0x037F, MZERO, 0),
    S(kFyl2xp1, MZERO, MZERO, 0x037F, ZERO, 0),
    S(kFyl2xp1, INF, ZERO, 0x037F, DNAN, 0x01),
    S(kFyl2xp1, ZERO, INF, 0x037F, DNAN, 0x01),
    S(kFyl2xp1, ONE, MINF, 0x037F, DNAN, 0x01),
    S(kFyl2xp1, v(0x4000, 0xC000000000000000), INF, 0x037F, INF, 0),
    S(kFyl2xp1, INF, v(0xBFFD, 0x8000000000000000), 0x037F, MINF, 0),
    S(kFyl2xp1, ONE, v(0xBFFE, 0x8000000000000000), 0x037F, MONE, 0x20),
    S(kFyl2xp1, ONE, v(0x4000, 0xC000000000000000), 0x037F, v(0x4000, 0x8000000000000000), 0x20),
    S(kFyl2xp1, v(0x4000, 0xC000000000000000), v(0xC000, 0x8000000000000000), 0x037F, v(0xC000, 0x8000000000000000), 0x20),
    S(kFyl2xp1, ZERO, v(0xC000, 0x8000000000000000), 0x037F, MZERO, 0),
    S(kFyl2xp1, DEN, DEN, 0x037F, ZERO, 0x32),
    // fpatan
    S(kFpatan, ZERO, ZERO, 0x037F, ZERO, 0),
    S(kFpatan, ZERO, MZERO, 0x037F, PI, 0x20),
    S(kFpatan, ZERO, MZERO, 0x077F, PI_DN, 0x20),
    S(kFpatan, MZERO, MONE, 0x037F, v(0xC000, 0xC90FDAA22168C235), 0x20),
    S(kFpatan, ZERO, DEN, 0x037F, ZERO, 0x02),
    S(kFpatan, DEN, ZERO, 0x037F, HALF_PI, 0x22),
    S(kFpatan, DEN, INF, 0x037F, ZERO, 0x02),
    S(kFpatan, ONE, MINF, 0x037F, PI, 0x20),
    S(kFpatan, INF, INF, 0x037F, QUARTER_PI, 0x20),
    S(kFpatan, MINF, MINF, 0x037F, v(0xC000, 0x96CBE3F9990E91A8), 0x20),
    S(kFpatan, INF, MINF, 0x037F, THREE_Q_PI, 0x20),
    S(kFpatan, DEN, DEN, 0x037F, QUARTER_PI, 0x22),
    S(kFpatan, DEN, ONE, 0x037F, DEN, 0x32),
    S(kFpatan, QNAN, v(0xFFFF, 0xC000000000000002), 0x037F, v(0xFFFF, 0xC000000000000002), 0),
    S(kFpatan, QNAN, v(0xFFFF, 0xC000000000000001), 0x037F, QNAN, 0),
    S(kFpatan, SNAN, QNAN, 0x037F, QNAN, 0x01),
    S(kFpatan, SNAN, v(0x7FFF, 0x8000000000000001), 0x037F, v(0x7FFF, 0xC000000000000005), 0x01),
    S(kFpatan, ONE, SNAN, 0x037F, v(0x7FFF, 0xC000000000000005), 0x01),
    // fsin, fcos, fptan: zeros exact, infinities invalid, |x| >= 2^63 unchanged
    // with C2, a denormal raises denormal (cos 1 inexact).
    S(kFsin, ONE, MZERO, 0x037F, MZERO, 0),
    S(kFcos, ONE, MZERO, 0x037F, ONE, 0),
    S(kFptan, ONE, ZERO, 0x037F, ZERO, 0),
    S(kFsin, ONE, INF, 0x037F, DNAN, 0x01),
    S(kFptan, ONE, MINF, 0x037F, DNAN, 0x01),
    S(kFsin, ONE, v(0x403E, 0x8000000000000000), 0x037F, v(0x403E, 0x8000000000000000), 0x400),
    S(kFcos, ONE, v(0xC03E, 0xFFFFFFFFFFFFFFFF), 0x037F, v(0xC03E, 0xFFFFFFFFFFFFFFFF), 0x400),
    S(kFptan, ONE, v(0x7FFE, 0x8000000000000000), 0x037F, v(0x7FFE, 0x8000000000000000), 0x400),
    S(kFsin, ONE, DEN, 0x037F, DEN, 0x32),
    S(kFsin, ONE, DEN, 0x0F7F, v(0x0000, 0x0000000663278E61), 0x32),
    S(kFcos, ONE, DEN, 0x037F, ONE, 0x22),
    S(kFcos, ONE, DEN, 0x077F, v(0x3FFE, 0xFFFFFFFFFFFFFFFF), 0x22),
    S(kFptan, ONE, DEN, 0x0B7F, v(0x0000, 0x0000000663278E63), 0x32),
    S(kFsin, ONE, SNAN, 0x037F, v(0x7FFF, 0xC000000000000005), 0x01),
    // Encodings the unit rejects (an unnormal, a pseudo-infinity): invalid, the
    // default NaN, as the arithmetic gives.
    S(kFsin, ONE, v(0x3FFF, 0x4000000000000000), 0x037F, DNAN, 0x01),
    S(kF2xm1, ONE, v(0x3FFF, 0x4000000000000000), 0x037F, DNAN, 0x01),
    S(kFyl2x, v(0x7FFF, 0), ONE, 0x037F, DNAN, 0x01),
    S(kFpatan, ONE, v(0x3FFF, 0x4000000000000000), 0x037F, DNAN, 0x01),
};
#undef S

void check_specials() {
    for (const Special &s : kSpecials) {
        const Hw m = model(s.op, s.y, s.x, s.cw);
        if (!same(m.r, s.r) || (m.sw & 0x47F) != s.flags) {
            printf("line %d: ", s.line);
            fail("special", s.op, s.y, s.x, s.cw, m.r, m.sw, s.r, s.flags);
        }
    }
    // fsincos and fptan's pushed value: one instruction each.
    X80 s, c, p, t;
    unit().cw = 0x037F;
    unit().sw = 0;
    fsincos(DEN, s, c);
    if (!same(s, DEN) || !same(c, ONE) || (unit().sw & 0x7F) != 0x32) fail("fsincos", kFsin, ONE, DEN, 0x037F, c, unit().sw, ONE, 0x32);
    X80 q = QNAN;
    unit().sw = 0;
    fptan_push(q, p);
    if (!same(q, QNAN) || !same(p, QNAN)) fail("fptan push", kFptan, ONE, QNAN, 0x037F, p, unit().sw, QNAN, 0);
    t = v(0x3FFE, 0x8000000000000000);
    fptan_push(t, p);
    if (!same(p, ONE)) fail("fptan push", kFptan, ONE, t, 0x037F, p, unit().sw, ONE, 0);
    X80 big = v(0x403E, 0x8000000000000000);
    fsincos(big, s, c);
    if (!same(s, big) || !same(c, big) || !(unit().sw & 0x400)) fail("fsincos range", kFsin, ONE, big, 0x037F, s, unit().sw, big, 0x400);
}

// ---- hard cases ----
struct Hard {
    Op op;
    X80 y, x;
};
// Near zero, at the range ends, at powers of two (exact logarithms), and next to
// multiples of pi/4 for the 66-bit reduction (the reduced argument is then tiny
// and must still come out correctly rounded).
const Hard kHard[] = {
    {kF2xm1, ONE, v(0x3FFE, 0xFFFFFFFFFFFFFFFF)},  // just below 1
    {kF2xm1, ONE, v(0xBFFE, 0xFFFFFFFFFFFFFFFF)},  // just above -1
    {kF2xm1, ONE, v(0x3FBF, 0x8000000000000000)},  // 2^-64
    {kF2xm1, ONE, v(0x0001, 0x8000000000000000)},  // smallest normal
    {kF2xm1, ONE, v(0x0000, 0x0000000000000001)},  // smallest denormal
    {kFyl2x, v(0x3FFF, 0xFFFFFFFFFFFFFFFF), v(0x3FFF, 0x8000000000000001)},  // x just above 1
    {kFyl2x, ONE, v(0x3FFE, 0xFFFFFFFFFFFFFFFF)},  // x just below 1
    {kFyl2x, v(0x3FFF, 0xAAAAAAAAAAAAAAAB), v(0x400C, 0x8000000000000000)},  // y * 2^13, inexact product
    {kFyl2x, ONE, v(0x0000, 0x0000000000000001)},  // log2 of the smallest denormal: -16445
    {kFyl2x, v(0x0001, 0x8000000000000000), v(0x3FFE, 0xFFFFFFFFFFFFFFFF)},  // tiny result
    {kFyl2x, ONE, v(0x3FFF, 0xB504F333F9DE6484)},  // near sqrt(2), the cut of the reduction
    {kFyl2xp1, ONE, v(0x3FFD, 0x95F619980C4336F7)},  // 1 - sqrt(2)/2, the range end
    {kFyl2xp1, ONE, v(0xBFFD, 0x95F619980C4336F7)},
    {kFyl2xp1, ONE, v(0x3FBF, 0x8000000000000000)},  // 2^-64
    {kFyl2xp1, v(0x3FFF, 0xFFFFFFFFFFFFFFFF), v(0x0000, 0x0000000000000001)},
    {kFpatan, ONE, v(0x3FFF, 0x8000000000000001)},  // near pi/4
    {kFpatan, v(0x3FFF, 0x8000000000000001), ONE},
    {kFpatan, v(0x3FDD, 0x8000000000000000), ONE},  // y / x = 2^-34, exact: atan just below
    {kFpatan, v(0x3FDD, 0x8000000000000000), MONE},  // pi - 2^-34
    {kFpatan, v(0x3FDD, 0xC000000000000000), v(0x3FFF, 0xC000000000000000)},  // exact 2^-34 again
    {kFpatan, v(0x3FDD, 0xAAAAAAAAAAAAAAAB), v(0x3FFF, 0xC000000000000000)},  // inexact quotient
    // Exact quotients below 2^-34: atan q delivered as just below q.
    {kFpatan, v(0x3FD7, 0x8000000000000000), ONE},  // 2^-40
    {kFpatan, v(0xBFD7, 0xC000000000000000), v(0x3FFF, 0xC000000000000000)},  // -2^-40
    {kFpatan, v(0x0100, 0xA000000000000000), v(0x3FF5, 0xA000000000000000)},  // 2^-16137
    {kFpatan, v(0x0000, 0x0000000000000001), v(0x7FFE, 0xFFFFFFFFFFFFFFFF)},  // underflows to 0
    {kFsin, ONE, v(0x3FDE, 0x8000000000000000)},  // 2^-33: the series, not the shortcut
    {kFsin, ONE, v(0x3FDD, 0xFFFFFFFFFFFFFFFF)},  // just below 2^-33: the shortcut
    {kFptan, ONE, v(0xBFDD, 0xFFFFFFFFFFFFFFFF)},  // tan x just above x
    {kFcos, ONE, v(0x3FDD, 0xFFFFFFFFFFFFFFFF)},  // cos x just below 1
    {kFptan, ONE, v(0x3FDE, 0x8000000000000000)},
    {kFcos, ONE, v(0x3FDE, 0x8000000000000000)},
    {kFsin, ONE, v(0x4000, 0xC90FDAA22168C235)},  // pi rounded: sin is tiny
    {kFsin, ONE, v(0x4000, 0xC90FDAA22168C234)},
    {kFcos, ONE, v(0x3FFF, 0xC90FDAA22168C235)},  // pi/2: cos is tiny
    {kFptan, ONE, v(0x3FFF, 0xC90FDAA22168C235)},  // tan near the pole
    {kFptan, ONE, v(0x3FFE, 0xC90FDAA22168C235)},  // pi/4: tan near 1
    {kFptan, ONE, v(0x3FFE, 0xC90FDAA22168C234)},
    {kFsin, ONE, v(0x3FFE, 0xC90FDAA22168C235)},  // pi/4: the quadrant boundary
    {kFcos, ONE, v(0x3FFE, 0xC90FDAA22168C234)},
    {kFsin, ONE, v(0x403D, 0xFFFFFFFFFFFFFFFF)},  // just below 2^63
    {kFptan, ONE, v(0xC03D, 0xFFFFFFFFFFFFFFFF)},
    {kFsin, ONE, v(0x4014, 0xC90FDAA22168C234)},  // 2^20 pi (to 64 bits)
    {kFcos, ONE, v(0x4030, 0xC90FDAA22168C235)},
    // The nearest to a rounding boundary of 1,500,000 random arguments per
    // operation (korvex-soft-trans --hard, two seeds).
    {kF2xm1, v(0x3FFF, 0x8000000000000000), v(0x0000, 0x000000000035B26F)},  // found by --hard: 2^-19.9 ulp from a boundary
    {kFyl2x, v(0xBFFF, 0xD04441FF634DC789), v(0x2024, 0x9A98967F7566321F)},  // found by --hard: 2^-20.0 ulp from a boundary
    {kFyl2xp1, v(0x3FF7, 0x95927D38FB2CFADD), v(0x3E47, 0x9E902DD3DCBB26C1)},  // found by --hard: 2^-20.0 ulp from a boundary
    {kFpatan, v(0xBFF3, 0xA0653E557CC530E7), v(0x3FFB, 0xE2E8618C5E393D9D)},  // found by --hard: 2^-21.3 ulp from a boundary
    {kFsin, v(0x3FFF, 0x8000000000000000), v(0x4019, 0xADCA66FA1F828FBE)},  // found by --hard: 2^-20.0 ulp from a boundary
    {kFcos, v(0x3FFF, 0x8000000000000000), v(0xBFED, 0xFC0B4112FA54AC54)},  // found by --hard: 2^-22.8 ulp from a boundary
    {kFptan, v(0x3FFF, 0x8000000000000000), v(0xC021, 0xB6E2F6F571FE57C2)},  // found by --hard: 2^-18.4 ulp from a boundary
    {kF2xm1, v(0x3FFF, 0x8000000000000000), v(0x8000, 0x0001AA2A96878056)},  // found by --hard: 2^-18.8 ulp from a boundary
    {kFyl2x, v(0x3FEC, 0xB5F85027F0B4C116), v(0x72EB, 0xBF8DFC6914BB2A57)},  // found by --hard: 2^-20.4 ulp from a boundary
    {kFyl2xp1, v(0x8235, 0xABD7B6C11AFE7E77), v(0x3FF6, 0x95B5DAB272642AE2)},  // found by --hard: 2^-20.7 ulp from a boundary
    {kFpatan, v(0x3FF5, 0xE4C36345704459FE), v(0x3FE6, 0xD2321B9E264BE958)},  // found by --hard: 2^-19.7 ulp from a boundary
};

// The 64-bit arguments nearest to a multiple of the unit's pi/2 (continued
// fractions of (pi/2) / ulp for each binade from 2^0 to 2^62; the nearest lies
// 8.7e-19 of its last place away): the reduced argument is then near 2^-65, the
// reciprocal's estimate of k can be one short, and the 128-bit pass cannot decide.
const X80 kNearPiHalf[] = {
    v(0x4039, 0xCC1B087436354FC0),
    v(0x4033, 0xC2CB7485332362D0),
    v(0x402E, 0xC88CC39DC8ABEC98),
    v(0x4026, 0x83170458BCD59CC0),
    v(0x4023, 0xF478B83D6109DD2D),
    v(0x4024, 0xF478B83D6109DD2D),
    v(0x4021, 0xADA3766CFE846BE1),
    v(0x4022, 0xADA3766CFE846BE1),
};

void check_hard() {
    for (const Hard &h : kHard) check_rounding("hard", h.op, h.y, h.x);
    for (const X80 &x : kNearPiHalf)
        for (Op op : {kFsin, kFcos, kFptan}) {
            check_rounding("near pi/2", op, ONE, x);
            check_rounding("near pi/2", op, ONE, with_sign_bit(x));
        }
    // Multiples of pi/2 and pi/4 (the unit's 66-bit pi) rounded to 64 bits, from
    // 1 to 2^62 times: the reduced argument is as small as the grid allows.
    const unsigned __int128 p = ((unsigned __int128)0xC << 64) | 0x90FDAA22168C234C;  // pi * 2^66
    for (int k = 1; k < 63; k += 3) {
        for (int quarter = 0; quarter < 2; ++quarter) {
            // k-bit multiplier m = 2^k - 1 - quarter: x = m * P / 4 * (1 or 2)
            const uint64_t m = (uint64_t(1) << (k % 62)) | 1;
            // m * P rounded to a 64-bit significand: top 64 bits of the product.
            unsigned __int128 lo = (unsigned __int128)(uint64_t)p * m;
            unsigned __int128 hi = (unsigned __int128)(uint64_t)(p >> 64) * m + (lo >> 64);
            // product = hi * 2^64 + (uint64)lo, at most 132 bits: normalise.
            int bits = 0;
            while ((hi >> bits) != 0) ++bits;
            const int total = bits + 64;  // significant bits of the product
            const unsigned __int128 prod_hi = hi;
            const uint64_t prod_lo = uint64_t(lo);
            uint64_t sig;
            const int drop = total - 64;
            if (drop >= 64)
                sig = uint64_t(prod_hi >> (drop - 64));
            else
                sig = uint64_t((prod_hi << (64 - drop)) | (prod_lo >> drop));
            // value = product * 2^-66 / (2 if quarter) ; top bit exponent:
            const int top = total - 1 - 66 - (quarter ? 2 : 1);
            if (top >= 63) continue;
            const X80 x{sig, uint16_t(top + 16383)};
            const X80 x1{sig + 1, x.se};
            for (Op op : {kFsin, kFcos, kFptan}) {
                check_rounding("pi-multiple", op, ONE, x);
                check_rounding("pi-multiple", op, ONE, x1);
            }
        }
    }
}

void check_random(int per_op) {
    for (int o = 0; o < kOpCount; ++o) {
        const Op op = Op(o);
        for (int i = 0; i < per_op; ++i) {
            X80 y, x;
            random_args(op, y, x, op >= kFsin ? i % 4 : 0);
            check_rounding("random", op, y, x);
        }
    }
}

// The error of each kernel before its rounding test, against the bound the test
// is given: the largest error seen, as a fraction of the bound, per path.  A
// kernel that errs beyond its bound fails here long before a wrong rounding
// shows in a random sample.
double check_bounds(long per_op, bool print) {
    double worst_all = 0;
    for (int o = 0; o < kOpCount; ++o) {
        for (int fast = 0; fast < 2; ++fast) {
            const Op op = Op(o);
            double worst = 0;
            long used = 0;
            for (long i = 0; i < per_op; ++i) {
                X80 y, x;
                random_args(op, y, x, op >= kFsin ? int(i % 4) : 0);
                const detail::Approx a = detail::approx(detail::TransOp(o), y, x, fast);
                if (!a.ok) continue;
                ++used;
                const double units = approx_error(op, y, x, a.m, a.e, a.neg);
                const double ratio = units / double(uint64_t(1) << a.err);
                if (ratio > worst) worst = ratio;
                if (ratio >= 1 && ++failures <= 30)
                    printf("FAIL bound %s%s(y=%04x:%016" PRIx64 ", x=%04x:%016" PRIx64 "): error %g units, bound 2^%d\n",
                           kOpName[o], fast ? " fast" : "", y.se, y.sig, x.se, x.sig, units, a.err);
            }
            if (print)
                printf("%-8s %-5s %10ld  largest error %.3g of the bound\n", kOpName[o], fast ? "fast" : "wide", used,
                       worst);
            if (worst > worst_all) worst_all = worst;
        }
    }
    return worst_all;
}

// The fast path's error bound at the ends of its argument reduction, where its
// reduced argument is largest and a random sample rarely lands: for f2xm1 the
// table's last point 63/64 serves every x up to 1, so d reaches 1/64 there and
// the polynomial needs a term that the rest of the range does without.
struct BoundRow {
    Op op;
    X80 y, x;
};
const BoundRow kBoundRows[] = {
    {kF2xm1, ONE, v(0x3FFE, 0xFFFFFFFFFFFFFFFF)},  // 1 - 2^-64: d just below 1/64
    {kF2xm1, ONE, v(0x3FFE, 0xFF00000000000000)},  // 255/256: d = 1/128 + 1/256
    {kF2xm1, ONE, v(0x3FFE, 0xFE00000000000001)},  // just above 127/128: d just above 1/128
    {kF2xm1, ONE, v(0x3FFE, 0xFDFFFFFFFFFFFFFF)},  // just below 127/128: n = 64 would be
    {kF2xm1, ONE, v(0xBFFE, 0xFFFFFFFFFFFFFFFF)},  // -(1 - 2^-64): the table's other end, 2^-1
    {kF2xm1, ONE, v(0x3FF8, 0x8000000000000001)},  // just above 1/128: n = 1, d just below -1/128
};

void check_bound_rows() {
    for (const BoundRow &r : kBoundRows) {
        const detail::Approx a = detail::approx(detail::TransOp(r.op), r.y, r.x, true);
        if (!a.ok) {
            ++failures;
            printf("FAIL bound row %s(x=%04x:%016" PRIx64 "): the fast path does not take it\n", kOpName[r.op], r.x.se,
                   r.x.sig);
            continue;
        }
        const double units = approx_error(r.op, r.y, r.x, a.m, a.e, a.neg);
        if (units >= double(uint64_t(1) << a.err)) {
            ++failures;
            printf("FAIL bound row %s(x=%04x:%016" PRIx64 "): error %g units, bound 2^%d\n", kOpName[r.op], r.x.se,
                   r.x.sig, units, a.err);
        }
    }
}

// The rounding test itself, on 128-bit values placed at the edges of a rounding
// cell with a bound of 2^12 units: it must decide only where the whole interval
// lies strictly inside one cell.  The cells of a 64-bit result are named by the
// leading 65 bits; 1 + 2^-64, the half-way point, is one edge, 1 itself another.
struct DecideRow {
    uint64_t hi, lo;
    bool decides;  // if so, the result is 1 (nearest, the control word 037F)
};
const DecideRow kDecideRows[] = {
    {0x8000000000000000, 0x8000000000000000, false},  // on the half-way point
    {0x8000000000000000, 0x7FFFFFFFFFFFF000, false},  // v + 2^12 reaches it
    {0x8000000000000000, 0x7FFFFFFFFFFFD000, true},   // v + 2^12 stays below it
    {0x8000000000000000, 0x0000000000001000, false},  // v - 2^12 is 1, the cell's lower end
    {0x8000000000000000, 0x0000000000002000, true},   // v - 2^12 just above 1
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFF000, false},  // v + 2^12 leaves the binade
};

void check_decide_rows() {
    unit().cw = 0x037F;
    for (const DecideRow &r : kDecideRows) {
        const detail::Approx a{{r.hi, r.lo}, 0, false, 12, true};
        X80 out{0, 0};
        const bool decided = detail::decide(a, out);
        const bool one = out.se == 0x3FFF && out.sig == 0x8000000000000000;
        if (decided != r.decides || (decided && !one)) {
            ++failures;
            printf("FAIL rounding test on %016" PRIx64 ":%016" PRIx64 " +- 2^12: %s (%04x:%016" PRIx64 "), want %s\n",
                   r.hi, r.lo, decided ? "decided" : "undecided", out.se, out.sig, r.decides ? "1" : "undecided");
        }
    }
}

// The hardest of N random arguments per operation (nearest to a rounding
// boundary), printed as rows for the hard-case table.
void find_hard(long per_op) {
    for (int o = 0; o < kOpCount; ++o) {
        const Op op = Op(o);
        struct Found {
            double c;
            X80 y, x;
        } best[3] = {};
        for (long i = 0; i < per_op; ++i) {
            X80 y, x;
            random_args(op, y, x, op >= kFsin ? int(i % 4) : 0);
            if (op >= kFsin && (x.se & 0x7FFF) < 16383 - 33) continue;  // the shortcut's range
            const double c = boundary_closeness(op, y, x);
            // Beyond 300 bits the leading term is exact and the rest below the
            // reference's precision (sin x of a tiny x): the model's shortcut
            // cases, proven apart and tested in kHard.
            if (c <= best[2].c || c > 300) continue;
            best[2] = Found{c, y, x};
            for (int k = 2; k > 0 && best[k].c > best[k - 1].c; --k) {
                const Found t = best[k];
                best[k] = best[k - 1];
                best[k - 1] = t;
            }
        }
        for (const Found &f : best)
            printf("    {%s, v(0x%04X, 0x%016" PRIX64 "), v(0x%04X, 0x%016" PRIX64 ")},  // 2^-%.1f ulp from a boundary\n",
                   op == kF2xm1 ? "kF2xm1" : op == kFyl2x ? "kFyl2x" : op == kFyl2xp1 ? "kFyl2xp1" : op == kFpatan ? "kFpatan"
                   : op == kFsin ? "kFsin" : op == kFcos ? "kFcos" : "kFptan",
                   f.y.se, f.y.sig, f.x.se, f.x.sig, f.c);
    }
}

// The long run: counts per operation (and per range of |x| for the trigonometric
// ones) of results equal to MPFR's, and of agreement with the host's instruction.
int long_run(long n, int only) {
    printf("%-8s %-14s %10s %12s %12s %12s\n", "op", "range", "args", "correct", "host-bits", "host-flags");
    int bad = 0;
    for (int o = 0; o < kOpCount; ++o) {
        if (only >= 0 && o != only) continue;
        const Op op = Op(o);
        const int ranges = op >= kFsin ? 4 : 1;
        for (int range = 0; range < ranges; ++range) {
            long correct = 0, hbits = 0, hflags = 0;
            for (long i = 0; i < n; ++i) {
                X80 y, x;
                random_args(op, y, x, range);
                const uint16_t cw = kModes[i & 3];
                const Hw m = model(op, y, x, cw);
                const X80 want = mpfr_result(op, y, x, (cw >> 10) & 3);
                const Hw h = host(op, y, x, cw);
                if (same(m.r, want))
                    ++correct;
                else
                    fail("long", op, y, x, cw, m.r, m.sw, want, 0);
                hbits += same(m.r, h.r);
                hflags += (m.sw & 0x3F) == (h.sw & 0x3F);
            }
            static const char *names[4] = {"|x|<2", "[1,2^20)", "[2^20,2^42)", "[2^42,2^63)"};
            printf("%-8s %-14s %10ld %11.5f%% %11.4f%% %11.4f%%\n", kOpName[o], ranges > 1 ? names[range] : "-", n,
                   100.0 * correct / n, 100.0 * hbits / n, 100.0 * hflags / n);
            fflush(stdout);
            bad += correct != n;
        }
    }
    return bad;
}

}  // namespace

int main(int argc, char **argv) {
    long n = 0, bounds = 0, hard = 0;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--random") && i + 1 < argc) {
            n = atol(argv[++i]);
        } else if (!strcmp(argv[i], "--hard") && i + 1 < argc) {
            hard = atol(argv[++i]);
        } else if (!strcmp(argv[i], "--bounds") && i + 1 < argc) {
            bounds = atol(argv[++i]);
        } else if (!strcmp(argv[i], "--seed") && i + 1 < argc) {
            rng_state = strtoull(argv[++i], nullptr, 0);
        } else if (!strcmp(argv[i], "--op") && i + 1 < argc) {
            const char *name = argv[++i];
            for (int o = 0; o < kOpCount; ++o)
                if (!strcmp(name, kOpName[o])) only = o;
            if (only < 0) {
                fprintf(stderr, "korvex-soft-trans: unknown operation %s\n", name);
                return 2;
            }
        } else {
            fprintf(stderr, "usage: korvex-soft-trans [--random N [--op NAME] | --bounds N | --hard N] [--seed S]\n");
            return 2;
        }
    }
    if (hard > 0) {
        find_hard(hard);
        return 0;
    }
    if (bounds > 0) {
        check_bounds(bounds, true);
        return failures ? 1 : 0;
    }
    if (n > 0) {
        const int bad = long_run(n, only);
        return bad || failures ? 1 : 0;
    }
    check_specials();
    check_hard();
    check_random(400);
    check_bounds(1000, false);
    check_bound_rows();
    check_decide_rows();
    if (failures) {
        printf("%d failures\n", failures);
        return 1;
    }
    printf("soft transcendental operations: all results correctly rounded, special operands as the unit\n");
    return 0;
}
