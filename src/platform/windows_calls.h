#pragma once

// The Windows calls that end the session or the machine, as platform_windows.cpp makes them.
// Tests built for Windows put recorders here before anything runs, so that no test can end the
// session it runs in (under wine, the whole wine session).
namespace platform::windows {

struct ShutdownCalls {
    int (*exitWindowsEx)(unsigned flags, unsigned long reason);
    int (*setSystemPowerState)(int suspend, int force);
};
extern ShutdownCalls shutdownCalls;

} // namespace platform::windows
