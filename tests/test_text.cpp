/*
 * Checks the Text type's GB18030 handling against gb18030_model and pins down how numbers, dates
 * and whole numbers are turned into text and back. Each private slot is a Qt Test case, and each
 * *_data slot fills the rows that Qt Test feeds through QFETCH to the slot of the same name. Byte
 * checks compare the program's decoded and encoded with the model on hand-picked rows, on every
 * one- and two-byte text, every four-byte code, every scalar value and seeded random texts. Number
 * checks compare toText with written rows, with expectedHalf and with printfReference, and
 * toWholeNumber with rows, every full-width form and referenceWholeNumber. Every random test uses
 * a fixed seed, so a failing case comes back on each run.
 */
#include "gb18030_model.h"
#include "models.h"
#include "support.h"
#include "text_cases.h"

#include "base/date_time.h"
#include "base/numbers.h"
#include "base/text.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <span>
#include <vector>

namespace {

// Bytes of a Text as a QByteArray, so QCOMPARE can print both sides on failure.
QByteArray bytesOf(const Text& text)
{
    return QByteArray::fromStdString(text.bytes());
}

// Reference GB18030 bytes for a string, taken from the model rather than from the code under test.
QByteArray gb18030(const QString& string)
{
    return gb18030_model::encode(string);
}

// Wraps raw bytes in a Text without converting them, for feeding malformed or hand-built input.
Text textOfBytes(const QByteArray& bytes)
{
    return Text::fromBytes(bytes.toStdString());
}

// The expected text of k / 2, worked out in integer arithmetic: the value is m / 10
// with m = 5|k|.
QByteArray expectedHalf(std::int64_t k)
{
    // Works on the magnitude only and puts the sign back at the end. The value is exact, so the
    // rounding below is the only source of the 13-digit result.
    const bool negative = k < 0;
    std::uint64_t m = static_cast<std::uint64_t>(negative ? -k : k) * 5u;
    if (m == 0)
        return "0";
    // Digit count of m. For example, m = 15 (k = 3) gives length 2 and exponent 0.
    int length = 0;
    for (std::uint64_t rest = m; rest != 0; rest /= 10)
        ++length;
    int exponent = length - 2; // decimal exponent of m / 10
    std::uint64_t scale = 1;   // m = q * scale + r after rounding to 13 digits
    // Each digit beyond 13 multiplies scale by ten. For m = 12345678901225 (k / 2 =
    // 1234567890122.5) length is 14, so scale is 10 and q = 1234567890122.
    for (int index = 13; index < length; ++index)
        scale *= 10;
    std::uint64_t q = m / scale;
    const std::uint64_t r = m % scale;
    // Half or more of a dropped digit rounds up, which is away from zero because the sign was
    // stripped. In the example r = 5, so q becomes 1234567890123.
    if (scale > 1 && 2 * r >= scale)
        ++q;
    // Rounding up can reach 14 digits, e.g. m = 99999999999995 (1e13 - 0.5) gives q = 10^13.
    // Dropping a digit and raising the exponent to 13 then yields "1e+013".
    if (q == 10000000000000ull) {
        q = 1000000000000ull;
        ++exponent;
        scale *= 10;
    }
    QByteArray result = negative ? "-" : "";
    // Positional form for exponents -4 to 12, as in the doubles rows. Otherwise the form is
    // scientific.
    if (exponent >= -4 && exponent < 13) {
        // Back in tenths of the value: q * scale restores m's magnitude with the rounded digits.
        // So 12345678901230 prints as 1234567890123 with no fraction, and 15 prints as "1.5".
        const std::uint64_t rounded = q * scale; // tenths
        result += QByteArray::number(static_cast<qulonglong>(rounded / 10));
        if (rounded % 10 != 0)
            result += '.' + QByteArray::number(static_cast<qulonglong>(rounded % 10));
    } else {
        // Mantissa digits with trailing zeros dropped, then a signed exponent padded to at least
        // three digits, e.g. "1e+013" or "9.536743164063e-007".
        QByteArray digits = QByteArray::number(static_cast<qulonglong>(q));
        while (digits.endsWith('0'))
            digits.chop(1);
        result += digits.left(1);
        if (digits.size() > 1)
            result += '.' + digits.mid(1);
        result += 'e';
        result += exponent < 0 ? '-' : '+';
        result += QByteArray::number(std::abs(exponent)).rightJustified(3, '0');
    }
    return result;
}

} // namespace

// Qt Test case class. moc reads the Q_OBJECT macro, and Qt Test runs every private slot as a test
// function in declaration order.
class TestText : public QObject {
    Q_OBJECT

private slots:
    void conversions();
    void malformedBytes_data();
    void malformedBytes();
    void unpairedSurrogates_data();
    void unpairedSurrogates();
    void everyCodeAsTheMapping();
    void everyCharacterAsTheMapping();
    void randomTextsAsTheMapping();
    void windowTextsStayInGbk();
    void doubles_data();
    void doubles();
    void doubleHalves();
    void doublesAgainstPrintf();
    void doublesInAnotherLocale();
    void integers_data();
    void integers();
    void dates_data();
    void dates();
    void currentDateTimeIsNow();
    void wholeNumbers_data();
    void wholeNumbers();
    void fullWidthForms();
    void wholeNumbersAgainstModel();
    void joining();
};

