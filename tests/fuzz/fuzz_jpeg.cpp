// decodeJpeg over damaged pictures: it may give a null image, but must neither crash, hang
// nor leak.

#include "base/picture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Every damaged picture makes libjpeg's message a warning; printing them all would slow the
// fuzzer down to the speed of the terminal.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

// The first two bytes are the width and height the picture should cover, which choose the
// scale; the rest is the picture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QSize fill(data[0], data[1]);
    const QByteArray jpeg(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QImage image = decodeJpeg(jpeg, fill);
    // What does decode comes in one of the two formats the painting code expects.
    if (!image.isNull() && image.format() != QImage::Format_RGB888 &&
        image.format() != QImage::Format_Grayscale8) {
        std::fprintf(stderr, "decodeJpeg: image of format %d\n", int(image.format()));
        std::abort();
    }
    return 0;
}
