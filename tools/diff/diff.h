// korvex-diff: two builds of the library compared call by call.
//
// Each library runs in a process of its own (an emitter: `korvex-diff --emit LIB`),
// which makes the seeded calls and writes what each did to a record stream; the
// driver starts an OLD and a NEW emitter per shard and compares their streams as
// they arrive.  One process per library keeps two builds with the same module name
// and the same symbols apart, and the stream is plain little-endian fields, the
// same whichever machine writes it: streams saved by builds for different
// architectures compare with `--compare`.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "callkit.h"
#include "stress/stress.h"

namespace kx::diff {

namespace ck = kx::callkit;
namespace ks = kx::stress;

// What both sides of a comparison run: the same list fixes the same calls.
struct Plan {
    std::vector<const ck::Entry *> fns;  // in export-list order
    uint64_t seed = 1;
    uint64_t calls = 10000;  // argument sets per function, each under the 12 control words
    int shard = 0, shards = 1;
    int prefill = 0;  // values left on the register stack before each call
    // Each public double or float result as the caller stores it under the call's
    // control word: the x86-64 builds' convention, which their entries follow
    // themselves.  An i386 emitter stores the extended result (the stored value
    // widened exactly, the store's flags added, the register stack as after the
    // store), so that its stream compares with an x86-64 build's.
    bool stored = false;
};

// Argument sets are drawn in blocks of this many, each block from a generator
// seeded by (seed, function name, block number): the calls do not depend on the
// shard count or on which other functions are chosen.
constexpr uint64_t kBlock = 1024;

// The calls of one shard, in stream order: function by function, block by block
// (blocks shard, shard + shards, ...), each argument set under kControlWords[0..11].
class Sequence {
public:
    explicit Sequence(const Plan &p);
    // The next call: function index into p.fns, control-word index, arguments.
    bool next(int *fn, int *cw, ks::Call *call);
    uint64_t count() const { return count_; }

private:
    bool start_block();
    const Plan &p_;
    size_t fi_ = 0;
    uint64_t block_, t_ = 0, end_ = 0;
    int cwi_ = 12;
    ks::Rng rng_{0};
    ks::Call call_;
    uint64_t count_ = 0;
};

// ---- the record stream ----
// Header: text lines, "KXDIFF 1" first and "end" last (plan, library, build, and
// whether public results are extended or stored).
// Record: u8 tag 0x01, u8 function index, u8 control-word index, u8 slot count,
//   slots as u64, then the outcome: u8 status (bit 0 function absent from this
//   library, bit 1 the caller's pre-filled values came back intact), u16 result
//   sign/exponent, u64 result significand, u32 EAX, u8 flags raised, u8 net pushes,
//   u8 depth before, u8 depth after, u16 control word after, i32 errno, u64 *out.
// Trailer: u8 0xFF, u64 record count.  A stopped emitter ends with u8 0xFE (hang)
// or 0xFD (crash), u64 index of the call in progress, u32 code.
enum : uint8_t { kTagRecord = 0x01, kTagEnd = 0xFF, kTagHang = 0xFE, kTagCrash = 0xFD };

struct Record {
    uint8_t fn = 0, cw = 0, nslots = 0;
    uint64_t slots[ks::kMaxSlots] = {};
    uint8_t status = 0;
    ck::Ext result;
    uint32_t eax = 0;
    uint8_t raised = 0, pushed = 0, depth_before = 0, depth_after = 0;
    uint16_t cw_after = 0;
    int32_t err = 0;
    uint64_t out = 0;
};
constexpr uint8_t kAbsent = 1, kPrefillKept = 2;

struct Header {
    std::string text;  // as written
    std::string lib, build;
    std::vector<std::string> fns;  // "name sig"
    uint64_t seed = 0, calls = 0;
    int shard = 0, shards = 0, prefill = 0;
    std::string results;  // "extended" or "stored"
};

std::string header_text(const Plan &p, const std::string &lib);
bool parse_header(const std::string &text, Header *h, std::string *why);

// Reading a stream: the header, then records until a tag other than kTagRecord.
class Reader {
public:
    explicit Reader(FILE *f) : f_(f) {}
    bool header(Header *h, std::string *why);
    // kTagRecord with *r filled, or the closing tag (kTagEnd, kTagHang, kTagCrash) with
    // *index and *code, or 0 at end of file without one (the emitter died).
    uint8_t next(Record *r, uint64_t *index, uint32_t *code);

private:
    bool read(void *p, size_t n);
    FILE *f_;
};

// The emitter: makes the plan's calls in lib, writes the stream to standard output.
int emit(const Plan &p, const std::string &lib, double call_timeout);

// ---- processes ----
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // This program again with args; its standard output is read through out().
    bool start(const std::vector<std::string> &args, std::string *why);
    FILE *out() const { return out_; }
    void kill();
    std::string wait();  // "" for exit 0, else how it ended

private:
    FILE *out_ = nullptr;
#ifdef _WIN32
    void *process_ = nullptr;
#else
    int pid_ = -1;
#endif
};

std::string self_path();
std::string absolute_path(const std::string &p);
bool is_regular_file(const std::string &p);
bool is_directory(const std::string &p);

}  // namespace kx::diff
