// Unmasked exceptions.  A caller that unmasks invalid, divide-by-zero or overflow
// must get the processor's exception from the operation that raises the flag; the
// library neither catches it nor masks it.
//
// The x87 reports an unmasked exception at the next waiting floating-point
// instruction after the one that raised it.  callkit's trapping call puts an fwait
// right after the call, so the exception arrives at the latest there; the handler
// (SIGFPE natively, the unhandled-exception filter under Windows, so that a handler
// of the library's own would hide it) records the pending exception bits, the
// address of the raising instruction (the unit's last instruction pointer) and where
// the exception was delivered, and resumes the call's trampoline.  Checked:
//   - the named cases: exp of a signalling NaN with invalid unmasked (errno 34 is
//     already stored when the exception comes: it is stored before the special
//     result), signal_inf with divide-by-zero unmasked, exp(12000) with overflow
//     unmasked (the scaling overflows the extended range);
//   - for every exported function and arguments of every class: a call that raised
//     invalid, divide-by-zero or overflow with all exceptions masked raises exactly
//     that exception when it alone is unmasked, from an instruction of the library,
//     delivered in the library or at the fwait after the call; a call that raised
//     none of them runs to the same result with all three unmasked.
#include <stdio.h>
#include <string.h>

#include "stress.h"

#if defined(__aarch64__)
// Without the unit there is no processor exception to deliver: the aarch64 build
// answers every exception as masked, whatever the control word's masks say.
namespace kx::stress {
int unmasked_run(const Options &) {
    fprintf(stderr, "korvex-stress: --unmasked: the aarch64 build never traps (every exception is answered as "
                    "masked, whatever the control word's masks); there is nothing to run\n");
    return 2;
}
}  // namespace kx::stress
#else

#ifdef _WIN32
#include <windows.h>
#if defined(_WIN64)
extern "C" uint32_t kx_trap_keeps64(void);  // trap_win64.S
#endif
#else
#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace kx::stress {

namespace {

struct Trap {
    volatile bool armed = false;
    volatile bool hit = false;
    volatile uint16_t pending = 0;  // exception bits that were raised and unmasked
    volatile uintptr_t fip = 0;     // the raising instruction
    volatile uintptr_t eip = 0;     // where the exception was delivered
};
Trap g_trap;

#ifdef _WIN32
LONG WINAPI on_exception(EXCEPTION_POINTERS *ep) {
    const DWORD code = ep->ExceptionRecord->ExceptionCode;
    const bool fp = code >= EXCEPTION_FLT_DENORMAL_OPERAND && code <= EXCEPTION_FLT_UNDERFLOW;
    if (!g_trap.armed || !fp) {
        char what[96];
        snprintf(what, sizeof what, "exception 0x%08lX at 0x%08llX", static_cast<unsigned long>(code),
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ep->ExceptionRecord->ExceptionAddress)));
        report_crash(what);
        terminate_now(1);
    }
    CONTEXT *ctx = ep->ContextRecord;
    g_trap.hit = true;
#if defined(_WIN64)
    // The saved unit is the 64-bit FXSAVE image: its instruction pointer is 64 bits
    // wide, the 32-bit image's offset and selector fields together with the word
    // after them.  The library lies above 4 GiB, where the low half names nothing.
    const XMM_SAVE_AREA32 &fx = ctx->FltSave;
    g_trap.pending = uint16_t(fx.StatusWord & ~fx.ControlWord & 0x3F);
    g_trap.fip = uintptr_t(fx.ErrorOffset) | uintptr_t(fx.ErrorSelector) << 32 | uintptr_t(fx.Reserved2) << 48;
    g_trap.eip = uintptr_t(ctx->Rip);
    ctx->Rip = DWORD64(ck::trap_resume_address());
