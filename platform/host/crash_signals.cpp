// The fault signals' handler and crash thread (see crash_signals.h).
#include "platform/host/crash_signals.h"

#include "platform/host/file_descriptors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

namespace Lumo {

namespace {

// How long the handler waits for the crash thread to write the report and
// start the crash window before it gives up on it.
const int kAssemblyTimeoutMs = 30000;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kSignalCount = sizeof kSignals / sizeof kSignals[0];

FaultRecord gCapture;
FaultHooks gHooks = {nullptr, nullptr};
std::atomic<int> gCrashing{0};
std::atomic<bool> gThreadReady{false};
std::atomic<bool> gReportWritten{false};
std::atomic<bool> gRecordReady{false}; // the fault record is complete (release/acquire pair)
int gRequestPipe[2] = {-1, -1};
int gDonePipe[2] = {-1, -1};
char gProgramPath[4096];
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;
pid_t gProcessId = 0; // a child forked before it ran another program has no crash thread
const size_t kAltStackSize = 256 * 1024;
void* gAltStack = nullptr;

// --- In the handler: async-signal-safe only ------------------------------------

// Reads the stack words above each frame, which may lie in a sanitizer's
// red zone.
__attribute__((no_sanitize("address"))) _Unwind_Reason_Code RecordFrame(_Unwind_Context* context, void*)
{
    if (gCapture.frameCount >= kMaxFaultFrames)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    uint64_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (pc == 0)
        return _URC_END_OF_STACK;
    StackWalkFrame& frame = gCapture.frames[gCapture.frameCount++];
    frame.pc = pc;
    frame.frame = _Unwind_GetCFA(context);
    // The words at the frame address belong to the caller's live frame.
    const uint64_t* words = reinterpret_cast<const uint64_t*>(frame.frame);
    for (int i = 0; i < 4; ++i)
        frame.params[i] = words && frame.frame % sizeof(uint64_t) == 0 ? words[i] : 0;
    return _URC_NO_REASON;
}

void Capture(int signal, siginfo_t* info, void* context)
{
    gCapture.signal = signal;
    gCapture.code = CrashCodeForSignal(signal, info ? info->si_code : 0);
    gCapture.threadId = (uint32_t)syscall(SYS_gettid);
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    CrashRegisters& r = gCapture.registers;
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    r.rax = g[REG_RAX], r.rbx = g[REG_RBX], r.rcx = g[REG_RCX], r.rdx = g[REG_RDX];
    r.rsi = g[REG_RSI], r.rdi = g[REG_RDI], r.r8 = g[REG_R8], r.r9 = g[REG_R9];
    r.r10 = g[REG_R10], r.r11 = g[REG_R11], r.r12 = g[REG_R12], r.r13 = g[REG_R13];
    r.r14 = g[REG_R14], r.r15 = g[REG_R15];
    r.rip = g[REG_RIP], r.rsp = g[REG_RSP], r.rbp = g[REG_RBP];
    uint64_t segments = (uint64_t)g[REG_CSGSFS];
    r.cs = (uint16_t)segments, r.gs = (uint16_t)(segments >> 16), r.fs = (uint16_t)(segments >> 32);
    r.flags = (uint64_t)g[REG_EFL];
#elif defined(__aarch64__)
    r.rip = uc->uc_mcontext.pc, r.rsp = uc->uc_mcontext.sp, r.rbp = uc->uc_mcontext.regs[29];
#else
    (void)uc;
#endif
    gCapture.pc = r.rip;

    gCapture.frameCount = 0;
    _Unwind_Backtrace(RecordFrame, nullptr);
    // The walk starts in this handler; the report starts at the fault.
    int first = 0;
    while (first < gCapture.frameCount && gCapture.frames[first].pc != gCapture.pc)
        ++first;
    if (first < gCapture.frameCount) {
        for (int i = first; i < gCapture.frameCount; ++i)
            gCapture.frames[i - first] = gCapture.frames[i];
        gCapture.frameCount -= first;
    }
    if (gCapture.pc == 0 && gCapture.frameCount > 0)
        gCapture.pc = gCapture.frames[0].pc;
}

// 0 on time-out or error, else the byte read.
char WaitForByte(int fd, int timeoutMs)
{
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1 ? c : 0;
    }
}

// Lets the signal take its default action (ending the process) once the
// handler returns.
void EndWithSignal(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    if (gCrashing.exchange(1) != 0) {
        // A fault while reporting: end at once.
        EndWithSignal(signal);
        return;
    }
    int savedErrno = errno;
    Capture(signal, info, context);
    gRecordReady.store(true, std::memory_order_release); // the record, before the crash thread reads it
    if (gThreadReady.load() && getpid() == gProcessId) {
        char request = 'C';
        if (write(gRequestPipe[1], &request, 1) == 1 && WaitForByte(gDonePipe[0], kAssemblyTimeoutMs) == 'A')
            WaitForByte(gDonePipe[0], -1); // the crash window is up until the user closes it
    }
    if (!gReportWritten.load() && gHooks.inHandler)
        gHooks.inHandler(gCapture);
    errno = savedErrno;
    EndWithSignal(signal);
}

// --- On the crash thread -------------------------------------------------------

void* CrashThread(void*)
{
    char request = 0;
    for (;;) {
        ssize_t n = read(gRequestPipe[0], &request, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return nullptr;
    }
    if (!gRecordReady.load(std::memory_order_acquire))
        return nullptr;
    if (gHooks.onCrashThread)
        gHooks.onCrashThread(gCapture);
    WriteWholeToDescriptor(gDonePipe[1], "Z", 1);
    return nullptr;
}

} // namespace

uint32_t CrashCodeForSignal(int signal, int signalCode)
{
    switch (signal) {
    case SIGSEGV: return 0xC0000005;
    case SIGBUS: return 0xC0000006;
    case SIGILL: return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    case SIGABRT: return 0x40000015;
    default: return 0xC0000025;
    }
}

void InstallFaultHandlers(const FaultHooks& hooks)
{
    if (gInstalled)
        return;
    ssize_t n = readlink("/proc/self/exe", gProgramPath, sizeof gProgramPath - 1);
    gProgramPath[n > 0 ? n : 0] = 0;
    gProcessId = getpid();
    gHooks = hooks;

    // Loads the unwinder now, so that the handler does not.
    _Unwind_Backtrace([](_Unwind_Context*, void*) { return _URC_END_OF_STACK; }, nullptr);

    if (pipe2(gRequestPipe, O_CLOEXEC) == 0 && pipe2(gDonePipe, O_CLOEXEC) == 0) {
        // The crash thread takes no signals of its own, and a crash window
        // process that ends early must not stop it with SIGPIPE.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        pthread_t thread;
        if (pthread_create(&thread, nullptr, CrashThread, nullptr) == 0) {
            pthread_detach(thread);
            gThreadReady = true;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

    // The main thread's handler runs on a stack of its own, so that a stack
    // overflow is reported too.
    gAltStack = std::malloc(kAltStackSize);
    if (gAltStack) {
        stack_t stack;
        stack.ss_sp = gAltStack;
        stack.ss_size = kAltStackSize;
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
}

void UninstallFaultHandlers()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

void MarkFaultReportWritten()
{
    gReportWritten = true;
}

void TellFaultHandlerWindowStarted()
{
    WriteWholeToDescriptor(gDonePipe[1], "A", 1);
}

const char* FaultProgramPath()
{
    return gProgramPath;
}

bool FindModuleOfAddress(uint64_t address, std::string* module, uint64_t* base)
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>((uintptr_t)address), &info) || !info.dli_fbase)
        return false;
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&FindModuleOfAddress), &self) && self.dli_fbase == info.dli_fbase)
        *module = gProgramPath;
    else
        *module = info.dli_fname ? info.dli_fname : "";
    *base = (uint64_t)(uintptr_t)info.dli_fbase;
    return true;
}

void WriteFileInSignalHandler(const char* name, const char* bytes, size_t length)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteWholeToDescriptor(fd, bytes, length);
    close(fd);
}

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
