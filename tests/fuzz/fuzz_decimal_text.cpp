// toText of a decimal number against "%.13g" of the C library, with the exponent in three
// digits and exact ties rounded away from zero.

#include "mismatch.h"
#include "models.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::uint64_t eightBytes(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    return bits;
}

// The first byte chooses how the rest makes a number: any bit pattern; a 64-bit integer
// times a power of two (the score's halves among them, and many exact ties); or a decimal
// written out as text.
double valueOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        const std::uint64_t bits = eightBytes(rest, length);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 1: {
        const int power = length > 8 ? static_cast<std::int8_t>(rest[8]) : 0;
        return std::ldexp(static_cast<double>(static_cast<std::int64_t>(eightBytes(rest, length))),
                          power);
    }
    default:
        return std::strtod(std::string(reinterpret_cast<const char*>(rest), length).c_str(),
                           nullptr);
    }
}

// The expected text. The C library rounds an exact tie to even, so a tie is printed one step
// further from zero instead: one unit in the last place is far less than a unit in the 13th
// digit, so that step only moves the value off the tie to the side it is rounded to.
QByteArray expectedText(double value)
{
    if (value == 0)
        return "0";
    if (isExactTie(value))
        return printfReference(
            std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value)));
    return printfReference(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double value = valueOf(data, size);
    // The score never becomes infinite or NaN, so their texts are nobody's concern.
    if (!std::isfinite(value))
        return 0;
    const QByteArray actual = QByteArray::fromStdString(toText(value).bytes());
    const QByteArray expected = expectedText(value);
    if (actual != expected)
        reportMismatch("toText(double)", QByteArray::number(value, 'g', 17), actual, expected);
    return 0;
}