#else
    g_trap.pending = uint16_t(ctx->FloatSave.StatusWord & ~ctx->FloatSave.ControlWord & 0x3F);
    g_trap.fip = ctx->FloatSave.ErrorOffset;
    g_trap.eip = ctx->Eip;
    ctx->Eip = DWORD(ck::trap_resume_address());
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}
void install() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(on_exception);
}
uintptr_t module_of(uintptr_t addr) {
    HMODULE h = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(addr), &h))
        return 0;
    return reinterpret_cast<uintptr_t>(h);
}
#else
void on_fpe(int, siginfo_t *, void *p) {
    ucontext_t *uc = static_cast<ucontext_t *>(p);
    if (!g_trap.armed) {
        static const char msg[] = "korvex-stress: FAIL SIGFPE outside a checked call\n";
        (void)!write(2, msg, sizeof msg - 1);
        _exit(1);
    }
    g_trap.hit = true;
#if defined(__x86_64__)
    // The saved unit is the FXSAVE image: its words are swd and cwd, the raising
    // instruction's address the 64-bit rip.
    if (uc->uc_mcontext.fpregs) {
        g_trap.pending = uint16_t(uc->uc_mcontext.fpregs->swd & ~uc->uc_mcontext.fpregs->cwd & 0x3F);
        g_trap.fip = uintptr_t(uc->uc_mcontext.fpregs->rip);
    }
    g_trap.eip = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    uc->uc_mcontext.gregs[REG_RIP] = greg_t(ck::trap_resume_address());
#else
    if (uc->uc_mcontext.fpregs) {
        g_trap.pending = uint16_t(uc->uc_mcontext.fpregs->sw & ~uc->uc_mcontext.fpregs->cw & 0x3F);
        g_trap.fip = uint32_t(uc->uc_mcontext.fpregs->ipoff);
    }
    g_trap.eip = uint32_t(uc->uc_mcontext.gregs[REG_EIP]);
    uc->uc_mcontext.gregs[REG_EIP] = greg_t(ck::trap_resume_address());
#endif
}
bool install() {
    struct sigaction old {};
    sigaction(SIGFPE, nullptr, &old);
    const bool untouched = old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO);
    struct sigaction sa {};
    sa.sa_sigaction = on_fpe;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);
    return untouched;
}
uintptr_t module_of(uintptr_t addr) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(addr), &info)) return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}
#endif

struct Result {
    bool trapped = false;
    uint16_t pending = 0;
    uintptr_t fip = 0, eip = 0;
    ck::Ext value;
    uint32_t eax = 0;
    uint16_t raised = 0;
    int err = 0;
};

// One trapping call.  The call is noted (with the control word it runs under) for
// the crash report and the watchdog.
Result trap_call(const Call &call, uint16_t cw) {
    Call c = call;
    c.cw = cw;
    note_step(0, &c, nullptr);
    const ck::Entry &e = *c.fn.e;
    ck::Outcome o;
    bool trapped = false;
    g_trap.hit = false;
    g_trap.pending = 0;
    g_trap.armed = true;
    std::string why;
    const bool fits = ck::invoke_trapping(c.fn.p, e, c.slots, c.n, cw, &o, &trapped, &why);
    g_trap.armed = false;
    note_step(0, nullptr, nullptr);
    Result r;
    if (!fits) {
        fprintf(stderr, "korvex-stress: %s\n", why.c_str());
        terminate_now(2);
    }
    r.err = o.err;
    r.trapped = trapped;
    if (r.trapped != g_trap.hit) r.trapped = true;  // resumed without the handler: cannot happen
    r.pending = g_trap.pending;
    r.fip = g_trap.fip;
    r.eip = g_trap.eip;
    r.eax = o.eax;
    r.raised = o.raised & 0x3F;
    if (!r.trapped && e.floating()) r.value = o.result;
    return r;
}

