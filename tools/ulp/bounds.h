// The bound table of korvex-ulp --check: for each function, sets of arguments (the
// same on every run), the control words they are measured under and the largest
// error allowed there.  Every row fails the run when its bound is exceeded.
#pragma once

#include <mpfr.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace kx::ulp {

using Args = std::vector<double>;

// How a row counts the error of one call.
enum class Error {
    Relative,  // ulps of the exact value's binade (double, or float for the float forms)
    Scaled,    // ulps of max(|exact|, floor(args)): absolute where the function is small
    Absolute,  // units of 2^-53 (the ulp of a value in [0.5, 1)), around a function's zeros
    Rounded,   // the delivered extended value is the exact one rounded under the control word
    Exact,     // the stored result is the exact value rounded to nearest (exact by design)
    Bits,      // the stored bits are those of the function's bit rule (the sign functions)
    Quotient,  // |stored - exact| / |exact| as a plain number, where exact is a normal double
               // (elsewhere the point is outside the measure)
};

// An exact value of the function at the arguments a, into out (at out's precision).
using Reference = void (*)(mpfr_ptr out, const double *a);

struct Points {
    std::string text;                         // what the arguments are, for the report
    std::function<std::vector<Args>()> make;  // the arguments; empty: the function's own sampler
    long samples = 0;                         // for the function's own sampler
    std::function<std::vector<std::vector<uint64_t>>()> make_bits = {};  // Error::Bits: raw slots
    long least = 0;  // the fewest points that must fall inside the measure (Error::Quotient)
};

struct Check {
    uint16_t cw;
    double bound;  // largest error allowed; for Rounded, Exact and Bits 0 (no miss)
};

struct Bound {
    const char *fn;
    Points points;
    Error error;
    std::vector<Check> checks;
    double (*floor)(const double *a) = nullptr;  // Error::Scaled
    Reference reference = nullptr;  // the exact value where MPFR's own function cannot give it
};

const std::vector<Bound> &bounds();

}  // namespace kx::ulp
