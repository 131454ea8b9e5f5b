#include "linux_support.h"
#include "support.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {
QTemporaryDir* busDir = nullptr;
} // namespace

// The system bus is pointed at a socket in a private folder, and the opener on PATH is a fake
// that only records what it was handed.
void keepTestsOffTheRealSystem()
{
    // Qt may connect to the system bus while the application object is being made, and the
    // D-Bus library keeps the first address it read for the whole process: the private one
    // has to be in place before anything else runs.
    static QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no private folder for the system bus socket");
    busDir = &dir;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            "unix:path=" + privateSystemBusDir().toUtf8() + "/system_bus_socket");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray(FAKE_BIN_DIR) + ':' + path);
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
}

QString privateSystemBusDir()
{
    return busDir->path();
}

QString x11Tool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(stepTimeoutMs))
        process.kill();
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
