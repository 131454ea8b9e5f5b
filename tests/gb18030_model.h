#pragma once

// GB18030 as the repository's mapping file (gb18030-2022.txt) lists it, read with none of the
// program's code: the yardstick for the program's conversions, in the tests and the fuzzers.

#include <QByteArray>
#include <QString>

namespace gb18030_model {

// The character of a whole code of one, two or four bytes, or -1 when it stands for none.
int characterOf(const QByteArray& code);
// The code of one Unicode scalar value.
QByteArray codeOf(char32_t character);

// Whole texts, with the program's rules for what is malformed: see base/gb18030.h.
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& string);

} // namespace gb18030_model
