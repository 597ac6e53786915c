// The bits of the x87 status and control words, and what a comparison reports.
//
// Shared by the wrappers of frame/x87.h and by the software model of the unit
// (frame/soft/), which keeps words of the same layout; this header names no
// instruction, so it compiles on any host.
#pragma once

#include <stdint.h>

namespace kx::x87 {

// Status word: exception flags and condition codes.
constexpr uint16_t kInvalid = 0x0001;
constexpr uint16_t kDenormal = 0x0002;
constexpr uint16_t kZeroDivide = 0x0004;
constexpr uint16_t kOverflow = 0x0008;
constexpr uint16_t kUnderflow = 0x0010;
constexpr uint16_t kInexact = 0x0020;
constexpr uint16_t kStackFault = 0x0040;
constexpr uint16_t kC0 = 0x0100;
constexpr uint16_t kC1 = 0x0200;
constexpr uint16_t kC2 = 0x0400;
constexpr uint16_t kC3 = 0x4000;

// Control word: rounding control in bits 10-11, precision control in bits 8-9.
constexpr uint16_t kRoundMask = 0x0C00;
constexpr uint16_t kRoundNearest = 0x0000;
constexpr uint16_t kRoundDown = 0x0400;
constexpr uint16_t kRoundUp = 0x0800;
constexpr uint16_t kRoundZero = 0x0C00;
constexpr uint16_t kPrecisionMask = 0x0300;
constexpr uint16_t kPrecisionSingle = 0x0000;
constexpr uint16_t kPrecisionDouble = 0x0200;
constexpr uint16_t kPrecisionExtended = 0x0300;

// What a comparison of a with b reports (fcomi's CF, ZF and PF): unordered reads
// as below and equal at once.
struct Order {
    bool below, equal, unordered;
};

}  // namespace kx::x87
