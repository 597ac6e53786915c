// The calls of a plan, the record stream, and the emitter that writes it.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "diff.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace kx::diff {

namespace {

// Hashes the bytes of the name into the block seeds. Going through uint8_t keeps bytes above 127
// from being sign-extended where char is signed, so every platform gets the same hash.
uint64_t name_hash(const char *s) {  // FNV-1a
    uint64_t h = 0xCBF29CE484222325ull;
    for (; *s; ++s) h = (h ^ uint8_t(*s)) * 0x100000001B3ull;
    return h;
}

}  // namespace

// ---- the calls ----
Sequence::Sequence(const Plan &p) : p_(p), block_(uint64_t(p.shard)) {
    if (!p_.fns.empty()) start_block();
}

// Positions the sequence at the current function's block block_, moving on to the
// next function when this one has no more blocks for the shard.
bool Sequence::start_block() {
    // Blocks are dealt out round-robin: with 3 shards, shard 1 takes blocks 1, 4, 7 and so on of
    // each function. A function with too few blocks to reach this shard is skipped.
    while (fi_ < p_.fns.size()) {
        if (block_ * kBlock < p_.calls) {
            t_ = block_ * kBlock;
            // The last block is cut short when p_.calls is not a multiple of kBlock.
            end_ = std::min(p_.calls, t_ + kBlock);
            // Seeding afresh per block makes the generator's start depend only on the plan seed,
            // the function name and the block number. Neither the number of shards nor the
            // function's place in the plan changes it.
            rng_ = ks::Rng(ks::mix(p_.seed ^ ks::mix(name_hash(p_.fns[fi_]->name) + block_)));
            call_.fn.e = p_.fns[fi_];
            // 12 means that the current arguments are used up, so the following next() draws new
            // ones.
            cwi_ = 12;
            return true;
        }
        ++fi_;
        block_ = uint64_t(p_.shard);
    }
    return false;
}

// Hands out each drawn set of arguments twelve times, once per control word, before drawing again.
// t_ therefore counts argument sets while count_ counts calls: with one shard, 1000 calls in the
// plan give 12000 steps per function. Once it has returned false it keeps doing so.
bool Sequence::next(int *fn, int *cw, ks::Call *call) {
    if (cwi_ == 12) {
        if (t_ == end_) {
            block_ += uint64_t(p_.shards);
            if (!start_block()) return false;
        }
        // Without a current function there is nothing to draw for, as with a plan that lists none.
        if (fi_ >= p_.fns.size()) return false;
        ks::draw_arguments(rng_, call_);
        ++t_;
        cwi_ = 0;
    }
    call_.cw = ks::kControlWords[cwi_];
    *fn = int(fi_);
    *cw = cwi_++;
    *call = call_;
    ++count_;
    return true;
}

// ---- header ----
std::string header_text(const Plan &p, const std::string &lib) {
    std::ostringstream s;
    s << "KXDIFF 1\n";
    s << "lib " << lib << "\n";
#if defined(__x86_64__)
    const char *arch = "x86_64";
#elif defined(__aarch64__)
    const char *arch = "aarch64";
#else
    const char *arch = "i386";
#endif
#ifdef _WIN32
    s << "build " << arch << "-windows\n";
#else
    s << "build " << arch << "-linux\n";
#endif
    // An x86-64 build's public entries store their results themselves.
    bool stored = p.stored;
    // One entry that stores its own result is enough to mark the whole stream as stored.
    for (const ck::Entry *e : p.fns) stored = stored || ck::stored_result_bytes(*e);
    s << "results " << (stored ? "stored" : "extended") << "\n";
    s << "seed " << p.seed << "\ncalls " << p.calls << "\nshard " << p.shard << "/" << p.shards << "\nprefill "
      << p.prefill << "\n";
    // The order matters: a record names its function only by its index in this list.
    for (const ck::Entry *e : p.fns) s << "fn " << e->name << " " << e->sig << "\n";
    s << "end\n";
    return s.str();
}

