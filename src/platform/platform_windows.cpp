#include "platform/platform.h"
#include "platform/windows_calls.h"

#include <windows.h>

namespace platform {

namespace windows {
ShutdownCalls shutdownCalls = {
    [](unsigned flags, unsigned long reason) -> int { return ExitWindowsEx(flags, reason); },
    [](int suspend, int force) -> int { return SetSystemPowerState(suspend, force); },
};
} // namespace windows

namespace {

// Ending the session or the machine needs the shutdown privilege, which a user's process holds
// but has not enabled.
bool enableShutdownPrivilege()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    // AdjustTokenPrivileges succeeds even when it could not enable the privilege; only the
    // error it leaves behind tells.
    SetLastError(ERROR_SUCCESS);
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    const bool enabled = GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

} // namespace

// Qt's Windows platform takes nothing from the environment that needs settling.
void prepareProcess()
{
}

void restoreEnvironment()
{
}

bool requestShutdown(ShutdownKind kind, bool force)
{
    if (!enableShutdownPrivilege())
        return false;
    unsigned how = EWX_LOGOFF;
    switch (kind) {
    case ShutdownKind::Suspend:
    case ShutdownKind::Hibernate:
        return windows::shutdownCalls.setSystemPowerState(kind == ShutdownKind::Suspend, force) !=
               0;
    case ShutdownKind::PowerOff:
        how = EWX_POWEROFF;
        break;
    case ShutdownKind::Restart:
        how = EWX_REBOOT;
        break;
    case ShutdownKind::LogOff:
        break;
    }
    return windows::shutdownCalls.exitWindowsEx(
               how | (force ? EWX_FORCE : 0), SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER |
                                                  SHTDN_REASON_FLAG_PLANNED) != 0;
}

bool activatesDisabledWindows()
{
    return false;
}

// Qt's UI Automation bridge has no type for a web document and would make the box a custom
// control; a document is what screen readers on Windows announce for a browser.
QAccessible::Role browserRole()
{
    return QAccessible::Document;
}

} // namespace platform
