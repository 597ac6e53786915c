// The float forms, and the other entries of one operation (register arguments, the
// Fortran entries), against the double form: on the same value they deliver the
// double form's extended result bit for bit, never one rounded to float, with the
// same flags (and errno and *out where the row says so).
//
// One row per entry: the control words, the float arguments (the thresholds and classes of that function) and, for two operands, the
// second list (every pair is called).  The double form it must equal is the one the
// export list measures it through (its ref=), called on the exactly
// widened value.  A signalling float is quieted by that widening, which raises
// invalid: the entry must then give the double form's result on the quiet value, with
// invalid added to its flags.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "table.h"

namespace {

using namespace kx::test;
namespace ck = kx::callkit;

enum Check : unsigned { kFlags = 0, kErrno = 1, kOut = 2 };
enum Arg { kFloatArg, kRegisterArg };  // how the entry takes its operand

struct Pair {
    const char *entry;
    const char *model;
    unsigned check;
    Arg arg;
    const char *file;
    int line;
    std::vector<uint16_t> cws;
    std::vector<uint32_t> xs, ys = {};
};
// PAIR(entry, check, arg, cws, xs[, ys]): braced lists as the last arguments.  The
// model is the entry's ref= in frame/exports.list; an entry without one fails its row.
#define PAIR(entry, check, arg, ...) Pair{entry, ck::measured_through(entry), check, arg, __FILE__, __LINE__, __VA_ARGS__}

bool signalling(uint32_t f) { return (f & 0x7F800000) == 0x7F800000 && (f & 0x007FFFFF) && !(f & 0x00400000); }

using kx::callkit::widen;  // the unit's exact widening of a float (a signalling NaN comes out quiet)

std::string hex32(uint32_t v) {
    char buf[12];
    snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

void check_pair(const Pair &p, uint16_t cw, const std::vector<uint32_t> &fargs) {
    std::vector<uint64_t> entry_args, model_args;
    bool quieted = false;
    for (uint32_t f : fargs) {
        model_args.push_back(widen(f));
        quieted |= signalling(f);
        if (p.arg == kRegisterArg) {
            const Ext e = Ext::of(__builtin_bit_cast(float, f));
            entry_args.push_back(e.m);
            entry_args.push_back(e.se);
        } else {
            entry_args.push_back(f);
        }
    }
    const Outcome d = call(p.model, cw, model_args);
    const Outcome f = call(p.entry, cw, entry_args);
    std::string what = std::string(p.entry) + "(";
    for (size_t k = 0; k < fargs.size(); ++k) what += (k ? ", " : "") + hex32(fargs[k]);
    what += ") under " + ck::describe_cw(cw) + " against " + p.model + ":";
    std::string bad;
    if (f.result != d.result) bad += "\n  result  want " + ck::hex(d.result) + "  got " + ck::hex(f.result);
    const uint16_t want_flags = (d.raised & ck::kIeeeFlags) | (quieted ? IE : 0);
    if ((f.raised & ck::kIeeeFlags) != want_flags)
        bad += "\n  flags   want " + ck::flag_names(want_flags) + "  got " + ck::flag_names(f.raised & ck::kIeeeFlags);
    if ((p.check & kErrno) && f.err != d.err)
        bad += "\n  errno   want " + describe_errno(d.err) + "  got " + describe_errno(f.err);
    if (p.check & kOut) {
        const uint64_t want_out = fb(float(__builtin_bit_cast(double, d.out)));
        if (f.out != want_out)
            bad += "\n  *out    want " + hex32(uint32_t(want_out)) + "  got " + hex32(uint32_t(f.out));
    }
    if (!bad.empty()) ADD_FAILURE_AT(p.file, p.line) << what << bad;
}

// Every one-operand row also runs over one argument of each class.  Not signalling
// NaNs: the x87 family's float forms classify their own operand and end in the
// default NaN, where the double form passes the quieted NaN on (their own rows).
const uint32_t kClasses[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x3F800000,
                             0xBF800000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00123};

void run_pairs(const std::vector<Pair> &pairs) {
    for (const Pair &p : pairs) {
        if (!p.model) {
            ADD_FAILURE_AT(p.file, p.line) << p.entry << ": no ref= in frame/exports.list, nothing to compare it with";
            continue;
        }
        std::vector<uint32_t> xs = p.xs;
        if (p.ys.empty()) xs.insert(xs.end(), std::begin(kClasses), std::end(kClasses));
        for (uint16_t cw : p.cws) {
            for (uint32_t x : xs) {
                if (p.ys.empty()) {
                    check_pair(p, cw, {x});
                    continue;
                }
                for (uint32_t y : p.ys) check_pair(p, cw, {x, y});
            }
        }
    }
}

std::vector<uint32_t> bits(std::initializer_list<float> v) {
    std::vector<uint32_t> out;
    for (float x : v) out.push_back(uint32_t(fb(x)));
    return out;
}
std::vector<uint32_t> negated(std::vector<uint32_t> v) {
    for (uint32_t &x : v) x ^= 0x80000000;
    return v;
}

const std::vector<uint16_t> kModes(kAllModes, kAllModes + 8);
constexpr float kInfF = __builtin_inff();

TEST(FloatForms, DeliverTheDoubleFormsResult) {
    KX_NEEDS_EXTENDED_RESULTS();
    // asin, acos: the ends of the domain, just inside and outside them
    const auto asin_args = bits({0.5f, -0.5f, 0.99999994f, -0.99999994f, 1e-20f, -3e-39f, 0.25f, -0.7f, 1.0f,
                                 -1.0f, 1.0000001f, 2.0f});
    // atan and the two-operand forms: zeros, infinities and subnormals of both signs
    const auto atan_args =
        bits({0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -3.0f, 1e-40f, -1e-40f, 1e30f, -2.5e-20f, kInfF, -kInfF});
    const std::vector<uint16_t> atan_cws = {RN64, RD64, RU64, RZ53};
    const auto cbrt_args =
        bits({27.0f, -8.0f, 2.0f, 3.0f, 1e-40f, -1e-45f, 3.4e38f, 0.001f, -123.456f, 1.17549435e-38f});
    // expf: both sides of its overflow and underflow thresholds, tiny arguments
    const auto exp_args = bits({1.0f, -1.0f, 0.5f, 88.7f, 88.8f, -103.9f, 1e-9f, 3.0e-10f, -87.33f, 12.5f, 11356.0f});
    const auto modf_args =
        bits({3.75f, -3.5f, 0.1f, -0.0f, 1e-40f, -1e-45f, 12345.678f, -8388607.5f, 1e30f, 1.0f});
    // sinh and cosh on negative arguments: both sides of 0.5, 32 and the float's 128
    const auto hyperbolic_args = negated(
        bits({1e-30f, 0.1f, 0.49999997f, 0.5f, 3.0f, 22.5f, 31.999998f, 32.0f, 88.8f, 500.0f, 11357.0f}));
    const std::vector<uint16_t> hyperbolic_cws = {RN64, RZ64, RN53, RZ53};
    // cabs and hypot: the pairs of the magnitude tests, every combination
    const std::vector<uint32_t> cabs_args = {0x40400000, 0xC0800000, 0x3F800000, 0x3DCCCCCD, 0xB727C5AC, 0x7F7FFFFF,
                                             0x00800000, 0x00000001, 0x80000000, 0x4640E6B7, 0x3F800001, 0x30800000,
                                             0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00123};
    const auto inverse_hyperbolic_args =
        bits({2.0f, -1.0f, 0.5f, 1.0f, 1e-12f, 0.99999994f, 3.4e38f, 1e25f, 1.5f, -0.25f});
    const auto log_args = bits({1.0f, 2.0f, 0.1f, 3.0e38f, 1.0e-45f, 1.17e-38f, 123.456f, 0.0f, -0.0f, -2.0f});
    // log1p: -1 and below, the tiny threshold, both ends of the reduction, NaNs
    const std::vector<uint32_t> log1p_args = {0x00000000, 0x80000000, 0x00000001, 0x3F800000, 0xBF000000,
                                              0x3ED413CD, 0xBF7FFFFF, 0x7F7FFFFF, 0x1E3CE508, 0x40400000,
                                              0x7149F2CA, 0xBF800000, 0xC0000000, 0x7F800000, 0xFF800000,
                                              0x7FC00000, 0xFFC00123, 0x7F800001};
    // tanh: both sides of 0.25 and 32
    const auto tanh_args = bits({1e-20f, 0.2f, 0.24999999f, 0.25f, 0.9f, 5.0f, 21.0f, 31.999998f, 32.0f, 1e30f});
    // pow: the special bases and exponents, quiet and signalling NaNs among them
    const std::vector<uint32_t> pow_xs = {uint32_t(fb(2.0f)), uint32_t(fb(-2.0f)), uint32_t(fb(10.0f)),
                                          uint32_t(fb(0.5f)), uint32_t(fb(-1.0f)), uint32_t(fb(1.0f)),
                                          0x00000000, 0x80000000, 0x00000001, 0x7F800000, 0xFF800000,
                                          0x7FC00000, 0x7F800001, 0xFFA00001, uint32_t(fb(3.0e38f))};
    const std::vector<uint32_t> pow_ys = {uint32_t(fb(0.5f)), uint32_t(fb(3.0f)), uint32_t(fb(50.0f)),
                                          uint32_t(fb(-1.0f)), uint32_t(fb(1.0f)), 0x00000000, 0x80000000,
                                          uint32_t(fb(1e10f)), uint32_t(fb(-200.0f)), 0x7F800000, 0xFF800000,
                                          0x7FC00000, 0x7F800001, 0x00000001};
    const std::vector<uint16_t> pow_cws = {RN64, RD64, RU53, RZ53};
    // sin, cos, tan: both sides of the reduction's 2^63, subnormal and largest floats
    const auto trig_args = bits({1.0f, -1.0f, 0.5f, 3.14159274f, -1.5707964f, 1e-30f, 1.4e-45f, 100.0f, 1e10f,
                                 9.2233715e18f, 9.223372e18f, -1e30f, 3.4028235e38f});
    const std::vector<uint16_t> trig_cws = {RN64, RD64, RZ53};

    run_pairs({
        PAIR("asinf", kErrno, kFloatArg, kModes, asin_args),
        PAIR("acosf", kErrno, kFloatArg, kModes, asin_args),
        PAIR("atanf", kFlags, kFloatArg, atan_cws, atan_args),
        PAIR("atan2f", kFlags, kFloatArg, atan_cws, atan_args, atan_args),
        PAIR("f90_atan2f", kFlags, kFloatArg, atan_cws, atan_args, atan_args),
        PAIR("cbrtf", kFlags, kFloatArg, kModes, cbrt_args),
        // expf has thresholds of its own (errno differs past the float's range), the value does not
        PAIR("expf", kFlags, kFloatArg, kModes, exp_args),
        PAIR("modff", kOut, kFloatArg, kModes, modf_args),
        // errno not compared: the float forms report a range error from 128 on
        PAIR("sinhf", kFlags, kFloatArg, hyperbolic_cws, hyperbolic_args),
        PAIR("coshf", kFlags, kFloatArg, hyperbolic_cws, hyperbolic_args),
        PAIR("cabsf", kFlags, kFloatArg, kModes, cabs_args, cabs_args),
        PAIR("f_cabs", kFlags, kFloatArg, kModes, cabs_args, cabs_args),
        PAIR("hypotf", kFlags, kFloatArg, kModes, cabs_args, cabs_args),
        PAIR("acoshf", kFlags, kFloatArg, kModes, inverse_hyperbolic_args),
        PAIR("asinhf", kFlags, kFloatArg, kModes, inverse_hyperbolic_args),
        PAIR("atanhf", kFlags, kFloatArg, kModes, inverse_hyperbolic_args),
        PAIR("logf", kErrno, kFloatArg, kModes, log_args),
        PAIR("log10f", kErrno, kFloatArg, kModes, log_args),
        PAIR("log1pf", kFlags, kFloatArg, kModes, log1p_args),
        PAIR("powf", kErrno, kFloatArg, pow_cws, pow_xs, pow_ys),
        PAIR("f_powrr", kErrno, kFloatArg, pow_cws, pow_xs, pow_ys),
        PAIR("tanhf", kFlags, kFloatArg, {RN64, RZ64, RN53, RZ24}, tanh_args),
        PAIR("sinf", kFlags, kFloatArg, trig_cws, trig_args),
        PAIR("cosf", kFlags, kFloatArg, trig_cws, trig_args),
        PAIR("tanf", kFlags, kFloatArg, trig_cws, trig_args),
        PAIR("sin_reg", kFlags, kRegisterArg, trig_cws, trig_args),
        PAIR("sinf_reg", kFlags, kRegisterArg, trig_cws, trig_args),
        PAIR("cos_reg", kFlags, kRegisterArg, trig_cws, trig_args),
        PAIR("cosf_reg", kFlags, kRegisterArg, trig_cws, trig_args),
        PAIR("tan_reg", kFlags, kRegisterArg, trig_cws, trig_args),
        PAIR("tanf_reg", kFlags, kRegisterArg, trig_cws, trig_args),
    });
}

}  // namespace
