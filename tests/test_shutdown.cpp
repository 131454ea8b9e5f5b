/*
 * Tests shutDownSystem on Linux against a fake logind, a Python dbusmock process that serves on a
 * private system bus and writes every request it receives to requests.log. Each test function
 * starts the fake, reshapes it through dbusmock's control interface (mock, addMethod,
 * addFlagMethods, addOwnSession), calls shutDownSystem, and compares the result and the recorded
 * calls with what the data row expects. Setup helpers report trouble through QTest failures, so
 * callers check QTest::currentTestFailed before going on. cleanup drops the control connection and
 * stops the fake, so the next test function starts from nothing.
 */
#include "linux_support.h"
#include "services/shutdown.h"
#include "support.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// logind's well-known bus name; the fake claims it, and mock addresses its control interface
// through it.
const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
// The object path of the session "c1" that addOwnSession registers; onSession builds the record
// lines expected for it.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
// Python body given to AddMethod: the replaced method answers with an AccessDenied error instead
// of a reply, so the code under test sees a failed call.
const QString refuse = QStringLiteral("raise dbus.exceptions.DBusException('refused', "
                                      "name='org.freedesktop.DBus.Error.AccessDenied')");

// How the fake's record shows a call on the manager or on the session the tests set up.
QString onManager(const QString& call)
{
    // For example, onManager("CanReboot()") gives "/org/freedesktop/login1
    // org.freedesktop.login1.Manager.CanReboot()", the form in which the fake's record lists the
    // call.
    return managerPath + u' ' + managerInterface + u'.' + call;
}

QString onSession(const QString& call)
{
    return sessionPath + u' ' + sessionInterface + u'.' + call;
}

// kind is cast to ShutdownKind, question is the Can* method whose answer the fake takes from its
// template parameters, and method is the request whose WithFlags form is expected. Kind 3 is log
// off, which goes through the session and is covered by logOff.
struct PowerAction {
    int kind;
    const char* name;
    QString question;
    QString method;
};

const PowerAction powerActions[] = {
    {1, "power off", QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff")},
    {2, "restart", QStringLiteral("CanReboot"), QStringLiteral("Reboot")},
    {4, "suspend", QStringLiteral("CanSuspend"), QStringLiteral("Suspend")},
    {5, "hibernate", QStringLiteral("CanHibernate"), QStringLiteral("Hibernate")},
};

// Counts paint events, so that a test can tell whether the event loop kept repainting while a
// blocking request was under way.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void powerRequests_data();
    void powerRequests();
    void logOff_data();
    void logOff();
    void kindsOutOfRange_data();
    void kindsOutOfRange();
    void withoutLogind_data();
    void withoutLogind();
    void interfaceKeepsRunningWhileLogindDecides();

private:
    void startFake(const QString& option);
    void startFakeLogind(const QVariantMap& templateParameters = {});
    void mock(const QString& path, const QString& method, const QVariantList& arguments);
    void addMethod(const QString& path, const QString& interface, const QString& name,
                   const QString& inSignature, const QString& outSignature, const QString& code);
    void addFlagMethods();
    void addOwnSession();
    QStringList requests() const;

    // One fake per test function: started by startFake, stopped in cleanup.
    QProcess m_fake;
};

// Fails the whole run before any test function if the script path is unset or names no file.
void ShutdownTest::initTestCase()
{
    // The bus address is read once per process, so every fake of this run listens on the
    // private socket; between fakes nothing listens there at all.
    QVERIFY2(QFile::exists(qEnvironmentVariable("FAKE_LOGIND_SCRIPT")),
             "FAKE_LOGIND_SCRIPT must name fake_logind.py");
}

void ShutdownTest::cleanup()
{
    // connectToBus returns an existing connection of the same name, so the named connection is
    // dropped here; otherwise the next test's mock would reuse a connection to a fake that is
    // gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind-control"));
    if (m_fake.state() != QProcess::NotRunning) {
        // Asks politely first, kills after 5 s, then waits again so that the process is reaped
        // before m_fake is started for the next test.
        m_fake.terminate();
        if (!m_fake.waitForFinished(5000))
            m_fake.kill();
        m_fake.waitForFinished();
    }
}

