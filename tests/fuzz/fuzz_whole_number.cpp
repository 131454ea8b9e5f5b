// toWholeNumber over any bytes, against the model the unit tests use.

#include "mismatch.h"
#include "models.h"

#include "base/numbers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The bytes pass through the program's own Text reading, while the model decodes them with the
    // GB18030 model, so a decoding difference also shows up here as a mismatch.
    const int actual = toWholeNumber(Text::fromBytes(bytes.toStdString()));
    const int expected = referenceWholeNumber(bytes);
    if (actual != expected)
        reportMismatch("toWholeNumber", "bytes " + bytes.toHex(' '), QByteArray::number(actual),
                       QByteArray::number(expected));
    return 0;
}
