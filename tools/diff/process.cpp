// Emitter processes: this program started again, its standard output read through
// a pipe.  Children are started one after the other from one thread, and no pipe
// end of one child is left open in another (close-on-exec, non-inheritable read
// ends, write ends closed at once), so that a child's death is an end of file.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "diff.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kx::diff {

#ifdef _WIN32

std::string self_path() {
    char buf[MAX_PATH * 2];
    // The returned length bounds the string, and a failed call returns 0, which gives an empty
    // path.
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return std::string(buf, n);
}

std::string absolute_path(const std::string &p) {
    char buf[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
    // When the buffer is too small the call returns the size it needs rather than the length
    // written, hence the second test; on either failure the path comes back as given.
    return n && n < sizeof buf ? std::string(buf, n) : p;
}

namespace {

// One argument as the C run-time's parser reads it back.
std::string quote(const std::string &a) {
    // Backslashes alone need no quoting, since the parser treats them specially only before a
    // quote. An empty argument must be quoted or it would vanish from the command line.
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
    std::string s = "\"";
    // Backslashes are held back until the next character shows whether they stand before a quote.
    size_t slashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Two for each held backslash and one to escape the quote: a\"b has one before its quote,
        // so three are written.
        if (c == '"') s.append(slashes * 2 + 1, '\\');
        else s.append(slashes, '\\');
        slashes = 0;
        s += c;
    }
    s.append(slashes * 2, '\\');
    return s + "\"";
}

}  // namespace

bool Child::start(const std::vector<std::string> &args, std::string *why) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE r, w;
    if (!CreatePipe(&r, &w, &sa, 1 << 20)) {
        *why = "cannot create a pipe";
        return false;
    }
    // The pipe was created with both ends inheritable because the child needs the write end; the
    // read end has to stay with the parent.
    SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
    const std::string exe = self_path();
    std::string cmd = quote(exe);
    for (const std::string &a : args) cmd += " " + quote(a);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = w;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // CreateProcess takes a writable command line, so it gets its own NUL-terminated copy.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    const BOOL ok = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(w);
    if (!ok) {
        CloseHandle(r);
        *why = "cannot start " + exe;
        return false;
    }
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    // Ownership of r passes to fd and then to out_, so fclose(out_) closes the handle too. Binary
    // mode keeps line-end translation and the Ctrl-Z end mark away from the records.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(r), _O_RDONLY | _O_BINARY);
    out_ = _fdopen(fd, "rb");
    setvbuf(out_, nullptr, _IOFBF, 1 << 16);
    return true;
}

void Child::kill() {
    if (process_) TerminateProcess(static_cast<HANDLE>(process_), 9);
}

// Blocks until the child ends. Returns an empty string for status 0 or when there is no child to
// wait for, otherwise a description; clearing process_ makes a second call harmless.
std::string Child::wait() {
    if (!process_) return "";
    WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
    CloseHandle(static_cast<HANDLE>(process_));
    process_ = nullptr;
    if (code == 0) return "";
    char buf[64];
    // Codes from here up are NTSTATUS errors, for example 0xC0000005 for an access violation.
    if (code >= 0xC0000000u)
        snprintf(buf, sizeof buf, "ended by exception 0x%08lX", static_cast<unsigned long>(code));
    else
        snprintf(buf, sizeof buf, "exit status %lu", static_cast<unsigned long>(code));
    return buf;
}

Child::~Child() {
    if (out_) fclose(out_);
    // Still set only if wait() has not run; killing first keeps that wait from blocking on a child
    // that is still running.
    if (process_) {
        kill();
        wait();
    }
}

bool is_regular_file(const std::string &p) {
    const DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool is_directory(const std::string &p) {
    const DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

#else

std::string self_path() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Absolute, but not through symbolic links: the name stays the one given.
std::string absolute_path(const std::string &p) {
    if (!p.empty() && p[0] == '/') return p;
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) + "/" + p : p;
}

bool Child::start(const std::vector<std::string> &args, std::string *why) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = "cannot create a pipe";
        return false;
    }
    const std::string exe = self_path();
    // Built before the fork so that the child allocates nothing and goes straight to dup2 and
    // execv. The pointers refer to exe and args, which outlive the call.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(exe.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        *why = "cannot fork";
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], 1);  // dup2 clears close-on-exec on the copy
        execv(exe.c_str(), argv.data());
        // A failed exec shows up later as exit status 127 from wait(), since start() has already
        // returned true in the parent. _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    // While the parent held this end, reading out_ would never reach end of file.
    close(fds[1]);
    pid_ = pid;
    out_ = fdopen(fds[0], "rb");
    setvbuf(out_, nullptr, _IOFBF, 1 << 16);
    return true;
}

void Child::kill() {
    // The test matters: kill() with -1 or 0 would signal many processes instead of one.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

std::string Child::wait() {
    if (pid_ <= 0) return "";
    int st = 0;
    while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process, so kill() and the destructor must
    // not use it again.
    pid_ = -1;
    char buf[96];
    if (WIFEXITED(st)) {
        if (WEXITSTATUS(st) == 0) return "";
        snprintf(buf, sizeof buf, "exit status %d", WEXITSTATUS(st));
    } else if (WIFSIGNALED(st)) {
        snprintf(buf, sizeof buf, "killed by signal %d (%s)", WTERMSIG(st), strsignal(WTERMSIG(st)));
    } else {
        snprintf(buf, sizeof buf, "wait status %d", st);
    }
    return buf;
}

Child::~Child() {
    if (out_) fclose(out_);
    if (pid_ > 0) {
        kill();
        wait();
    }
}

bool is_regular_file(const std::string &p) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool is_directory(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

#endif

}  // namespace kx::diff
