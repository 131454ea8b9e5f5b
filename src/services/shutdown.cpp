/*
 * Rejects kinds outside PowerOff through Hibernate, then hands the request to the platform.
 */
#include "services/shutdown.h"

bool shutDownSystem(ShutdownKind kind, bool force)
{
    if (kind < ShutdownKind::PowerOff || kind > ShutdownKind::Hibernate)
        return false;
    return platform::requestShutdown(kind, force);
}
