/* The host interface of the aarch64 build, as a program uses it: the control word
   per thread (its rounding field following fesetround until the program sets it),
   the flags in fetestexcept and in the status word, errno.  Built with the cross
   compiler against the library and run under qemu-aarch64. */
#include <errno.h>
#include <fenv.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "korvex.h"

static int failures;

#define CHECK(cond, ...)                                   \
    do {                                                   \
        if (!(cond)) {                                     \
            printf("FAIL %s:%d: ", __FILE__, __LINE__);    \
            printf(__VA_ARGS__);                           \
            printf("\n");                                  \
            ++failures;                                    \
        }                                                  \
    } while (0)

static uint64_t bits(double d) {
    uint64_t b;
    memcpy(&b, &d, 8);
    return b;
}
static double from_bits(uint64_t b) {
    double d;
    memcpy(&d, &b, 8);
    return d;
}

/* sqrt is one fsqrt and one store, both correctly rounded: its bits under each
   rounding mode and precision are known exactly.  sqrt(2) lies just below its
   nearest double (...BCD), sqrt(3) just above (...CAA). */
#define SQRT2_NEAREST 0x3FF6A09E667F3BCDull
#define SQRT2_DOWN 0x3FF6A09E667F3BCCull
#define SQRT3_NEAREST 0x3FFBB67AE8584CAAull
#define SQRT3_UP 0x3FFBB67AE8584CABull
#define SQRT2_24BITS 0x3FF6A09E60000000ull /* fsqrt at 24 bits: the float's value */

static void rounding_follows_host(void) {
    static const struct {
        int mode;
        unsigned rc;
        double x;
        uint64_t want;
    } rows[] = {
        {FE_TONEAREST, 0x0000, 2.0, SQRT2_NEAREST},  {FE_TONEAREST, 0x0000, 3.0, SQRT3_NEAREST},
        {FE_DOWNWARD, 0x0400, 2.0, SQRT2_DOWN},      {FE_DOWNWARD, 0x0400, 3.0, SQRT3_NEAREST},
        {FE_UPWARD, 0x0800, 2.0, SQRT2_NEAREST},     {FE_UPWARD, 0x0800, 3.0, SQRT3_UP},
        {FE_TOWARDZERO, 0x0C00, 2.0, SQRT2_DOWN},    {FE_TOWARDZERO, 0x0C00, 3.0, SQRT3_NEAREST},
    };
    korvex_reset_control_word();
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        fesetround(rows[i].mode);
        const unsigned cw = korvex_control_word();
        const uint64_t got = bits(sqrt(rows[i].x));
        fesetround(FE_TONEAREST);
        CHECK(cw == (0x037Fu | rows[i].rc), "host mode %d: control word %04X", rows[i].mode, cw);
        CHECK(got == rows[i].want, "host mode %d: sqrt(%g) = %016llX, want %016llX", rows[i].mode, rows[i].x,
              (unsigned long long)got, (unsigned long long)rows[i].want);
    }
}

static void set_word_holds(void) {
    /* Once set, the word's own rounding field holds, whatever the host's mode. */
    korvex_set_control_word(0x027F);
    fesetround(FE_DOWNWARD);
    CHECK(korvex_control_word() == 0x027F, "control word %04X after fesetround", korvex_control_word());
    CHECK(bits(sqrt(2.0)) == SQRT2_NEAREST, "0x027F under FE_DOWNWARD: sqrt(2) = %016llX",
          (unsigned long long)bits(sqrt(2.0)));
    fesetround(FE_TONEAREST);
    korvex_set_control_word(0x0F7F); /* toward zero, 64 bits */
    CHECK(bits(sqrt(2.0)) == SQRT2_DOWN, "0x0F7F: sqrt(2) = %016llX", (unsigned long long)bits(sqrt(2.0)));
    /* The precision control acts: at 24 bits fsqrt rounds to a float's width. */
    korvex_set_control_word(0x007F);
    CHECK(bits(sqrt(2.0)) == SQRT2_24BITS, "0x007F: sqrt(2) = %016llX", (unsigned long long)bits(sqrt(2.0)));
    /* Reset: the start value again, following the host. */
    korvex_reset_control_word();
    fesetround(FE_UPWARD);
    CHECK(korvex_control_word() == 0x0B7F, "after reset under FE_UPWARD: %04X", korvex_control_word());
    CHECK(bits(sqrt(3.0)) == SQRT3_UP, "after reset under FE_UPWARD: sqrt(3) = %016llX",
          (unsigned long long)bits(sqrt(3.0)));
    fesetround(FE_TONEAREST);
    CHECK(korvex_control_word() == 0x037F, "default control word %04X", korvex_control_word());
}

