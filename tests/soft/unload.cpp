// The model's state must not keep a library from unloading: loaded, called and
// freed, the library must be gone from the process's mappings.  (GCC makes the
// static of an inline function with default visibility a unique symbol, and the
// dynamic loader never unloads a library that defines one.)
//   korvex-soft-unload LIBRARY
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

namespace {

bool mapped(const char *path) {
    FILE *f = fopen("/proc/self/maps", "r");
    if (!f) return false;
    char line[4096];
    bool found = false;
    while (fgets(line, sizeof line, f))
        if (strstr(line, path)) found = true;
    fclose(f);
    return found;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: korvex-soft-unload LIBRARY\n");
        return 2;
    }
    const char *path = argv[1];
    void *h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        fprintf(stderr, "korvex-soft-unload: %s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<int (*)()>(dlsym(h, "kx_soft_touch"));
    if (!touch) {
        fprintf(stderr, "korvex-soft-unload: %s has no kx_soft_touch\n", path);
        return 2;
    }
    // fld1 + fldpi = 4.14..., exponent field 0x4001, under the starting 0x037F
    const int got = touch();
    if (got != 0x037F + 0x4001) {
        fprintf(stderr, "korvex-soft-unload: kx_soft_touch gave %#x, want %#x\n", got, 0x037F + 0x4001);
        return 1;
    }
    dlclose(h);
    if (mapped(path)) {
        fprintf(stderr, "korvex-soft-unload: %s is still mapped after dlclose\n", path);
        return 1;
    }
    printf("korvex-soft-unload: loaded, called and unloaded\n");
    return 0;
}