void ShutdownTest::startFake(const QString& option)
{
    // python3-dbusmock is Debian's and lives with Debian's interpreter, whatever else is on PATH.
    m_fake.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("FAKE_LOGIND_SCRIPT"), privateSystemBusDir(), option});
    // Waits for a whole line, up to 10 s per wait; if nothing comes, the failure shows what the
    // script wrote to stderr.
    while (!m_fake.canReadLine()) {
        if (!m_fake.waitForReadyRead(10000)) {
            QFAIL(qPrintable("the fake logind did not start: " + m_fake.readAllStandardError()));
        }
    }
    // The script's first line must be exactly "ready"; anything else means it is not serving.
    QCOMPARE(m_fake.readLine().trimmed(), QByteArray("ready"));
}

void ShutdownTest::startFakeLogind(const QVariantMap& templateParameters)
{
    // The parameters go as one compact JSON argument: {{"CanReboot", "yes"}} becomes
    // {"CanReboot":"yes"}, and no parameters become {}.
    startFake(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(templateParameters))
                                    .toJson(QJsonDocument::Compact)));
}

// Drives the fake through dbusmock's control interface.
void ShutdownTest::mock(const QString& path, const QString& method, const QVariantList& arguments)
{
    // The bus address points at the private socket. The connection is named so that cleanup can
    // drop it.
    QDBusConnection control = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("fake-logind-control"));
    QDBusMessage message = QDBusMessage::createMethodCall(
        logindService, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    message.setArguments(arguments);
    // A blocking call; an error reply fails the current test, but QVERIFY2 only returns from mock,
    // so callers must check QTest::currentTestFailed afterwards.
    const QDBusMessage reply = control.call(message);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
             qPrintable(method + ": " + reply.errorMessage()));
}

void ShutdownTest::addMethod(const QString& path, const QString& interface, const QString& name,
                             const QString& inSignature, const QString& outSignature,
                             const QString& code)
{
    // dbusmock's AddMethod takes interface, name, input signature, output signature and Python
    // body in this order; an empty body makes a method that just returns.
    mock(path, QStringLiteral("AddMethod"), {interface, name, inSignature, outSignature, code});
}

// What a current logind has and dbusmock's template lacks.
void ShutdownTest::addFlagMethods()
{
    for (const PowerAction& action : powerActions) {
        // Each WithFlags method takes one "t" argument and has no output and no body, so it
        // accepts any call and answers with nothing.
        addMethod(managerPath, managerInterface, action.method + QStringLiteral("WithFlags"),
                  QStringLiteral("t"), {}, {});
        // Stops at the first failed addition, so later ones don't pile up failures.
        if (QTest::currentTestFailed())
            return;
    }
}

// Session c1 holds this process; logind knows no session for any other.
void ShutdownTest::addOwnSession()
{
    // Registers session "c1", whose object path is sessionPath.
    mock(managerPath, QStringLiteral("AddSession"),
         {QStringLiteral("c1"), QStringLiteral("seat0"), quint32(1000), QStringLiteral("pupil"),
          true});
    if (QTest::currentTestFailed())
        return;
    // Replaces GetSessionByPID so that only this test process's pid (%1) gets the session path
    // (%2); every other pid gets NoSessionForPID.
    addMethod(managerPath, managerInterface, QStringLiteral("GetSessionByPID"), QStringLiteral("u"),
              QStringLiteral("o"),
              QStringLiteral("if args[0] != %1:\n"
                             "    raise dbus.exceptions.DBusException('no session', "
                             "name='org.freedesktop.login1.NoSessionForPID')\n"
                             "ret = dbus.ObjectPath('%2')")
                  .arg(QCoreApplication::applicationPid())
                  .arg(sessionPath));
}

