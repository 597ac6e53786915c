// Helpers over the special-result routines.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "kx_entries.h"

namespace kx {

// The result for a NaN argument: a quiet NaN passes unchanged, a signalling one gives
// the default NaN with invalid.  The quiet bit is the top fraction bit.
inline long double nan_result(const double &x) { return (hi(x) & 0x00080000) ? pass_nan(x) : signal_nan(); }
inline long double nan_result(const float &x) { return (bits(x) & 0x00400000) ? pass_nanf(x) : signal_nan(); }

}  // namespace kx
