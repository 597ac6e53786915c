// A shared library of the model alone, built with default visibility (as a user's
// library that compiles the model in would be): its one export touches the
// thread's unit, which is what could pin the library in memory.
#include "frame/soft/ops.h"

extern "C" __attribute__((visibility("default"))) int kx_soft_touch() {
    const kx::soft::X80 r = kx::soft::fadd(kx::soft::fld1(), kx::soft::fldpi());
    return int(kx::soft::unit().cw) + int(r.se);
}