void TestText::conversions()
{
    QCOMPARE(bytesOf(Text("本班")), QByteArray("\xB1\xBE\xB0\xE0"));
    QCOMPARE(bytesOf(Text("＜7")), QByteArray("\xA3\xBC\x37"));
    // size() counts bytes, not characters: five two-byte characters give 10.
    QCOMPARE(Text("本班得分：").size(), std::size_t(10));
    QCOMPARE(bytesOf(Text("年月日时分秒")),
             QByteArray("\xC4\xEA\xD4\xC2\xC8\xD5\xCA\xB1\xB7\xD6\xC3\xEB"));
    // Characters outside GBK are kept (four-byte GB18030).
    QCOMPARE(bytesOf(Text("\u0080")), QByteArray("\x81\x30\x81\x30"));
    // Characters with no two-byte code, such as the emoji, survive the round trip through Text.
    QCOMPARE(Text("a😀€").toQString(), QString::fromUtf8("a😀€"));

    QVERIFY(Text().isEmpty());
    QCOMPARE(Text(""), Text());
    // A null pointer gives the same empty Text as an empty literal.
    QCOMPARE(Text(static_cast<const char*>(nullptr)), Text());
    QCOMPARE(Text::fromBytes(std::string()), Text());
    QCOMPARE(Text::fromQString(QString()), Text());
    QCOMPARE(Text().toQString(), QString());

    const QString mixed = QString::fromUtf8("卫生检查 ｛１２．５｝ №😀 é ☆★～");
    QCOMPARE(Text::fromQString(mixed).toQString(), mixed);
    // The literal constructor and fromQString agree, and both equal the model's bytes on the next
    // line.
    QCOMPARE(Text::fromQString(mixed), Text("卫生检查 ｛１２．５｝ №😀 é ☆★～"));
    QCOMPARE(bytesOf(Text::fromQString(mixed)), gb18030(mixed));
    // fromBytes takes the bytes as they are, and toQString decodes them.
    QCOMPARE(bytesOf(Text::fromBytes("\xB1\xBE")), QByteArray("\xB1\xBE"));
    QCOMPARE(Text::fromBytes("\xB1\xBE").toQString(), QString::fromUtf8("本"));
}

void TestText::malformedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // U+FFFD stands for each malformed part of the input in these rows.
    const QString bad(QChar(0xFFFD));
    // Bytes 80 and FF are not lead bytes. Each becomes one replacement, and the next byte is read
    // normally.
    QTest::newRow("80") << QByteArray("\x80"
                                      "A")
                        << bad + u'A';
    QTest::newRow("FF") << QByteArray("\xFF"
                                      "A")
                        << bad + u'A';
    QTest::newRow("lead, no trail") << QByteArray("\x81 ") << bad + u' ';
    // An ASCII byte that cannot be a trail is not swallowed by the lead: it comes out as its own
    // character, like the space and NUL rows. FF after a lead is swallowed with it.
    QTest::newRow("lead, 7F") << QByteArray("\x81\x7F"
                                            "A")
                              << bad + u'\x7F' + u'A';
    QTest::newRow("lead, FF") << QByteArray("\x81\xFF"
                                            "A")
                              << bad + u'A';
    QTest::newRow("lead, NUL") << QByteArray("\x81\0", 2) << bad + QChar(0);
    // In a broken four-byte code only the lead is malformed; the bytes after it are read again.
    QTest::newRow("four, 2 bytes") << QByteArray("\x81\x30"
                                                 "A")
                                   << bad + u'0' + u'A';
    QTest::newRow("four, two-byte after")
        << QByteArray("\x81\x30\x81\x41") << bad + u'0' + QChar(u'丄');
    // A bad third byte leaves the lead as one replacement and "0" as itself. The third byte is
    // then a malformed single byte in its own right.
    QTest::newRow("four, third 80") << QByteArray("\x81\x30\x80\x30") << bad + u'0' + bad + u'0';
    QTest::newRow("four, third FF") << QByteArray("\x81\x30\xFF\x30") << bad + u'0' + bad + u'0';
    QTest::newRow("four, fourth 3A") << QByteArray("\x81\x30\x81\x3A") << bad + u'0' + bad + u':';
    // After the broken code, the bytes 81 81 form a valid two-byte character and the final 30 is
    // read as "0".
    QTest::newRow("four, fourth lead")
        << QByteArray("\x81\x30\x81\x81\x30") << bad + u'0' + QChar(u'亖') + u'0';
    // Whole four-byte codes that stand for nothing.
    QTest::newRow("after U+FFFF") << QByteArray("\x84\x31\xA5\x30") << bad;
    QTest::newRow("between the parts") << QByteArray("\x8F\x39\xFE\x39") << bad;
    QTest::newRow("after U+10FFFF") << QByteArray("\xE3\x32\x9A\x36") << bad;
    QTest::newRow("last four-byte") << QByteArray("\xFE\x39\xFE\x39") << bad;
    // The ends of the areas.
    QTest::newRow("U+0080") << QByteArray("\x81\x30\x81\x30") << QString(QChar(0x80));
    QTest::newRow("U+FFFF") << QByteArray("\x84\x31\xA4\x39") << QString(QChar(0xFFFF));
    QTest::newRow("U+10000") << QByteArray("\x90\x30\x81\x30") << QString::fromUcs4(U"\U00010000");
    QTest::newRow("U+10FFFF") << QByteArray("\xE3\x32\x9A\x35") << QString::fromUcs4(U"\U0010FFFF");
    QTest::newRow("A8BC and 8135F437")
        << QByteArray("\xA8\xBC\x81\x35\xF4\x37") << QString::fromUtf16(u"\x1E3F\xE7C7");
    // An incomplete character at the end is left out.
    QTest::newRow("end: lead") << QByteArray("A\x81") << QStringLiteral("A");
    QTest::newRow("end: two of four") << QByteArray("A\x81\x30") << QStringLiteral("A");
    QTest::newRow("end: three of four") << QByteArray("A\x81\x30\x81") << QStringLiteral("A");
    // Unlike the rows above, a cut code followed by another byte is not at the end, so it is
    // reported rather than dropped.
    QTest::newRow("end: broken three") << QByteArray("\x81\x30 ") << bad + u'0' + u' ';
}

void TestText::malformedBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The program's decoder and the model must both match the row. unitsOf compares at the level
    // of UTF-16 units, so a difference in a lone surrogate or U+FFFD is not hidden.
    QCOMPARE(unitsOf(decoded(bytes)), unitsOf(expected));
    QCOMPARE(unitsOf(gb18030_model::decode(bytes)), unitsOf(expected));
}

