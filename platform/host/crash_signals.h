// The host's side of the crash catcher (app/CrashCatcher.h): the handler of the
// fault signals, which records a fault and hands it to a crash thread, and the
// few host calls the crash report makes.
//
// A fault then runs so: the handler (on the faulting thread, on a stack of its
// own) records the signal, the registers and the stack frames into memory set
// aside at install, wakes the crash thread and waits for it: up to 30 seconds
// until the crash thread says the crash window has started, then until the
// crash thread ends. When the crash thread wrote no report, the handler's own
// hook writes a plain one. Then the signal takes its default action, ending the
// process. A fault while this runs ends the process at once.
#pragma once

#include "platform/system/imagehlp.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo {

struct CrashRegisters {
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, rsp = 0, rbp = 0;
    uint16_t cs = 0, gs = 0, fs = 0;
    uint64_t flags = 0;
};

const int kMaxFaultFrames = 64;

// What the handler records of a fault.
struct FaultRecord {
    int signal = 0;
    uint32_t code = 0; // CrashCodeForSignal
    uint64_t pc = 0;   // where the fault happened
    uint32_t threadId = 0;
    CrashRegisters registers;
    StackWalkFrame frames[kMaxFaultFrames]; // from the faulting frame outwards
    int frameCount = 0;
};

// The exception code a fault signal stands for (the codes the report names):
// SIGSEGV access violation, SIGBUS in-page error, SIGILL illegal (or
// privileged) instruction, SIGFPE by its kind, SIGABRT the fatal application
// exit 0x40000015, which the name table does not know.
uint32_t CrashCodeForSignal(int signal, int signalCode);

struct FaultHooks {
    // On the crash thread, an ordinary thread: the report and the crash window.
    void (*onCrashThread)(const FaultRecord& record);
    // In the handler, when the crash thread wrote no report: async-signal-safe
    // calls only (WriteFileInSignalHandler is one).
    void (*inHandler)(const FaultRecord& record);
};

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and
// starts the crash thread. Once, early, on the main thread; a second call does
// nothing until UninstallFaultHandlers.
void InstallFaultHandlers(const FaultHooks& hooks);
// Puts back the handlers there were before.
void UninstallFaultHandlers();
// From the crash thread: the report is written, the handler writes none.
void MarkFaultReportWritten();
// From the crash thread: the crash window has started; the handler now waits
// for the crash thread to end, however long.
void TellFaultHandlerWindowStarted();
// This program's file, read at install ("" before).
const char* FaultProgramPath();
// The loaded module holding an address: its file (FaultProgramPath() for the
// program itself) and its load address. False for an address in no module.
bool FindModuleOfAddress(uint64_t address, std::string* module, uint64_t* base);
// Writes the bytes as the whole of a file in the working folder (0644 for a
// new one) with plain system calls, safe in a signal handler; a failure is
// silent.
void WriteFileInSignalHandler(const char* name, const char* bytes, size_t length);

// Raises SIGSEGV in the calling thread: a real fault, so that the crash report
// runs as it would for any fault. Returns only when no handler ends the process.
void RaiseFaultSignal();

// Parks the calling thread for good: it sleeps until a signal's handler ends
// the process (the crash catcher's does), and never returns.
[[noreturn]] void ParkUntilProcessEnds();

} // namespace Lumo
