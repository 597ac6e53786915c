#include "callkit.h"

#include <errno.h>
#if defined(__aarch64__)
#include <fenv.h>
#endif
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#endif

#if !defined(__x86_64__) && !defined(__aarch64__)
extern "C" {
// The request handed to kx_call_raw. Addresses (fn, words, st0, prefill_values) are held in 32
// bits, which is enough because this block is left out of x86-64 builds. Order and widths are a
// binary interface with the trampoline, so both sides must change together.
struct kx_frame {
    uint32_t fn, words, nwords, cw, mode, st0, prefill, prefill_values;
};
// The record the trampoline fills. The fields add up to 156 bytes with no hidden padding: st0
// starts at 64, and pad brings popped to offset 76.
struct kx_raw {
    uint32_t eax;
    uint16_t sw, cw_after;
    uint8_t env_before[28], env_after[28];
    uint8_t st0[10], pad[2];
    // Room for eight 10-byte values, the whole x87 register stack.
    uint8_t popped[80];
};
// A nonzero return is what call() reports as trapped.
int kx_call_raw(const kx_frame *, kx_raw *);
void kx_trap_resume(void);
extern char kx_trap_wait[];
uint16_t kx_store_raw(const void *ext80, uint32_t cw, uint32_t kind, void *out);
uint16_t kx_eval_raw(long double (*fn)(), uint32_t cw, void *out);
}
#endif

