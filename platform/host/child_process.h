// Child processes of the crash report: this program started again for the
// crash window, and the crash window's child that shows its windows. Real time
// throughout (never the replaceable clock): the other side runs on its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo {

// Starts the program file again with the one option, its standard input fed
// the bytes (then closed) and no signal blocked. The process id, or -1 when it
// could not start.
int StartProgramWithInput(const char* program, const char* option, const std::string& input);
// Waits until the child ends. Once terminationRequested answers true, asks the
// child to end (SIGTERM) and goes on waiting. Looks every 20 ms.
void WaitForChildEnd(int pid, bool (*terminationRequested)());
// Sleeps the calling thread.
void SleepRealMicroseconds(unsigned microseconds);
// All of standard input, up to its end; false (and what was read) once it holds
// more than maxBytes.
bool ReadStandardInput(std::string* bytes, size_t maxBytes);

// A child that runs a body once released, in a process group of its own that
// ends with this process: its windows go when this process goes, whatever ends it.
struct HeldChild {
    int pid = -1;
    int go = -1; // the write end the release is sent through
};
// Forks the child; it waits for ReleaseHeldChild, runs body and exits 0 (at
// once when this process ended before it started). False when no child could
// be made.
bool StartHeldChild(const std::function<void()>& body, HeldChild* child);
// Lets the child run its body; once only.
void ReleaseHeldChild(HeldChild* child);
// Whether the child has ended (or can no longer be waited for); never waits.
bool HeldChildEnded(const HeldChild& child);
// From now on SIGTERM, SIGINT and SIGHUP end the child's group and this
// process (exit code 128 + the signal), and SIGPIPE is ignored (a child gone
// early is seen by HeldChildEnded).
void EndHeldChildWithProcess(const HeldChild& child);

} // namespace Lumo