// Unknown keys are ignored, and a missing key leaves its field in *h as it was. h->text is set
// even when parsing fails.
bool parse_header(const std::string &text, Header *h, std::string *why) {
    std::istringstream in(text);
    std::string line;
    h->text = text;
    if (!std::getline(in, line) || line != "KXDIFF 1") {
        *why = "not a korvex-diff stream";
        return false;
    }
    while (std::getline(in, line)) {
        if (line == "end") return true;
        const size_t sp = line.find(' ');
        // Splits at the first space only, so "fn name sig" gives the key "fn" and the value "name
        // sig", and a library path may contain spaces.
        const std::string key = line.substr(0, sp), val = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (key == "lib") h->lib = val;
        else if (key == "build") h->build = val;
        else if (key == "seed") h->seed = strtoull(val.c_str(), nullptr, 10);
        else if (key == "calls") h->calls = strtoull(val.c_str(), nullptr, 10);
        else if (key == "shard") sscanf(val.c_str(), "%d/%d", &h->shard, &h->shards);
        else if (key == "prefill") h->prefill = atoi(val.c_str());
        else if (key == "results") h->results = val;
        else if (key == "fn") h->fns.push_back(val);
    }
    *why = "stream header without its end";
    return false;
}

// ---- reading ----
bool Reader::read(void *p, size_t n) { return fread(p, 1, n, f_) == n; }

// Reads a byte at a time so as to stop right after the "end" line, leaving the file at the tag of
// the first record.
bool Reader::header(Header *h, std::string *why) {
    std::string text, line;
    for (;;) {
        int c = fgetc(f_);
        if (c == EOF) {
            *why = text.empty() ? "no stream (the emitter wrote nothing)" : "stream header cut short";
            return false;
        }
        text += char(c);
        if (c == '\n') {
            if (line == "end") break;
            line.clear();
        } else {
            line += char(c);
        }
        // Bounds the text kept when the input has no "end" line.
        if (text.size() > (1u << 16)) {
            *why = "not a korvex-diff stream";
            return false;
        }
    }
    return parse_header(text, h, why);
}