void TestText::unpairedSurrogates_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QByteArray>("expected");

    const QChar high(0xD800);
    const QChar low(0xDC00);
    // An unpaired surrogate becomes byte 1A and the following character is encoded normally.
    QTest::newRow("high") << QString(high) + u'A'
                          << QByteArray("\x1A"
                                        "A");
    QTest::newRow("low") << QString(low) + u'A'
                         << QByteArray("\x1A"
                                       "A");
    QTest::newRow("low alone") << QString(low) << QByteArray("\x1A");
    QTest::newRow("two highs") << QString(u'A') + high + high + u'B'
                               << QByteArray("A\x1A\x1A"
                                             "B");
    // A high surrogate followed by a non-surrogate is unpaired too, so both units give 1A.
    QTest::newRow("low, high") << QString(low) + high + u'B'
                               << QByteArray("\x1A\x1A"
                                             "B");
    // A high surrogate at the very end is dropped rather than replaced, like a cut byte sequence
    // when decoding.
    QTest::newRow("high at the end") << QString(u'A') + high << QByteArray("A");
    // A proper pair is one supplementary character and takes a four-byte code.
    QTest::newRow("pair") << QString(high) + low << QByteArray("\x90\x30\x81\x30");
}

void TestText::unpairedSurrogates()
{
    QFETCH(QString, string);
    QFETCH(QByteArray, expected);
    QCOMPARE(encoded(string).toHex(' '), expected.toHex(' '));
    QCOMPARE(gb18030_model::encode(string).toHex(' '), expected.toHex(' '));
}

void TestText::everyCodeAsTheMapping()
{
    // Every text of one or two bytes, alone and before a character that ends it.
    for (int first = 0; first < 0x100; ++first) {
        // second = -1 stands for a one-byte text, so the inner loop covers all 256 single bytes
        // and all 65536 pairs.
        for (int second = -1; second < 0x100; ++second) {
            QByteArray bytes(1, char(first));
            if (second >= 0)
                bytes += char(second);
            // Each text is also tried with "A" after it, so a code cut at the end and a code
            // broken in mid-text are both compared with the model.
            for (const QByteArray& text : {bytes, bytes + 'A'}) {
                const QString expected = gb18030_model::decode(text);
                if (decoded(text) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1: %2, the mapping %3")
                                         .arg(QString::fromLatin1(text.toHex(' ')),
                                              unitsOf(decoded(text)), unitsOf(expected))));
            }
        }
    }
    // Every four-byte code, whole, in one text of 6 MB, row by row.
    for (int first = 0x81; first <= 0xFE; ++first) {
        // One row per first byte: 10 × 126 × 10 codes of four bytes, about 50 KB. The failure
        // message names the first byte of the failing row.
        QByteArray row;
        for (int second = 0x30; second <= 0x39; ++second)
            for (int third = 0x81; third <= 0xFE; ++third)
                for (int fourth = 0x30; fourth <= 0x39; ++fourth)
                    row.append(char(first))
                        .append(char(second))
                        .append(char(third))
                        .append(char(fourth));
        QVERIFY2(decoded(row) == gb18030_model::decode(row),
                 qPrintable(QStringLiteral("four-byte codes from %1").arg(first, 0, 16)));
    }
}

void TestText::everyCharacterAsTheMapping()
{
    // Every Unicode scalar value in one text, and back.
    std::vector<char32_t> codePoints;
    // Surrogate code points are skipped because they are not scalar values, which leaves 0x110000
    // - 0x800 entries.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint)
        if (codePoint < 0xD800 || codePoint > 0xDFFF)
            codePoints.push_back(codePoint);
    // Encoding everything in one text checks that no state carries wrongly from one character to
    // the next over the whole range.
    const QString all = QString::fromUcs4(codePoints.data(), int(codePoints.size()));
    const QByteArray bytes = encoded(all);
    QVERIFY(bytes == gb18030_model::encode(all));
    QVERIFY(decoded(bytes) == all);
    // One at a time: a character must not depend on what went before it.
    for (const char32_t codePoint : std::span(codePoints).first(0x10000 - 0x800)) {
        // One character, U+FEFF too, which fromUcs4 would take for a byte-order mark.
        const QString one(1, QChar(char16_t(codePoint)));
        // codeOf gives the model's bytes for a single code point, which must match the encoder on
        // that character alone.
        if (encoded(one) != gb18030_model::codeOf(codePoint))
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QChar(u'0'))));
    }
}

void TestText::randomTextsAsTheMapping()
{
    // Short texts of the bytes where GB18030's rules change, and of UTF-16 units with
    // surrogates in every order.
    const QByteArray edgeBytes("\x00\x2F\x30\x35\x39\x3A\x40\x41\x7E\x7F\x80\x81\x84\x8F"
                               "\x90\xA1\xA4\xA8\xBC\xE3\xE4\xFE\xFF\x31\x32\x9A\x36",
                               27);
    // Units at range ends and around the surrogates, so random strings often hold lone, reversed
    // and paired surrogates.
    const char16_t edgeUnits[] = {0x0041, 0x007F, 0x0080, 0x00B7, 0x1E3F, 0x3000,
                                  0x4E00, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                                  0xE000, 0xE5E5, 0xE7C7, 0xFFFD, 0xFFFF};
    // Fixed seed: the same 200000 cases run each time.
    QRandomGenerator random(20091205);
    for (int index = 0; index < 200000; ++index) {
        // bounded(1, 10) excludes 10, so each text holds 1 to 9 bytes and 1 to 9 units.
        const int length = random.bounded(1, 10);
        QByteArray bytes;
        QString string;
        for (int at = 0; at < length; ++at) {
            // One pick in four is any byte; the rest come from the edge list. The byte text and
            // the string are built side by side but tested separately.
            bytes += random.bounded(4) == 0 ? char(random.bounded(256))
                                            : edgeBytes.at(random.bounded(edgeBytes.size()));
            string += QChar(random.bounded(4) == 0
                                ? char16_t(random.bounded(0x10000))
                                : edgeUnits[random.bounded(int(std::size(edgeUnits)))]);
        }
        const QString expected = gb18030_model::decode(bytes);
        if (decoded(bytes) != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2, the mapping %3")
                                 .arg(QString::fromLatin1(bytes.toHex(' ')),
                                      unitsOf(decoded(bytes)), unitsOf(expected))));
        const QByteArray expectedBytes = gb18030_model::encode(string);
        if (encoded(string) != expectedBytes)
            QFAIL(qPrintable(QStringLiteral("%1: %2, the mapping %3")
                                 .arg(unitsOf(string),
                                      QString::fromLatin1(encoded(string).toHex(' ')),
                                      QString::fromLatin1(expectedBytes.toHex(' ')))));
    }
}

