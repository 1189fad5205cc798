// The crash catcher: turns a fault signal anywhere in the process into
// "crash.txt", a copy on the clipboard and the crash window, with an optional
// upload of the report.
//
// A fault is handled in three places, so that nothing unsafe runs in the
// signal handler:
// - the handler (faulting thread, alternate stack) only records the signal,
//   the registers and the stack frames into memory set aside at install, wakes
//   the crash thread and waits for it;
// - the crash thread (started at install, an ordinary thread) composes the
//   report, writes "crash.txt", stops the main loop at its next step when
//   another thread faulted (the demo stream and the application are touched
//   only once it has stopped), finishes a demo being recorded, calls the
//   application's crash hook and starts the crash window process;
// - the crash window process (this program run again with a hidden option)
//   puts the report on the clipboard, shows the windows and does the upload.
// Then the handler ends the process with the signal's default action. A fault
// during all this, or a crash thread that does not finish in time, ends the
// process at once (keeping a plain "crash.txt" written from the handler).
#pragma once

#include "platform/host/crash_signals.h"

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

// The register block of the report, ending with an empty line.
std::string CrashRegisterText(const CrashRegisters& registers);

// What the crash window process is given.
struct CrashWindowInput {
    std::string report;        // after map-file resolution
    std::string clipboardText; // before it
    std::string title;         // "Exception at ..."
    std::string server;        // the crash-report server; empty: no upload
    bool haveApp = false;      // an application object existed
    std::string product;
    std::string version;
    std::map<std::string, std::string> fields; // the application's extra upload fields
    bool attachDemo = false;
    std::string attachmentPath;
    std::string reportPath; // where "crash.txt" was written; empty when it could not be
};

std::string EncodeCrashWindowInput(const CrashWindowInput& input);
// The crash window's text: the start of the report (CrashReportSummary), which
// fits on a screen, and where the whole report is.
std::string CrashWindowText(const CrashWindowInput& input);
bool DecodeCrashWindowInput(const std::string& bytes, CrashWindowInput* input);

// The hidden option that runs the crash window process.
extern const char* const kCrashWindowOption;

class CrashCatcher {
public:
    // Installs the signal handlers and starts the crash thread. Call once,
    // early in the program's entry function.
    static void Install();
    // Restores the previous handlers.
    static void Uninstall();

    // The crash window process: reads its input from standard input, shows the
    // windows, returns the process's exit code.
    static int RunCrashWindowProcess();
    // Copies the report to the clipboard (with an application object), shows
    // the crash window and, when asked, the details and uploads the report.
    static void ShowCrashWindow(const CrashWindowInput& input);
};

} // namespace Lumo
