#include "support.h"

#include "platform/windows_calls.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace {
// Stands in for the shell's handler of tencent: addresses, which would start a chat program.
class AddressCatcher : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url)
    {
        qInfo("the contact address went to the fake: %s", qPrintable(url.toString()));
    }
};
} // namespace

// The shutdown calls refuse whatever a test asks, as a machine without the right would: under
// wine the real ones would end the wine session the tests run in. Addresses that would start a
// program go to a stand-in.
void keepTestsOffTheRealSystem()
{
    platform::windows::shutdownCalls = {
        [](unsigned, unsigned long) { return 0; },
        [](int, int) { return 0; },
    };
    static AddressCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("tencent"), &catcher, "open");
}

#include "support_windows.moc"