namespace kx::callkit {

namespace {

#define KX_ATTR_ERRNO kAttrErrno
#define KX_ATTR_INTERNAL kAttrInternal
#define KX_ATTR_EXACT kAttrExact
#define KX_ENTRY(name, sig, attrs) {name, sig, attrs},
const Entry kEntries[] = {
#include "kx_table.inc"
};
#undef KX_ENTRY

struct Through {
    const char *name, *ref;
};
#define KX_REF(name, ref) {name, ref},
const Through kThrough[] = {
#include "kx_refs.inc"
};
#undef KX_REF

#if !defined(__aarch64__)  // the unit's images: x86 only
// Registers in use, from the tag word of a 28-byte environment (11 = empty).
int depth(const uint8_t *env) {
    // The environment is a plain byte array, so the word is copied out instead of being read
    // through a cast pointer. The tag word sits at offset 8.
    uint16_t tag;
    memcpy(&tag, env + 8, sizeof tag);
    int n = 0;
    // Two tag bits per physical register, whatever the top of stack is. Tag word FFFF gives 0;
    // 3FFF, with one register valid, gives 1. Registers tagged zero or special count as in use
    // too.
    for (int i = 0; i < 8; ++i) n += ((tag >> (2 * i)) & 3) != 3;
    return n;
}

// The top-of-stack field of the status word in a 28-byte environment.
int top(const uint8_t *env) {
    uint16_t sw;
    memcpy(&sw, env + 4, sizeof sw);
    // Bits 11 to 13. A status word of 3800 gives 7, the top after one push onto a freshly
    // initialised unit.
    return (sw >> 11) & 7;
}

Ext from80(const uint8_t *p) {
    Ext x;
    memcpy(&x.m, p, 8);
    memcpy(&x.se, p + 8, 2);
    return x;
}
void to80(const Ext &x, uint8_t *p) {
    memcpy(p, &x.m, 8);
    memcpy(p + 8, &x.se, 2);
}
#endif

}  // namespace

// How many registers the result takes on return. A register entry still counts its result here;
// frame_violations subtracts the operand it consumed.
int Entry::grows() const {
#if defined(_WIN64)
    // 64-bit Windows: an extended result comes back through the hidden pointer, except
    // from the register entries, which replace their operand in ST(0).
    if (!strchr(args(), 'r')) return 0;
#endif
    return floating() && !stored_result_bytes(*this) ? 1 : 0;
}

// The number of 64-bit slots a caller must supply. Pairs and extended register operands take two;
// D and F take none, because call() supplies the output pointer itself. A signature of one d and
// one D therefore wants one slot.
int Entry::slots() const {
    int n = 0;
    for (const char *a = args(); *a; ++a) {
        switch (*a) {
            case 'D': case 'F': break;
            case 'C': case 'c': case 'Z': case 'Y': case 'r': n += 2; break;
            default: n += 1;
        }
    }
    return n;
}

const Entry *entries() { return kEntries; }
size_t entry_count() { return sizeof kEntries / sizeof kEntries[0]; }
const Entry *find(const char *name) {
    for (const Entry &e : kEntries)
        if (strcmp(e.name, name) == 0) return &e;
    return nullptr;
}
const char *measured_through(const char *name) {
    for (const Through &t : kThrough)
        if (strcmp(t.name, name) == 0) return t.ref;
    return nullptr;
}

// Addresses obtained through this object must not be used after it is gone, as the module may be
// unmapped here.
Library::~Library() {
    if (!handle_) return;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

#ifdef _WIN32
namespace {

std::wstring wide(const std::string &s) {
    // MultiByteToWideChar treats a length of zero as an error, so the empty string is answered
    // first.
    if (s.empty()) return std::wstring();
    // The first call only measures. The length is passed explicitly, so the count has no
    // terminator in it.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}
std::string utf8(const wchar_t *w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    // With length -1 the count includes the terminator: 1 means an empty string and 0 a failure,
    // and both give an empty result.
    if (n <= 1) return std::string();
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    s.pop_back();  // the terminating zero
    return s;
}

// The system's text for an error code with its inserts filled in by the file name
// (left alone, "%1 is not a valid Win32 application" reaches the user as written).
std::string system_message(DWORD code, const std::wstring &file) {
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY the argument pointer is read as an array of inserts. Each
    // of %1 to %9 gets the file name, so a message using one of them finds a valid pointer.
    DWORD_PTR inserts[9];
    for (DWORD_PTR &p : inserts) p = DWORD_PTR(file.c_str());
    wchar_t buf[512];
    std::string text;
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, code, 0, buf,
                       sizeof buf / sizeof buf[0], reinterpret_cast<va_list *>(inserts)))
        text = utf8(buf);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // If the system has no text for the code, the number still reaches the user, as in "Windows
    // error (error 126)".
    return (text.empty() ? std::string("Windows error") : text) + " (error " +
           std::to_string(static_cast<unsigned long>(code)) + ")";
}

}  // namespace
#endif

#if defined(__aarch64__)
// The library's control-word calls for invoke (invoke_aarch64.inc); null pointers
// for a library without them.
void use_library_words(void *set_cw, void *cw, void *sw, void *clear_sw);
#endif

// Loads path; messages name the file as the user wrote it (shown).  A file named by
// the user is loaded with the altered search order, which looks for the DLL's own
// imports beside it.
bool Library::load(const std::string &path, const std::string &shown, bool named_file) {
    path_ = path;
#ifdef _WIN32
    const std::wstring w = wide(path);
    handle_ = reinterpret_cast<void *>(named_file ? LoadLibraryExW(w.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                                  : LoadLibraryW(w.c_str()));
    if (!handle_) error_ = "cannot load " + shown + ": " + system_message(GetLastError(), w);
#else
    (void)named_file;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = "cannot load " + shown + ": " + dlerror();
#endif
#if defined(__aarch64__)
    // The calls go to the library opened last: the tools open one at a time.
    if (handle_)
        use_library_words(resolve("korvex_set_control_word"), resolve("korvex_control_word"),
                          resolve("korvex_status_word"), resolve("korvex_clear_status_word"));
#endif
    return handle_ != nullptr;
}

// The path goes to the loader as given, so a bare name is subject to the loader's own search;
// open_file avoids that.
bool Library::open(const std::string &path) { return load(path, path, false); }

// Turns a user's value into a path the loader takes as that one file. *path is written only on
// success and *why only on failure.
bool library_file(const std::string &value, std::string *path, std::string *why) {
    if (value.empty()) {
        *why = "--lib wants a file path, not an empty value";
        return false;
    }
#ifdef _WIN32
    // LoadLibrary searches for a relative path and appends ".dll" to a name without
    // an extension: the full path, with a trailing dot where the last component has
    // no extension, loads exactly the file named.
    std::wstring w = wide(value);
    if (w.find_first_of(L"/\\") == std::wstring::npos) w = L".\\" + w;
    wchar_t full[4096];
    const DWORD n = GetFullPathNameW(w.c_str(), sizeof full / sizeof full[0], full, nullptr);
    // For a buffer that is too small the function returns the size it needs, so a count at or
    // above the capacity means full holds no path.
    if (n == 0 || n >= sizeof full / sizeof full[0]) {
        *why = "cannot make a full path of " + value;
        return false;
    }
    std::wstring f = full;
    // The dot is looked for from the last separator on, so one in a directory name does not count:
    // C:\v1.2\korvex still becomes C:\v1.2\korvex. with the trailing dot.
    const size_t base = f.find_last_of(L"/\\");
    if (f.find(L'.', base == std::wstring::npos ? 0 : base) == std::wstring::npos) f += L'.';
    *path = utf8(f.c_str());
#else
    // dlopen searches LD_LIBRARY_PATH, the cache and the system directories for a
    // name without a slash, and for nothing else.
    *path = value.find('/') == std::string::npos ? "./" + value : value;
#endif
    return true;
}

// A bad value leaves its reason in error_ through library_file; a failed load writes its own
// there.
bool Library::open_file(const std::string &value) {
    std::string path;
    return library_file(value, &path, &error_) && load(path, value, true);
}

// The library beside the running program, or in the current directory if the program's path cannot
// be had. The file is not checked for existence.
std::string default_library() {
#ifdef _WIN32
    wchar_t buf[4096];
    const DWORD n = GetModuleFileNameW(nullptr, buf, sizeof buf / sizeof buf[0]);
    // A truncated name is reported as a count equal to the buffer size, so only a smaller count is
    // a whole path.
    const std::string self = n > 0 && n < sizeof buf / sizeof buf[0] ? utf8(buf) : std::string();
    const size_t cut = self.find_last_of("/\\");
    return (cut == std::string::npos ? std::string(".\\") : self.substr(0, cut + 1)) + "korvex.dll";
#else
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminator and returns -1 on failure, so the string is built from the
    // count.
    const std::string self = n > 0 ? std::string(buf, size_t(n)) : std::string();
    const size_t cut = self.find_last_of('/');
    return (cut == std::string::npos ? std::string("./") : self.substr(0, cut + 1)) + "libkorvex.so";
#endif
}

// On Windows, replaces the arguments by UTF-8 ones taken from the wide command line, the encoding
// wide() expects. If that line cannot be split, argc and argv stay as they were.
void utf8_arguments(int *argc, char ***argv) {
#ifdef _WIN32
    int n = 0;
    LPWSTR *w = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!w) return;
    // Static, because argv points into these strings after the return. A second call would
    // invalidate the pointers given out by the first.
    static std::vector<std::string> text;
    static std::vector<char *> ptrs;
    text.clear();
    for (int i = 0; i < n; ++i) text.push_back(utf8(w[i]));
    LocalFree(w);
    ptrs.clear();
    // Pointers are taken only once text is complete: growing the vector can move the strings, and
    // short ones keep their characters inside the object.
    for (std::string &t : text) ptrs.push_back(&t[0]);
    // argv[argc] must be null, as in main.
    ptrs.push_back(nullptr);
    *argc = n;
    *argv = ptrs.data();
#else
    (void)argc;
    (void)argv;
#endif
}

// Accepts a whole string of decimal digits, or of hexadecimal ones after 0x, up to max. Signs,
// spaces and trailing characters are refused, and *v is left alone on failure.
bool read_unsigned(const std::string &s, uint64_t max, uint64_t *v) {
    size_t i = 0;
    uint64_t base = 10;
    // The length test leaves a bare "0x" in base 10, where the x is refused as a digit.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
    if (i >= s.size()) return false;
    uint64_t x = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        uint64_t d;
        if (c >= '0' && c <= '9') d = uint64_t(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = uint64_t(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = uint64_t(c - 'A' + 10);
        else return false;
        // Checked before multiplying, so x cannot wrap. With max 255 and x 25, digit 5 passes (250
        // / 10 is 25), while digit 6 fails (249 / 10 is 24).
        if (x > (max - d) / base) return false;
        x = x * base + d;
    }
    *v = x;
    return true;
}

// The loader's lookup, and the module that defines what it found.  dlsym on a
// library's handle searches the library's dependencies too, so a name that the file
// lacks can come back from libm or libc (cbrt from glibc, for a build without it):
// that symbol is another library's, and calling it would test the wrong code.
void *Library::lookup(const char *name, std::string *owner) const {
    // An empty owner means either that nothing was found or that the symbol is this library's own,
    // so callers test the pointer as well.
    owner->clear();
    if (!handle_) return nullptr;
#ifdef _WIN32
    // GetProcAddress reads this module's export table alone, but an export may be
    // forwarded to another DLL.
    void *p = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
    HMODULE m = nullptr;
    // The flags make the second argument an address inside a module, and leave the module's
    // reference count alone, so there is nothing to free.
    if (p && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(p), &m) &&
        m != static_cast<HMODULE>(handle_)) {
        wchar_t buf[4096];
        const DWORD n = GetModuleFileNameW(m, buf, sizeof buf / sizeof buf[0]);
        *owner = n > 0 && n < sizeof buf / sizeof buf[0] ? utf8(buf) : std::string("another module");
    }
    return p;
#else
    void *p = dlsym(handle_, name);
    if (!p) return nullptr;
    struct link_map *self = nullptr;
    Dl_info info{};
    void *defining = nullptr;
    // Each loaded object has one link_map, so comparing the pointers identifies the file. When the
    // definer cannot be established, owner is still set, and resolve and resolve_code refuse the
    // symbol.
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &self) != 0 || !self ||
        !dladdr1(p, &info, &defining, RTLD_DL_LINKMAP) || !defining)
        *owner = "an unknown module";
    else if (static_cast<struct link_map *>(defining) != self)
        *owner = info.dli_fname && *info.dli_fname ? info.dli_fname : "another module";
    return p;
