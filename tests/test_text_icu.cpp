// The program's GB18030 against the system's ICU converter, which Qt 6 reaches on Linux: they
// differ only where ICU's edition of GB18030 differs from the program's.

#include "gb18030_model.h"
#include "text_cases.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {

// The system's ICU converter through Qt, where Qt has one.
QString icuDecoded(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QByteArray icuEncoded(const QString& string)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(string);
}

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

QString decodingDifference(const QByteArray& code, const QString& ours, const QString& icu)
{
    return QStringLiteral("%1 decodes to %2, ICU %3").arg(hexOf(code), unitsOf(ours), unitsOf(icu));
}

QString encodingDifference(char16_t unit, const QByteArray& ours, const QByteArray& icu)
{
    return QStringLiteral("U+%1 encodes to %2, ICU %3")
        .arg(QString::number(unit, 16).toUpper().rightJustified(4, u'0'), hexOf(ours), hexOf(icu));
}

} // namespace

class TestTextIcu : public QObject {
    Q_OBJECT

private slots:
    void icuDiffersByItsEditionAlone();
};

void TestTextIcu::icuDiffersByItsEditionAlone()
{
    if (!QStringDecoder("GB18030").isValid())
        QSKIP("this Qt has no ICU converter to compare with");

    // Every whole code and every character of the BMP, against the system's ICU.
    QStringList differences;
    const auto compareDecoding = [&differences](const QByteArray& code) {
        const QString ours = decoded(code);
        const QString icu = icuDecoded(code);
        if (ours != icu)
            differences += decodingDifference(code, ours, icu);
    };
    for (int first = 0; first < 0x100; ++first) {
        compareDecoding(QByteArray(1, char(first)));
        for (int second = 0x40; second <= 0xFE && first >= 0x81 && first <= 0xFE; ++second)
            if (second != 0x7F)
                compareDecoding(QByteArray(1, char(first)) + char(second));
    }
    for (char32_t unit = 0x80; unit < 0x10000; ++unit) {
        const QByteArray code = gb18030_model::codeOf(unit);
        if (code.size() == 4)
            compareDecoding(code);
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const QString one{QChar(char16_t(unit))};
        const QByteArray ours = encoded(one);
        const QByteArray icu = icuEncoded(one);
        if (ours != icu)
            differences += encodingDifference(char16_t(unit), ours, icu);
    }

    // ICU's edition shows in the first changed code.
    QStringList expected;
    if (icuDecoded("\xA6\xD9") == QString(QChar(0xE78D))) {
        // The 2005 edition (ICU before 73): the 18 changes, both ways.
        for (const EditionChange& change : editionChanges) {
            const QByteArray twoByte = twoBytes(change.twoByte);
            expected += decodingDifference(twoByte, QString(QChar(change.standard)),
                                           QString(QChar(change.privateUse)));
            expected += decodingDifference(change.fourByte, QString(QChar(change.privateUse)),
                                           QString(QChar(change.standard)));
            expected += encodingDifference(change.standard, twoByte, change.fourByte);
            expected += encodingDifference(change.privateUse, change.fourByte, twoByte);
        }
    } else {
        // The 2022 edition as ICU 73 and later implement it: the two-byte codes agree, but ICU
        // keeps decoding the four-byte codes to the standard characters and encodes the
        // private-use ones to the two-byte codes, so those never come back. It also reads A3A0
        // as the ideographic space, which A1A1 already is, and a lone 80 as the euro sign, as
        // Windows' code page 936 does; the standard gives A3A0 U+E5E5 and 80 nothing.
        for (const EditionChange& change : editionChanges) {
            expected += decodingDifference(change.fourByte, QString(QChar(change.privateUse)),
                                           QString(QChar(change.standard)));
            expected +=
                encodingDifference(change.privateUse, change.fourByte, twoBytes(change.twoByte));
        }
        expected += decodingDifference("\x80", QString(QChar(0xFFFD)), QString(QChar(0x20AC)));
        expected += decodingDifference("\xA3\xA0", QString(QChar(0xE5E5)), QString(QChar(0x3000)));
    }
    differences.sort();
    expected.sort();
    QCOMPARE(differences, expected);
}

QTEST_GUILESS_MAIN(TestTextIcu)
#include "test_text_icu.moc"
