#include "platform/platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QEventLoop>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <vector>

// Everything goes through systemd-logind on the system bus (org.freedesktop.login1(5)):
//
//   kind       asks first      then
//   PowerOff   CanPowerOff     PowerOffWithFlags(flags)
//   Restart    CanReboot       RebootWithFlags(flags)
//   LogOff     -               GetSessionByPID(own pid), then Terminate() on that session
//   Suspend    CanSuspend      SuspendWithFlags(flags)
//   Hibernate  CanHibernate    HibernateWithFlags(flags)
//
// Can* answering "yes" or "challenge" (allowed once polkit has asked the user) lets the
// request go; "no", "na" or an error stops it. Logging off has no Can* question; the
// lookup of our own session stands in for it, since without a session there is nothing
// to log off.
//
// flags is SD_LOGIND_ROOT_CHECK_INHIBITORS unless forced. Other users are always held up
// by block inhibitors (or asked by polkit whether to override them), but root is let past
// them unless this flag is given; forcing leaves it out, which is all the overriding
// logind offers. The *WithFlags methods take interactivity from the message header rather
// than from an argument, so every request carries the allow-interactive-authorisation
// flag. A logind too old for *WithFlags gets the plain method with interactive = true
// instead, which cannot make root honour inhibitors.

namespace {

// What prepareProcess() set, each with the value it had before, if any.
struct Setting {
    const char* name;
    std::optional<QByteArray> before;
};
std::vector<Setting> settings;

void setForThisProcess(const char* name, const char* value)
{
    settings.push_back({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
    qputenv(name, value);
}

bool characterTypeIsUtf8()
{
    const char* locale = std::setlocale(LC_CTYPE, "");
    const bool utf8 = locale && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

constexpr quint64 rootChecksInhibitors = quint64(1) << 0; // SD_LOGIND_ROOT_CHECK_INHIBITORS

// Questions are answered at once, so D-Bus's own default (25 s) is plenty. A request may
// sit behind polkit's password prompt for as long as the user takes to answer it.
constexpr int questionTimeout = -1;
constexpr int requestTimeout = 5 * 60 * 1000;

struct PowerAction {
    QString question;
    QString method;
};

PowerAction powerAction(ShutdownKind kind)
{
    switch (kind) {
    case ShutdownKind::PowerOff:
        return {QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff")};
    case ShutdownKind::Restart:
        return {QStringLiteral("CanReboot"), QStringLiteral("Reboot")};
    case ShutdownKind::Suspend:
        return {QStringLiteral("CanSuspend"), QStringLiteral("Suspend")};
    case ShutdownKind::LogOff:
    case ShutdownKind::Hibernate:
        break;
    }
    return {QStringLiteral("CanHibernate"), QStringLiteral("Hibernate")};
}

QDBusMessage managerCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, managerPath, managerInterface, method);
}

// Waits for the reply in a local event loop, so the window keeps painting and its timers
// keep firing while polkit asks for a password. Input waits until the reply is in: a
// second click would otherwise start another request inside this one.
QDBusMessage call(const QDBusConnection& bus, const QDBusMessage& message, int timeout)
{
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, timeout));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.reply();
}

bool succeeded(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qDebug() << "logind did not take the request:" << reply.errorName() << reply.errorMessage();
    return false;
}

QDBusMessage request(const QDBusConnection& bus, QDBusMessage message)
{
    message.setInteractiveAuthorizationAllowed(true);
    return call(bus, message, requestTimeout);
}

bool powerRequest(const QDBusConnection& bus, const PowerAction& action, bool force)
{
    const QDBusMessage answer = call(bus, managerCall(action.question), questionTimeout);
    if (!succeeded(answer))
        return false;
    const QString verdict = answer.arguments().value(0).toString();
    if (verdict != QLatin1String("yes") && verdict != QLatin1String("challenge")) {
        qDebug() << "logind answers" << action.question << "with" << verdict;
        return false;
    }

    QDBusMessage reply = request(bus, managerCall(action.method + QLatin1String("WithFlags"))
                                          << quint64(force ? 0 : rootChecksInhibitors));
    if (QDBusError(reply).type() == QDBusError::UnknownMethod)
        reply = request(bus, managerCall(action.method) << true);
    return succeeded(reply);
}

bool logOff(const QDBusConnection& bus)
{
    const QDBusMessage session = call(bus,
                                      managerCall(QStringLiteral("GetSessionByPID"))
                                          << quint32(QCoreApplication::applicationPid()),
                                      questionTimeout);
    if (!succeeded(session))
        return false;
    const QString path = qvariant_cast<QDBusObjectPath>(session.arguments().value(0)).path();
    if (path.isEmpty())
        return false;
    return succeeded(request(bus, QDBusMessage::createMethodCall(service, path, sessionInterface,
                                                                 QStringLiteral("Terminate"))));
}

} // namespace

namespace platform {

void prepareProcess()
{
    // Qt takes text from and to the system as UTF-8, but Xlib encodes a window's WM_NAME by
    // the locale's character type: with no locale set, as on a minimal system, a service or
    // an ssh session, the title came out as Latin-1 mojibake. C.UTF-8 is always there.
    if (!characterTypeIsUtf8()) {
        const char* all = std::getenv("LC_ALL");
        setForThisProcess(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8");
    }
    // Wayland gives a client no say over where its windows go nor which one is active, and
    // every window here opens centred and hands the keyboard back when a wait ends: with an
    // X server at hand (XWayland on a Wayland desktop) the program uses it, unless the user
    // has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        setForThisProcess("QT_QPA_PLATFORM", "xcb");
    // The windows are small and, once the caret has stopped, only the clock repaints, once a
    // second. Through a shared-memory segment every repaint comes back as a completion event
    // that wakes Qt's X event thread and then the main thread: three wake-ups a tick instead
    // of one. Through the socket even a whole window is only a few hundred kilobytes, and
    // no segment the size of each window stays mapped.
    setForThisProcess("QT_XCB_NO_MITSHM", "1");
}

void restoreEnvironment()
{
    // The environment is not safe to change while other threads read it; the only other
    // thread by now is Qt's X event reader, which reads none.
    for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting) {
        if (setting->before)
            qputenv(setting->name, *setting->before);
        else
            qunsetenv(setting->name);
    }
    settings.clear();
}

bool requestShutdown(ShutdownKind kind, bool force)
{

    // A connection of its own for each request, closed again afterwards: Qt's shared system
    // bus connection is made once and never retried, so a bus that was missing (or restarted)
    // the first time round would stay unreachable for the rest of the run. Each gets a name
    // of its own, as a timer may start another request while this one waits.
    static int connections = 0;
    const QString name = QStringLiteral("logind-request-%1").arg(++connections);
    bool accepted = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
        if (!bus.isConnected())
            qDebug() << "no system bus:" << bus.lastError().message();
        else
            accepted = kind == ShutdownKind::LogOff ? logOff(bus)
                                                    : powerRequest(bus, powerAction(kind), force);
    }
    QDBusConnection::disconnectFromBus(name);
    return accepted;
}

bool activatesDisabledWindows()
{
    return true;
}

QAccessible::Role browserRole()
{
    return QAccessible::WebDocument;
}

} // namespace platform
