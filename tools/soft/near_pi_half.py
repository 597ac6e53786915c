#!/usr/bin/env python3
# The 64-bit arguments nearest to a multiple of pi/2 as the unit rounds it to 66
# bits (C * 2^-67): for each binade 2^E, the convergents p/q of (pi/2) / ulp with
# p a 64-bit significand; printed nearest first, as rows for the hard-case table
# of tests/soft_trans (kNearPiHalf).
from fractions import Fraction
C = 0xC90FDAA22168C234C  # pi/2 = C * 2^-67
res = []
for E in range(0, 63):
    # x = n * 2^(E-63), pi/2 = C 2^-67: alpha = (pi/2)/ulp = C * 2^(-4-E)
    alpha = Fraction(C, 2 ** (4 + E))
    # continued fraction of alpha
    a = alpha; p0, q0, p1, q1 = 1, 0, int(a), 1
    x = a - int(a)
    best = None
    while x != 0:
        a = 1 / x; t = int(a); x = a - t
        p0, q0, p1, q1 = p1, q1, t * p1 + p0, t * q1 + q0
        if p1 >= 2 ** 64: break
        if p1 >= 2 ** 63:
            d = abs(p1 - q1 * alpha)  # in units of the last place of x
            if best is None or d < best[0]: best = (d, p1, q1)
    if best:
        d, n, m = best
        res.append((float(d), E, n, m))
res.sort()
for d, E, n, m in res[:8]:
    frac_ulp = d
    print("E=%d n=0x%016X k=%d |x - k pi/2| = %.3g ulp  -> v(0x%04X, 0x%016X)" % (E, n, m, d, 16383 + E, n))
