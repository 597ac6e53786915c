// acoshf: the float argument widened to double (exactly, by the unit) and acosh of it;
// the extended value is delivered as acosh leaves it, and rounds to float only at
// the caller's store.  The widening is the load: the float loaded as it is is the
// double's value, and the cases are read from the double stored from it (exact).
// Measured worst error: 0.5 ulp at acoshf(1.95962739), 64- and 53-bit precision.
#include "kx_entries.h"
#include "portable/inverse_hyperbolic.h"

extern "C" kx::ext acoshf(float x) { return kx::portable::of_float<kx::portable::acosh_value>(x); }
