#include "base/gb18030.h"

#include "gb18030_mapping.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace gb18030 {

namespace {

using mapping::fourByteRanges;
using mapping::Range;
using mapping::twoByteUnits;

constexpr char16_t replacement = 0xFFFD;
// Four-byte codes 81308130 to 8431A439: the BMP's characters that have no two-byte code.
constexpr std::uint32_t fourByteBmpCount = 39420;
// Where the supplementary planes start in the four-byte area: 90308130.
constexpr std::uint32_t supplementaryStart = 189000;

static_assert(std::size(twoByteUnits) == 126 * 190);
static_assert(fourByteRanges[0].index == 0);

// The two-byte code of each UTF-16 unit, or 0 for none.
constexpr std::array<std::uint16_t, 0x10000> twoByteCodes = [] {
    std::array<std::uint16_t, 0x10000> codes{};
    for (std::size_t at = 0; at < std::size(twoByteUnits); ++at) {
        const std::size_t trail = at % 190;
        codes[twoByteUnits[at]] =
            std::uint16_t((0x81 + at / 190) << 8 | (trail + (trail < 0x3F ? 0x40 : 0x41)));
    }
    return codes;
}();

bool isBetween(unsigned byte, unsigned low, unsigned high)
{
    return byte >= low && byte <= high;
}

// The place of a four-byte code in the four-byte area, counted from 81308130.
std::uint32_t fourByteIndex(unsigned b1, unsigned b2, unsigned b3, unsigned b4)
{
    return ((((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10) + (b4 - 0x30);
}

// Writes the character of a whole four-byte code; codes beyond U+FFFF's 8431A439 in the BMP's
// part, between the two parts and beyond U+10FFFF stand for nothing.
QChar* writeFourByte(std::uint32_t index, QChar* out)
{
    if (index < fourByteBmpCount) {
        const Range* range =
            std::upper_bound(
                std::begin(fourByteRanges), std::end(fourByteRanges), index,
                [](std::uint32_t at, const Range& candidate) { return at < candidate.index; }) -
            1;
        *out++ = QChar(char16_t(range->unit + (index - range->index)));
    } else if (index >= supplementaryStart && index - supplementaryStart < 0x100000) {
        const char32_t codePoint = 0x10000 + (index - supplementaryStart);
        *out++ = QChar(QChar::highSurrogate(codePoint));
        *out++ = QChar(QChar::lowSurrogate(codePoint));
    } else {
        *out++ = QChar(replacement);
    }
    return out;
}

// The four-byte code of a BMP character that has no two-byte code, by its place in the area.
std::uint32_t fourByteIndexOf(char16_t unit)
{
    // The range whose characters run past `unit` the least: ranges that start at or below it
    // and hold it are the ones whose first character is closest below.
    const Range* found = nullptr;
    for (const Range& range : fourByteRanges) {
        if (range.unit <= unit && (!found || range.unit > found->unit))
            found = &range;
    }
    return found->index + (unit - found->unit);
}

// Calls `put` with each byte of `text`.
template <class Put> void encodeUnits(QStringView text, Put put)
{
    const auto putFourByte = [&put](std::uint32_t index) {
        const std::uint32_t b4 = index % 10;
        index /= 10;
        const std::uint32_t b3 = index % 126;
        index /= 126;
        put(char(0x81 + index / 10));
        put(char(0x30 + index % 10));
        put(char(0x81 + b3));
        put(char(0x30 + b4));
    };
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            put(char(unit));
        } else if (QChar::isHighSurrogate(unit)) {
            if (at + 1 == size)
                break;
            const char16_t next = text[at + 1].unicode();
            if (QChar::isLowSurrogate(next)) {
                putFourByte(supplementaryStart + (QChar::surrogateToUcs4(unit, next) - 0x10000));
                ++at;
            } else {
                put('\x1A');
            }
        } else if (QChar::isLowSurrogate(unit)) {
            put('\x1A');
        } else if (const std::uint16_t code = twoByteCodes[unit]; code != 0) {
            put(char(code >> 8));
            put(char(code & 0xFF));
        } else {
            putFourByte(fourByteIndexOf(unit));
        }
    }
}

} // namespace

QString decode(std::string_view bytes)
{
    // Never more UTF-16 units than bytes: a four-byte code makes at most two.
    QString result(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* const begin = result.data();
    QChar* out = begin;
    const std::size_t size = bytes.size();
    const auto byteAt = [bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };

    std::size_t at = 0;
    while (at < size) {
        const unsigned lead = byteAt(at);
        if (lead < 0x80) {
            *out++ = QChar(char16_t(lead));
            ++at;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF) {
            *out++ = QChar(replacement);
            ++at;
            continue;
        }
        if (at + 1 == size)
            break;
        const unsigned second = byteAt(at + 1);
        if (isBetween(second, 0x40, 0x7E) || isBetween(second, 0x80, 0xFE)) {
            const unsigned trail = second - (second < 0x80 ? 0x40 : 0x41);
            *out++ = QChar(char16_t(twoByteUnits[(lead - 0x81) * 190 + trail]));
            at += 2;
            continue;
        }
        if (!isBetween(second, 0x30, 0x39)) {
            // FF can start nothing and goes with the lead; any other byte is read again.
            *out++ = QChar(replacement);
            at += second == 0xFF ? 2 : 1;
            continue;
        }
        if (at + 2 == size)
            break;
        const unsigned third = byteAt(at + 2);
        const bool thirdFits = isBetween(third, 0x81, 0xFE);
        if (thirdFits && at + 3 == size)
            break;
        if (!thirdFits || !isBetween(byteAt(at + 3), 0x30, 0x39)) {
            // Only the lead is malformed: the bytes after it are read again.
            *out++ = QChar(replacement);
            ++at;
            continue;
        }
        out = writeFourByte(fourByteIndex(lead, second, third, byteAt(at + 3)), out);
        at += 4;
    }
    result.truncate(out - begin);
    return result;
}

std::size_t encodedSize(QStringView text)
{
    std::size_t size = 0;
    encodeUnits(text, [&size](char) { ++size; });
    return size;
}

void encode(QStringView text, std::string& out)
{
    encodeUnits(text, [&out](char byte) { out += byte; });
}

} // namespace gb18030
