// frame/x87.h's wrappers on the software model of the unit (the soft build).
//
// Names and shapes as in frame/x87.h, so that every function compiles unchanged;
// each wrapper is one operation of the model (ops.h, trans.h), reading its
// rounding and precision control from the model's control word and raising its
// flags in the model's status word.  Included by frame/x87.h when KX_SOFT_UNIT
// is set; nothing here names an x87 instruction (the two boundary steps are in
// frame/soft/boundary.h).
//
// The model's operations are calls with an effect on the thread's unit, so the
// compiler neither folds nor reorders them: hide() has nothing left to pin.
#pragma once

#include <stdint.h>

#include "frame/bits.h"
#include "frame/soft/ops.h"
#include "frame/soft/trans.h"

namespace kx::x87 {

namespace detail {
inline ext v(soft::X80 x) { return ext(x); }
}  // namespace detail

// ---- loads ----
inline ext load(const double &x) { return detail::v(soft::load(x)); }
inline ext load(const float &x) { return detail::v(soft::load(x)); }
inline ext load(const int32_t &x) { return detail::v(soft::load(x)); }
inline ext load(const int64_t &x) { return detail::v(soft::load(x)); }
inline ext load(const ext &x) { return detail::v(soft::load(x.x80())); }
inline ext load_double_bits(const uint64_t &u) { return detail::v(soft::load_double_bits(u)); }

// A value of the program as an extended value: the load the x87 code's conversion
// is (fldl, flds, fildl), with its flags (a denormal double raises denormal).
inline ext widen(double v) { return load(v); }
inline ext widen(float v) { return load(v); }
inline ext widen(int v) { return load(int32_t(v)); }

// ---- constants ----
inline ext fld1() { return detail::v(soft::fld1()); }
inline ext fldz() { return detail::v(soft::fldz()); }
inline ext fldl2e() { return detail::v(soft::fldl2e()); }
inline ext fldln2() { return detail::v(soft::fldln2()); }
inline ext fldlg2() { return detail::v(soft::fldlg2()); }
inline ext fldpi() { return detail::v(soft::fldpi()); }

// ---- exact operations ----
inline ext fabs(ext x) { return detail::v(soft::fabs(x.x80())); }
inline ext fchs(ext x) { return detail::v(soft::fchs(x.x80())); }
inline ext select(bool c, ext a, ext b) { return c ? b : a; }
inline ext fscale(ext x, ext n) { return detail::v(soft::fscale(x.x80(), n.x80())); }

// ---- rounded operations ----
inline ext fsqrt(ext x) { return detail::v(soft::fsqrt(x.x80())); }
inline ext frndint(ext x) { return detail::v(soft::frndint(x.x80())); }
inline ext f2xm1(ext x) { return detail::v(soft::f2xm1(x.x80())); }
inline ext fyl2x(ext y, ext x) { return detail::v(soft::fyl2x(y.x80(), x.x80())); }
inline ext fpatan(ext y, ext x) { return detail::v(soft::fpatan(y.x80(), x.x80())); }

inline uint16_t fsin(ext &x) {
    soft::X80 r = x.x80();
    const uint16_t sw = soft::fsin(r);
    x = detail::v(r);
    return sw;
}
inline uint16_t fcos(ext &x) {
    soft::X80 r = x.x80();
    const uint16_t sw = soft::fcos(r);
    x = detail::v(r);
    return sw;
}
inline ext fsin_in_range(ext x) { return detail::v(soft::fsin_in_range(x.x80())); }
inline ext fcos_in_range(ext x) { return detail::v(soft::fcos_in_range(x.x80())); }
inline void fsincos(ext x, ext &s, ext &c) {
    soft::X80 rs, rc;
    soft::fsincos(x.x80(), rs, rc);
    s = detail::v(rs);
    c = detail::v(rc);
}
inline ext fptan(ext x) { return detail::v(soft::fptan(x.x80())); }
inline uint16_t fptan_checked(ext &x) {
    soft::X80 r = x.x80();
    const uint16_t sw = soft::fptan_checked(r);
    x = detail::v(r);
    return sw;
}

inline uint16_t fprem(ext &x, ext y) {
    soft::X80 r = x.x80();
    const uint16_t sw = soft::fprem(r, y.x80());
    x = detail::v(r);
    return sw;
}
inline uint16_t fprem1(ext &x, ext y) {
    soft::X80 r = x.x80();
    const uint16_t sw = soft::fprem1(r, y.x80());
    x = detail::v(r);
    return sw;
}

// The model's status word as it stands.  The model has no register stack, so its
// stack-fault flag is never raised.
inline uint16_t fnstsw() { return soft::unit().sw; }

inline uint16_t fxam(ext x) { return soft::fxam(x.x80()); }

// ---- comparisons: fcomi, signalling ----
inline Order fcom(ext a, ext b) { return soft::fcom(a.x80(), b.x80()); }
inline bool less_ordered(ext a, ext b) { return soft::less_ordered(a.x80(), b.x80()); }
inline bool greater_ordered(ext a, ext b) { return soft::greater_ordered(a.x80(), b.x80()); }

// ---- stores ----
inline double store_double(ext x) { return soft::store_double(x.x80()); }
inline void store_double(ext x, double &d) { soft::store_double(x.x80(), d); }
inline float store_float(ext x) { return soft::store_float(x.x80()); }
inline int32_t store_int32(ext x) { return soft::store_int32(x.x80()); }
inline int64_t store_int64(ext x) { return soft::store_int64(x.x80()); }
inline ext round_double(ext x) { return detail::v(soft::round_double(x.x80())); }
inline ext round_float(ext x) { return detail::v(soft::round_float(x.x80())); }
inline void store_ext(ext x, ExtBits &m) { soft::store_ext(x.x80(), m); }
inline ext load_ext(const ExtBits &m) { return detail::v(soft::load_ext(m)); }

// ---- control word ----
inline uint16_t fnstcw() { return soft::fnstcw(); }
inline void fldcw(uint16_t cw) { soft::fldcw(cw); }

inline void hide(ext &) {}

}  // namespace kx::x87

