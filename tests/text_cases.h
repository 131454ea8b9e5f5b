#pragma once

// The program's text conversions on Qt's types, and the codes that GB18030's two editions
// disagree on, for the tests of the conversions.

#include "base/text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QString decoded(const QByteArray& bytes)
{
    return Text::fromBytes(bytes.toStdString()).toQString();
}

inline QByteArray encoded(const QString& string)
{
    return QByteArray::fromStdString(Text::fromQString(string).bytes());
}

inline QString unitsOf(const QString& string)
{
    QStringList units;
    for (const QChar unit : string)
        units += QString::number(unit.unicode(), 16).toUpper().rightJustified(4, u'0');
    return units.join(u' ');
}

inline QByteArray twoBytes(unsigned code)
{
    QByteArray result;
    result += static_cast<char>(code >> 8);
    result += static_cast<char>(code & 0xFF);
    return result;
}

// The 18 codes in which the 2022 edition of GB18030 differs from the 2005 one: a two-byte
// code that stood for a private-use character now stands for a standard one, whose four-byte
// code in turn stands for the private-use character.
struct EditionChange {
    unsigned twoByte;
    char16_t privateUse;
    char16_t standard;
    QByteArray fourByte;
};
inline const EditionChange editionChanges[] = {
    {0xA6D9, 0xE78D, 0xFE10, "\x84\x31\x82\x36"}, {0xA6DA, 0xE78E, 0xFE12, "\x84\x31\x82\x38"},
    {0xA6DB, 0xE78F, 0xFE11, "\x84\x31\x82\x37"}, {0xA6DC, 0xE790, 0xFE13, "\x84\x31\x82\x39"},
    {0xA6DD, 0xE791, 0xFE14, "\x84\x31\x83\x30"}, {0xA6DE, 0xE792, 0xFE15, "\x84\x31\x83\x31"},
    {0xA6DF, 0xE793, 0xFE16, "\x84\x31\x83\x32"}, {0xA6EC, 0xE794, 0xFE17, "\x84\x31\x83\x33"},
    {0xA6ED, 0xE795, 0xFE18, "\x84\x31\x83\x34"}, {0xA6F3, 0xE796, 0xFE19, "\x84\x31\x83\x35"},
    {0xFE59, 0xE81E, 0x9FB4, "\x82\x35\x90\x37"}, {0xFE61, 0xE826, 0x9FB5, "\x82\x35\x90\x38"},
    {0xFE66, 0xE82B, 0x9FB6, "\x82\x35\x90\x39"}, {0xFE67, 0xE82C, 0x9FB7, "\x82\x35\x91\x30"},
    {0xFE6D, 0xE832, 0x9FB8, "\x82\x35\x91\x31"}, {0xFE7E, 0xE843, 0x9FB9, "\x82\x35\x91\x32"},
    {0xFE90, 0xE854, 0x9FBA, "\x82\x35\x91\x33"}, {0xFEA0, 0xE864, 0x9FBB, "\x82\x35\x91\x34"},
};