namespace {

// Little-endian read of up to 8 bytes, starting from the highest: 34 12 gives 0x1234.
uint64_t le(const uint8_t *p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

}  // namespace

// Returns the tag, or 0 at end of input, on an unknown tag or when the data is cut short. Only a
// record fills *r; only a closing tag fills *index and *code.
uint8_t Reader::next(Record *r, uint64_t *index, uint32_t *code) {
    uint8_t tag;
    if (!read(&tag, 1)) return 0;
    if (tag != kTagRecord) {
        uint8_t b[12];
        // The end tag carries just a count; hang and crash carry a call index and a 4-byte code.
        const size_t n = tag == kTagEnd ? 8 : 12;
        if ((tag != kTagEnd && tag != kTagHang && tag != kTagCrash) || !read(b, n)) return 0;
        *index = le(b, 8);
        *code = tag == kTagEnd ? 0 : uint32_t(le(b + 8, 4));
        return tag;
    }
    uint8_t head[3];
    // The slot count must be checked before the next read, because b has room for kMaxSlots slots
    // and no more.
    if (!read(head, 3) || head[2] > ks::kMaxSlots) return 0;
    r->fn = head[0];
    r->cw = head[1];
    r->nslots = head[2];
    uint8_t b[8 * ks::kMaxSlots + 36];
    // The fixed part is 33 bytes of fields and 3 reserved, so a record with 2 slots has 16 + 36 =
    // 52 bytes here.
    const size_t n = 8 * size_t(r->nslots) + 36;
    if (!read(b, n)) return 0;
    const uint8_t *p = b;
    for (int i = 0; i < r->nslots; ++i, p += 8) r->slots[i] = le(p, 8);
    // These offsets mirror the order in which emit() writes the fields; change both together.
    r->status = p[0];
    r->result.se = uint16_t(le(p + 1, 2));
    r->result.m = le(p + 3, 8);
    r->eax = uint32_t(le(p + 11, 4));
    r->raised = p[15];
    r->pushed = p[16];
    r->depth_before = p[17];
    r->depth_after = p[18];
    r->cw_after = uint16_t(le(p + 19, 2));
    r->err = int32_t(uint32_t(le(p + 21, 4)));
    r->out = le(p + 25, 8);
    // p + 33 .. 35: reserved, zero
    return kTagRecord;
}

// ---- the emitter ----
namespace {

// Output through a buffer of our own, written with the system call, so that a
// crash handler can still write what is buffered and the closing tag.
char g_buf[1 << 16];
size_t g_len = 0;
std::atomic<uint64_t> g_index{0};    // calls started (the one in progress is g_index - 1)
// True only around ck::invoke, so time spent writing output never counts as a hang.
std::atomic<bool> g_in_call{false};

// The system call may accept only part of the data, hence the loop.
void write_all(const char *p, size_t n) {
    while (n) {
#ifdef _WIN32
        DWORD w = 0;
        if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), p, DWORD(n), &w, nullptr) || w == 0) _exit(4);
#else
        const ssize_t w = ::write(1, p, n);
        if (w <= 0) _exit(4);  // the reader is gone
#endif
        p += w;
        n -= size_t(w);
    }
}
void flush() {
    write_all(g_buf, g_len);
    g_len = 0;
}
void put(const void *p, size_t n) {
    // Flushing frees at most the whole buffer, so a single put must not be larger than g_buf.
    if (g_len + n > sizeof g_buf) flush();
    memcpy(g_buf + g_len, p, n);
    g_len += n;
}
void put_le(uint64_t v, int n) {
    uint8_t b[8];
    for (int i = 0; i < n; ++i) b[i] = uint8_t(v >> (8 * i));
    put(b, size_t(n));
}

// The emitter stops on a crash or a hang with the closing tag naming the call.
void stop_with(uint8_t tag, uint32_t code) {
    // Goes behind the records already buffered, so the reader gets the finished calls first and
    // then these 13 bytes.
    put(&tag, 1);
    put_le(g_index.load() - 1, 8);
    put_le(code, 4);
    flush();
}

#ifdef _WIN32
LONG WINAPI on_crash(EXCEPTION_POINTERS *ep) {
    stop_with(kTagCrash, uint32_t(ep->ExceptionRecord->ExceptionCode));
    ExitProcess(3);
}
#else
void on_crash(int sig) {
    stop_with(kTagCrash, uint32_t(sig));
    // _exit rather than exit: atexit handlers and stdio cleanup must not run inside a signal
    // handler.
    _exit(3);
}
#endif

void install_crash_handler() {
#ifdef _WIN32
    SetUnhandledExceptionFilter(on_crash);
    // Keeps Windows from putting up an error box that would leave the process waiting.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#else
    static char altstack[1 << 16];  // a stack overflow in the library is caught too
    stack_t ss{};
    ss.ss_sp = altstack;
    ss.ss_size = sizeof altstack;
    // The alternate stack belongs to the calling thread, so this must run on the thread that makes
    // the library calls.
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = on_crash;
    // SA_RESETHAND restores the default action, so a second fault of the same kind inside the
    // handler ends the process instead of re-entering it.
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
#endif
}

}  // namespace

