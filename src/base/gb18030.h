#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

// GB18030-2022, by the mapping in gb18030-2022.txt, one whole text at a time: a malformed
// byte or sequence becomes U+FFFD (the byte 80 included, which the standard leaves unassigned),
// an incomplete character at the end is left out, and an unpaired surrogate becomes the byte 1A
// (an unpaired high one at the end is left out).
namespace gb18030 {

QString decode(std::string_view bytes);
// The number of bytes `encode` appends for `text`.
std::size_t encodedSize(QStringView text);
void encode(QStringView text, std::string& out);

} // namespace gb18030
