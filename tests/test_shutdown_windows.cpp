/*
 * Tests shutDownSystem on Windows by swapping platform::windows::shutdownCalls for recorders that
 * write each call as text into calls and return answer instead of acting. init saves the installed
 * table and puts the recorders in its place; cleanup puts the saved table back. Each row expects
 * exactly one call with its flags and reason, and the text gets a suffix whenever the shutdown
 * privilege was not enabled at the moment of the call.
 */
#include "platform/windows_calls.h"
#include "services/shutdown.h"
#include "support.h"

#include <QApplication>

#include <windows.h>

namespace {

// The reason every ExitWindowsEx call must carry: a planned shutdown of the "other" category.
constexpr unsigned long planned =
    SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

// Cleared in init, so each test sees only its own calls.
QStringList calls;
// What the stand-ins answer: nonzero accepts, as the real calls do.
int answer = 1;

// Whether this process holds the shutdown privilege enabled at the moment of the call: the
// real calls refuse without it.
bool shutdownPrivilegeEnabled()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    PRIVILEGE_SET wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Control = PRIVILEGE_SET_ALL_NECESSARY;
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &wanted.Privilege[0].Luid);
    BOOL held = FALSE;
    // The set holds one privilege and requires all of them, so held is TRUE only if
    // SeShutdownPrivilege is enabled in the token; a failed check counts as not held.
    const bool checked = PrivilegeCheck(token, &wanted, &held);
    CloseHandle(token);
    return checked && held;
}

QString privilege()
{
    // The expected texts have no suffix, so every comparison also requires that the code enabled
    // the privilege before calling.
    return shutdownPrivilegeEnabled() ? QString() : QStringLiteral(" without the privilege");
}

const platform::windows::ShutdownCalls recorders = {
    [](unsigned flags, unsigned long reason) {
        // Flags and reason are written in hex, the same way exitWindows builds the expected text.
        calls << QStringLiteral("ExitWindowsEx(%1, %2)%3")
                     .arg(flags, 0, 16)
                     .arg(reason, 0, 16)
                     .arg(privilege());
        return answer;
    },
    [](int suspend, int force) {
        calls << QStringLiteral("SetSystemPowerState(%1, %2)%3")
                     .arg(suspend)
                     .arg(force)
                     .arg(privilege());
        return answer;
    },
};

QString exitWindows(unsigned flags)
{
    return QStringLiteral("ExitWindowsEx(%1, %2)").arg(flags, 0, 16).arg(planned, 0, 16);
}

QString powerState(bool suspend, bool force)
{
    return QStringLiteral("SetSystemPowerState(%1, %2)").arg(int(suspend)).arg(int(force));
}

} // namespace

// The requests to end the session or the machine as Windows receives them, through stand-ins for
// its calls.
class ShutdownWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void kindsOutOfRange_data();
    void kindsOutOfRange();

private:
    // The table that was installed before init, restored by cleanup.
    platform::windows::ShutdownCalls m_before{};
};

void ShutdownWindowsTest::init()
{
    m_before = platform::windows::shutdownCalls;
    platform::windows::shutdownCalls = recorders;
    calls.clear();
}

void ShutdownWindowsTest::cleanup()
{
    platform::windows::shutdownCalls = m_before;
}

void ShutdownWindowsTest::requests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("call");

    struct Kind {
        int kind;
        const char* name;
        QString call;
        QString forced;
    };
    const Kind kinds[] = {
        {1, "power off", exitWindows(EWX_POWEROFF), exitWindows(EWX_POWEROFF | EWX_FORCE)},
        {2, "restart", exitWindows(EWX_REBOOT), exitWindows(EWX_REBOOT | EWX_FORCE)},
        {3, "log off", exitWindows(EWX_LOGOFF), exitWindows(EWX_LOGOFF | EWX_FORCE)},
        {4, "suspend", powerState(true, false), powerState(true, true)},
        {5, "hibernate", powerState(false, false), powerState(false, true)},
    };
    for (const Kind& k : kinds) {
        QTest::addRow("%s", k.name) << k.kind << false << false << k.call;
        QTest::addRow("%s, forced", k.name) << k.kind << true << false << k.forced;
        // A refused request still makes the same single call; only the result changes.
        QTest::addRow("%s, refused", k.name) << k.kind << false << true << k.call;
    }
}

void ShutdownWindowsTest::requests()
{
    QFETCH(int, kind);
    QFETCH(bool, force);
    QFETCH(bool, refused);
    QFETCH(QString, call);

    // 0 makes both recorders refuse, as the real calls do.
    answer = refused ? 0 : 1;
    QCOMPARE(shutDownSystem(ShutdownKind(kind), force), !refused);
    QCOMPARE(calls, QStringList{call});
    // A refusal is the caller's to report, or not: nothing is shown.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ShutdownWindowsTest::kindsOutOfRange_data()
{
    addKindsOutOfRange();
}

void ShutdownWindowsTest::kindsOutOfRange()
{
    QFETCH(int, kind);
    QFETCH(bool, force);

    answer = 1;
    QVERIFY(!shutDownSystem(ShutdownKind(kind), force));
    // An out-of-range kind reaches neither recorder.
    QCOMPARE(calls, QStringList());
}

INSPECTION_TEST_MAIN(ShutdownWindowsTest)
#include "test_shutdown_windows.moc"
