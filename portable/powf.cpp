// powf, f_powrr: pow on the operands widened to double, its result as delivered.
//
// Both floats go through the unit and out to double: exact for every float, except
// that a signalling NaN comes out quiet, with the invalid flag of the load.  errno
// and every other flag are pow's; a result beyond the float range but inside the
// double range is no range error here and overflows only at the caller's store.
#include "frame/x87.h"
#include "kx_entries.h"

namespace {

inline long double pow_widened(const float &x, const float &y) {
    const double dx = kx::x87::store_double(kx::x87::load(x));
    const double dy = kx::x87::store_double(kx::x87::load(y));
    return pow(dx, dy);
}

}  // namespace

extern "C" long double powf(float x, float y) { return pow_widened(x, y); }
extern "C" long double f_powrr(float x, float y) { return pow_widened(x, y); }
