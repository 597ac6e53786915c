// hypotf: hypot on the arguments as doubles (exact), its extended result unchanged.
#include "frame/x87.h"
#include "kx_entries.h"

namespace u = kx::x87;

extern "C" long double hypotf(float x, float y) {
    return hypot(u::store_double(u::load(x)), u::store_double(u::load(y)));
}
