// atanhf: the float argument widened to double (exactly, by the unit) and atanh of it;
// the extended value is delivered as atanh leaves it, and rounds to float only at
// the caller's store.  The widening is the load: the float loaded as it is is the
// double's value, and the cases are read from the double stored from it (exact).
// Measured worst error: 0.4999 ulp at atanhf(0.767970145), 64- and 53-bit precision.
#include "kx_entries.h"
#include "portable/inverse_hyperbolic.h"

extern "C" kx::ext atanhf(float x) { return kx::portable::of_float<kx::portable::atanh_value>(x); }