#endif
}

// Refuses a symbol from another module but does not ask whether it is code; resolve_code does
// both.
void *Library::resolve(const char *name) const {
    std::string owner;
    void *p = lookup(name, &owner);
    return owner.empty() ? p : nullptr;
}

#ifndef _WIN32
namespace {
// Carries the address into dl_iterate_phdr and the answer back out.
struct Segment {
    uintptr_t addr;
    bool exec;
};
int find_segment(struct dl_phdr_info *info, size_t, void *data) {
    Segment *s = static_cast<Segment *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // Subtracting after the first comparison avoids adding start and size, which could wrap at
        // the top of the address space.
        if (s->addr >= start && s->addr - start < ph.p_memsz) {
            s->exec = (ph.p_flags & PF_X) != 0;
            // A nonzero return ends the walk over the loaded objects.
            return 1;
        }
    }
    return 0;
}
}  // namespace
#endif

// Like resolve, but the address must also lie in executable memory, and *why explains a refusal.
void *Library::resolve_code(const char *name, std::string *why) const {
    std::string owner;
    void *p = lookup(name, &owner);
    if (!p || !owner.empty()) {
        *why = path_ + " does not export " + name + (owner.empty() ? "" : " (the loader found one in " + owner + ")");
        return nullptr;
    }
    // A data symbol of that name would be called as code: a crash at best.
#ifdef _WIN32
    HMODULE m = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(p), &m)) {
        *why = std::string(name) + " in " + path_ + " lies in no loaded module";
        return nullptr;
    }
    // A module handle is the base address of the mapped image, so the headers can be read from
    // there and p turned into an offset comparable with the section addresses.
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(m);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(reinterpret_cast<const char *>(m) + dos->e_lfanew);
    const IMAGE_SECTION_HEADER *sec = IMAGE_FIRST_SECTION(nt);
    const uintptr_t rva = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m);
    bool code = false;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        // VirtualSize may be zero in some images; the size of the raw data then stands in for it.
        const uintptr_t size = sec[i].Misc.VirtualSize ? sec[i].Misc.VirtualSize : sec[i].SizeOfRawData;
        if (rva >= sec[i].VirtualAddress && rva - sec[i].VirtualAddress < size)
            code = (sec[i].Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
    }
    MEMORY_BASIC_INFORMATION mbi{};
    const DWORD kExec = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // The section flags tell what the file asked for, the page protection what holds now. Either
    // can rule the address out; if the query fails, the section's answer stands.
    if (code && VirtualQuery(p, &mbi, sizeof mbi) && !(mbi.Protect & kExec)) code = false;
    if (!code) {
        *why = std::string(name) + " in " + path_ + " is not code (it lies in no executable section)";
        return nullptr;
    }
