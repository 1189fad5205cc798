// Fault signals raised and waited for (see crash_signals.h).
#include "platform/host/crash_signals.h"

#include <csignal>
#include <unistd.h>

namespace Lumo {

void RaiseFaultSignal()
{
    raise(SIGSEGV);
}

void ParkUntilProcessEnds()
{
    for (;;)
        pause();
}

} // namespace Lumo
