#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Appends the decimal digits of `magnitude` to `out` (at least one digit).
char* writeDecimal(char* out, std::uint64_t magnitude)
{
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

} // namespace

Text toText(double value)
{
    char result[32];
    char* out = result;

    if (std::isnan(value))
        return Text::fromBytes("nan", 3);
    if (value == 0)
        return Text::fromBytes("0", 1);
    if (value < 0)
        *out++ = '-';
    if (std::isinf(value)) {
        out = std::copy_n("inf", 3, out);
        return Text::fromBytes(result, static_cast<std::size_t>(out - result));
    }

    // The exact decimal expansion: a double has at most 767 significant digits, so 800
    // after the first leave nothing to round.
    char expansion[900];
    std::snprintf(expansion, sizeof expansion, "%.800e", value < 0 ? -value : value);

    // The digits, whatever the locale writes as the decimal point, then the exponent.
    constexpr int significant = 13;
    // Digits the expansion does not give are zeros.
    char digits[significant + 1];
    std::fill_n(digits, significant + 1, '0');
    int count = 0;
    bool roundUp = false;
    const char* read = expansion;
    for (; *read != '\0' && *read != 'e'; ++read) {
        if (!isDigit(*read))
            continue;
        if (count < significant)
            digits[count++] = *read;
        else if (count == significant) {
            // The first digit dropped decides: the rest only tells a tie (rounded away
            // from zero too) from more than a half.
            roundUp = *read >= '5';
            ++count;
        }
    }
    int exponent = 0;
    if (*read == 'e')
        std::sscanf(read + 1, "%d", &exponent);

    // Round half away from zero at the thirteenth digit.
    count = significant;
    if (roundUp) {
        int index = significant - 1;
        while (index >= 0 && digits[index] == '9')
            digits[index--] = '0';
        if (index >= 0) {
            ++digits[index];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (exponent >= -4 && exponent < significant) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            for (int zero = -1; zero > exponent; --zero)
                *out++ = '0';
            out = std::copy_n(digits, count, out);
        } else {
            for (int index = 0; index <= exponent; ++index)
                *out++ = index < count ? digits[index] : '0';
            if (count > exponent + 1) {
                *out++ = '.';
                out = std::copy(digits + exponent + 1, digits + count, out);
            }
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 100)
            *out++ = '0';
        if (magnitude < 10)
            *out++ = '0';
        out = writeDecimal(out, static_cast<std::uint64_t>(magnitude));
    }
    return Text::fromBytes(result, static_cast<std::size_t>(out - result));
}

Text toText(int value)
{
    char result[16];
    char* out = result;
    std::int64_t wide = value;
    if (wide < 0) {
        *out++ = '-';
        wide = -wide;
    }
    out = writeDecimal(out, static_cast<std::uint64_t>(wide));
    return Text::fromBytes(result, static_cast<std::size_t>(out - result));
}