void TestText::windowTextsStayInGbk()
{
    // Every text in the windows' definitions is ASCII or two-byte GBK outside the codes that
    // changed between editions, so that it reads the same on every system.
    QStringList outside;
    // Collects every text that fails, so one run lists all offending texts. A text can be listed
    // more than once.
    const auto check = [&outside](const char* text) {
        const QByteArray bytes = bytesOf(Text(text));
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            const unsigned byte = quint8(bytes.at(at));
            if (byte < 0x80)
                continue;
            // A lead byte with no byte after it gives code 0, whose trail 0 is below 40 and so
            // flags the text.
            const unsigned code = at + 1 < bytes.size() ? byte << 8 | quint8(bytes.at(at + 1)) : 0;
            const unsigned trail = code & 0xFF;
            const bool changed =
                std::any_of(std::begin(editionChanges), std::end(editionChanges),
                            [code](const EditionChange& change) { return change.twoByte == code; });
            // A trail below 40 means a four-byte code. Bytes 7F and FF are not GBK trails, and an
            // edition change makes the code read differently on some systems.
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF || changed)
                outside += QString::fromUtf8(text);
            // Skips the trail byte so the next pass starts on a lead or an ASCII byte.
            ++at;
        }
        // The bytes must also decode back to the original UTF-8 text, which catches characters the
        // encoder replaced.
        if (Text::fromBytes(bytes.toStdString()).toQString() != QString::fromUtf8(text))
            outside += QString::fromUtf8(text);
    };
    // Counts control strings only, not captions.
    int texts = 0;
    for (const WindowDefinition* window : programWindows) {
        check(window->caption);
        for (const ControlDefinition& control : window->controls) {
            for (const char* text :
                 {control.name, control.start.text, control.start.about, control.start.spoken}) {
                check(text);
                ++texts;
            }
        }
    }
    // Guards against the window table being empty or not iterated, which would let the empty-list
    // check pass trivially.
    QVERIFY(texts > 100);
    QCOMPARE(outside, QStringList());
}

