// _matherr: the C run-time's math-error hook.  The library reports errors through
// errno and the result alone and never calls it; the entry exists for programs
// that link against it, reads nothing and answers 0 ("not handled").
#include "kx_entries.h"

extern "C" int _matherr(void *) { return 0; }
