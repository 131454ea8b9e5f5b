#pragma once

// Models of the text conversions, written apart from the program's own code, that the tests
// and the fuzzers compare it against.

#include "gb18030_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>

// "%.13g" of the C library with the exponent written in three digits. The C library
// rounds an exact tie to even, so this is the expected text only for values that are not
// exact ties.
inline QByteArray printfReference(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    QByteArray result(buffer);
    const qsizetype e = result.indexOf('e');
    if (e >= 0) {
        QByteArray digits = result.mid(e + 2);
        while (digits.size() < 3)
            digits.prepend('0');
        result = result.left(e + 2) + digits;
    }
    return result;
}

// Whether the 13-digit rounding of |value| meets an exact tie: the exact decimal
// expansion goes on after its 13th significant digit with a 5 and nothing but zeros.
inline bool isExactTie(double value)
{
    char buffer[1000];
    std::snprintf(buffer, sizeof buffer, "%.900e", std::fabs(value));
    QByteArray digits;
    for (const char* read = buffer; *read != '\0' && *read != 'e'; ++read)
        if (*read >= '0' && *read <= '9')
            digits += *read;
    if (digits.at(13) != '5')
        return false;
    for (qsizetype index = 14; index < digits.size(); ++index)
        if (digits.at(index) != '0')
            return false;
    return true;
}

// An independent model of toWholeNumber: decodes the text to Unicode, maps the code
// points the full-width rule names and reads the number in 64-bit arithmetic reduced
// modulo 2^32 at every step.
inline int referenceWholeNumber(const QByteArray& bytes)
{
    const auto codePoints = gb18030_model::decode(bytes).toUcs4();
    QList<uint> mapped;
    for (uint c : codePoints) {
        if (c == 0x3000)
            c = ' ';
        else if (c == 0xFF5E || c == 0xFFE3) // A1AB and A3FE
            c = '~';
        else if (c == 0xFFE5) // A3A4
            c = '$';
        else if (c == 0x2605 || c == 0x2606) // A1EF and A1EE
            c = '*';
        else if (c >= 0xFF01 && c <= 0xFF5D && c != 0xFF04) // A3A1..A3FD
            c -= 0xFEE0;
        mapped.append(c);
    }
    const auto isSpace = [](uint c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype at = 0;
    while (at < mapped.size() && isSpace(mapped[at]))
        ++at;
    bool negative = false;
    if (at < mapped.size() && (mapped[at] == '+' || mapped[at] == '-')) {
        negative = mapped[at] == '-';
        ++at;
    }
    constexpr std::int64_t modulus = std::int64_t(1) << 32;
    std::int64_t value = 0;
    while (at < mapped.size() && mapped[at] >= '0' && mapped[at] <= '9') {
        value = (value * 10 + (mapped[at] - '0')) % modulus;
        ++at;
    }
    if (negative)
        value = (modulus - value) % modulus;
    if (value >= modulus / 2)
        value -= modulus;
    return static_cast<int>(value);
}