#else
    Dl_info info{};
    void *entry = nullptr;
    if (dladdr1(p, &info, &entry, RTLD_DL_SYMENT) && entry) {
        const ElfW(Sym) *sym = static_cast<const ElfW(Sym) *>(entry);
        const int type = ELF32_ST_TYPE(sym->st_info);
        // Asked before the segment test, because read-only data can share an executable segment
        // with code. Other types, such as the untyped labels of assembly sources, go on to that
        // test.
        if (type == STT_OBJECT || type == STT_TLS || type == STT_COMMON) {
            *why = std::string(name) + " in " + path_ + " is a data symbol, not a function";
            return nullptr;
        }
    }
    // exec starts out false, so an address found in no loaded segment is refused as well.
    Segment seg{reinterpret_cast<uintptr_t>(p), false};
    dl_iterate_phdr(find_segment, &seg);
    if (!seg.exec) {
        *why = std::string(name) + " in " + path_ + " is not code (it lies in no executable segment)";
        return nullptr;
    }
#endif
    return p;
}

// Names joined by bars in the order of the table, such as "invalid|inexact", or "none" when no
// listed bit is set.
std::string flag_names(uint16_t flags) {
    static const struct {
        uint16_t bit;
        const char *name;
    } kNames[] = {{kInvalid, "invalid"},     {kDenormal, "denormal"}, {kZeroDivide, "divide-by-zero"},
                  {kOverflow, "overflow"},   {kUnderflow, "underflow"}, {kInexact, "inexact"},
                  {kStackFault, "stack-fault"}};
    std::string s;
    for (const auto &n : kNames)
        if (flags & n.bit) s += (s.empty() ? "" : "|") + std::string(n.name);
    return s.empty() ? "none" : s;
}

