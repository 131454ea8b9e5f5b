#pragma once

#include <QString>
#include <QStringList>

// The folder of this process's system bus socket (system_bus_socket), removed at its end:
// keepTestsOffTheRealSystem() points the system bus there, where nothing listens unless a test
// starts a fake bus.
QString privateSystemBusDir();

// Runs an X11 tool (xdotool, xprop, xwininfo) and gives what it printed, trimmed. The tools
// read and print texts in a UTF-8 locale whatever the test's own, which may be none; one that
// does not end within stepTimeoutMs is killed.
QString x11Tool(const QString& tool, const QStringList& arguments);
