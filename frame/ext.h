// kx::ext, the type of the unit's values.
//
// The functions compute with ext and reach every instruction through frame/x87.h.
// On the x87 builds ext is the compiler's long double, the unit's 80-bit register
// format: +, -, *, / on it are the unit's own arithmetic, rounded under the
// caller's control word, and the wrappers are the instructions themselves.  The
// soft build (KX_SOFT_UNIT) makes it a class of its own whose operators call the
// model of the unit (frame/soft/), and which converts to and from nothing
// implicitly: a double that the x87 code leaves in a register with excess
// precision fails to compile there instead of silently becoming SSE arithmetic.
#pragma once

#if defined(KX_SOFT_UNIT)
#include "frame/soft/ext.h"
#else
namespace kx {
typedef long double ext;
}  // namespace kx
#endif
