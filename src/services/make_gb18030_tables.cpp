// Writes the GB18030 tables of services/gb18030.cpp as C++ source, read from the system's ICU
// through Qt: the program's texts keep exactly the bytes and characters they had when every
// conversion went through ICU, without loading ICU's converter (a megabyte) into the program.
//
//   make_gb18030_tables OUTPUT.cpp

#include "services/gb18030_tables.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using gb18030::fourByteBmpCount;
using gb18030::twoByteCount;

// The four bytes of a four-byte code by its place in the four-byte area of the BMP.
QByteArray fourBytes(int index)
{
    QByteArray bytes(4, '\0');
    bytes[3] = char(0x30 + index % 10);
    index /= 10;
    bytes[2] = char(0x81 + index % 126);
    index /= 126;
    bytes[1] = char(0x30 + index % 10);
    bytes[0] = char(0x81 + index / 10);
    return bytes;
}

// The one UTF-16 unit that `bytes` stand for, or -1.
int decodeOne(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError() || decoded.size() != 1)
        return -1;
    return decoded.at(0).unicode();
}

void fail(const char* what)
{
    std::fprintf(stderr, "make_gb18030_tables: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        fail("usage: make_gb18030_tables OUTPUT.cpp");
    if (!QStringDecoder("GB18030").isValid())
        fail("this Qt has no GB18030 converter");

    // Every two-byte code, lead byte by lead byte, trail bytes 40-7E and 80-FE.
    std::vector<int> twoByte;
    std::vector<int> twoByteOf(0x10000, 0);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const int unit = decodeOne(QByteArray().append(char(lead)).append(char(trail)));
            if (unit < 0 || twoByteOf[unit] != 0)
                fail("a two-byte code without a character of its own");
            twoByte.push_back(unit);
            twoByteOf[unit] = lead << 8 | trail;
        }
    }

    // The four-byte codes of the BMP come in runs of consecutive characters.
    struct Run {
        int index;
        int unit;
        int length;
    };
    std::vector<Run> runs;
    for (int index = 0; index < fourByteBmpCount; ++index) {
        const int unit = decodeOne(fourBytes(index));
        if (unit < 0 || twoByteOf[unit] != 0)
            fail("a four-byte code without a character of its own");
        if (!runs.empty() && runs.back().unit + runs.back().length == unit)
            ++runs.back().length;
        else
            runs.push_back({index, unit, 1});
    }

    QByteArray out = "// Made by make_gb18030_tables from ICU's GB18030 converter.\n"
                     "#include \"services/gb18030_tables.h\"\n\n"
                     "const std::uint16_t gb18030::twoByteUnits[gb18030::twoByteCount] = {";
    for (int code = 0; code < twoByteCount; ++code)
        out += (code % 16 == 0 ? "\n" : " ") + QByteArray::number(twoByte[code]) + ',';
    out += "\n};\n\nconst std::uint16_t gb18030::twoByteCodes[0x10000] = {";
    for (int unit = 0; unit < 0x10000; ++unit)
        out += (unit % 16 == 0 ? "\n" : " ") + QByteArray::number(twoByteOf[unit]) + ',';
    out += "\n};\n\nconst gb18030::Run gb18030::fourByteRuns[] = {";
    for (const Run& run : runs)
        out += "\n{" + QByteArray::number(run.index) + ", " + QByteArray::number(run.unit) + ", " +
               QByteArray::number(run.length) + "},";
    out += "\n};\nconst std::size_t gb18030::fourByteRunCount = " +
           QByteArray::number(qsizetype(runs.size())) + ";\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        fail("cannot write the output");
    return 0;
}