QStringList ShutdownTest::requests() const
{
    QFile log(privateSystemBusDir() + QStringLiteral("/requests.log"));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(no record: %1)").arg(log.errorString())};
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void ShutdownTest::powerRequests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("withFlags");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("calls");

    for (const PowerAction& a : powerActions) {
        const QString asked = onManager(a.question + QStringLiteral("()"));
        const QString flagged = a.method + QStringLiteral("WithFlags");
        // The checking form ends in "(t 1)" and the forced rows expect "(t 0)"; "interactive" is
        // part of the expected record line for each request.
        const QString checkingInhibitors = onManager(flagged + QStringLiteral("(t 1) interactive"));
        const QString ignoringInhibitors = onManager(flagged + QStringLiteral("(t 0) interactive"));
        const QString plain = onManager(a.method + QStringLiteral("(b true) interactive"));
        const QString none;

        // "yes" and "challenge" both lead to the WithFlags request and count as accepted.
        QTest::addRow("%s: yes", a.name) << a.kind << false << "yes" << true << none << true
                                         << QStringList{asked, checkingInhibitors};
        QTest::addRow("%s: challenge", a.name) << a.kind << false << "challenge" << true << none
                                               << true << QStringList{asked, checkingInhibitors};
        // "no" and "na" stop after the question, with nothing requested; the "no, forced" row
        // shows that force does not change this.
        QTest::addRow("%s: no", a.name)
            << a.kind << false << "no" << true << none << false << QStringList{asked};
        QTest::addRow("%s: na", a.name)
            << a.kind << false << "na" << true << none << false << QStringList{asked};
        QTest::addRow("%s: no, forced", a.name)
            << a.kind << true << "no" << true << none << false << QStringList{asked};
        QTest::addRow("%s: forced", a.name) << a.kind << true << "yes" << true << none << true
                                            << QStringList{asked, ignoringInhibitors};
        // Without WithFlags methods the fake still records the attempted WithFlags call, and the
        // plain method with b true follows; forcing changes only the flags of the first attempt.
        QTest::addRow("%s: logind without flags", a.name)
            << a.kind << false << "yes" << false << none << true
            << QStringList{asked, checkingInhibitors, plain};
        QTest::addRow("%s: logind without flags, forced", a.name)
            << a.kind << true << "yes" << false << none << true
            << QStringList{asked, ignoringInhibitors, plain};
        // Here the question itself is refused: nothing is requested and the result is false.
        QTest::addRow("%s: question fails", a.name)
            << a.kind << false << "yes" << true << a.question << false << QStringList{asked};
        // Only a missing method may fall back to the plain one, which would let root past
        // inhibitors.
        QTest::addRow("%s: request refused", a.name)
            << a.kind << false << "yes" << true << flagged << false
            << QStringList{asked, checkingInhibitors};
    }
}

void ShutdownTest::powerRequests()
{
    QFETCH(int, kind);
    QFETCH(bool, force);
    QFETCH(QString, answer);
    QFETCH(bool, withFlags);
    QFETCH(QString, failing);
    QFETCH(bool, accepted);
    QFETCH(QStringList, calls);

    // Dereferenced without a check: every data row takes its kind from powerActions, so the lookup
    // always finds one.
    const PowerAction& action =
        *std::find_if(std::begin(powerActions), std::end(powerActions),
                      [kind](const PowerAction& a) { return a.kind == kind; });
    // The question's answer is a template parameter, e.g. {"CanSuspend": "challenge"}.
    startFakeLogind({{action.question, answer}});
    if (withFlags)
        addFlagMethods();
    // A replaced question takes no input and returns "s"; any other failing name is a request
    // method taking "t", matching the WithFlags signature.
    if (failing == action.question)
        addMethod(managerPath, managerInterface, failing, {}, QStringLiteral("s"), refuse);
    else if (!failing.isEmpty())
        addMethod(managerPath, managerInterface, failing, QStringLiteral("t"), {}, refuse);
    // Skips the call under test when the fake could not be set up, so the comparison doesn't hide
    // the setup failure.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(shutDownSystem(ShutdownKind(kind), force), accepted);
    QCOMPARE(requests(), calls);
}

void ShutdownTest::logOff_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("inSession");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("calls");

    // The lookup names this test process's pid, e.g. "GetSessionByPID(u 4242)" for pid 4242.
    const QString lookup =
        onManager(QStringLiteral("GetSessionByPID(u %1)").arg(QCoreApplication::applicationPid()));
    const QString terminate = onSession(QStringLiteral("Terminate() interactive"));

    QTest::newRow("in a session") << false << true << false << true
                                  << QStringList{lookup, terminate};
    // Forcing a log off changes neither the calls nor the result.
    QTest::newRow("in a session, forced")
        << true << true << false << true << QStringList{lookup, terminate};
    QTest::newRow("outside any session") << false << false << false << false << QStringList{lookup};
    QTest::newRow("termination refused")
        << false << true << true << false << QStringList{lookup, terminate};
}

