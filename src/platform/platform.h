#pragma once

// The few things that differ between the systems the program runs on, each system in one file
// that the build chooses: platform_linux.cpp (Debian's X11 desktops) and platform_windows.cpp.
// What the system is asked to end, by the numbers the program's windows use.
enum class ShutdownKind { PowerOff = 1, Restart = 2, LogOff = 3, Suspend = 4, Hibernate = 5 };

#include <QAccessible>

namespace platform {

// What a screen reader is told a browser box is: a web document where the system's bridge has
// that type, else a document.
QAccessible::Role browserRole();

// Settles what Qt reads from the process's environment when it starts; called before the
// QApplication is made.
void prepareProcess();

// Puts back what prepareProcess() changed, once the QApplication is made: programs started
// from here, the desktop's opener and the browser it starts, get the user's own environment.
// The locale the application took stays the process's.
void restoreEnvironment();

// Asks the system to end the session or the machine; `force` overrides what would hold it up.
// True when the system accepted the request.
bool requestShutdown(ShutdownKind kind, bool force);

// Whether the system may activate a window that is disabled while another one is waited for:
// X11 window managers raise and activate a greyed window that is clicked, and the frame then
// hands activation back. Windows keeps a disabled owner below its dialog by itself.
bool activatesDisabledWindows();

} // namespace platform