void TestText::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("27.5") << 27.5 << QByteArray("27.5");
    QTest::newRow("30") << 30.0 << QByteArray("30");
    QTest::newRow("-3") << -3.0 << QByteArray("-3");
    QTest::newRow("0") << 0.0 << QByteArray("0");
    // Negative zero prints without a sign.
    QTest::newRow("-0") << -0.0 << QByteArray("0");
    QTest::newRow("-0.5") << -0.5 << QByteArray("-0.5");
    QTest::newRow("sum") << 2 + 6 + 4 + 1 + 3 - 0.5 << QByteArray("15.5");
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << QByteArray("0.3");
    // Results keep 13 significant digits.
    QTest::newRow("1/3") << 1.0 / 3 << QByteArray("0.3333333333333");
    QTest::newRow("2/3") << 2.0 / 3 << QByteArray("0.6666666666667");
    QTest::newRow("-2/3") << -2.0 / 3 << QByteArray("-0.6666666666667");
    QTest::newRow("100") << 100.0 << QByteArray("100");
    QTest::newRow("0.25") << 0.25 << QByteArray("0.25");

    // Fourteen significant digits round to thirteen.
    QTest::newRow("pi") << 3.14159265358979 << QByteArray("3.14159265359");
    QTest::newRow("14 digits down") << 1.2345678901234 << QByteArray("1.234567890123");
    QTest::newRow("14 digits up") << 1.2345678901236 << QByteArray("1.234567890124");
    // 1.2345678901235 is held as 1.23456789012349998..., just below the tie.
    QTest::newRow("14 digits near tie") << 1.2345678901235 << QByteArray("1.234567890123");
    QTest::newRow("-14 digits near tie") << -1.2345678901235 << QByteArray("-1.234567890123");
    QTest::newRow("-14 digits up") << -1.2345678901236 << QByteArray("-1.234567890124");
    QTest::newRow("13 digits kept") << 1.234567890123 << QByteArray("1.234567890123");

    // Exact ties go away from zero (the C library would go to even).
    QTest::newRow("tie 1234567890122.5") << 1234567890122.5 << QByteArray("1234567890123");
    QTest::newRow("tie -1234567890122.5") << -1234567890122.5 << QByteArray("-1234567890123");
    QTest::newRow("tie 1234567890123.5") << 1234567890123.5 << QByteArray("1234567890124");
    QTest::newRow("tie -1234567890123.5") << -1234567890123.5 << QByteArray("-1234567890124");
    QTest::newRow("tie 1000000000000.5") << 1000000000000.5 << QByteArray("1000000000001");
    // Fourteen digits give exponent 13, which is past the positional range, so the tie rounds up
    // in scientific form.
    QTest::newRow("tie 12345678901225") << 12345678901225.0 << QByteArray("1.234567890123e+013");
    QTest::newRow("tie -12345678901225") << -12345678901225.0 << QByteArray("-1.234567890123e+013");
    // 2^-20 is exactly 9.5367431640625e-7, a fourteen-digit tie, so it rounds away from zero to
    // ...063.
    QTest::newRow("tie 2^-20") << std::ldexp(1.0, -20) << QByteArray("9.536743164063e-007");
    QTest::newRow("tie -2^-20") << -std::ldexp(1.0, -20) << QByteArray("-9.536743164063e-007");
    // 2^-21 is exactly 4.76837158203125e-7; the dropped digits 25 are below half, so it rounds
    // down.
    QTest::newRow("no tie 2^-21") << std::ldexp(1.0, -21) << QByteArray("4.768371582031e-007");
    QTest::newRow("2^53") << 9007199254740992.0 << QByteArray("9.007199254741e+015");

    // Exponent boundaries.
    QTest::newRow("1e13") << 1e13 << QByteArray("1e+013");
    QTest::newRow("-1e13") << -1e13 << QByteArray("-1e+013");
    QTest::newRow("1e13-0.5") << 1e13 - 0.5 << QByteArray("1e+013");
    QTest::newRow("-(1e13-0.5)") << -(1e13 - 0.5) << QByteArray("-1e+013");
    QTest::newRow("1e13-1") << 1e13 - 1 << QByteArray("9999999999999");
    QTest::newRow("9999999999999.4") << 9999999999999.4 << QByteArray("9999999999999");
    QTest::newRow("1e13+1") << 1e13 + 1 << QByteArray("1e+013");
    QTest::newRow("1e13+2e9") << 1e13 + 2e9 << QByteArray("1.0002e+013");
    // Exponent 12 still uses the positional form, and the 13 digits leave room for one decimal.
    QTest::newRow("e=12") << 999999999999.5 << QByteArray("999999999999.5");
    QTest::newRow("e=12 integer") << 123456789012.0 << QByteArray("123456789012");
    QTest::newRow("e=12 1e12") << 1e12 << QByteArray("1000000000000");
    QTest::newRow("e=12 fraction") << 1234567890123.25 << QByteArray("1234567890123");
    QTest::newRow("0.0001") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("e=-4") << 0.00012345 << QByteArray("0.00012345");
    QTest::newRow("-0.0001") << -0.0001 << QByteArray("-0.0001");
    // Rounding to 13 digits carries up to 1.000000000000e-4, which moves the value into the
    // positional range.
    QTest::newRow("carry into e=-4") << 9.99999999999996e-5 << QByteArray("0.0001");
    QTest::newRow("e=-5 13 nines") << 9.999999999999e-5 << QByteArray("9.999999999999e-005");
    QTest::newRow("0.00001") << 0.00001 << QByteArray("1e-005");
    QTest::newRow("0.000025") << 0.000025 << QByteArray("2.5e-005");
    QTest::newRow("-0.000012345") << -0.000012345 << QByteArray("-1.2345e-005");
    QTest::newRow("1.5e-7") << 1.5e-7 << QByteArray("1.5e-007");
    QTest::newRow("1e99") << 1e99 << QByteArray("1e+099");
    QTest::newRow("1e100") << 1e100 << QByteArray("1e+100");
    QTest::newRow("1e300") << 1e300 << QByteArray("1e+300");
    QTest::newRow("1e-300") << 1e-300 << QByteArray("1e-300");
    QTest::newRow("-1.25e-300") << -1.25e-300 << QByteArray("-1.25e-300");
    QTest::newRow("subnormal") << 1e-310 << QByteArray("1e-310");
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min()
                              << QByteArray("4.940656458412e-324");
    QTest::newRow("largest") << DBL_MAX << QByteArray("1.797693134862e+308");
    QTest::newRow("-largest") << -DBL_MAX << QByteArray("-1.797693134862e+308");
    QTest::newRow("smallest normal") << DBL_MIN << QByteArray("2.225073858507e-308");
}

void TestText::doubles()
{
    QFETCH(double, value);
    QFETCH(QByteArray, expected);
    // toText(double) must give exactly the row's bytes.
    QCOMPARE(bytesOf(toText(value)), expected);
}

