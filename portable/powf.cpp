// powf, f_powrr: pow on the operands widened to double, its result as delivered.
//
// Both floats go through the unit and out to double: exact for every float, except
// that a signalling NaN comes out quiet, with the invalid flag of the load.  errno
// and every other flag are pow's; a result beyond the float range but inside the
// double range is no range error here and overflows only at the caller's store.
// Measured worst error: 0.4999 ulp at powf(66.4090805, -3.45910553e-06), 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

// The stores to double are the ones that pass the arguments (fstpl into pow's
// argument slots), exact as every float is a double; through a double variable of
// its own GCC would copy each operand through the unit once more.
inline long double pow_widened(const float &x, const float &y) {
    const long double vx = kx::x87::load(x);
    const long double vy = kx::x87::load(y);
    return pow(double(vx), double(vy));
}

}  // namespace

// Kept apart (no_icf): folded into one, the second entry would copy its operands
// through the unit on the way to the first.
extern "C" [[gnu::no_icf]] long double powf(float x, float y) { return pow_widened(x, y); }
extern "C" [[gnu::no_icf]] long double f_powrr(float x, float y) { return pow_widened(x, y); }
