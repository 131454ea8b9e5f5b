#pragma once

#include "platform/platform.h"

// Asks the system to end the session or the machine. True when the system accepted the
// request; a number that is no kind does nothing and gives false.
bool shutDownSystem(ShutdownKind kind, bool force = false);