void TestText::doubleHalves()
{
    int checked = 0;
    QString failure;
    // Records only the first failure but keeps counting, so the final count check still shows how
    // many values ran.
    const auto check = [&](std::int64_t k) {
        // k stays below 2^53 in every call, so k and k / 2 are exact doubles and expectedHalf sees
        // the same value.
        const double value = static_cast<double>(k) / 2;
        const QByteArray actual = bytesOf(toText(value));
        const QByteArray expected = expectedHalf(k);
        if (actual != expected && failure.isEmpty())
            failure = QStringLiteral("%1/2: got %2, expected %3")
                          .arg(k)
                          .arg(QString::fromLatin1(actual), QString::fromLatin1(expected));
        ++checked;
    };
    // Every half from -15000 to 15000, covering the fractions .0 and .5 at small magnitudes.
    for (std::int64_t k = -30000; k <= 30000; ++k)
        check(k);
    // Around the point where 13 digits stop holding the half, and around 10^13.
    const std::int64_t centres[] = {2000000000000ll,  20000000000000ll,  200000000000000ll,
                                    2468024680246ll,  24680246802469ll,  2 * 1234567890122ll,
                                    19999999999999ll, 199999999999999ll, 2000000000000000ll};
    // 4001 values on each side of every centre, both signs, where the trailing .5 stops fitting in
    // 13 digits or the exponent reaches 13.
    for (std::int64_t centre : centres)
        for (std::int64_t k = centre - 2000; k <= centre + 2000; ++k) {
            check(k);
            check(-k);
        }
    QRandomGenerator random(20090305);
    for (int index = 0; index < 30000; ++index) {
        // k has 1 to 53 significant bits, taken from the top of a 64-bit random number.
        const int bits = random.bounded(1, 54);
        const std::int64_t k = static_cast<std::int64_t>(random.generate64() >> (64 - bits));
        check(random.bounded(2) ? k : -k);
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // At least 60001 + 9 × 8002 checks are made before the random part, so a lower count means a
    // loop did not run.
    QVERIFY(checked > 150000);
}

void TestText::doublesAgainstPrintf()
{
    QRandomGenerator random(5032009);
    int compared = 0;
    QString failure;
    const auto check = [&](double value) {
        // NaN and infinities have no reference output. Exact ties are left out because the
        // reference rounds them another way; doubles_data pins those down.
        if (!std::isfinite(value) || isExactTie(value))
            return;
        const QByteArray actual = bytesOf(toText(value));
        // Zero is compared with "0" directly, so both signed zeros give the same expected text.
        const QByteArray expected = value == 0 ? QByteArray("0") : printfReference(value);
        if (actual != expected && failure.isEmpty())
            failure = QStringLiteral("%1: got %2, expected %3")
                          .arg(value, 0, 'g', 17)
                          .arg(QString::fromLatin1(actual), QString::fromLatin1(expected));
        ++compared;
    };
    for (int index = 0; index < 20000; ++index) {
        // Any bit pattern.
        const std::uint64_t bits = random.generate64();
        // Reinterprets the random bits as a double, which reaches subnormals, huge exponents, NaN
        // and infinities.
        double value;
        std::memcpy(&value, &bits, sizeof value);
        check(value);
        // Moderate magnitudes, where the positional form is used.
        check((random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 16)));
        // Fourteen-digit decimals ending in 5: the nearest double is just above or below
        // the tie, and only the exact expansion tells which.
        char decimal[64];
        // Builds a decimal such as 7.1234567890125e-3, a fourteen-digit mantissa ending in 5 with
        // an exponent from -20 to 19.
        std::snprintf(decimal, sizeof decimal, "%s%d.%012llu5e%d", random.bounded(2) ? "-" : "",
                      random.bounded(1, 10),
                      static_cast<unsigned long long>(random.generate64() % 1000000000000ull),
                      random.bounded(-20, 20));
        check(std::strtod(decimal, nullptr));
        // Small dyadic fractions (many of them are exact ties, which are skipped here).
        check(std::ldexp(static_cast<double>(random.bounded(1, 1 << 30)), random.bounded(-60, 1)));
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Bit patterns and dyadic values are often skipped, so the bound allows for skips while still
    // proving most checks ran.
    QVERIFY(compared > 70000);
}

void TestText::doublesInAnotherLocale()
{
    // The name is copied before switching, because a later setlocale call may overwrite the string
    // it returned.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // Debian's names, then Windows' own, which its C library always has.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8",          "fr_FR.UTF-8",
                           "ru_RU.UTF-8", "German_Germany.1252", "de-DE"};
    bool found = false;
    for (const char* name : names)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            found = true;
            break;
        }
    if (!found)
        QSKIP("no locale with a decimal comma is installed");
    const QByteArray half = bytesOf(toText(27.5));
    const QByteArray small = bytesOf(toText(0.000025));
    // The locale goes back before any QCOMPARE, since a failing QCOMPARE returns at once and would
    // leave the decimal comma in force for later tests.
    std::setlocale(LC_NUMERIC, saved.constData());
    // The output uses a point whatever LC_NUMERIC says.
    QCOMPARE(half, QByteArray("27.5"));
    QCOMPARE(small, QByteArray("2.5e-005"));
}

void TestText::integers_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("0") << 0 << QByteArray("0");
    QTest::newRow("42") << 42 << QByteArray("42");
    QTest::newRow("-7") << -7 << QByteArray("-7");
    QTest::newRow("10") << 10 << QByteArray("10");
    QTest::newRow("-100") << -100 << QByteArray("-100");
    QTest::newRow("max") << 2147483647 << QByteArray("2147483647");
    // The most negative int prints in full, with no overflow from negating it.
    QTest::newRow("min") << std::numeric_limits<int>::min() << QByteArray("-2147483648");
}

void TestText::integers()
{
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytesOf(toText(value)), expected);
}

void TestText::dates_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("expected");
    QTest::newRow("8:07:30") << 8 << 7 << 30 << QStringLiteral("2009年3月5日8时7分30秒");
    QTest::newRow("8:07:00") << 8 << 7 << 0 << QStringLiteral("2009年3月5日8时7分");
    QTest::newRow("8:00:00") << 8 << 0 << 0 << QStringLiteral("2009年3月5日8时");
    // Trailing zero time fields are left out, down to the whole time at midnight. A zero field
    // before a non-zero one stays, as in 0时0分7秒.
    QTest::newRow("midnight") << 0 << 0 << 0 << QStringLiteral("2009年3月5日");
    QTest::newRow("00:00:07") << 0 << 0 << 7 << QStringLiteral("2009年3月5日0时0分7秒");
    QTest::newRow("00:30:00") << 0 << 30 << 0 << QStringLiteral("2009年3月5日0时30分");
    QTest::newRow("14:00:00") << 14 << 0 << 0 << QStringLiteral("2009年3月5日14时");
    QTest::newRow("09:05:00") << 9 << 5 << 0 << QStringLiteral("2009年3月5日9时5分");
    QTest::newRow("23:59:59") << 23 << 59 << 59 << QStringLiteral("2009年3月5日23时59分59秒");
    QTest::newRow("08:00:05") << 8 << 0 << 5 << QStringLiteral("2009年3月5日8时0分5秒");
}

void TestText::dates()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, expected);
    const DateTime value{2009, 3, 5, hour, minute, second};
    const Text text = toText(value);
    QCOMPARE(text.toQString(), expected);
    // The bytes must equal the model's encoding of the expected string, not only decode to it.
    QCOMPARE(bytesOf(text), gb18030(expected));

    // The same time on a day with two-digit month and day checks that fields are not padded or
    // cut.
    const DateTime december{2024, 12, 31, hour, minute, second};
    QCOMPARE(toText(december).toQString(),
             QString(expected).replace(QStringLiteral("2009年3月5日"),
                                       QStringLiteral("2024年12月31日")));
}

