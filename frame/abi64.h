// The public entries of the x86-64 builds.
//
// x86-64 returns double and float in XMM0, so an export cannot hand its caller the
// extended value in ST(0) as the 32-bit builds do.  Every function keeps its one
// definition, compiled unchanged as the internal form kx_ext_NAME (the assembler
// names come from the x86-64 kx_entries.h): the same x87 sequence under the
// caller's control word, returning the extended value as GCC returns a long double
// (in ST(0) under System V; through a hidden pointer on 64-bit Windows), and the calls
// between functions (gamma to lgamma, jn to j0 and j1, yn to y0 and y1, modff to modf,
// scalb to itself) take that value as the callee delivered it.  The public entry,
// generated for each row of frame/exports.list (kx_public64.cpp), calls the internal
// form with its arguments
// as they came and rounds the result once, with the unit's store to the declared
// type under the caller's control word: the value, and the flags of that store,
// that a 32-bit caller gets when it stores the 32-bit result.  The store's flags
// are raised inside the call here.
//
// The trap: the entries pass double and float arguments through untouched.  The
// generated file is compiled with -mfpmath=sse, so that GCC never moves an argument
// through the unit (fldl/fstpl would quiet a signalling NaN, raising invalid, before
// the function has looked at its bits); the only x87 instruction of an entry is the
// store below.
#pragma once

// Not kx_entries.h: there the public names are the internal forms' declarations.
#include "frame/x87.h"
#include "korvex_types.h"

namespace kx::abi64 {

inline double deliver_double(ext x) { return kx::x87::store_double(x); }
inline float deliver_float(ext x) { return kx::x87::store_float(x); }

}  // namespace kx::abi64

#if defined(KX_SOFT_UNIT)
#include "frame/soft/boundary.h"

namespace kx::abi64 {

// The soft build's entries (gen_x86_64.py --soft): the caller's control word into
// the model before the internal form runs, and after the store the flags of the
// call and of the store into the caller's status word.
struct Boundary {
    Boundary() { kx::soft::enter(); }
    double deliver_double(ext x) const {
        const double d = kx::x87::store_double(x);
        kx::soft::leave();
        return d;
    }
    float deliver_float(ext x) const {
        const float f = kx::x87::store_float(x);
        kx::soft::leave();
        return f;
    }
};

}  // namespace kx::abi64
#endif
