#pragma once

#include <cstddef>
#include <cstdint>

// The GB18030 tables, made at build time (make_gb18030_tables.cpp).
namespace gb18030 {

// Two-byte codes: lead bytes 81-FE, each with the trail bytes 40-7E and 80-FE.
constexpr int twoByteCount = 126 * 190;
// Four-byte codes 81308130 to 8431A439: the BMP's characters that have no two-byte code.
constexpr int fourByteBmpCount = 39420;

// A run of four-byte codes that stand for consecutive characters.
struct Run {
    std::uint16_t index; // place of the first code in the four-byte area
    std::uint16_t unit;  // its character
    std::uint16_t length;
};

// The character of each two-byte code, in code order.
extern const std::uint16_t twoByteUnits[twoByteCount];
// The two-byte code of each UTF-16 unit, or 0 for none.
extern const std::uint16_t twoByteCodes[0x10000];
// The four-byte area of the BMP, run by run in code order.
extern const Run fourByteRuns[];
extern const std::size_t fourByteRunCount;

} // namespace gb18030