void TestText::currentDateTimeIsNow()
{
    const std::time_t before = std::time(nullptr);
    const DateTime now = currentDateTime();
    const std::time_t after = std::time(nullptr);

    QVERIFY(now.month >= 1 && now.month <= 12);
    QVERIFY(now.day >= 1 && now.day <= 31);
    QVERIFY(now.hour >= 0 && now.hour <= 23);
    QVERIFY(now.minute >= 0 && now.minute <= 59);
    // Allows 60 for a leap second.
    QVERIFY(now.second >= 0 && now.second <= 60);

    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    // -1 lets mktime decide whether daylight saving applies to the local time.
    local.tm_isdst = -1;
    const std::time_t back = std::mktime(&local);
    // Within the two readings (an hour's slack only where daylight saving is ambiguous).
    QVERIFY2((back >= before && back <= after) || std::abs(back - before) == 3600,
             qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(back).arg(before).arg(after)));

    const QDateTime qt = QDateTime::currentDateTime();
    // A one-year slack keeps the check true if the readings fall on either side of a new year.
    QVERIFY(std::abs(qt.date().year() - now.year) <= 1);
}

void TestText::wholeNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");

    const auto add = [](const char* name, const QByteArray& bytes, int expected) {
        QTest::newRow(name) << bytes << expected;
    };
    // Writes the row in UTF-8 and gives the model's GB18030 bytes.
    const auto text = [](const char* utf8) { return gb18030(QString::fromUtf8(utf8)); };

    add("empty", QByteArray(), 0);
    add("42", "42", 42);
    // Leading white space and one sign are taken, then digits up to the first non-digit. A sign
    // not directly followed by a digit gives 0.
    add("  -17", "  -17", -17);
    add("+8", "+8", 8);
    add("3.9", "3.9", 3);
    add("12abc", "12abc", 12);
    add("abc", "abc", 0);
    add("- 5", "- 5", 0);
    add("--5", "--5", 0);
    add("+-5", "+-5", 0);
    add("+", "+", 0);
    add("-", "-", 0);
    add("5 6", "5 6", 5);
    add("\\r\\n7", "\r\n7", 7);
    add("all white space", " \t\n\v\f\r-9", -9);
    add("only white space", " \t ", 0);
    add("-0", "-0", 0);
    add("leading zeros", "000123", 123);
    add("trailing space", "12 ", 12);
    add("full-width 12", text("１２"), 12);
    add("full-width -3", text("－３"), -3);
    add("full-width +3", text("＋３"), 3);
    add("ideographic space", text("　５"), 5);
    add("ideographic spaces and tab", text("　\t　－４２"), -42);
    add("mixed widths", text("1２3"), 123);
    add("full-width point", text("３．５"), 3);
    add("full-width letters", text("７ｋｇ"), 7);
    add("Chinese after", text("12分"), 12);
    add("Chinese before", text("分12"), 0);
    add("sign then ideographic space", text("-　5"), 0);
    add("A1AB stops", text("5～6"), 5);
    add("A1EE stops", twoBytes(0xA1EE) + "5", 0);
    add("A1EF stops", "5" + twoBytes(0xA1EF) + "6", 5);
    add("star then digits", text("☆12"), 0);

    // Range ends and wrap modulo 2^32.
    add("2147483647", "2147483647", 2147483647);
    // Values wrap modulo 2^32 rather than saturating. For example, 10^20 mod 2^32 is 1661992960,
    // so twenty nines give one less.
    add("2147483648", "2147483648", std::numeric_limits<int>::min());
    add("-2147483648", "-2147483648", std::numeric_limits<int>::min());
    add("-2147483649", "-2147483649", 2147483647);
    add("4294967295", "4294967295", -1);
    add("4294967296", "4294967296", 0);
    add("4294967297", "4294967297", 1);
    add("-4294967297", "-4294967297", -1);
    add("full-width 2147483648", text("２１４７４８３６４８"), std::numeric_limits<int>::min());
    add("20 nines", "99999999999999999999", 1661992959);
    add("10^20", "100000000000000000000", 1661992960);

    // Stepping over whole characters.
    add("four-byte U+0080", "\x81\x30\x81\x30", 0);
    add("digit then four-byte",
        "5\x81\x30\x81\x30"
        "7",
        5);
    // The bytes A3 B5 are read as the tail of the four-byte code, not as a full-width digit, so
    // the number stops at 7.
    add("four-byte hiding a full-width digit", "7\x81\x30\xA3\xB5", 7);
    add("four-byte at start hiding digits",
        "\x81\x30\x31\x32"
        "5",
        0);
    add("cut four-byte at end", "5\x81\x35", 5);
    add("lead A3 then digit is four-byte", "\xA3\x35\x36\x37", 0);
    // A lead byte takes the next byte with it even when that byte is a plus or a space, so no sign
    // or digit follows.
    add("two-byte swallows plus", "\x81+5", 0);
    add("two-byte swallows space", "\x81 5", 0);
    add("lone lead at end", "5\xA3", 5);
    add("lone lead alone", "\xA3", 0);
    add("byte 80",
        "\x80"
        "5",
        0);
    add("byte FF",
        "\xFF"
        "5",
        0);
    add("GBK char then digit",
        "\xB1\xBE"
        "5",
        0);
    add("emoji", text("😀5"), 0);
}

void TestText::wholeNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    // The bytes go in unconverted, so malformed sequences reach toWholeNumber as they are.
    QCOMPARE(toWholeNumber(textOfBytes(bytes)), expected);
}

