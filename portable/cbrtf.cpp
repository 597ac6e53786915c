// cbrtf: the float argument widened to double (exactly, by the unit) and cbrt of it;
// the extended value is delivered as cbrt leaves it, and rounds to float only at
// the caller's store.  The widened double is stored once and cbrt's work, taken
// inline, reads its bits and its value from there.
// Measured worst error: 0.5 ulp at cbrtf(-4.96245578e-32), 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/cbrt.h"

extern "C" kx::ext cbrtf(float x) {
    double w;
    kx::x87::store_double(kx::x87::load(x), w);
    return kx::portable::cbrt_value(w);
}
