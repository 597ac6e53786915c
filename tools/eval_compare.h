// korvex-eval --compare (Linux build): see eval_compare.cpp.
#pragma once

#include <mpfr.h>
#include <stdint.h>

#include "callkit.h"

// Prints the exact value and, for each stored width, the correctly rounded value and
// the ulp error of the stored one.  False (after a line saying so) if the function
// has no reference.
// The exact value (MPFR, out's precision) of e at the argument slots under control
// word cw (rint rounds in its mode).  False if the function has no reference.
bool exact_value(const kx::callkit::Entry &e, const uint64_t *slots, uint16_t cw, mpfr_ptr out);

bool print_comparison(const kx::callkit::Entry &e, const uint64_t *slots, const kx::callkit::Outcome &o,
                      uint16_t cw);
