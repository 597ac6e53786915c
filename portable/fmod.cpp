// fmod: x - n y with n = x / y truncated toward zero, exactly.
//
// A zero divisor, or a NaN one (the signalling comparison is unordered and raises
// invalid), gives x back rather than a NaN.  Otherwise the unit's partial remainder
// runs until it reports completion (C2 clear): each step is exact and cuts the
// exponent difference by up to 63, so 1e300 by 1e-300 takes a few dozen steps.  The
// remainder is then stored as a double, which it already is.  The unit decides the
// other special operands: an infinite dividend is invalid (the default NaN), an
// infinite divisor gives the dividend, a NaN dividend stays a NaN.  The result
// has the sign of x, zero included.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include "frame/x87.h"
#include "frame/bits.h"
#include "kx_entries.h"
#include "portable/fmod.h"

namespace {

namespace u = kx::x87;

const double kZero = 0.0;  // 0x0000000000000000

}  // namespace

extern "C" kx::ext fmod(kx::arg_double x, kx::arg_double y) {
    return kx::portable::truncated_remainder<double, u::round_double>(x, y, kZero);
}
