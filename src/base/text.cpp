#include "base/text.h"

#include "base/gb18030.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

void (*allocationFailureReport)(const Text& message) = nullptr;

// Room for a new text of `size` bytes; when the memory cannot be obtained, the failure is
// reported ("分配 %d 字节内存失败!") and the program ends.
std::string reserveBytes(std::size_t size)
{
    std::string bytes;
    bool obtained = true;
    try {
        bytes.reserve(size);
    } catch (const std::bad_alloc&) {
        obtained = false;
    } catch (const std::length_error&) {
        obtained = false;
    }
    if (!obtained) {
        char message[64];
        std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", size);
        // Encoded here rather than through Text(const char*), which would come back to
        // this function for its own bytes.
        std::string encoded;
        gb18030::encode(QString::fromUtf8(message), encoded);
        if (allocationFailureReport)
            allocationFailureReport(Text::fromBytes(std::move(encoded)));
        std::abort();
    }
    return bytes;
}

Text encode(const QString& string)
{
    std::string bytes = reserveBytes(gb18030::encodedSize(string));
    gb18030::encode(string, bytes);
    return Text::fromBytes(std::move(bytes));
}

} // namespace

Text::Text(const char* utf8)
{
    if (utf8 != nullptr && *utf8 != '\0')
        m_bytes = encode(QString::fromUtf8(utf8)).m_bytes;
}

Text Text::fromBytes(std::string bytes)
{
    Text text;
    text.m_bytes = std::move(bytes);
    return text;
}

Text Text::fromBytes(const char* data, std::size_t size)
{
    std::string bytes = reserveBytes(size);
    bytes.append(data, size);
    return fromBytes(std::move(bytes));
}

Text Text::fromQString(const QString& string)
{
    return encode(string);
}

QString Text::toQString() const
{
    return gb18030::decode(m_bytes);
}

void setAllocationFailureReport(void (*report)(const Text& message))
{
    allocationFailureReport = report;
}

QString Text::toShownString() const
{
    return toQString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Text joinParts(std::initializer_list<const Text*> parts)
{
    std::size_t size = 0;
    for (const Text* part : parts)
        size += part->size();
    std::string bytes = reserveBytes(size);
    for (const Text* part : parts)
        bytes += part->bytes();
    return Text::fromBytes(std::move(bytes));
}