std::string describe_cw(uint16_t cw) {
    static const char *kRound[] = {"nearest", "down", "up", "zero"};
    static const char *kPrec[] = {"24", "?", "53", "64"};
    char buf[64];
    snprintf(buf, sizeof buf, "%s/%s", kRound[(cw >> 10) & 3], kPrec[(cw >> 8) & 3]);
    std::string s = buf;
    if ((cw & 0x3F) != 0x3F) {
        snprintf(buf, sizeof buf, " (cw %04X)", cw);
        s += buf;
    }
    return s;
}

#if defined(__aarch64__)
// long double is IEEE quadruple here: the same sign and biased exponent, and 112
// fraction bits without an explicit integer bit.  A denormal's 63 fraction bits
// scale alike (both formats' exponent field 0 means 2^-16382), so every extended
// value, and only the top 63 bits of a quadruple's fraction, carry over.
long double Ext::value() const {
    const unsigned __int128 q = (unsigned __int128)se << 112 | (unsigned __int128)(m & 0x7FFFFFFFFFFFFFFFull) << 49;
    long double x;
    memcpy(&x, &q, sizeof x);
    return x;
}
Ext Ext::of(long double x) {
    unsigned __int128 q;
    memcpy(&q, &x, sizeof q);
    Ext r;
    r.se = uint16_t(q >> 112);
    r.m = uint64_t(q >> 49) & 0x7FFFFFFFFFFFFFFFull;
    if (r.se & 0x7FFF) r.m |= 0x8000000000000000ull;
    return r;
}
#else
long double Ext::value() const {
    long double x = 0;
    uint8_t b[12] = {};
    to80(*this, b);
    memcpy(&x, b, 10);
    return x;
}
Ext Ext::of(long double x) {
    uint8_t b[sizeof(long double)];
    memcpy(b, &x, sizeof x);
    return from80(b);
}
#endif
std::string hex(const Ext &x) {
    char buf[32];
    snprintf(buf, sizeof buf, "%04X:%016llX", x.se, static_cast<unsigned long long>(x.m));
    return buf;
}

