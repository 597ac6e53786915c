// The bound table of korvex-ulp --check.  Each bound was measured first on exactly
// these arguments (worst error and witness in the comment above the rows) and leaves a
// little room for the processor's transcendental instructions, whose last bits differ
// between makers; a change that loses accuracy fails its row.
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

std::vector<Bound> make() {
    std::vector<Bound> t;
    auto rel = [&](const char *fn, Points p, std::vector<Check> c) { t.push_back({fn, std::move(p), Error::Relative, c}); };

    // exp.  Measured on 20001 points each: 0.7256 ulp at x = -651.56 over [-700, 700] and
    // 0.5005 ulp at x = 0.4592 over [-1, 1] under 64-bit precision.  Under 53-bit
    // precision t = x log2 e is rounded to 53 bits and its error is magnified by |t|:
    // 351 ulp at x = -488.67.
    rel("exp", even(-700, 700, 20000), {{RN64, 0.75}, {RN53, 400}});
    rel("exp", even(-1, 1, 20000), {{RN64, 0.51}});

    // log, log10, logf, log10f, on 20001 points each, round-to-nearest: over the whole
    // positive range (subnormals included) log 0.50036 ulp (at 0x3A505C91D14E3259) and
    // log10 0.50044 ulp; over [0.5, 2] log 0.50030 and log10 0.50032; within 2^-32 of 1,
    // where the result is about x - 1, log 0.50036 and log10 0.50045 ulp; the same under
    // 53-bit precision (the precision control does not reach fyl2x).  The float forms:
    // 0.49999 ulp of float.
    constexpr uint64_t kMinSub = 0x0000000000000001, kMax = 0x7FEFFFFFFFFFFFFF;
    constexpr uint64_t kHalf = 0x3FE0000000000000, kTwo = 0x4000000000000000;
    // 1 - 2^-33 .. 1 + 2^-32, where the logarithm is about x - 1
    constexpr uint64_t kNearOneBelow = 0x3FEFFFFFFFE00000, kNearOneAbove = 0x3FF0000000100000;
    rel("log", bits64(kMinSub, kMax, 20000), {{RN64, 0.502}});
    rel("log10", bits64(kMinSub, kMax, 20000), {{RN64, 0.502}});
    rel("log", bits64(kHalf, kTwo, 20000), {{RN64, 0.502}, {RN53, 0.502}});
    rel("log10", bits64(kHalf, kTwo, 20000), {{RN64, 0.502}});
    rel("log", bits64(kNearOneBelow, kNearOneAbove, 20000), {{RN64, 0.502}});
    rel("log10", bits64(kNearOneBelow, kNearOneAbove, 20000), {{RN64, 0.502}});
    rel("logf", bits32(0x00000001, 0x7F7FFFFF, 20000), {{RN64, 0.502}});
    rel("log10f", bits32(0x00000001, 0x7F7FFFFF, 20000), {{RN64, 0.502}});

    // pow, on 20000 pairs each, stored under round-to-nearest:
    //   moderate, 64-bit precision         0.6478 ulp at pow(479.51018624147343, 58.61471525126256)
    //   10^y near overflow                 0.6598 ulp at y = 294.09911080436075
    //   0.1^y below the normal range       0.6267 ulp (of 2^-1074) at y = 308.22265169048353
    //   negative bases, integral y         0.6487 ulp at pow(-2.3279623001878091, 570)
    //   moderate, 53-bit precision         0.6921 ulp at pow(0.0015455478420293637, 50.796374788587229)
    //   10^y near overflow, 53-bit         0.6598 ulp at y = 294.09911080436075
    // m is rounded to double, so every in-range result carries that rounding on top of
    // the error of z and of f2xm1; under 53-bit precision f = z - n rounds as well.
    rel("pow", pow_pairs("x log-spread [1e-3, 1e3], y [-100, 100]", moderate, 20000), {{RN64, 0.70}, {RN53, 0.75}});
    rel("pow", pow_pairs("10^y, y in [290, 308.25]", near_overflow, 20000), {{RN64, 0.70}, {RN53, 0.70}});
    rel("pow", pow_pairs("0.1^y, y in [308, 323.6]", subnormal_results, 20000), {{RN64, 0.67}});
    rel("pow", pow_pairs("x in [-3.01, -1.01], integral y in [-600, 600]", negative_bases, 20000), {{RN64, 0.70}});

    // sqrt, sqrtf: the delivered extended value is the exact root rounded once to the
    // caller's precision in the caller's rounding mode; no miss among 4001 arguments
    // per range and control word.
    {
        const std::vector<Check> cws = {{RN64, 0}, {RD64, 0}, {RU64, 0}, {RZ64, 0}, {RN53, 0},
                                        {RD53, 0}, {RU53, 0}, {RZ53, 0}, {RN24, 0}, {RU24, 0}};
        t.push_back({"sqrt", bits64(0x0000000000000001, 0x7FEFFFFFFFFFFFFF, 4000), Error::Rounded, cws});
        t.push_back({"sqrt", bits64(0x3FF0000000000000, 0x4010000000000000, 4000), Error::Rounded, cws});
        t.push_back({"sqrtf", bits32(0x00000001, 0x7F7FFFFF, 4000), Error::Rounded, cws});
    }

    // sin, cos, tan, with 20001 points over [-3, 3] ([-1.5, 1.5] for tan): sin 0.5000
    // ulp, tan 0.5001, but cos 4.339 at x = -1.5708: the unit reduces by its own 66-bit
    // pi, and next to a zero of the result that error is what is left.  Over [-100, 100]
    // the same shows near the zeros of all three: sin 4.027 at -78.54, cos 4.343 and tan
    // 5.073 at -98.96.  sinf, stored to float, 0.5000 over [-10, 10].
    rel("sin", even(-3, 3, 20000), {{RN64, 0.51}});
    rel("cos", even(-3, 3, 20000), {{RN64, 5}});
    rel("tan", even(-1.5, 1.5, 20000), {{RN64, 0.51}});
    rel("sin", even(-100, 100, 20000), {{RN64, 5}});
    rel("cos", even(-100, 100, 20000), {{RN64, 5}});
    rel("tan", even(-100, 100, 20000), {{RN64, 6}});
    rel("sinf", even(-10, 10, 5000), {{RN64, 0.501}});
    // asin, acos, with 20001 points over [-1, 1]: asin 0.5001 ulp, acos 0.5002, and acos
    // 0.5004 over [0.999999, 1], where (1 + x)(1 - x) keeps the cancellation exact.
    // Under 53-bit precision the sums, the product and the root round to 53 bits:
    // asin 1.433 at -0.1181, acos 1.316 at 0.9047.  asinf, stored to float, 0.4996.
    rel("asin", even(-1, 1, 20000), {{RN64, 0.51}, {RN53, 1.6}});
    rel("acos", even(-1, 1, 20000), {{RN64, 0.51}, {RN53, 1.5}});
    rel("acos", even(0.999999, 1, 20000), {{RN64, 0.51}});
    rel("asinf", even(-1, 1, 5000), {{RN64, 0.501}});
    // atan 0.5001 ulp over [-20, 20] (20001 points); atan2 and f90_atan2 0.5002 over a
    // 201 x 201 grid of [-5, 5]^2 (ordinate first), at (-1.5, -2.55).
    rel("atan", even(-20, 20, 20000), {{RN64, 0.51}});
    rel("atan2", grid(-5, 5, 200), {{RN64, 0.51}});
    rel("f90_atan2", grid(-5, 5, 200), {{RN64, 0.51}});

    // sinh, cosh, tanh and the float forms, on 20001 points per range:
    //   sinh  [-0.5, 0.5]   0.5005 ulp at -0.01115       (the small form)
    //   sinh  [-32, 32]     0.5070 ulp at -19.2704
    //   cosh  [-32, 32]     0.5058 ulp at -27.8432
    //   both  [-710, 710]   0.7468 ulp at -578.082       (t = x log2 e carries the error of
    //                                                      its rounding, magnified by |t|)
    //   both  under 53-bit precision, [-32, 32]: 21.76 ulp at -31.8752 (t rounded to 53 bits)
    //   sinhf, coshf [-89, 89]  0.5000 ulp at -46.2889 (the extended value rounded once to float)
    //   tanh  [-0.25, 0.25] 0.5012 ulp at -0.12015;  [-20, 20] 0.5002 ulp at -13.32
    //   tanh  under 53-bit precision, [-20, 20]: 3.298 ulp at -0.252 (1 - 2/(P + 1) cancels)
    //   tanhf [-10, 10]     0.5000 ulp at -7.045
    // Random arguments find a little more: sinh 0.7627 ulp at 648.78, and tanh under
    // 53-bit precision 4.608 ulp at 0.25535; the bounds leave room for that.
    rel("sinh", even(-0.5, 0.5, 20000), {{RN64, 0.51}});
    rel("sinh", even(-32, 32, 20000), {{RN64, 0.52}, {RN53, 25}});
    rel("sinh", even(-710, 710, 20000), {{RN64, 0.8}});
    rel("cosh", even(-32, 32, 20000), {{RN64, 0.52}, {RN53, 25}});
    rel("cosh", even(-710, 710, 20000), {{RN64, 0.8}});
    rel("sinhf", even(-89, 89, 20000), {{RN64, 0.501}});
    rel("coshf", even(-89, 89, 20000), {{RN64, 0.501}});
    rel("tanh", even(-0.25, 0.25, 20000), {{RN64, 0.51}});
    rel("tanh", even(-20, 20, 20000), {{RN64, 0.51}, {RN53, 5}});
    rel("tanhf", even(-10, 10, 20000), {{RN64, 0.501}});

    // log1p: the reduced argument X is rounded to double for the final sum, and that
    // rounding is not part of the correction term: about one ulp at worst, where X loses
    // a bit (1 + x just above a power of two, or past the halving at sqrt(2)).  Measured,
    // 64-bit / 53-bit precision: 1.049 at x = 0.419129 / 1.738 at x = 0.417529 over
    // [-0.9999, 1]; 0.944 / 0.959 over the positive binades; 0.547 / 0.997 over the
    // negative ones; 0.518 / 0.872 approaching -1; 1.031 at x = 0.414214026 / 1.618
    // just above sqrt(2) - 1, 0.611 / 1.001 just below.  log1pf stored to float: 0.5000.
    constexpr int N = 20000;
    rel("log1p", even(-0.9999, 1.0, N), {{RN64, 1.1}, {RN53, 1.8}});
    rel("log1p", binades(1, -66, 1023.9, N), {{RN64, 1.0}, {RN53, 1.0}});
    rel("log1p", binades(-1, -66, -0.01, N), {{RN64, 0.6}, {RN53, 1.05}});
    rel("log1p", towards(-1, 1, 1, 53, N), {{RN64, 0.55}, {RN53, 0.9}});
    rel("log1p", towards(M_SQRT2 - 1, 1, 20, 52, 2000), {{RN64, 1.1}, {RN53, 1.7}});
    rel("log1p", towards(M_SQRT2 - 1, -1, 20, 52, 2000), {{RN64, 0.65}, {RN53, 1.05}});
    rel("log1pf", even(-0.9999, 4.0, N), {{RN64, 0.501}, {RN53, 0.501}});
    // cbrt: 0.5015 at x = 1.57124 / 0.6625 at x = 1.32357 over [1/8, 8]; 0.5016 / 0.6621
    // over every binade of either sign, subnormals included; cbrtf 0.5000.
    rel("cbrt", even(0.125, 8.0, N), {{RN64, 0.51}, {RN53, 0.7}});
    rel("cbrt", binades(1, -1074, 1023.9, N), {{RN64, 0.51}, {RN53, 0.7}});
    rel("cbrt", binades(-1, -1074, 1023.9, N), {{RN64, 0.51}, {RN53, 0.7}});
    rel("cbrtf", binades(1, -149, 127.9, N), {{RN64, 0.501}, {RN53, 0.501}});
    // 64-bit / 53-bit precision: acosh 1.345 at x = 1.0706 / 3.268 at x = 1.0001 over
    // [1, 3], 1.388 / 2.994 approaching 1, 0.773 / 1.061 over the binades; asinh 1.418
    // at x = -0.0618 / 1.743 over [-3, 3], 0.983 / 1.397 over the binades; atanh 1.313 at
    // x = -0.11259 / 2.387 over (-1, 1), 0.734 / 0.826 approaching 1, 1.283 / 1.525 over
    // the small binades.  Float forms: 0.5000.
    rel("acosh", even(1.0, 3.0, N), {{RN64, 1.4}, {RN53, 3.4}});
    rel("acosh", towards(1, 1, 1, 52, N), {{RN64, 1.45}, {RN53, 3.1}});
    rel("acosh", binades(1, 0, 1023.9, N), {{RN64, 0.8}, {RN53, 1.1}});
    rel("asinh", even(-3.0, 3.0, N), {{RN64, 1.45}, {RN53, 1.8}});
    rel("asinh", binades(1, -40, 1023.9, N), {{RN64, 1.0}, {RN53, 1.45}});
    rel("atanh", even(-0.9999, 0.9999, N), {{RN64, 1.35}, {RN53, 2.45}});
    rel("atanh", towards(1, -1, 1, 53, N), {{RN64, 0.75}, {RN53, 0.85}});
    rel("atanh", binades(1, -1000, -1, N), {{RN64, 1.3}, {RN53, 1.6}});
    rel("acoshf", even(1.0, 100.0, N), {{RN64, 0.501}, {RN53, 0.501}});
    rel("asinhf", even(-100.0, 100.0, N), {{RN64, 0.501}, {RN53, 0.501}});
    rel("atanhf", even(-0.999, 0.999, N), {{RN64, 0.501}, {RN53, 0.501}});

    // hypot, cabs, on 40000 pairs per range, worst error in ulps and its witness:
    //             gap 0-1 (A/B <= 2)            gap 1-8                        gap 8-31
    //   hypot 64  0.5052 (3.21e-70, 4.69e-70)   0.5034 (1.20e-233, 7.27e-234)  0.5002 (1.40e34, 1.80e26)
    //   hypot 53  1.1061 (2.04e287, 2.15e287)   0.7237 (3.67e-215, 1.80e-215)  0.5000 (2.38e211, 3.00e207)
    //   cabs  64  0.5003 (3.46e235, 3.43e235)   0.5003 (6.79e13, 3.20e13)      0.5003 (8.72e-128, 7.35e-132)
    //   cabs  53  1.0853 (25268.02, 11775.29)   1.1614 (5.44e-96, 5.20e-98)    1.1080 (1.18e57, 3.97e53)
    // The two forms of hypot meet at A/B = 2, the shortcut starts at an exponent gap of
    // 31.  Under 64-bit precision hypot rounds once, at the caller's store, and cabs's
    // two stores to double add almost nothing to half an ulp; under 53-bit precision
    // every intermediate step rounds to double.  No transcendental instruction is
    // involved, so these figures do not depend on the processor.
    {
        const double gaps[3][2] = {{0, 1}, {1, 8}, {8, 31}};
        const double hypot64[] = {0.51, 0.51, 0.501}, hypot53[] = {1.12, 0.75, 0.501};
        const double cabs64[] = {0.501, 0.501, 0.501}, cabs53[] = {1.1, 1.17, 1.12};
        for (int k = 0; k < 3; ++k) {
            rel("hypot", gap_pairs(gaps[k][0], gaps[k][1], 40000, 1 + k), {{RN64, hypot64[k]}});
            rel("hypot", gap_pairs(gaps[k][0], gaps[k][1], 40000, 11 + k), {{RN53, hypot53[k]}});
            rel("cabs", gap_pairs(gaps[k][0], gaps[k][1], 40000, 21 + k), {{RN64, cabs64[k]}});
            rel("cabs", gap_pairs(gaps[k][0], gaps[k][1], 40000, 31 + k), {{RN53, cabs53[k]}});
        }
    }

    // erf, erfc, on 4001 points each (log-spaced for the tiny range), stored under
    // round-to-nearest, 64-bit precision / 53-bit precision (erf is odd bit for bit, so
    // its positive side stands for both):
    //   erf  [0, 0.5)        0.612 ulp at 0.1065     / 3.14 at 0.225
    //   erf  [1e-300, 1e-5]  0.612 at 3.06e-74       / 1.93 at 2.01e-7
    //   erf  [0.5, 10)       1.000 at 0.644875       / 1.59 at 0.526125
    //   erfc [0, 0.5)        0.538 at 0.489875       / 3.47 at 0.479875
    //   erfc (-10, 0)        0.850 at -0.62          / 1.09 at -0.5025
    //   erfc [0.5, 2]        2.28 at 0.5165          / 7.87 at 1.71275
    //   erfc [2, 4]          2.15e4 at 3.9195        / the same
    //   erfc [4, 10)         1.43e8 at 9.9865        / the same
    // Beyond x = 3 the tail's rational approximation itself is the limit: evaluated
    // exactly, its relative error grows to 3.4e-12 at x = 4 and 1.6e-8 near x = 10.
    rel("erf", even(0, 0.49999999999999994, 4000), {{RN64, 0.65}, {RN53, 3.4}});
    rel("erf", logs(1e-300, 1e-5, 4000), {{RN64, 0.65}, {RN53, 2.1}});
    rel("erf", even(0.5, 9.999999999999998, 4000), {{RN64, 1.05}, {RN53, 1.7}});
    rel("erfc", even(0, 0.49999999999999994, 4000), {{RN64, 0.57}, {RN53, 3.7}});
    rel("erfc", even(-9.999999999999998, -1e-300, 4000), {{RN64, 0.9}, {RN53, 1.2}});
    rel("erfc", even(0.5, 2, 4000), {{RN64, 2.4}, {RN53, 8.3}});
    rel("erfc", even(2, 4, 4000), {{RN64, 2.2e4}, {RN53, 2.2e4}});
    rel("erfc", even(4, 9.999999999999998, 4000), {{RN64, 1.5e8}, {RN53, 1.5e8}});

    // lgamma, on 4001 points each, stored under round-to-nearest, 64-bit precision /
    // 53-bit precision.  Near lgamma's zeros (1 and 2, and one on each side of every
    // negative integer, close enough to it to be met by doubles down to about -20) an
    // error relative to the value means nothing; there the error is measured in units
    // of 2^-53 instead.  The tiny ranges and [100, 1e306] are log-spaced, the others
    // even; subnormal arguments are fine because 1/x is formed in the unit's wider
    // range.  gamma returns lgamma's value bit for bit (checked in the case table), so
    // lgamma stands for both.
    //   (0, 8]      [2^-1074, 1e-300]   0.500 ulp at 8.32e-311  / 0.500 at 3.45e-318
    //               [1e-300, 1e-3]      0.575 at 2.519e-6       / 0.575 at 2.519e-6
    //               [1e-3, 0.8]         7.55 at 0.71350825      / 15.6 at 0.709713
    //               [1.2, 1.8]          14.7 at 1.743           / 31.2 at 1.6554
    //               [2.2, 8]            1.04 at 2.2841          / 12.7 at 2.2377
    //               [0.5, 2.5] abs      2.03 at 1.99            / 4.54 at 0.9955
    //   x > 8       (8, 100]            0.522 at 10.162         / 2.78 at 21.409
    //               [100, 1e306]        0.500 at 2.68e131       / 1.54 at 32210.69
    //   x <= 0      [-1.99, -0.01]      2.38 at -1.504405       / 4.17 at -1.679635
    //               [-1e-3, -1e-300]    0.577 at -2.325e-5      / 0.645 at -1.634e-7
    //               [-1e-300, -2^-1074] 0.500 at -8.32e-311     / 0.500 at -8.32e-311
    //               [-20.1, -2.1] abs   32.1 at -19.4655        / 35.0 at -19.6725
    //               [-170.9, -20.1]     0.505 at -22.5128       / 0.536 at -44.1149
    //               [-1754.5, -171]     0.500 at -926.725375    / 0.502 at -363.791125
    {
        auto abs_row = [&](Points p, std::vector<Check> c) { t.push_back({"lgamma", std::move(p), Error::Absolute, c}); };
        rel("lgamma", logs(5e-324, 1e-300, 4000), {{RN64, 0.52}, {RN53, 0.52}});
        rel("lgamma", logs(1e-300, 1e-3, 4000), {{RN64, 0.6}, {RN53, 0.6}});
        rel("lgamma", even(1e-3, 0.8, 4000), {{RN64, 8}, {RN53, 17}});
        rel("lgamma", even(1.2, 1.8, 4000), {{RN64, 16}, {RN53, 34}});
        rel("lgamma", even(2.2, 8, 4000), {{RN64, 1.1}, {RN53, 14}});
        abs_row(even(0.5, 2.5, 4000), {{RN64, 2.2}, {RN53, 5}});
        rel("lgamma", even(8.000000000000002, 100, 4000), {{RN64, 0.55}, {RN53, 3}});
        rel("lgamma", logs(100, 1e306, 4000), {{RN64, 0.52}, {RN53, 1.7}});
        rel("lgamma", even(-1.99, -0.01, 4000), {{RN64, 2.6}, {RN53, 4.5}});
        rel("lgamma", logs(-1e-3, -1e-300, 4000), {{RN64, 0.6}, {RN53, 0.7}});
        rel("lgamma", logs(-1e-300, -5e-324, 4000), {{RN64, 0.52}, {RN53, 0.52}});
        abs_row(even(-20.1, -2.1, 4000), {{RN64, 35}, {RN53, 38}});
        rel("lgamma", even(-170.9, -20.1, 4000), {{RN64, 0.52}, {RN53, 0.56}});
        rel("lgamma", even(-1754.5, -171, 4000), {{RN64, 0.52}, {RN53, 0.53}});
    }

    // j0, j1, y0, y1 in ulps of max(|exact|, the envelope), round-to-nearest, 64-bit
    // precision.  The rational forms are at their worst at the edge 8 (J0 42.6 ulps, J1
    // 72.1, Y0 156.5, Y1 91.5: an absolute error near 2e-15 that the fitted coefficients
    // carry); Hankel's form stays within 1.8 ulps of its envelope up to 1000, and grows
    // with x beyond as the phase x - pi/4 is rounded once to 64 bits (216 ulps at
    // 7.06e5).  Near 0 Y0 and Y1 are within 1.01 ulps.
    {
        auto bes = [&](const char *fn, Points p, double bound) {
            t.push_back({fn, std::move(p), Error::Scaled, {{RN64, bound}}, bessel_floor});
        };
        bes("j0", even(-8, 8, 2000), 48);         // 42.59 at -8
        bes("j1", even(-8, 8, 2000), 80);         // 72.08 at -8
        bes("y0", even(1e-6, 8, 2000), 170);      // 156.5 at 8
        bes("y1", even(1e-6, 8, 2000), 100);      // 91.53 at 8
        bes("j0", even(8.000000000000002, 1000, 2000), 1.5);  // 1.094 at 798.624
        bes("j1", even(-1000, -9, 2000), 2.2);                // 1.777 at -721.03
        bes("y0", even(8.000000000000002, 1000, 2000), 1.6);  // 1.207 at 174.656
        bes("y1", even(8.000000000000002, 1000, 2000), 2.2);  // 1.793 at 706.864
        bes("j0", even(1e5, 1e6, 300), 260);      // 216.5 at 7.06e5
        bes("y1", even(1e5, 1e6, 300), 210);      // 169.4 at 7.06e5
        bes("y0", even(1e-300, 1e-200, 300), 1.0);  // 0.822 at 1e-300
        bes("y1", even(1e-300, 1e-200, 300), 1.2);  // 1.006 at 1e-300
    }
    // jn, yn, orders 2 to 50, round-to-nearest, 64-bit precision.  Going up (|x| >= n,
    // and yn everywhere) the errors of the order-0 and order-1 values are carried along
    // and grow mildly with n.  Going down (|x| < n) the continued fraction runs until it
    // has converged and the scale comes from J0, or from J1 within about 1/16 of a zero
    // of J0; what is left is mostly J0's or J1's own absolute error near their zeros.
    // Bounds per order: |x| < 0.9n, 0.9n <= x < n, x >= n, x <= -n, yn over [0.01, 3n]:
    //   2:  1.569 at -0.0216, 1.995 at 1.972, 18.04 at +-6, 56.77 at 6
    //   5:  11.01 at -2.34, 17.36 at 4.908, 50.37 at +-8, 177.7 at 7.985
    //   13: 147.9 at -5.616, 6.234 at 13, 7.671 at +-13.31, 221.8 at 7.652
    //   50: 80.64 at -7.92, 12.55 at 50, 26.03 at +-55.8, 183.7 at 7.51
    // The bounds below the order for 5, 13 and 50 are the measured worst plus 15 to 20 %:
    // the fraction runs to convergence, and a fixed 16 terms would lose accuracy as |x|
    // nears n.
    {
        struct OrderBounds {
            long n;
            double inside, near, up, up_negative, y;
        };
        const OrderBounds orders[] = {
            {2, 2.0, 2.5, 22, 22, 70},
            {5, 13, 21, 60, 60, 210},
            {13, 170, 7.5, 9.5, 9.5, 270},
            {50, 95, 15, 32, 32, 225},
        };
        auto ord = [&](const char *fn, Points p, double bound) {
            t.push_back({fn, std::move(p), Error::Scaled, {{RN64, bound}}, order_floor});
        };
        for (const OrderBounds &b : orders) {
            const double k = double(b.n);
            ord("jn", order_even(b.n, -0.9 * k, 0.9 * k, 500), b.inside);
            ord("jn", order_even(b.n, 0.9 * k, k, 300), b.near);
            ord("jn", order_even(b.n, k, 3.0 * k, 500), b.up);
            ord("jn", order_even(b.n, -3.0 * k, -k, 500), b.up_negative);
            ord("yn", order_even(b.n, 0.01, 3.0 * k, 500), b.y);
        }
    }
    // jn below its order as a plain relative error of the stored double, wherever J(n, x)
    // is a normal double, on the lean sample above (1873 points inside the measure) and a
    // few points at orders 10^4 and 10^5 near the turning point and below it.  Order 10^5
    // is past what MPFR's jn can do; its reference is the 320-bit backward recurrence
    // (tools/ulp/jn_reference.h, checked against mpfr_jn in tests/mpfr/jn_reference.cpp).
    // Measured under 64-bit precision: 2.61e-14 at jn(150, 5.5825781102863106), J0/J1 =
    // 0.0625 at the edge of the J1 band of the second zero, where J0's absolute error
    // (about 5.7e-16) divides by |J0| = 0.021.  Sampled at every zero of J0 near the edges
    // of the J1 bands (docs/functions/bessel.md): 1.33e-14 at order 10^4 and 1.10e-13 at
    // 10^5 under 64-bit precision, 1.90e-11 and 1.59e-10 under 53-bit.  Without the two
    // switches (the longer fraction near x = n, the J1 scale next to a zero of J0) the
    // errors reach 81 % at the first zero of J0 and 0.5 % at jn(1000, 999).  Under 53-bit
    // precision every one of the n steps rounds to 53 bits: 1.78e-12 at
    // jn(1000, 935.47184623761666) (J0/J1 = 1/16 again), and the error grows with the
    // order, the same on either side of the switches.  The rows at orders 10^4 and 10^5
    // run at the fixed points below, not over that sample, and their bounds hold there.
    {
        auto quotient = [&](Points p, std::vector<Check> c, Reference r = nullptr) {
            t.push_back({"jn", std::move(p), Error::Quotient, c, nullptr, r});
        };
        quotient(below_order({2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 15, 20, 30, 50, 80, 100, 150, 200, 300, 500, 700, 1000},
                             1873),
                 {{RN64, 4e-14}, {RN53, 2.5e-12}});
        quotient(order_at(10000, {9999.0, 9990.0, 9900.0, 6000.0}), {{RN64, 4e-14}, {RN53, 4e-11}});
        quotient(order_at(100000, {99999.5, 99990.0, 99000.0}), {{RN64, 4e-14}, {RN53, 4e-11}}, jn_backward_exact);
    }

    // The forms without a row above, over their own random ranges (2000 arguments and
    // the neighbours of their thresholds), under both precisions.  The float forms round
    // the extended value once, at the caller's store: 0.5000 ulp at most (expf 0.4998,
    // powf 0.4998, f_powrr 0.4983, cosf 0.4996, tanf 0.4997, acosf 0.4995, atanf 0.4982,
    // atan2f 0.4989, f90_atan2f 0.4991, hypotf 0.4987, cabsf 0.5000, f_cabs 0.4982).
    // f_cdabs is cabs: 0.4986 / 0.8845 at (1.528e299, 4.688e299).  gamma is lgamma:
    // 15.60 at 0.88769 / 25.67 at 0.88876, where lgamma nears its zero at 1 (20000
    // random arguments find 16.01 / 34.37).
    for (const char *fn : {"expf", "powf", "f_powrr", "cosf", "tanf", "acosf", "atanf", "atan2f", "f90_atan2f",
                           "hypotf", "cabsf", "f_cabs"})
        rel(fn, own(2000), {{RN64, 0.501}, {RN53, 0.501}});
    rel("f_cdabs", own(2000), {{RN64, 0.51}, {RN53, 1.1}});
    rel("gamma", own(2000), {{RN64, 18}, {RN53, 36}});

    // Exact by design: every stored result the exact value rounded, under both
    // precisions, over each function's own ranges.
    for (const char *fn : {"floor", "ceil", "rint", "floorf", "ceilf", "rintf", "fabs", "fabsf", "copysign", "fmod",
                           "fmodf", "remainder", "modf", "modff", "logb", "scalb"})
        t.push_back({fn, own(2000), Error::Exact, {{RN64, 0}, {RN53, 0}}});
    // The sign functions bit for bit, NaNs of both signs and signed zeros included,
    // under every precision and rounding mode (neither reaches them).
    {
        const std::vector<Check> cws = {{RN64, 0}, {RD64, 0}, {RU64, 0}, {RZ64, 0}, {RN53, 0}, {RD53, 0},
                                        {RU53, 0}, {RZ53, 0}, {RN24, 0}, {RD24, 0}, {RU24, 0}, {RZ24, 0}};
        t.push_back({"copysign", sign_slots(2, false, 2000), Error::Bits, cws});
        t.push_back({"fabs", sign_slots(1, false, 2000), Error::Bits, cws});
        t.push_back({"fabsf", sign_slots(1, true, 2000), Error::Bits, cws});
        t.push_back({"finite", sign_slots(1, false, 2000), Error::Bits, cws});
    }
    return t;
}

}  // namespace

const std::vector<Bound> &bounds() {
    static const std::vector<Bound> table = make();
    return table;
}

}  // namespace kx::ulp
