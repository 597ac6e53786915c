/* Porting to aarch64 a program whose 32-bit original was built with Microsoft's
   compilers: such a program starts with the x87 at 53-bit precision (control word
   0x027F), and its results are the unit's at that precision.  On aarch64 there is
   no x87 control word; korvex keeps one per thread, and the program sets it once
   at start (and in each thread it starts).
     clang --target=aarch64-linux-gnu -O2 -fno-builtin arm64_port.c \
         -I PREFIX/include -L PREFIX/lib -lkorvex -lm
   hypot(x, y) rounds x*x + y*y to the precision control's width before the square
   root: the two originals differ in the last bit here.  It prints both results and
   exits 1 if either is not the original's. */
#include <fenv.h>
#include <stdio.h>
#include <string.h>

#include "korvex.h"

static int same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

int main(void) {
    const double x = 0x1.6edd22562c4c6p+0, y = 0x1.5b22f45380f3cp+0;
    int failures = 0;

    /* As a GCC- or MinGW-built original computes it: the start value, 0x037F. */
    const double gcc_original = hypot(x, y);
    printf("0x%04X  hypot = %a\n", korvex_control_word(), gcc_original);
    failures += !same(gcc_original, 0x1.f91130f633f1dp+0);

    /* As an MSVC-built original computes it. */
    korvex_set_control_word(0x027F);
    const double msvc_original = hypot(x, y);
    printf("0x%04X  hypot = %a\n", korvex_control_word(), msvc_original);
    failures += !same(msvc_original, 0x1.f91130f633f1ep+0);

    /* The flags of the calls: in the host's exception flags, and with the
       denormal-operand flag in the library's status word. */
    printf("inexact raised: %s; status word 0x%02X\n", fetestexcept(FE_INEXACT) ? "yes" : "no",
           korvex_status_word());
    failures += !fetestexcept(FE_INEXACT);
    return failures ? 1 : 0;
}
