// The bound table of korvex-ulp --check: the point generators that its rows name.  The
// rows themselves (function, error kind, generator and parameters, control words and
// bounds) are frame/measures.list's bound lines.  Each bound was measured first on
// exactly its arguments (worst error and witness in the comment above its lines) and
// leaves a little room for the processor's transcendental instructions, whose last
// bits differ between makers; a change that loses accuracy fails its row.
#include "bounds.h"

#include <math.h>
#include <string.h>

#include "callkit.h"
#include "jn_reference.h"

namespace kx::ulp {
namespace {

namespace ck = kx::callkit;

constexpr uint16_t RN64 = ck::control_word(ck::kNearest, 64), RN53 = ck::control_word(ck::kNearest, 53);
constexpr uint16_t RD64 = ck::control_word(ck::kDown, 64), RU64 = ck::control_word(ck::kUp, 64);
constexpr uint16_t RZ64 = ck::control_word(ck::kZero, 64), RD53 = ck::control_word(ck::kDown, 53);
constexpr uint16_t RU53 = ck::control_word(ck::kUp, 53), RZ53 = ck::control_word(ck::kZero, 53);
constexpr uint16_t RN24 = ck::control_word(ck::kNearest, 24), RU24 = ck::control_word(ck::kUp, 24);
constexpr uint16_t RD24 = ck::control_word(ck::kDown, 24), RZ24 = ck::control_word(ck::kZero, 24);

std::string num(double v) {
    char b[40];
    snprintf(b, sizeof b, "%.12g", v);
    return b;
}
std::string hex(uint64_t v) {
    char b[40];
    snprintf(b, sizeof b, "0x%llX", (unsigned long long)v);
    return b;
}

// ---- argument sets ----

// n + 1 evenly spread values of [lo, hi].
Points even(double lo, double hi, int n) {
    return {"even [" + num(lo) + ", " + num(hi) + "] x" + std::to_string(n + 1), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) v.push_back({lo + (hi - lo) * i / n});
                return v;
            }};
}
// n + 1 logarithmically spread values of [lo, hi] (same sign).
Points logs(double lo, double hi, int n) {
    return {"log-spaced [" + num(lo) + ", " + num(hi) + "] x" + std::to_string(n + 1), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) v.push_back({lo * exp(log(hi / lo) * i / n)});
                return v;
            }};
}
// n + 1 evenly spread bit patterns of [lo, hi], doubles.
Points bits64(uint64_t lo, uint64_t hi, int n) {
    return {"bit patterns [" + hex(lo) + ", " + hex(hi) + "] x" + std::to_string(n + 1), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) {
                    const uint64_t b = lo + (hi - lo) / n * i;
                    double d;
                    memcpy(&d, &b, 8);
                    v.push_back({d});
                }
                return v;
            }};
}
// The same for floats.
Points bits32(uint32_t lo, uint32_t hi, int n) {
    return {"bit patterns [" + hex(lo) + ", " + hex(hi) + "] x" + std::to_string(n + 1), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) {
                    const uint32_t b = lo + (hi - lo) / n * i;
                    float f;
                    memcpy(&f, &b, 4);
                    v.push_back({double(f)});
                }
                return v;
            }};
}
// sign * 2^e for n + 1 values of e evenly spread over [e0, e1].
Points binades(double sign, double e0, double e1, int n) {
    return {(sign < 0 ? "-2^e" : "2^e") + std::string(", e even in [") + num(e0) + ", " + num(e1) + "] x" +
                std::to_string(n + 1),
            [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) v.push_back({sign * exp2(e0 + (e1 - e0) * i / n)});
                return v;
            }};
}
// a + sign * 2^-e for e evenly spread over [e0, e1]: arguments approaching a.
Points towards(double a, double sign, double e0, double e1, int n) {
    return {num(a) + (sign < 0 ? " - " : " + ") + "2^-e, e even in [" + num(e0) + ", " + num(e1) + "] x" +
                std::to_string(n + 1),
            [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) v.push_back({a + sign * exp2(-(e0 + (e1 - e0) * i / n))});
                return v;
            }};
}
// (y, x) over the (n + 1)^2 grid of [lo, hi]^2.
Points grid(double lo, double hi, int n) {
    return {"grid [" + num(lo) + ", " + num(hi) + "]^2 x" + std::to_string((n + 1) * (n + 1)), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; j <= n; ++j) v.push_back({lo + (hi - lo) * i / n, lo + (hi - lo) * j / n});
                return v;
            }};
}
// (order, x): n + 1 evenly spread x of [lo, hi] for jn / yn of order k.
Points order_even(long k, double lo, double hi, int n) {
    return {"n=" + std::to_string(k) + ", x even [" + num(lo) + ", " + num(hi) + "] x" + std::to_string(n + 1), [=] {
                std::vector<Args> v;
                for (int i = 0; i <= n; ++i) v.push_back({double(k), lo + (hi - lo) * i / n});
                return v;
            }};
}
// jn below its order: a lean sample aimed at the two places where the downward method
// can fail.  The turning point x = n, where the continued fraction needs the most
// terms (x = n - 1, n - 1/2, just below n, and the fractions of n where its length
// changes); the zeros of J0, where the scale changes from J0 to J1 (each zero, and
// J0/J1 about +-1/16 on either side: the band edges); and a spread of x from n/2 down
// to where J(n) leaves the normal doubles.  Only 0 < x < n is kept.
std::vector<double> below_order_xs(int n) {
    std::vector<double> xs;
    const double k = n;
    for (double f : {0.1, 0.3, 0.5, 0.51, 0.55, 0.6, 0.7, 0.8, 0.9, 0.95, 0.98}) xs.push_back(f * k);
    for (double d : {2.0, 1.0, 0.5, 0.1, 0.01, 1e-6}) xs.push_back(k - d);
    xs.push_back(nextafter(k, 0));
    for (double d = 1e-2; xs.size() < 40; d *= 1e-4) xs.push_back(k * d);  // down to the subnormal J(n)
    // zeros of J0 below n: the first three, then every fifth by McMahon's expansion (the
    // sample needs them to a few digits only)
    const double first[] = {2.404825557695773, 5.520078110286311, 8.653727912911013};
    std::vector<double> zeros(first, first + 3);
    for (int m = 8; m < 400; m += 5) {
        const double b = (m - 0.25) * M_PI;
        zeros.push_back(b + 1 / (8 * b) - 31 / (384 * b * b * b));
    }
    for (double z : zeros) {
        if (z + 0.07 >= k) break;
        for (double d : {0.0, 0.055, -0.055, 0.0625, -0.0625, 0.07, -0.07}) xs.push_back(z + d);
    }
    std::vector<double> kept;
    for (double x : xs)
        if (x > 0 && x < k) kept.push_back(x);
    return kept;
}
Points below_order(std::vector<int> orders, long least) {
    std::string list;
    for (int n : orders) list += (list.empty() ? "" : ",") + std::to_string(n);
    Points p{"below the order: turning point, zeros of J0, J1 band edges, n=" + list, [=] {
                 std::vector<Args> v;
                 for (int n : orders)
                     for (double x : below_order_xs(n)) v.push_back({double(n), x});
                 return v;
             }};
    p.least = least;
    return p;
}
// (order, x) at the listed x.
Points order_at(long k, std::vector<double> xs) {
    std::string list;
    for (double x : xs) list += (list.empty() ? "" : ", ") + num(x);
    return {"n=" + std::to_string(k) + ", x = " + list, [=] {
                std::vector<Args> v;
                for (double x : xs) v.push_back({double(k), x});
                return v;
            }};
}
void jn_backward_exact(mpfr_ptr out, const double *a) { jn_backward(out, long(a[0]), a[1]); }

