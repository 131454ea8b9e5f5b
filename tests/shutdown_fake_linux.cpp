/*
 * Stands up a fake logind as a Python child process on the private system bus and reads back what
 * it was asked. start launches the script, waits for its "ready" line and then adds
 * RebootWithFlags to the mocked Manager. requests reads the log kept in the private bus folder,
 * and the destructor stops the process. start has to succeed before any request is expected.
 */
#include "shutdown_fake.h"

#include "linux_support.h"
#include "support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>

struct ShutdownFake::State {
    QProcess logind;
};

ShutdownFake::ShutdownFake() : m_state(std::make_unique<State>())
{
}

// Asks the process to end, and kills it if it has not ended after five seconds; the last wait
// reaps it either way.
ShutdownFake::~ShutdownFake()
{
    QProcess& logind = m_state->logind;
    if (logind.state() != QProcess::NotRunning) {
        logind.terminate();
        if (!logind.waitForFinished(5000))
            logind.kill();
        logind.waitForFinished();
    }
}

QString ShutdownFake::start()
{
    QProcess& logind = m_state->logind;
    // Debian's interpreter, which has python3-dbusmock, whatever else is on PATH.
    logind.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(FAKE_LOGIND_SCRIPT), privateSystemBusDir(), R"({"CanReboot": "yes"})"});
    // Waits for one whole line on standard output, each wait up to stepTimeoutMs; a wait that runs
    // out returns what the script printed on standard error.
    while (!logind.canReadLine()) {
        if (!logind.waitForReadyRead(stepTimeoutMs))
            return QStringLiteral("the fake logind did not start: ") +
                   QString::fromUtf8(logind.readAllStandardError());
    }
    if (logind.readLine().trimmed() != "ready")
        return QStringLiteral("the fake logind did not say it was ready");
    // A current logind has RebootWithFlags; the fake's template lacks it.
    QDBusConnection control = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("fake-logind-control"));
    QDBusMessage add =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.DBus.Mock", "AddMethod");
    // The arguments are the interface, the method name, an input signature of one unsigned 64-bit
    // integer, and an empty output signature and code.
    add.setArguments({"org.freedesktop.login1.Manager", "RebootWithFlags", "t", "", ""});
    const QDBusMessage reply = control.call(add);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind-control"));
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
}

QStringList ShutdownFake::requests() const
{
    QFile log(privateSystemBusDir() + QStringLiteral("/requests.log"));
    // An unreadable log yields a single entry, the error text, so a comparison with the expected
    // requests fails and shows why.
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {log.errorString()};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList ShutdownFake::restartRequests()
{
    // logind is asked, then asked to reboot, holding to inhibitors.
    const QString manager =
        QStringLiteral("/org/freedesktop/login1 org.freedesktop.login1.Manager.");
    return {manager + "CanReboot()", manager + "RebootWithFlags(t 1) interactive"};
}
