// The host's side of the crash catcher (app/CrashCatcher.h): fault signals
// raised and waited for.
#pragma once

namespace Lumo {

// Raises SIGSEGV in the calling thread: a real fault, so that the crash report
// runs as it would for any fault. Returns only when no handler ends the process.
void RaiseFaultSignal();

// Parks the calling thread for good: it sleeps until a signal's handler ends
// the process (the crash catcher's does), and never returns.
[[noreturn]] void ParkUntilProcessEnds();

} // namespace Lumo
