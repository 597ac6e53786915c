// fmodf: fmod in single precision (see fmod.cpp); the divisor is compared with the
// float 0 and the remainder is stored as a float.
// Measured worst error: 0 ulp, 64- and 53-bit precision.
#include "frame/x87.h"
#include "kx_entries.h"
#include "portable/fmod.h"

namespace {

namespace u = kx::x87;

const float kZero = 0.0f;  // 0x00000000

}  // namespace

extern "C" kx::ext fmodf(float x, float y) {
    return kx::portable::truncated_remainder<float, u::round_float>(x, y, kZero);
}