// Widens a stored double (bytes 8) or float to the extended format in integer arithmetic, so no
// flag is raised and a signalling NaN is not quieted, as a floating-point load would do.
Ext widen_stored(uint64_t bits, int bytes) {
    const int frac_bits = bytes == 8 ? 52 : 23, exp_bits = bytes == 8 ? 11 : 8;
    const int bias = bytes == 8 ? 1023 : 127;
    const uint64_t sign = bits >> (frac_bits + exp_bits) & 1;
    const int e = int(bits >> frac_bits & ((1u << exp_bits) - 1));
    uint64_t f = bits & ((uint64_t(1) << frac_bits) - 1);
    const uint16_t s = uint16_t(sign << 15);
    // Infinities and NaNs: the extended format has an explicit integer bit, set here, with the
    // fraction moved up below it.
    if (e == (1 << exp_bits) - 1) return Ext{uint16_t(s | 0x7FFF), 0x8000000000000000ull | f << (63 - frac_bits)};
    if (e == 0 && f == 0) return Ext{s, 0};
    // Exchanges one exponent bias for the other: a double 1.0 has e = 1023 and gets 16383.
    int x = e - bias + 16383;
    if (e == 0) {  // subnormal: normal in the extended format
        x = 1 - bias + 16383;
        // Shifts the leading one up to the integer position, lowering the exponent each time. The
        // smallest double, f = 1, takes 52 shifts and ends at 15309, which is 2^-1074.
        while (!(f >> frac_bits)) {
            f <<= 1;
            --x;
        }
    } else {
        f |= uint64_t(1) << frac_bits;
    }
    return Ext{uint16_t(s | x), f << (63 - frac_bits)};
}

Ext prefill_value(int i) {
    // Distinct finite values, none a result a function could produce by accident.
    return Ext{uint16_t(0x4005 + i), 0xC0DE5EED00000000ull | uint64_t(0xA5A5 + i)};
}

#if defined(__x86_64__) && defined(_WIN32)
#include "invoke_win64.inc"  // the Windows x64 convention
#elif defined(__x86_64__)
#include "invoke_x86_64.inc"  // System V
#elif defined(__aarch64__)
#include "invoke_aarch64.inc"  // AAPCS64, on the library's own words
#else
int stored_result_bytes(const Entry &) { return 0; }

