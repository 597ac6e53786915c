// log1pf: the float argument widened to double (exactly, by the unit) and log1p of it;
// the extended value is delivered as log1p leaves it, and rounds to float only at
// the caller's store.  The widening is the passing: flds, then fstpl into the
// argument slot, exact.
// Measured worst error: 0.5 ulp at log1pf(1.34610266e+28), 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"

extern "C" long double log1pf(float x) { return log1p(kx::x87::load(x)); }