namespace kx {

// The operators of frame/soft/ext.h.  The memory-operand forms load the double or
// float first: the same value and flags as faddl and its kin for every operand but
// a signalling NaN, which the library never passes here (its mixed operands are
// constants and stored results).
inline ext operator+(ext a, ext b) { return ext(soft::fadd(a.x80(), b.x80())); }
inline ext operator-(ext a, ext b) { return ext(soft::fsub(a.x80(), b.x80())); }
inline ext operator*(ext a, ext b) { return ext(soft::fmul(a.x80(), b.x80())); }
inline ext operator/(ext a, ext b) { return ext(soft::fdiv(a.x80(), b.x80())); }
// The memory-operand forms, for a double or a float and nothing else.
template <typename T>
struct MemoryOperand;
template <>
struct MemoryOperand<double> {
    typedef ext type;
};
template <>
struct MemoryOperand<float> {
    typedef ext type;
};
template <typename T>
inline typename MemoryOperand<T>::type operator+(ext a, T b) { return a + x87::load(b); }
template <typename T>
inline typename MemoryOperand<T>::type operator-(ext a, T b) { return a - x87::load(b); }
template <typename T>
inline typename MemoryOperand<T>::type operator*(ext a, T b) { return a * x87::load(b); }
template <typename T>
inline typename MemoryOperand<T>::type operator/(ext a, T b) { return a / x87::load(b); }
template <typename T>
inline typename MemoryOperand<T>::type operator+(T a, ext b) { return x87::load(a) + b; }
template <typename T>
inline typename MemoryOperand<T>::type operator-(T a, ext b) { return x87::load(a) - b; }
template <typename T>
inline typename MemoryOperand<T>::type operator*(T a, ext b) { return x87::load(a) * b; }
template <typename T>
inline typename MemoryOperand<T>::type operator/(T a, ext b) { return x87::load(a) / b; }

}  // namespace kx
