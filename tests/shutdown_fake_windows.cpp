/*
 * Fakes the shutdown calls by swapping the process-wide platform::windows::shutdownCalls for two
 * recorders. start saves the current calls and installs the recorders, and the destructor puts the
 * saved calls back.
 */
#include "shutdown_fake.h"

#include "platform/windows_calls.h"

#include <windows.h>

namespace {
// Shared by every instance, and cleared by each start.
QStringList recorded;
} // namespace

struct ShutdownFake::State {
    platform::windows::ShutdownCalls before;
};

ShutdownFake::ShutdownFake() : m_state(std::make_unique<State>())
{
}

ShutdownFake::~ShutdownFake()
{
    platform::windows::shutdownCalls = m_state->before;
}

QString ShutdownFake::start()
{
    m_state->before = platform::windows::shutdownCalls;
    recorded.clear();
    platform::windows::shutdownCalls = {
        [](unsigned flags, unsigned long reason) {
            // Flags and reason are written in hex without prefix or padding, the same formatting
            // restartRequests uses, so recorded and expected lines compare as plain strings.
            recorded
                << QStringLiteral("ExitWindowsEx(%1, %2)").arg(flags, 0, 16).arg(reason, 0, 16);
            return 1;
        },
        [](int suspend, int force) {
            recorded << QStringLiteral("SetSystemPowerState(%1, %2)").arg(suspend).arg(force);
            return 1;
        },
    };
    return {};
}

QStringList ShutdownFake::requests() const
{
    return recorded;
}

QStringList ShutdownFake::restartRequests()
{
    // A planned restart, without EWX_FORCE: applications with unsaved work may hold it up.
    return {
        QStringLiteral("ExitWindowsEx(%1, %2)")
            .arg(EWX_REBOOT, 0, 16)
            .arg(SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED, 0,
                 16)};
}
