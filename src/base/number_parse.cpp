#include "base/numbers.h"

#include <algorithm>
#include <cstdint>

namespace {

// One character of a text, as toWholeNumber sees it: the single byte that a full-width
// form stands for, the byte itself for a one-byte character, or -1 for any other
// character. `position` is moved past the character.
int nextCharacter(const std::string& bytes, std::size_t& position)
{
    const auto byteAt = [&bytes](std::size_t index) {
        return static_cast<unsigned char>(bytes[index]);
    };
    const std::size_t size = bytes.size();
    const unsigned lead = byteAt(position);
    if (lead <= 0x80 || lead == 0xFF || position + 1 >= size) {
        ++position;
        return lead < 0x80 ? static_cast<int>(lead) : -1;
    }
    const unsigned trail = byteAt(position + 1);
    if (trail >= 0x30 && trail <= 0x39) {
        // A four-byte GB18030 character (or what is left of one at the end).
        position = std::min(position + 4, size);
        return -1;
    }
    position += 2;
    const unsigned code = (lead << 8) | trail;
    if (code >= 0xA3A1 && code <= 0xA3FE)
        return static_cast<int>(trail - 0x80);
    switch (code) {
    case 0xA1A1:
        return ' ';
    case 0xA1AB:
        return '~';
    case 0xA1EE:
    case 0xA1EF:
        return '*';
    default:
        return -1;
    }
}

bool isWhiteSpace(int character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

bool isDigit(int character)
{
    return character >= '0' && character <= '9';
}

} // namespace

int toWholeNumber(const Text& text)
{
    const std::string& bytes = text.bytes();
    const std::size_t size = bytes.size();
    std::size_t position = 0;
    int character = -1;
    const auto next = [&] { character = position < size ? nextCharacter(bytes, position) : -1; };

    next();
    while (isWhiteSpace(character))
        next();
    bool negative = false;
    if (character == '+' || character == '-') {
        negative = character == '-';
        next();
    }
    std::uint32_t value = 0;
    while (isDigit(character)) {
        value = value * 10u + static_cast<std::uint32_t>(character - '0');
        next();
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}
