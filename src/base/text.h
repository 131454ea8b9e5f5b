#pragma once

#include <string>
#include <type_traits>

class QString;

// A text of the program: GBK bytes, lengths in bytes, the empty text standing for an
// absent one. It is stored in GB18030, which writes every GBK character with the same
// bytes and also keeps characters outside GBK, so nothing a user types is lost.
class Text {
public:
    Text() = default;
    // A literal of the program's own source, which is UTF-8.
    Text(const char* utf8);
    static Text fromBytes(std::string bytes);
    // A copy of the `size` bytes at `data`; memory that cannot be had is reported (below).
    static Text fromBytes(const char* data, std::size_t size);
    static Text fromQString(const QString& string);

    QString toQString() const;
    // As a control shows it: each "\r\n" line break as Qt's single "\n".
    QString toShownString() const;
    const std::string& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.empty(); }

    friend bool operator==(const Text&, const Text&) = default;

private:
    std::string m_bytes;
};

// What reports a text's bytes that cannot be allocated, and does not return; without one the
// process aborts. The frame sets its run-time error report.
void setAllocationFailureReport(void (*report)(const Text& message));

// The parts are joined where they stand: a large text is not copied on its way in.
Text joinParts(std::initializer_list<const Text*> parts);
template <class T> decltype(auto) asText(const T& part)
{
    if constexpr (std::is_same_v<T, Text>)
        return (part);
    else
        return Text(part);
}
template <class A, class B, class... Rest>
Text joinTexts(const A& first, const B& second, const Rest&... rest)
{
    return joinParts({&static_cast<const Text&>(asText(first)),
                      &static_cast<const Text&>(asText(second)),
                      &static_cast<const Text&>(asText(rest))...});
}
