// atanhf: the float argument widened to double (exactly, by the unit) and atanh of it;
// the extended value is delivered as atanh leaves it, and rounds to float only at
// the caller's store.  The widening is the passing: flds, then fstpl into the
// argument slot, exact.
#include "frame/x87.h"
#include "kx_entries.h"

extern "C" long double atanhf(float x) { return atanh(kx::x87::load(x)); }