#if defined(_WIN64)
// The resume of a trapping call gives the caller back every callee-saved register,
// though the filter resumes with the callee's: a fixture callee changes them all and
// then raises (trap_win64.S).  Returns "" or what went wrong.
std::string resume_keeps_registers() {
    static const char *const kNames[] = {"RBX", "RBP", "RSI", "RDI", "R12", "R13", "R14", "R15", "XMM6",
                                         "XMM7", "XMM8", "XMM9", "XMM10", "XMM11", "XMM12", "XMM13", "XMM14", "XMM15"};
    g_trap.hit = false;
    g_trap.pending = 0;
    note_step(0, nullptr, "the trapping call of a callee that changes every callee-saved register");
    g_trap.armed = true;
    const uint32_t changed = kx_trap_keeps64();
    g_trap.armed = false;
    note_step(0, nullptr, nullptr);
    std::string bad;
    if (changed >> 31 || !g_trap.hit) bad += " no exception;";
    else if (g_trap.pending != ck::kZeroDivide) bad += " pending exceptions " + ck::flag_names(g_trap.pending) + ";";
    for (int i = 0; i < 18; ++i)
        if (changed & (1u << i)) bad += std::string(" ") + kNames[i] + " changed;";
    return bad;
}
#endif

std::string addr(uintptr_t a, uintptr_t lib) {
    char buf[48];
    if (lib && module_of(a) == lib)
        snprintf(buf, sizeof buf, "library+0x%X", unsigned(a - lib));
    else if (a == ck::trap_wait_address())
        snprintf(buf, sizeof buf, "the fwait after the call");
    else
        snprintf(buf, sizeof buf, "0x%08llX (outside the library)", static_cast<unsigned long long>(a));
    return buf;
}

const char *flag_name(uint16_t x) {
    return x == ck::kInvalid ? "invalid" : x == ck::kZeroDivide ? "divide-by-zero" : x == ck::kOverflow ? "overflow" : "?";
}

// Checks one call with exception x unmasked: it must trap with x from the library.
// Returns "" or what went wrong.
std::string expect_trap(const Call &c, uint16_t x, uintptr_t lib, Result *out = nullptr) {
    const uint16_t cw = uint16_t(0x037F & ~x);
    Result r = trap_call(c, cw);
    if (out) *out = r;
    if (!r.trapped) return std::string("no exception with ") + flag_name(x) + " unmasked (flags " + ck::flag_names(r.raised) + ")";
    std::string bad;
    if (r.pending != x) bad += " pending exceptions " + ck::flag_names(r.pending) + ";";
    if (module_of(r.fip) != lib) bad += " raised at " + addr(r.fip, lib) + ";";
    if (module_of(r.eip) != lib && r.eip != ck::trap_wait_address())
        bad += " delivered at " + addr(r.eip, lib) + ";";
    return bad;
}

}  // namespace

