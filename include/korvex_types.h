/* korvex: value types of the public interface. */
#ifndef KORVEX_TYPES_H
#define KORVEX_TYPES_H

/* A double complex and a single complex, real part first: the layout of C99's
   double _Complex / float _Complex and of Fortran's COMPLEX*16 / COMPLEX. */
struct korvex_complex {
    double re, im;
};
struct korvex_complexf {
    float re, im;
};

#endif
