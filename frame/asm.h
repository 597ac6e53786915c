/* Symbols, functions and their ends in the assembler sources, for ELF and PE/COFF.

   SYM(n)          the C name n as the assembler spells it: with a leading underscore
                   on 32-bit Windows, as it is on the other targets
   FUNC(n)         a global function n starts here
   ALIGNED_FUNC(n) the same, at a 16-byte boundary
   LABEL(n)        a global label inside a function
   END(n)          the end of n: its size, on ELF (COFF records none)

   The trap: on 32-bit Windows a C caller's `f` is the assembler's `_f`, so a name
   written bare links on Linux and fails there; every name goes through SYM or FUNC. */
#pragma once

#if defined(_WIN32)
#if defined(_WIN64)
#define SYM(n) n
#else
#define SYM(n) _##n
#endif
#define FUNC(n) .globl SYM(n); .def SYM(n); .scl 2; .type 32; .endef; SYM(n):
#define END(n)
#else
#define SYM(n) n
#define FUNC(n) .globl n; .type n, @function; n:
#define END(n) .size n, .-n
#endif
#define ALIGNED_FUNC(n) .p2align 4; FUNC(n)
#define LABEL(n) .globl SYM(n); SYM(n):
