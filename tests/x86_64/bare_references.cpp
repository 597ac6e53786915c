// The references that the exp, sinh/cosh, tanh and pow tables take from the benchmark's
// bare sequences (bench/bare.S) are i386 code: they take their argument on the stack
// and reach their constants by 32-bit absolute addresses, so the x86-64 test programs
// cannot link them.  Here each one is the library's own internal form of the function
// (the extended value, run under the control word the reference is evaluated with).
// On x86-64 those rows therefore hold the public entry to the internal form stored,
// and no longer the computation to an independent sequence: that part is checked on
// the i386 builds, whose objects are the same source, and the cross-architecture
// comparison holds the two architectures together.
#include "table.h"

namespace {

// The internal form of NAME, called with the reference's own arguments.
template <typename... Args>
long double through(const char *name, Args... args) {
    static_assert(sizeof(void *) == 8, "only the x86-64 test programs use these");
    using Fn = long double (*)(Args...);
    const Fn f = reinterpret_cast<Fn>(kx::test::resolve_extended(name));
    return f(args...);
}

}  // namespace

extern "C" {
long double bare_exp(double x) { return through("exp", x); }
long double bare_sinh_small(double x) { return through("sinh", x); }
long double bare_sinh_middle(double x) { return through("sinh", x); }
long double bare_sinh(double x) { return through("sinh", x); }
long double bare_cosh_middle(double x) { return through("cosh", x); }
long double bare_cosh(double x) { return through("cosh", x); }
long double bare_tanh_small(double x) { return through("tanh", x); }
long double bare_tanh(double x) { return through("tanh", x); }
long double bare_pow(double x, double y) { return through("pow", x, y); }
}

// The Bessel functions' references (bench/floor.S), likewise.
extern "C" {
long double floor_j0(double x) { return through("j0", x); }
long double floor_j1(double x) { return through("j1", x); }
long double floor_y0(double x) { return through("y0", x); }
long double floor_y1(double x) { return through("y1", x); }
long double floor_yn(int n, double x) { return through("yn", n, x); }
long double floor_jn(int n, double x) { return through("jn", n, x); }
}
