// The deduction box's rewrite when the focus leaves it, over any UTF-16 or UTF-8 text,
// against the C library's 64-bit read.

#include "mismatch.h"

#include "frame/controls.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// strtoll is the 64-bit read: white space of the C locale, one sign, the digits up to the
// first other character, held at the 64-bit limits when there are more. In UTF-8 every
// character outside ASCII is made of bytes from 0x80 up, which it takes for none of these,
// and a NUL inside the text stops it like any other character.
QString referenceClamped(const QString& text)
{
    const long long read = std::strtoll(text.toUtf8().constData(), nullptr, 10);
    const long long clamped = std::clamp<long long>(read, INT_MIN, INT_MAX);
    if (clamped == 0)
        return QString();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", int(clamped));
    return QString::fromLatin1(buffer);
}

// The first byte says how the rest is read: bit 0 as UTF-16 or as UTF-8, bit 1 whether it is
// repeated (as many times as the second byte plus one), so that runs of digits far longer
// than the fuzzer's inputs arise.
QString textOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return QString();
    const std::uint8_t mode = data[0];
    int times = 1;
    const std::uint8_t* rest = data + 1;
    std::size_t length = size - 1;
    if ((mode & 2) != 0 && length > 0) {
        times = rest[0] + 1;
        ++rest;
        --length;
    }
    QString part;
    if ((mode & 1) != 0) {
        part.resize(qsizetype(length / 2));
        std::memcpy(part.data(), rest, std::size_t(part.size()) * sizeof(char16_t));
    } else {
        part = QString::fromUtf8(reinterpret_cast<const char*>(rest), qsizetype(length));
    }
    return part.repeated(times);
}

// The text as hexadecimal UTF-16 code units, lone surrogates and all.
QByteArray codeUnits(const QString& text)
{
    QByteArray units;
    for (const QChar unit : text)
        units += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0') + ' ';
    return units.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = textOf(data, size);
    const QString actual = clampedWholeNumber(text);
    const QString expected = referenceClamped(text);
    if (actual != expected)
        reportMismatch("clampedWholeNumber", "UTF-16 " + codeUnits(text), actual.toUtf8(),
                       expected.toUtf8());
    return 0;
}