void TestText::fullWidthForms()
{
    // Every A3A1..A3FE form, before "7" and after "5".
    for (unsigned code = 0xA3A1; code <= 0xA3FE; ++code) {
        // The low byte minus 80 gives the ASCII character the form stands for, e.g. A3B5 gives 35,
        // "5".
        const char ascii = static_cast<char>((code & 0xFF) - 0x80);
        const QByteArray form = twoBytes(code);
        int before = 0;
        int after = 5;
        if (ascii >= '0' && ascii <= '9') {
            // A full-width digit d joins the ASCII digits: d7 before "7" and 5d after "5". For
            // A3B3 that gives 37 and 53.
            before = (ascii - '0') * 10 + 7;
            after = 50 + (ascii - '0');
        } else if (ascii == '+') {
            before = 7;
        } else if (ascii == '-') {
            before = -7;
        }
        QCOMPARE(toWholeNumber(textOfBytes(form + "7")), before);
        QCOMPARE(toWholeNumber(textOfBytes("5" + form)), after);
        // Each form must act exactly as its ASCII character would in the same place.
        QCOMPARE(toWholeNumber(textOfBytes(form + "7")),
                 toWholeNumber(textOfBytes(QByteArray(1, ascii) + "7")));
    }
    // The ends of the range and the first forms outside it.
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3A1) + "7")), 0); // "!"
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3FE) + "7")), 0); // "~"
    // A3A0 is just below the mapped range and is not taken as a character that maps to ASCII.
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3A0) + "7")), 0);
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3AB) + "7")), 7);  // "+"
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3AD) + "7")), -7); // "-"
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3B0) + "7")), 7);  // "0"
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA3B9) + "7")), 97); // "9"
    // The ideographic space is white space; A1AB, A1EE and A1EF are not digits.
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1A1) + twoBytes(0xA1A1) + "-7")), -7);
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1AB) + "7")), 0);
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1EE) + "7")), 0);
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1EF) + "7")), 0);
    // A1EE stops a number already under way as well as one not yet started.
    QCOMPARE(toWholeNumber(textOfBytes("7" + twoBytes(0xA1EE) + "7")), 7);
    // Characters near the mapped ones pass through and stop the number.
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1A2) + "7")), 0);
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA1E7) + "7")), 0); // "＄"
    QCOMPARE(toWholeNumber(textOfBytes(twoBytes(0xA2B1) + "7")), 0);
}

void TestText::wholeNumbersAgainstModel()
{
    // "9" and "0" appear twice so that carries and zeros come up more often; the rest mix white
    // space, signs, points, letters and full-width and non-GBK characters.
    static const char* const pieces[] = {
        "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",      "9",  "9",  "0",  "+",  "-",
        " ",  "\t", "\n", "\v", "\f", "\r", "．", ".", "０",     "１", "２", "３", "４", "５",
        "６", "７", "８", "９", "＋", "－", "　", "a", "Z",      "x",  "ｋ", "分", "本", "班",
        "☆",  "★",  "～", "￣", "￥", "＄", "€",  "😀", "\u0080", "é",  "·",  "—",  "，", "e"};
    constexpr int pieceCount = int(sizeof pieces / sizeof pieces[0]);
    static const char* const starts[] = {"", " ", "  ", "　", "\t", "+", "-", "－", "＋", "\r\n"};
    constexpr int startCount = int(sizeof starts / sizeof starts[0]);

    QRandomGenerator random(1234567);
    for (int index = 0; index < 20000; ++index) {
        QString input = QString::fromUtf8(starts[random.bounded(startCount)]);
        const int length = random.bounded(0, 16);
        // One text in three opens with a run of ASCII or full-width digits, so long numbers and
        // overflow are tested often.
        const bool digitsFirst = random.bounded(3) == 0;
        for (int at = 0; at < length; ++at) {
            if (digitsFirst && at < length / 2) {
                const int digit = random.bounded(10);
                // 0xFF10 + digit is the full-width form of the digit.
                input += random.bounded(2) ? QChar(u'0' + digit) : QChar(0xFF10 + digit);
            } else {
                input += QString::fromUtf8(pieces[random.bounded(pieceCount)]);
            }
        }
        // The text is built in Unicode and encoded by the model, so toWholeNumber and
        // referenceWholeNumber read the same bytes.
        const QByteArray bytes = gb18030(input);
        const int actual = toWholeNumber(textOfBytes(bytes));
        const int expected = referenceWholeNumber(bytes);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("\"%1\" (%2): got %3, expected %4")
                                .arg(input, QString::fromLatin1(bytes.toHex(' ')))
                                .arg(actual)
                                .arg(expected)));
    }
}

void TestText::joining()
{
    // An empty Text adds nothing, and the nine spaces of the third part are kept.
    const Text joined = joinTexts("本班得分：", Text(), "         请记录");
    QCOMPARE(joined, Text("本班得分：         请记录"));
    QCOMPARE(joined.size(), Text("本班得分：").size() + 9 + Text("请记录").size());
    // Parts are joined byte for byte, with no separator.
    QCOMPARE(bytesOf(joinTexts("＜", "7")), QByteArray("\xA3\xBC\x37"));
    QCOMPARE(joinTexts("＜", "7").size(), std::size_t(3));
    QCOMPARE(joinTexts(Text(), Text()), Text());
    // Numbers are turned into text by the same toText as above, so 0.5 gives "0.5".
    QCOMPARE(joinTexts("a", "b", "c", Text("d"), toText(12), toText(0.5)), Text("abcd120.5"));
    // joinParts takes pointers to parts; an empty list gives an empty Text.
    QCOMPARE(joinParts({}), Text());
    const Text single("x");
    QCOMPARE(joinParts({&single}), single);

    // Parts are copied, not shared: the parts stay as they were.
    const Text first = Text("前");
    // Embedded NUL bytes count toward the size and are joined like any other byte.
    const Text second = Text::fromBytes(std::string("\x00\x01", 2));
    const Text both = joinTexts(first, second);
    QCOMPARE(both.size(), std::size_t(4));
    QCOMPARE(bytesOf(both), QByteArray("\xC7\xB0\x00\x01", 4));
    QCOMPARE(first, Text("前"));
}

INSPECTION_TEST_MAIN(TestText)

#include "test_text.moc"
