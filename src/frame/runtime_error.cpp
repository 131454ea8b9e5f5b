/*
 * Builds the runtime-error report, shows it in an error box, and then ends the process at once
 * with status 255.
 */
#include "frame/runtime_error.h"

#include "base/numbers.h"
#include "frame/message.h"
#include "frame/modal.h"

#include <cstdio>
#include <cstdlib>

// A zero code or an empty message leaves its section out, so code 0 with no message gives the
// heading alone.
Text runtimeErrorReport(const Text& message, int code)
{
    Text report = joinTexts("运行时出错!", "\r\n\r\n");
    if (code != 0)
        report = joinTexts(report, "错误代码：", toText(code), "\r\n\r\n");
    if (!message.isEmpty())
        report = joinTexts(report, "错误信息：", message, "\r\n");
    return report;
}

void reportRuntimeError(const Text& message, int code)
{
    // Event suppression comes first, so no handler runs while the box waits.
    if (ModalHost* host = modalHost())
        host->suppressEvents();

    // 0x10 shifted right by 4 is icon index 1, Critical; the low bits 0 give an OK button only.
    constexpr int errorIcon = 0x10;
    showMessage(runtimeErrorReport(message, code), errorIcon, "错误");

    // The process ends at once: no end-of-run work, no handler after this one.
    std::fflush(nullptr);
    std::_Exit(255);
}