// The function's own random sampler (ranges and thresholds of its measure).
Points own(long n) { return {"random over its ranges x" + std::to_string(n), {}, n}; }

// pow's operand pairs: a fixed linear congruential sequence of uniforms in [0, 1).
struct Uniform {
    uint64_t s;
    double next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * 0x1p-53;
    }
};
Points pow_pairs(const char *what, void (*gen)(Uniform &, double *, double *), int n) {
    return {std::string(what) + " x" + std::to_string(n), [=] {
                Uniform u{1};
                std::vector<Args> v;
                for (int i = 0; i < n; ++i) {
                    double x, y;
                    gen(u, &x, &y);
                    v.push_back({x, y});
                }
                return v;
            }};
}
// x spread logarithmically over [1e-3, 1e3], y over [-100, 100]: z within +-1000.
void moderate(Uniform &u, double *x, double *y) {
    *x = exp((u.next() * 2 - 1) * 6.907755278982137);
    *y = (u.next() * 2 - 1) * 100;
}
// 10^y for y in [290, 308.25]: z up to 1024, n large.
void near_overflow(Uniform &u, double *x, double *y) {
    *x = 10;
    *y = 290 + u.next() * 18.25;
}
// 0.1^y for y in [308, 323.6]: results below the double normal range, rounded twice.
void subnormal_results(Uniform &u, double *x, double *y) {
    *x = 0.1;
    *y = 308 + u.next() * 15.6;
}
// negative bases with integral exponents
void negative_bases(Uniform &u, double *x, double *y) {
    *x = -(1.01 + u.next() * 2);
    *y = floor((u.next() * 2 - 1) * 600);
}

