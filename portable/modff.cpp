// modff: modf on x as a double (exact), the integral part then stored as a float
// (exact again), the fraction delivered as modf gives it.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"

namespace u = kx::x87;

extern "C" kx::ext modff(float x, float *ip) {
    double whole;
    const kx::ext f = modf(u::store_double(u::load(x)), &whole);
    *ip = u::store_float(u::load(whole));
    return f;
}
