// The truncated remainder shared by fmod and fmodf.
#pragma once

#include "frame/x87.h"

namespace kx::portable {

// x - n y, n = x / y truncated toward zero, exactly, for x and y of one format
// (double or float) and that format's zero: a zero or NaN divisor (the signalling
// comparison is unordered and raises invalid) gives x back; otherwise fprem runs
// until the unit reports completion (C2 clear), each step exact, and the remainder is
// stored to the format (round_double or round_float), which it already is.  The x
// given back is not stored: it is delivered as loaded.
template <typename T, kx::ext (*Round)(kx::ext)>
inline kx::ext truncated_remainder(const T &x, const T &y, const T &zero) {
    const kx::ext d = x87::load(y);
    if (x87::fcom(d, x87::load(zero)).equal) return x87::load(x);  // unordered reads as equal
    kx::ext r = x87::load(x);
    while (x87::fprem(r, d) & x87::kC2) {
    }
    return Round(r);
}

}  // namespace kx::portable