Points pow_moderate(int n) { return pow_pairs("x log-spread [1e-3, 1e3], y [-100, 100]", moderate, n); }
Points pow_near_overflow(int n) { return pow_pairs("10^y, y in [290, 308.25]", near_overflow, n); }
Points pow_subnormal_results(int n) { return pow_pairs("0.1^y, y in [308, 323.6]", subnormal_results, n); }
Points pow_negative_bases(int n) {
    return pow_pairs("x in [-3.01, -1.01], integral y in [-600, 600]", negative_bases, n);
}

// hypot's operand pairs: x = m1 2^ex, y = m2 2^(ex - gap), m in [1, 2), ex in
// [-1000, 1000], gap uniform in [gap_lo, gap_hi], from splitmix64 with the given seed.
uint64_t splitmix(uint64_t &s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
Points gap_pairs(double gap_lo, double gap_hi, int n, uint64_t seed) {
    return {"exponent gap [" + num(gap_lo) + ", " + num(gap_hi) + "], seed " + std::to_string(seed) + " x" +
                std::to_string(n),
            [=] {
                uint64_t s = seed;
                auto uniform = [&] { return double(splitmix(s) >> 11) * 0x1p-53; };
                std::vector<Args> v;
                for (int i = 0; i < n; ++i) {
                    const int ex = int(uniform() * 2000) - 1000;
                    const double gap = gap_lo + (gap_hi - gap_lo) * uniform();
                    const double x = ldexp(1 + uniform(), ex);
                    const double y = ldexp(1 + uniform(), ex) * exp2(-gap);
                    v.push_back({x, y});
                }
                return v;
            }};
}

// The sign functions' arguments as raw slots: every pair of the special patterns
// (zeros, NaNs quiet and signalling of both signs, infinities, the extremes) and
// random patterns of every class.
const uint64_t kSpecial64[] = {
    0x0000000000000000, 0x8000000000000000, 0x7FF8000000000000, 0xFFF8000000000000, 0x7FF8000000000123,
    0xFFF8000000000123, 0x7FF0000000000001, 0xFFF0000000000001, 0x7FF4000000000000, 0xFFF4000000000000,
    0x7FF0000000000000, 0xFFF0000000000000, 0x0000000000000001, 0x8000000000000001, 0x7FEFFFFFFFFFFFFF,
    0xFFEFFFFFFFFFFFFF, 0x3FF0000000000000, 0xBFF0000000000000, 0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF,
};
const uint32_t kSpecial32[] = {
    0x00000000, 0x80000000, 0x7FC00000, 0xFFC00000, 0x7FC00123, 0xFFC00123, 0x7F800001, 0xFF800001,
    0x7FA00000, 0xFFA00000, 0x7F800000, 0xFF800000, 0x00000001, 0x80000001, 0x7F7FFFFF, 0xFF7FFFFF,
    0x3F800000, 0xBF800000, 0x007FFFFF, 0x807FFFFF,
};
// random 64-bit patterns with the exponent drawn from a few classes, so that NaNs,
// infinities, zeros and subnormals come up often
uint64_t random_pattern(uint64_t &s) {
    uint64_t u = splitmix(s);
    switch (splitmix(s) % 4) {
        case 0: u |= 0x7FF0000000000000; break;   // NaN or infinity
        case 1: u &= 0x800FFFFFFFFFFFFF; break;   // zero or subnormal
        default: break;
    }
    if (splitmix(s) % 8 == 0) u &= 0xFFF0000000000000;  // no fraction: zeros, infinities, powers of two
    return u;
}
Points sign_slots(int args, bool single, int n) {
    std::string text = std::string(single ? "float" : "double") + " special patterns" + (args == 2 ? " pairwise" : "") +
                       " and random patterns of every class x" + std::to_string(n);
    Points p{text, {}, 0};
    p.make_bits = [=] {
        std::vector<std::vector<uint64_t>> v;
        std::vector<uint64_t> special;
        if (single)
            for (uint32_t u : kSpecial32) special.push_back(u);
        else
            for (uint64_t u : kSpecial64) special.push_back(u);
        for (uint64_t a : special) {
            if (args == 1) {
                v.push_back({a});
                continue;
            }
            for (uint64_t b : special) v.push_back({a, b});
        }
        uint64_t s = 0x5169;
        for (int i = 0; i < n; ++i) {
            std::vector<uint64_t> a;
            for (int k = 0; k < args; ++k) {
                uint64_t u = random_pattern(s);
                if (single) u = uint32_t(u >> 32);
                a.push_back(u);
            }
            v.push_back(a);
        }
        return v;
    };
    return p;
}

// ---- floors of the scaled errors ----
// The Bessel functions oscillate, and near each zero an absolute error of the
// evaluation (the phase x - pi/4 is one rounded subtraction, the rational forms are
// fitted for absolute accuracy) becomes an unbounded relative one.  So the error is
// measured in ulps of max(|exact|, floor), where floor is the size of the function
// there: 1/4 below 8 (J0, J1, Y0, Y1 stay within about 1 there, apart from the
// logarithmic and 1/x growth of Y near 0, which counts relatively), and the envelope
// sqrt(2/(pi x)) of Hankel's form above.  Away from the zeros this is the plain ulp
// error.
double envelope(double x) { return x > 8 ? sqrt(2 / (M_PI * x)) : 0.25; }
double bessel_floor(const double *a) { return envelope(fabs(a[0])); }
// jn, yn of order n: relative below |x| = n, the envelope from there on.
double order_floor(const double *a) {
    const double k = a[0], x = a[1];
    return fabs(x) >= fabs(k) ? envelope(fmax(fabs(x), 8.0)) : 0.0;
}

// The rows: frame/measures.list's bound lines, generated into kx_bounds.inc, each a
// call of one of the generators above with the line's parameters.  The measured worst
// errors and witnesses that each bound rests on stand above its lines there.
std::vector<Bound> make() {
    return {
#include "kx_bounds.inc"
    };
}

}  // namespace

const std::vector<Bound> &bounds() {
    static const std::vector<Bound> table = make();
    return table;
}

}  // namespace kx::ulp
