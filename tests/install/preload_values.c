/* The values that tests/check_install.sh asks of an i386 mawk running on korvex
   through LD_PRELOAD, computed by calling korvex directly: one line per expression,
   as mawk's printf "%.17g" prints a double.  Keep the list in step with the awk
   program in check_install.sh. */
#include <stdio.h>

#include "korvex.h"

int main(void) {
    volatile double a = 1e18, b = 1e17, one = 1.0, ten = 10.0, three = 3.0, two = 2.0, half = 0.5;
    printf("%.17g\n", sin(a));
    printf("%.17g\n", cos(b));
    printf("%.17g\n", exp(one));
    printf("%.17g\n", log(ten));
    printf("%.17g\n", atan2(one, three));
    printf("%.17g\n", sqrt(two));
    printf("%.17g\n", pow(two, half));
    return 0;
}
