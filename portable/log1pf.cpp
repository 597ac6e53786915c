// log1pf: the float argument widened to double (exactly, by the unit) and log1p of it;
// the extended value is delivered as log1p leaves it, and rounds to float only at
// the caller's store.  The widening is the load: the float loaded as it is is the
// double's value, and the cases are read from the double stored from it (exact).
// Measured worst error: 0.5 ulp at log1pf(1.34610266e+28), 64- and 53-bit precision.
#include "frame/bits.h"
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/log1p.h"

extern "C" kx::ext log1pf(float x) {
    namespace u = kx::x87;
    const kx::ext lx = u::load(x);
    double w;
    u::store_double(lx, w);
    return kx::portable::log1p_value(kx::hi(w), lx);
}