int unmasked_run(const Options &opt) {
    ck::Library lib;
    if (!open_library(lib, opt.lib)) return 2;
    int status = 0;
    auto fail = [&](const std::string &m) {
        if (++status <= opt.max_failures) fprintf(stderr, "korvex-stress: FAIL %s\n", m.c_str());
    };
#ifdef _WIN32
    install_crash_report();
    install();  // after: its filter replaces the crash report's and reports through it
#else
    if (!install()) fail("a SIGFPE handler is installed once the library is loaded");
    install_crash_report(false);  // faults other than the unit's exceptions
#endif
    set_run_command(stress_command() + " --unmasked");
    Watchdog watch(0, opt.call_timeout);
    std::vector<Fn> fns = public_functions(lib, nullptr);
    if (fns.empty()) return 2;
    const uintptr_t base = module_of(reinterpret_cast<uintptr_t>(fns[0].p));

    // The named cases.
    struct Named {
        const char *fn;
        uint64_t arg;
        int nargs;
        uint16_t unmask;
        int err;
        const char *what;
    };
    const Named kNamed[] = {
        {"exp", 0x7FF0000000000001ull, 1, ck::kInvalid, 34, "exp(signalling NaN), invalid unmasked"},
        {"signal_inf", 0, 0, ck::kZeroDivide, ck::kErrnoSentinel, "signal_inf(), divide-by-zero unmasked"},
        {"exp", 0x40C7700000000000ull, 1, ck::kOverflow, ck::kErrnoSentinel, "exp(12000), overflow unmasked"},
        {"expf", 0x7F800001ull, 1, ck::kInvalid, 34, "expf(signalling NaN), invalid unmasked"},
    };
    int named = 0;
    for (const Named &n : kNamed) {
        Fn f = lookup(lib, n.fn);
        if (!f) continue;
        Call c;
        c.fn = f;
        c.n = n.nargs;
        c.slots[0] = n.arg;
        c.cw = 0x037F;
        Result masked = trap_call(c, 0x037F);
        if (masked.trapped) {
            fail(std::string(n.what) + ": an exception with every exception masked");
            continue;
        }
        Result r;
        const std::string bad = expect_trap(c, n.unmask, base, &r);
        if (!bad.empty()) {
            fail(std::string(n.what) + ":" + bad);
            continue;
        }
        if (r.err != n.err)
            fail(std::string(n.what) + ": errno " + std::to_string(r.err) + " when the exception came, want " +
                 std::to_string(n.err));
        printf("korvex-stress: %s: %s exception raised at %s, delivered at %s\n", n.what, flag_name(n.unmask),
               addr(r.fip, base).c_str(), addr(r.eip, base).c_str());
        ++named;
    }

#if defined(_WIN64)
    {
        const std::string bad = resume_keeps_registers();
        if (!bad.empty())
            fail("a trapping call whose callee changed every callee-saved register before its exception:" + bad);
        else
            printf("korvex-stress: the resume gives back every callee-saved register the callee changed\n");
    }
#endif

    // Every function, arguments of every class.
    uint64_t traps = 0, clean = 0, calls = 0;
    for (const Fn &f : fns) {
        for (const auto &args : ck::argument_combinations(*f.e, fixed_classes())) {
            Call c;
            c.fn = f;
            c.n = int(args.size());
            c.cw = 0x037F;
            for (int k = 0; k < c.n; ++k) c.slots[k] = args[k];
            ++calls;
            Result masked = trap_call(c, 0x037F);
            if (masked.trapped) {
                fail(describe(c) + ": an exception with every exception masked");
                continue;
            }
            const uint16_t hard = masked.raised & (ck::kInvalid | ck::kZeroDivide | ck::kOverflow);
            if (!hard) {
                Result r = trap_call(c, uint16_t(0x037F & ~(ck::kInvalid | ck::kZeroDivide | ck::kOverflow)));
                ++clean;
                if (r.trapped)
                    fail(describe(c) + ": " + ck::flag_names(r.pending) + " exception at " + addr(r.fip, base) +
                         " with invalid, divide-by-zero and overflow unmasked, though the masked call raised none");
                else if ((f.e->floating() ? r.value != masked.value : r.eax != masked.eax) || r.err != masked.err)
                    fail(describe(c) + ": with invalid, divide-by-zero and overflow unmasked the result is " +
                         ck::hex(r.value) + " (errno " + std::to_string(r.err) + "), masked " + ck::hex(masked.value) +
                         " (errno " + std::to_string(masked.err) + ")");
                continue;
            }
            for (uint16_t x : {ck::kInvalid, ck::kZeroDivide, ck::kOverflow}) {
                if (!(hard & x)) continue;
                ++traps;
                const std::string bad = expect_trap(c, x, base);
                if (!bad.empty()) fail(describe(c) + ": " + flag_name(x) + " unmasked:" + bad);
            }
        }
    }
    printf("korvex-stress: %d named cases; %llu calls over %zu functions: %llu exceptions checked, %llu calls "
           "without one%s\n",
           named, static_cast<unsigned long long>(calls), fns.size(), static_cast<unsigned long long>(traps),
           static_cast<unsigned long long>(clean), status ? "" : "; all as expected");
    return status ? 1 : 0;
}

}  // namespace kx::stress

#endif  // !__aarch64__