namespace {

constexpr uint32_t kModeFloating = 1, kModeRegister = 2, kModeTrapping = 4;

// The argument words of a call as a compiled caller lays them out, the call through
// the trampoline, and the record of what it did.
bool call(void *fn, const Entry &e, const uint64_t *slots, int nslots, uint16_t cw, Outcome *out,
          std::string *why, int prefill, bool trapping, bool *trapped) {
    // The bound protects pushed below, which has room for kMaxPrefill values.
    if (prefill < 0 || prefill > kMaxPrefill) {
        if (why) *why = "pre-fill depth " + std::to_string(prefill) + " is not 0.." + std::to_string(kMaxPrefill);
        return false;
    }
    // The loop below reads slots by the signature alone, so a wrong count has to be caught first.
    if (nslots != e.slots()) {
        if (why) *why = std::string(e.name) + " takes " + std::to_string(e.slots()) + " argument slots";
        return false;
    }
    uint32_t words[16];
    int nw = 0;
    double dbuf[2] = {};
    float fbuf[2] = {};
    // A recognisable pattern: if the function does not write through its output pointer, this
    // shows up in out->out. Like dbuf and fbuf, it must live until the call is over, since the
    // callee gets its address.
    uint64_t outbuf = 0xDEADDEADDEADDEADull;
    uint8_t st0[10] = {};
    uint32_t mode = (e.floating() ? kModeFloating : 0) | (trapping ? kModeTrapping : 0);
    int s = 0;
    for (const char *a = e.args(); *a; ++a) {
        switch (*a) {
            case 'd':
                // Low word first, so that the two stack words form a little-endian double.
                words[nw++] = uint32_t(slots[s]);
                words[nw++] = uint32_t(slots[s] >> 32);
                ++s;
                break;
            case 'f': case 'i': case 'p':
                words[nw++] = uint32_t(slots[s++]);
                break;
            // Two doubles by value, four words; Z below passes the same pair by address.
            case 'C':
                for (int k = 0; k < 2; ++k, ++s) {
                    words[nw++] = uint32_t(slots[s]);
                    words[nw++] = uint32_t(slots[s] >> 32);
                }
                break;
            case 'c':
                words[nw++] = uint32_t(slots[s++]);
                words[nw++] = uint32_t(slots[s++]);
                break;
            case 'Z':
                memcpy(&dbuf[0], &slots[s], 8);
                memcpy(&dbuf[1], &slots[s + 1], 8);
                s += 2;
                words[nw++] = uint32_t(reinterpret_cast<uintptr_t>(dbuf));
                break;
            case 'Y': {
                // The bits travel as integers, since loading a float through the x87 unit would
                // quiet a signalling NaN.
                uint32_t re = uint32_t(slots[s]), im = uint32_t(slots[s + 1]);
                memcpy(&fbuf[0], &re, 4);
                memcpy(&fbuf[1], &im, 4);
                s += 2;
                words[nw++] = uint32_t(reinterpret_cast<uintptr_t>(fbuf));
                break;
            }
            case 'D': case 'F':
                words[nw++] = uint32_t(reinterpret_cast<uintptr_t>(&outbuf));
                break;
            case 'r': {
                // The significand is in the first slot, sign and exponent in the second. The
                // operand goes into st0 and adds no stack word.
                Ext x{uint16_t(slots[s + 1]), slots[s]};
                to80(x, st0);
                s += 2;
                mode |= kModeRegister;
                break;
            }
        }
    }
    uint8_t pushed[10 * kMaxPrefill];
    for (int i = 0; i < prefill; ++i) to80(prefill_value(i), pushed + 10 * i);
    kx_frame f{uint32_t(reinterpret_cast<uintptr_t>(fn)), uint32_t(reinterpret_cast<uintptr_t>(words)),
               uint32_t(nw), cw, mode, uint32_t(reinterpret_cast<uintptr_t>(st0)), uint32_t(prefill),
               uint32_t(reinterpret_cast<uintptr_t>(pushed))};
    kx_raw raw;
    memset(&raw, 0, sizeof raw);
    // Set last before the call and read first after it, so that nothing else can touch errno in
    // between. An unchanged sentinel means the function did not set it.
    errno = kErrnoSentinel;
    const int resumed = kx_call_raw(&f, &raw);
    out->err = errno;
    if (trapped) *trapped = resumed != 0;
    out->eax = raw.eax;
    // The six exception flags and the stack-fault bit.
    out->raised = raw.sw & 0x7F;
    out->cw_after = raw.cw_after;
    out->depth_before = depth(raw.env_before);
    out->depth_after = depth(raw.env_after);
    // A push lowers the top of stack, modulo 8: from 0 to 7 it gives (0 - 7) & 7 = 1.
    out->pushed = (top(raw.env_before) - top(raw.env_after)) & 7;
    out->result = e.floating() ? from80(raw.st0) : Ext{};
    out->prefill = prefill;
    out->prefill_kept = true;
    // With three values pre-filled, the first one popped must equal prefill_value(2).
    for (int i = 0; i < prefill; ++i)  // popped last-pushed first
        out->prefill_kept = out->prefill_kept && from80(raw.popped + 10 * i) == prefill_value(prefill - 1 - i);
    const char *a = e.args();
    if (strchr(a, 'D'))
        out->out = outbuf;
    else if (strchr(a, 'F'))
        out->out = outbuf & 0xFFFFFFFFu;
    else
        out->out = 0;
    return true;
}

}  // namespace

