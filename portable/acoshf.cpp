// acoshf: the float argument widened to double (exactly, by the unit) and acosh of it;
// the extended value is delivered as acosh leaves it, and rounds to float only at
// the caller's store.  The widening is the passing: flds, then fstpl into the
// argument slot, exact.
// Measured worst error: 0.5 ulp at acoshf(1.95962739), 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"

extern "C" long double acoshf(float x) { return acosh(kx::x87::load(x)); }