void ShutdownTest::logOff()
{
    QFETCH(bool, force);
    QFETCH(bool, inSession);
    QFETCH(bool, refused);
    QFETCH(bool, accepted);
    QFETCH(QStringList, calls);

    startFakeLogind();
    if (inSession)
        addOwnSession();
    else
        addMethod(managerPath, managerInterface, QStringLiteral("GetSessionByPID"),
                  QStringLiteral("u"), QStringLiteral("o"),
                  QStringLiteral("raise dbus.exceptions.DBusException('no session', "
                                 "name='org.freedesktop.login1.NoSessionForPID')"));
    if (refused)
        addMethod(sessionPath, sessionInterface, QStringLiteral("Terminate"), {}, {}, refuse);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(shutDownSystem(ShutdownKind::LogOff, force), accepted);
    QCOMPARE(requests(), calls);
}

void ShutdownTest::kindsOutOfRange_data()
{
    // Supplies the kind and force columns fetched below.
    addKindsOutOfRange();
}

void ShutdownTest::kindsOutOfRange()
{
    QFETCH(int, kind);
    QFETCH(bool, force);

    // Everything a valid kind would need is in place, so a false result can come only from the
    // kind itself.
    startFakeLogind();
    addFlagMethods();
    addOwnSession();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!shutDownSystem(ShutdownKind(kind), force));
    // Not even a question or a session lookup may reach the fake.
    QCOMPARE(requests(), QStringList());
}

void ShutdownTest::withoutLogind_data()
{
    QTest::addColumn<bool>("bus");

    QTest::newRow("no system bus") << false;
    QTest::newRow("system bus without logind") << true;
}

void ShutdownTest::withoutLogind()
{
    QFETCH(bool, bus);

    // "--bus-only" gives a system bus on which no one owns logind's name.
    if (bus)
        startFake(QStringLiteral("--bus-only"));
    else
        QVERIFY(!QFile::exists(privateSystemBusDir() + QStringLiteral("/system_bus_socket")));
    // Any warning at all fails the test: a request that cannot be delivered must fail silently.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    QElapsedTimer clock;
    clock.start();
    // Every kind from 1 to 5, unforced and then forced: ten calls in all.
    for (int kind = 1; kind <= 5; ++kind) {
        QVERIFY2(!shutDownSystem(ShutdownKind(kind)), qPrintable(QString::number(kind)));
        QVERIFY2(!shutDownSystem(ShutdownKind(kind), true), qPrintable(QString::number(kind)));
    }
    // All ten calls must fail within 2 s together, so none may wait out a D-Bus reply timeout.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    // Nothing is shown to the user either.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ShutdownTest::interfaceKeepsRunningWhileLogindDecides()
{
    startFakeLogind();
    // The reboot request replies only after 1.5 s, long enough to watch the event loop while the
    // code waits.
    addMethod(managerPath, managerInterface, QStringLiteral("RebootWithFlags"), QStringLiteral("t"),
              {}, QStringLiteral("time.sleep(1.5)"));
    if (QTest::currentTestFailed())
        return;

    PaintCounter window;
    window.resize(200, 100);
    window.show();
    // The paint count is reset only after exposure, so the paints of showing the window are not
    // counted.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, &window, [&] {
        ++ticks;
        window.update();
    });
    // Every 20 ms the timer counts a tick and asks for a repaint; both run only while the event
    // loop is turning.
    timer.start(20);
    window.paints = 0;

    QElapsedTimer clock;
    clock.start();
    QVERIFY(shutDownSystem(ShutdownKind::Restart));
    // 1400 rather than 1500 leaves room for timer and clock granularity.
    QVERIFY2(clock.elapsed() >= 1400, "the reply was not waited for");
    // About 70 ticks fit into 1.4 s at 20 ms; 20 or more shows the loop kept running during the
    // wait instead of blocking.
    QVERIFY2(ticks >= 20,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(clock.elapsed())));
    QVERIFY2(window.paints >= 5, qPrintable(QStringLiteral("%1 paints").arg(window.paints)));
}

INSPECTION_TEST_MAIN(ShutdownTest)
#include "test_shutdown.moc"
