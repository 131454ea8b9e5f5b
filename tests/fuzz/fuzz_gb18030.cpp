// The conversions of texts to and from GB18030 over any bytes and any UTF-16 units, against
// the model read from the repository's mapping.

#include "gb18030_model.h"
#include "mismatch.h"

#include "base/text.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray unitsOf(const QString& string)
{
    QByteArray units;
    for (const QChar unit : string)
        units += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0') + ' ';
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString expectedString = gb18030_model::decode(bytes);
    const QString actualString = Text::fromBytes(bytes.toStdString()).toQString();
    if (actualString != expectedString)
        reportMismatch("decoding", "bytes " + bytes.toHex(' '), unitsOf(actualString),
                       unitsOf(expectedString));

    // The same input read as UTF-16 units, unpaired surrogates and all.
    const QString string(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QByteArray expectedBytes = gb18030_model::encode(string);
    const std::string actualBytes = Text::fromQString(string).bytes();
    if (QByteArray::fromStdString(actualBytes) != expectedBytes)
        reportMismatch("encoding", "units " + unitsOf(string),
                       QByteArray::fromStdString(actualBytes).toHex(' '), expectedBytes.toHex(' '));
    return 0;
}
