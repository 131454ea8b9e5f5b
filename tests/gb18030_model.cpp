/*
 * Builds, on first use, two-way tables between GB18030 codes and characters from the mapping file
 * in the Qt resources, and uses them to convert whole texts in both directions. The one-byte codes
 * are ASCII. Each four-hex-digit line of the file is a two-byte code, and every other line starts
 * a run of four-byte codes that counts on, one character per code, up to the next run. The
 * supplementary planes are computed from 90308130 rather than stored. decode and encode walk whole
 * texts with their own rules for malformed input, giving U+FFFD or byte 1A.
 */
#include "gb18030_model.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <cstdlib>

namespace gb18030_model {

namespace {

// Both directions of one table. A second insert under the same key replaces the first, so when two
// codes name one character, codes keeps the later one.
struct Mapping {
    QHash<quint32, char32_t> characters; // whole code, bytes big-endian, to its character
    QHash<char32_t, QByteArray> codes;
};

// Writes the low size bytes of code, highest first: 0x8140 with size 2 gives the bytes 81 40.
QByteArray bytesOf(quint32 code, int size)
{
    QByteArray bytes;
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes += char(code >> shift & 0xFF);
    return bytes;
}

// The four-byte code that is `steps` codes after `code`: the last byte counts 30-39, the third
// 81-FE, the second 30-39 and the first 81-FE.
quint32 fourByteAfter(quint32 code, quint32 steps)
{
    // Counts in mixed radix from the last byte. For 81308139 plus one, the last byte 39 wraps to
    // 30 with a carry, which raises the third byte from 81 to 82, giving 81308230.
    int b[4] = {int(code >> 24), int(code >> 16 & 0xFF), int(code >> 8 & 0xFF), int(code & 0xFF)};
    const int low[4] = {0x81, 0x30, 0x81, 0x30};
    const int span[4] = {126, 10, 126, 10};
    quint32 carry = steps;
    for (int at = 3; at >= 0 && carry > 0; --at) {
        const quint32 place = quint32(b[at] - low[at]) + carry;
        b[at] = low[at] + int(place % quint32(span[at]));
        carry = place / quint32(span[at]);
    }
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// The place of a four-byte code counted from 81308130.
quint32 placeOf(quint32 code)
{
    const quint32 b1 = code >> 24, b2 = code >> 16 & 0xFF, b3 = code >> 8 & 0xFF, b4 = code & 0xFF;
    // The same mixed radix read as one number: 81308230 is 10, and 90308130 is ((15 × 10) × 126) ×
    // 10 = 189000.
    return (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

Mapping read()
{
    // Without the resource no table can be built, so the run aborts rather than comparing against
    // an empty one.
    QFile file(QStringLiteral(":/gb18030-2022.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        std::abort();
    Mapping mapping;
    const auto add = [&mapping](quint32 code, int size, char32_t character) {
        mapping.characters.insert(code, character);
        mapping.codes.insert(character, bytesOf(code, size));
    };
    // ASCII goes in first, so a file line for the same code or character replaces it.
    for (quint32 byte = 0; byte < 0x80; ++byte)
        add(byte, 1, byte);
    // Four-byte ranges run to the next one, the last to 8431A439.
    QList<std::pair<quint32, char32_t>> ranges;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        // A field that is not hexadecimal reads as 0, as toUInt gives on failure.
        const quint32 code = fields.at(0).toUInt(nullptr, 16);
        const char32_t character = fields.at(1).toUInt(nullptr, 16);
        // Four hex digits make a two-byte code; any other field is the first code of a four-byte
        // run.
        if (fields.at(0).size() == 4)
            add(code, 2, character);
        else
            ranges.append({code, character});
    }
    // A sentinel one code past 8431A439, so the last listed run is filled up to and including
    // 8431A439; its character is never used.
    ranges.append({fourByteAfter(0x8431A439, 1), 0});
    for (qsizetype at = 0; at + 1 < ranges.size(); ++at) {
        quint32 code = ranges[at].first;
        // Codes and characters advance together: a run listed as 81308130 for U+0080 gives
        // 81308131 for U+0081, and so on until the next run's first code.
        for (char32_t character = ranges[at].second; code != ranges[at + 1].first; ++character) {
            add(code, 4, character);
            code = fourByteAfter(code, 1);
        }
    }
    return mapping;
}

const Mapping& mapping()
{
    // A function-local static, so the file is read on the first lookup only and every later call
    // shares the same tables.
    static const Mapping read_ = read();
    return read_;
}

bool in(int byte, int low, int high)
{
    return byte >= low && byte <= high;
}

} // namespace

// The supplementary planes follow one another from 90308130 to E3329A35.
constexpr quint32 firstSupplementary = 0x90308130;
// Places 189000 to 1237575: 0x10000 plus their difference, 0xFFFFF, gives U+10FFFF for the last
// code, so the range spans the supplementary planes from U+10000.
constexpr quint32 lastSupplementary = 0xE3329A35;

int characterOf(const QByteArray& code)
{
    // Packs the bytes big-endian into one number, the key form the table uses; only a four-byte
    // code can fall in the computed range, where 90308130 gives U+10000.
    quint32 whole = 0;
    for (const char byte : code)
        whole = whole << 8 | quint8(byte);
    if (code.size() == 4 && whole >= firstSupplementary && whole <= lastSupplementary)
        return int(0x10000 + placeOf(whole) - placeOf(firstSupplementary));
    const auto found = mapping().characters.constFind(whole);
    return found == mapping().characters.cend() ? -1 : int(*found);
}

QByteArray codeOf(char32_t character)
{
    // The inverse of characterOf's arithmetic: U+10000 is zero steps from 90308130.
    if (character >= 0x10000)
        return bytesOf(fourByteAfter(firstSupplementary, character - 0x10000), 4);
    // A character missing from the table gives an empty array, so encode writes nothing for it.
    return mapping().codes.value(character);
}

QString decode(const QByteArray& bytes)
{
    const auto at = [&bytes](qsizetype index) { return int(quint8(bytes.at(index))); };
    QString text;
    const auto append = [&text](int character) {
        // A negative result means no character and becomes U+FFFD; anything above FFFF is written
        // as a surrogate pair.
        const char32_t c = character < 0 ? 0xFFFD : char32_t(character);
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    };
    qsizetype index = 0;
    while (index < bytes.size()) {
        const qsizetype left = bytes.size() - index;
        const int first = at(index);
        // One byte: ASCII, or 80 and FF, which start nothing.
        if (first < 0x80 || first == 0x80 || first == 0xFF) {
            append(characterOf(bytes.mid(index, 1)));
            index += 1;
        } else if (left < 2) {
            break; // a lead at the end: incomplete, left out
        } else if (in(at(index + 1), 0x40, 0x7E) || in(at(index + 1), 0x80, 0xFE)) {
            append(characterOf(bytes.mid(index, 2)));
            index += 2;
        } else if (!in(at(index + 1), 0x30, 0x39)) {
            append(-1); // the lead is malformed; FF goes with it, anything else is read again
            index += at(index + 1) == 0xFF ? 2 : 1;
        } else if (left < 3 || (left < 4 && in(at(index + 2), 0x81, 0xFE))) {
            break; // a four-byte code cut short at the end
        } else if (!in(at(index + 2), 0x81, 0xFE) || !in(at(index + 3), 0x30, 0x39)) {
            append(-1);
            index += 1;
        } else {
            // A well-formed four-byte code that neither the table nor the computed range holds
            // gives U+FFFD.
            append(characterOf(bytes.mid(index, 4)));
            index += 4;
        }
    }
    return text;
}

QByteArray encode(const QString& string)
{
    QByteArray bytes;
    for (qsizetype index = 0; index < string.size(); ++index) {
        const QChar unit = string.at(index);
        if (unit.isHighSurrogate() && index + 1 < string.size() &&
            string.at(index + 1).isLowSurrogate()) {
            // A high surrogate followed by a low one is one scalar value and takes a single code.
            bytes += codeOf(QChar::surrogateToUcs4(unit, string.at(index + 1)));
            ++index;
        } else if (unit.isHighSurrogate() && index + 1 == string.size()) {
            break;
        } else if (unit.isSurrogate()) {
            // Any other unpaired surrogate becomes the single byte 1A.
            bytes += '\x1A';
        } else {
            bytes += codeOf(unit.unicode());
        }
    }
    return bytes;
}

} // namespace gb18030_model
