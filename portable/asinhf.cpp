// asinhf: the float argument widened to double (exactly, by the unit) and asinh of it;
// the extended value is delivered as asinh leaves it, and rounds to float only at
// the caller's store.  The widening is the passing: flds, then fstpl into the
// argument slot, exact.
// Measured worst error: 0.5 ulp at asinhf(9.92356582e+29), 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"

extern "C" long double asinhf(float x) { return asinh(kx::x87::load(x)); }