bool invoke(void *fn, const Entry &e, const uint64_t *slots, int nslots, uint16_t cw, Outcome *out,
            std::string *why, int prefill) {
    return call(fn, e, slots, nslots, cw, out, why, prefill, false, nullptr);
}

// Always runs without pre-fill; *trapped tells whether the trampoline reported a resumed call.
bool invoke_trapping(void *fn, const Entry &e, const uint64_t *slots, int nslots, uint16_t cw, Outcome *out,
                     bool *trapped, std::string *why) {
    return call(fn, e, slots, nslots, cw, out, why, 0, true, trapped);
}

uintptr_t trap_resume_address() { return reinterpret_cast<uintptr_t>(&kx_trap_resume); }
uintptr_t trap_wait_address() { return reinterpret_cast<uintptr_t>(kx_trap_wait); }

// Converts x to a double or float of the given size under cw and returns the flags raised; only
// the low 32 bits of v count for a float.
uint16_t store(const Ext &x, int bytes, uint16_t cw, uint64_t *bits) {
    uint8_t b[10];
    to80(x, b);
    uint64_t v = 0;
    uint16_t sw = kx_store_raw(b, cw, uint32_t(bytes), &v);
    *bits = bytes == 4 ? (v & 0xFFFFFFFFu) : v;
    return sw & 0x7F;
}

// Runs a function without arguments under cw and takes its extended result; raised may be null.
Ext evaluate(long double (*fn)(), uint16_t cw, uint16_t *raised) {
    uint8_t b[10];
    uint16_t sw = kx_eval_raw(fn, cw, b);
    if (raised) *raised = sw & 0x7F;
    return from80(b);
}
#endif

std::string frame_violations(const Entry &e, const Outcome &o, uint16_t cw) {
    std::string bad;
    auto broken = [&bad](const std::string &what) { bad += (bad.empty() ? "" : "; ") + what; };
    // An entry that stores its result (x86-64's public double and float forms) leaves
    // the register stack as it found it: grows() is 0 there.
    const int net = e.grows() - (strchr(e.args(), 'r') ? 1 : 0);
    const bool fault = (o.raised & kStackFault) != 0;
    if (o.pushed != (net & 7))
        broken("top of stack moved by " + std::to_string(o.pushed) + ", not " + std::to_string(net & 7));
    if (!fault && o.depth_after - o.depth_before != net)
        broken("register stack " + std::to_string(o.depth_before) + " in use at the call, " +
               std::to_string(o.depth_after) + " on return");
    if (o.cw_after != cw) {
        char buf[64];
        snprintf(buf, sizeof buf, "control word set %04X, returned %04X", cw, o.cw_after);
        broken(buf);
    }
    if (fault && o.prefill == 0) broken("stack fault");
#if defined(__aarch64__)
    // The five IEEE flags reach the host as the library raised them.
    if (o.host_raised != (o.raised & kIeeeFlags))
        broken("host flags " + flag_names(o.host_raised) + ", status word " + flag_names(o.raised));
#endif
    if (!(o.err == kErrnoSentinel || (e.sets_errno() && (o.err == 33 || o.err == 34))))
        broken("errno " + std::to_string(o.err) + (e.sets_errno() ? "" : " from a function that never sets it"));
    return bad;
}

}  // namespace kx::callkit
