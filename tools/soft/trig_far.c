/* sin, cos and tan of one library at 100,000 arguments in [2^20, 2^63), both signs,
   the exponent uniform, under the four rounding modes at 64-bit precision: one line
   per call, "function mode index stored-bits".  Run it on two builds and compare
   (docs/soft-unit.md):
     cc -O2 tools/soft/trig_far.c -o trig_far -ldl
     ./trig_far build/linux64/bin/libkorvex.so.1 > a; ./trig_far build/linux64-soft/bin/libkorvex.so.1 > b
     paste -d' ' a b | awk '{n[$1" "$2]++; e[$1" "$2] += $4 == $8} END {for (k in n) print k, e[k] / n[k]}' */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: trig_far LIB\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW);
    if (!lib) {
        fprintf(stderr, "trig_far: %s\n", dlerror());
        return 2;
    }
    static const char *names[3] = {"sin", "cos", "tan"};
    double (*f[3])(double);
    for (int k = 0; k < 3; ++k) f[k] = (double (*)(double))dlsym(lib, names[k]);
    uint64_t s = 88172645463325252ull;
    for (int i = 0; i < 100000; ++i) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        const int e = 20 + (int)(s % 43);
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        const uint64_t bits = ((uint64_t)(1023 + e) << 52) | (s & 0xFFFFFFFFFFFFFull) | ((s >> 63) << 63);
        double x;
        memcpy(&x, &bits, 8);
        for (int m = 0; m < 4; ++m) {
            const unsigned short cw = (unsigned short)(0x037F | (m << 10));
            __asm__ volatile("fldcw %0" : : "m"(cw));
            for (int k = 0; k < 3; ++k) {
                const double r = f[k](x);
                uint64_t rb;
                memcpy(&rb, &r, 8);
                printf("%s %d %d %016llx\n", names[k], m, i, (unsigned long long)rb);
            }
        }
    }
    return 0;
}