// Returns 2 with nothing written to stdout if the library does not open, and 0 after a full run. A
// crash or hang ends the process with 3, a failed write with 4.
int emit(const Plan &p, const std::string &lib, double call_timeout) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    ck::Library library;
    if (!library.open(lib)) {
        fprintf(stderr, "korvex-diff: %s\n", library.error().c_str());
        return 2;
    }
    std::vector<void *> fp;
    // Null pointers are kept too, so that fi indexes fp and p.fns alike.
    for (const ck::Entry *e : p.fns) fp.push_back(library.resolve(e->name));
    const std::string head = header_text(p, lib);
    put(head.data(), head.size());
    flush();  // so that even a first call that kills the process leaves a stream to read

    install_crash_handler();
    // Watchdog: a call that has not returned after call_timeout seconds is a hang;
    // the records before it and the closing tag still reach the reader.
    std::thread([call_timeout] {
        uint64_t last = ~0ull;
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const uint64_t i = g_index.load();
            const auto t = std::chrono::steady_clock::now();
            // The clock restarts whenever the index has moved or no call is running, so many short
            // calls never add up to a timeout. Polling makes the report slightly late: a limit of
            // 10 s fires a little after 10 s.
            if (i != last || !g_in_call.load()) {
                last = i;
                since = t;
            } else if (std::chrono::duration<double>(t - since).count() > call_timeout) {
                // The code holds whole seconds: 2.5 is written as 2.
                stop_with(kTagHang, uint32_t(call_timeout));
                _exit(3);
            }
        }
    }).detach();

    Sequence seq(p);
    int fi, cwi;
    ks::Call c;
    while (seq.next(&fi, &cwi, &c)) {
        const ck::Entry &e = *p.fns[size_t(fi)];
        uint8_t rec[4 + 8 * ks::kMaxSlots + 36] = {kTagRecord, uint8_t(fi), uint8_t(cwi), uint8_t(c.n)};
        uint8_t *q = rec + 4;
        auto w = [&q](uint64_t v, int n) {
            for (int i = 0; i < n; ++i) *q++ = uint8_t(v >> (8 * i));
        };
        for (int i = 0; i < c.n; ++i) w(c.slots[i], 8);
        ck::Outcome o;
        uint8_t status = kAbsent;
        if (fp[size_t(fi)]) {
            // Counted before the call, so that a crash or hang inside it is reported as g_index -
            // 1.
            g_index.fetch_add(1);
            g_in_call.store(true);
            ck::invoke(fp[size_t(fi)], e, c.slots, c.n, c.cw, &o, nullptr, p.prefill);
            g_in_call.store(false);
            status = o.prefill_kept ? kPrefillKept : 0;
            if (e.floating()) o.eax = 0;  // whatever EAX held: not part of the result
            const int bytes = e.internal() ? 0 : e.result() == 'd' ? 8 : e.result() == 'f' ? 4 : 0;
            // Skips entries that already store their result, which would otherwise be stored a
            // second time.
            if (p.stored && bytes && !ck::stored_result_bytes(e)) {
                // The caller's store (fstp): rounds under the call's control word,
                // raises its own flags, and pops the result.
                uint64_t bits;
                o.raised |= ck::store(o.result, bytes, c.cw, &bits);
                o.result = ck::widen_stored(bits, bytes);
                // The mask keeps the count within 0 to 7: popping from 0 gives 7.
                o.pushed = (o.pushed - 1) & 7;
                o.depth_after -= 1;
            }
        } else {
            // Absent functions count as well, which keeps the index in step with the record's
            // position in the stream.
            g_index.fetch_add(1);
            o.err = 0;
        }
        w(status, 1);
        w(o.result.se, 2);
        w(o.result.m, 8);
        w(o.eax, 4);
        w(o.raised, 1);
        w(uint64_t(o.pushed), 1);
        w(uint64_t(o.depth_before), 1);
        w(uint64_t(o.depth_after), 1);
        w(o.cw_after, 2);
        w(uint32_t(o.err), 4);
        w(o.out, 8);
        // Fills the fixed part up to the 36 bytes that Reader::next expects.
        w(0, 3);
        put(rec, size_t(q - rec));
    }
    const uint8_t end = kTagEnd;
    put(&end, 1);
    // The closing count lets a reader tell whether it received every record.
    put_le(seq.count(), 8);
    flush();
    return 0;
}

}  // namespace kx::diff
