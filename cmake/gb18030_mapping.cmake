# Turns the GB18030 mapping (src/base/gb18030-2022.txt) into the C++ header that
# base/gb18030.cpp converts by. Run at build time as
#   cmake -DMAPPING=gb18030-2022.txt -DOUTPUT=gb18030_mapping.h -P gb18030_mapping.cmake
# CMake alone does it, so that a cross-build needs no program built for the build machine.

file(READ "${MAPPING}" mapping)
string(REGEX REPLACE "#[^\n]*\n" "" mapping "${mapping}")
set(hex "[0-9A-F]")

# Two-byte lines, "8140 4E02", in code order: their characters in that order.
string(REGEX MATCHALL "(^|\n)${hex}${hex}${hex}${hex} ${hex}${hex}${hex}${hex}" two_byte "${mapping}")
list(LENGTH two_byte two_byte_count)
if(NOT two_byte_count EQUAL 23940)
    message(FATAL_ERROR "${MAPPING}: ${two_byte_count} two-byte codes, not 126 × 190")
endif()
string(REGEX REPLACE "\n?${hex}${hex}${hex}${hex} (${hex}${hex}${hex}${hex})" "0x\\1" units "${two_byte}")
string(REPLACE ";" "," units "${units}")

# Four-byte ranges, "81308130 0080": the place of the first code in the four-byte area.
string(REGEX MATCHALL "(^|\n)${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex} ${hex}${hex}${hex}${hex}"
       four_byte "${mapping}")
set(ranges "")
foreach(line IN LISTS four_byte)
    string(REGEX MATCH "(${hex}${hex})(${hex}${hex})(${hex}${hex})(${hex}${hex}) (${hex}+)" line "${line}")
    math(EXPR index "(((0x${CMAKE_MATCH_1} - 0x81) * 10 + (0x${CMAKE_MATCH_2} - 0x30)) * 126 + (0x${CMAKE_MATCH_3} - 0x81)) * 10 + (0x${CMAKE_MATCH_4} - 0x30)")
    string(APPEND ranges "    {${index}, 0x${CMAKE_MATCH_5}},\n")
endforeach()

file(WRITE "${OUTPUT}.new" "// Made from ${MAPPING} by gb18030_mapping.cmake.
#pragma once

#include <cstdint>

namespace gb18030::mapping {

// The character of each two-byte code, lead byte by lead byte, trail bytes 40-7E and 80-FE.
inline constexpr std::uint16_t twoByteUnits[] = {
${units}
};

// The four-byte codes of the BMP in ranges of consecutive characters: the place of a range's
// first code in the four-byte area and its character. A range ends where the next begins.
struct Range {
    std::uint16_t index;
    std::uint16_t unit;
};
inline constexpr Range fourByteRanges[] = {
${ranges}};

} // namespace gb18030::mapping
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
