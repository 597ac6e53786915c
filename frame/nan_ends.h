// Helpers over the special-result routines.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "kx_entries.h"

namespace kx {

// The result for a NaN argument: a quiet NaN passes unchanged, a signalling one gives
// the default NaN with invalid.
inline ext nan_result(const double &x) { return (hi(x) & Format<double>::kQuietBit) ? pass_nan(x) : signal_nan(); }
inline ext nan_result(const float &x) { return (bits(x) & Format<float>::kQuietBit) ? pass_nanf(x) : signal_nan(); }

// The argument itself as the result, converted exactly (a quiet NaN, an infinity).
inline ext pass_arg(const double &x) { return pass_nan(x); }
inline ext pass_arg(const float &x) { return pass_nanf(x); }

// x (exponent field all ones) an infinity: no fraction bit set.
template <typename T>
inline bool is_inf_word(const T &x, uint32_t word) {
    return (word & Format<T>::kFracMask) == 0 && Format<T>::low(x) == 0;
}

// An argument with the exponent field all ones, for a function defined on [0, +inf]
// that maps +inf to itself (log, sqrt): +inf gives +inf, -inf the default NaN with
// invalid, a NaN goes by nan_result.  errno is not touched.
template <typename T>
inline ext positive_domain_end(const T &x, uint32_t word) {
    if (is_inf_word(x, word)) return (word & 0x80000000) ? signal_nan() : signed_inf(0);
    return nan_result(x);
}

}  // namespace kx