static void flags_and_errno(void) {
    static const struct {
        const char *what;
        double (*fn)(double);
        double x;
        int host;      /* fetestexcept(FE_ALL_EXCEPT) after the call */
        unsigned sw;   /* korvex_status_word() after it */
        int err;       /* errno after it (-1: left alone) */
    } rows[] = {
        {"sqrt(4)", sqrt, 4.0, 0, 0x00, -1},
        {"sqrt(2)", sqrt, 2.0, FE_INEXACT, 0x20, -1},
        {"sqrt(-1)", sqrt, -1.0, FE_INVALID, 0x01, EDOM},
        /* Within the extended range: the overflow is the store's, errno is left. */
        {"exp(1000)", exp, 1000.0, FE_OVERFLOW | FE_INEXACT, 0x28, -1},
        {"exp(-1000)", exp, -1000.0, FE_UNDERFLOW | FE_INEXACT, 0x30, -1},
        /* The denormal-operand flag has no host bit: the status word alone shows it. */
        {"sqrt(3 * 2^-1074)", sqrt, 0x3p-1074, FE_INEXACT, 0x22, -1},
        {"sqrt(2^-1072)", sqrt, 0x1p-1072, 0, 0x02, -1},
    };
    korvex_reset_control_word();
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        feclearexcept(FE_ALL_EXCEPT);
        korvex_clear_status_word();
        errno = 12345;
        volatile double r = rows[i].fn(rows[i].x);
        (void)r;
        const int err = errno;
        const int host = fetestexcept(FE_ALL_EXCEPT);
        const unsigned sw = korvex_status_word();
        CHECK(host == rows[i].host, "%s: host flags %#x, want %#x", rows[i].what, host, rows[i].host);
        CHECK(sw == rows[i].sw, "%s: status word %#x, want %#x", rows[i].what, sw, rows[i].sw);
        CHECK(err == (rows[i].err < 0 ? 12345 : rows[i].err), "%s: errno %d", rows[i].what, err);
    }
    /* Sticky, as the unit's flags are: a later quiet call keeps them, and clearing
       the host's flags does not clear the library's. */
    korvex_clear_status_word();
    (void)sqrt(-1.0);
    (void)sqrt(4.0);
    feclearexcept(FE_ALL_EXCEPT);
    CHECK(korvex_status_word() == 0x01, "sticky: status word %#x", korvex_status_word());
    korvex_clear_status_word();
    CHECK(korvex_status_word() == 0, "cleared: status word %#x", korvex_status_word());
    /* A flag the program raised itself stays in the host: the library only adds. */
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_DIVBYZERO);
    (void)sqrt(2.0);
    CHECK(fetestexcept(FE_ALL_EXCEPT) == (FE_DIVBYZERO | FE_INEXACT), "host flags %#x",
          fetestexcept(FE_ALL_EXCEPT));
    feclearexcept(FE_ALL_EXCEPT);
}

/* Per thread: each thread starts at the default word and its own setting reaches
   no other thread. */
struct job {
    unsigned cw;
    uint64_t got;
    unsigned cw_seen, sw_seen;
};
static void *worker(void *p) {
    struct job *j = p;
    if (j->cw) korvex_set_control_word(j->cw);
    for (int i = 0; i < 2000; ++i) j->got = bits(sqrt(2.0));
    j->cw_seen = korvex_control_word();
    j->sw_seen = korvex_status_word();
    return NULL;
}
static void per_thread(void) {
    korvex_set_control_word(0x0F7F);
    korvex_clear_status_word();
    struct job jobs[3] = {{0x007F, 0, 0, 0}, {0, 0, 0, 0}, {0x0F7F, 0, 0, 0}};
    pthread_t t[3];
    for (int i = 0; i < 3; ++i) pthread_create(&t[i], NULL, worker, &jobs[i]);
    for (int i = 0; i < 3; ++i) pthread_join(t[i], NULL);
    CHECK(jobs[0].got == SQRT2_24BITS && jobs[0].cw_seen == 0x007F, "thread at 007F: %016llX %04X",
          (unsigned long long)jobs[0].got, jobs[0].cw_seen);
    CHECK(jobs[1].got == SQRT2_NEAREST && jobs[1].cw_seen == 0x037F, "thread at the default: %016llX %04X",
          (unsigned long long)jobs[1].got, jobs[1].cw_seen);
    CHECK(jobs[2].got == SQRT2_DOWN && jobs[2].cw_seen == 0x0F7F, "thread at 0F7F: %016llX %04X",
          (unsigned long long)jobs[2].got, jobs[2].cw_seen);
    CHECK(jobs[1].sw_seen == 0x20, "a thread's status word: %#x", jobs[1].sw_seen);
    CHECK(korvex_control_word() == 0x0F7F && korvex_status_word() == 0, "main thread after: %04X %#x",
          korvex_control_word(), korvex_status_word());
    korvex_reset_control_word();
}

int main(void) {
    (void)from_bits;
    rounding_follows_host();
    set_word_holds();
    flags_and_errno();
    per_thread();
    if (failures) {
        printf("%d failures\n", failures);
        return 1;
    }
    printf("host interface: all checks passed\n");
    return 0;
}
