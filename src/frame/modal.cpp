/*
 * Keeps the single modal host that setModalHost registers; null until then.
 */
#include "frame/modal.h"

namespace {
ModalHost* theHost = nullptr;
}

ModalHost* modalHost()
{
    return theHost;
}

void setModalHost(ModalHost* host)
{
    theHost = host;
}
