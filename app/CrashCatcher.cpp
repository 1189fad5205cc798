// The crash catcher's signal handler and crash thread (see CrashCatcher.h).
#include "app/CrashCatcher.h"

#include "app/Common.h"
#include "app/CrashReport.h"
#include "app/DemoFile.h"
#include "app/HTTPTransfer.h"
#include "app/LumoAppBase.h"
#include "platform/files.h"
#include "platform/imagehlp.h"
#include "platform/session.h"
#include "platform/win32.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

extern char** environ;

namespace Lumo {

namespace {

const int kMaxCrashFrames = 64;
// How long the handler waits for the crash thread to write the report and
// start the crash window before it gives up on it.
const int kAssemblyTimeoutMs = 30000;
// How long the crash thread waits for the main loop to stop at its next step.
const int kParkTimeoutMs = 3000;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Everything the handler records; set aside before any fault.
struct CrashCapture {
    int signal = 0;
    uint32_t code = 0;
    uint64_t pc = 0;
    uint32_t threadId = 0;
    CrashRegisters registers;
    StackWalkFrame frames[kMaxCrashFrames];
    int frameCount = 0;
};

CrashCapture gCapture;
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
    if (gCapture.frameCount >= kMaxCrashFrames)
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

// A fixed text buffer for the handler's plain report.
struct SafeText {
    char text[8192];
    size_t length = 0;
    void Add(const char* s)
    {
        while (*s && length < sizeof text)
            text[length++] = *s++;
    }
    void AddHex(uint64_t value, int minDigits, bool lower)
    {
        char digits[17];
        int n = 0;
        do {
            int d = (int)(value & 15);
            digits[n++] = (char)(d < 10 ? '0' + d : (lower ? 'a' : 'A') + d - 10);
            value >>= 4;
        } while (value != 0 && n < 16);
        while (n < minDigits && n < 16)
            digits[n++] = '0';
        while (n > 0 && length < sizeof text)
            text[length++] = digits[--n];
    }
};

// When the crash thread could not write the report: the fault line and the
// raw stack, written with plain system calls.
void WritePlainReport()
{
    static SafeText out;
    out.length = 0;
    const char* name = CrashExceptionName(gCapture.code);
    if (name) {
        out.Add("Exception: ");
        out.Add(name);
        out.Add(" (code 0x");
    } else {
        out.Add("Unknown exception: (code 0x");
    }
    out.AddHex(gCapture.code, 1, true);
    out.Add(") at address ");
    out.AddHex(gCapture.pc, 8, false);
    out.Add(" in thread ");
    out.AddHex(gCapture.threadId, 1, false);
    out.Add("\r\n\r\n");
    for (int i = 0; i < gCapture.frameCount; ++i) {
        out.AddHex(gCapture.frames[i].pc, 8, false);
        out.Add("  ");
        out.AddHex(gCapture.frames[i].frame, 8, false);
        out.Add("\r\n");
    }
    int fd = open("crash.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < out.length) {
        ssize_t n = write(fd, out.text + done, out.length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    close(fd);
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
    if (!gReportWritten.load())
        WritePlainReport();
    errno = savedErrno;
    EndWithSignal(signal);
}

// --- On the crash thread -------------------------------------------------------

std::string FilePart(const std::string& path)
{
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The module holding an address and the address's place in it: the module's
// file, section 1 and the offset from the module's load address. An address
// in no module gives an empty name and 0:0.
void GetLogicalAddress(uint64_t address, std::string* module, uint32_t* section, uint32_t* offset)
{
    module->clear();
    *section = 0;
    *offset = 0;
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>((uintptr_t)address), &info) || !info.dli_fbase)
        return;
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&GetLogicalAddress), &self) && self.dli_fbase == info.dli_fbase)
        *module = gProgramPath;
    else
        *module = info.dli_fname ? info.dli_fname : "";
    *section = 1;
    *offset = (uint32_t)(address - (uintptr_t)info.dli_fbase);
}

typedef BOOL(WINAPI* SymInitializeFunc)(HANDLE, LPCSTR, BOOL);
typedef DWORD(WINAPI* SymSetOptionsFunc)(DWORD);
typedef BOOL(WINAPI* SymCleanupFunc)(HANDLE);
typedef DWORD(WINAPI* UnDecorateSymbolNameFunc)(LPCSTR, LPSTR, DWORD, DWORD);
typedef BOOL(WINAPI* StackWalkFunc)(DWORD, HANDLE, HANDLE, STACKFRAME*, LPVOID, PREAD_PROCESS_MEMORY_ROUTINE,
                                    PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE,
                                    PTRANSLATE_ADDRESS_ROUTINE);
typedef LPVOID(WINAPI* SymFunctionTableAccessFunc)(HANDLE, DWORD64);
typedef DWORD64(WINAPI* SymGetModuleBaseFunc)(HANDLE, DWORD64);
typedef BOOL(WINAPI* SymGetSymFromAddrFunc)(HANDLE, DWORD64, DWORD64*, IMAGEHLP_SYMBOL*);

struct DebugHelp {
    HMODULE module = nullptr;
    SymInitializeFunc symInitialize = nullptr;
    SymSetOptionsFunc symSetOptions = nullptr;
    SymCleanupFunc symCleanup = nullptr;
    UnDecorateSymbolNameFunc unDecorateSymbolName = nullptr;
    StackWalkFunc stackWalk = nullptr;
    SymFunctionTableAccessFunc symFunctionTableAccess = nullptr;
    SymGetModuleBaseFunc symGetModuleBase = nullptr;
    SymGetSymFromAddrFunc symGetSymFromAddr = nullptr;

    bool Load()
    {
        module = LoadLibraryA("IMAGEHLP.DLL");
        if (!module)
            return false;
        symInitialize = (SymInitializeFunc)GetProcAddress(module, "SymInitialize");
        symSetOptions = (SymSetOptionsFunc)GetProcAddress(module, "SymSetOptions");
        symCleanup = (SymCleanupFunc)GetProcAddress(module, "SymCleanup");
        unDecorateSymbolName = (UnDecorateSymbolNameFunc)GetProcAddress(module, "UnDecorateSymbolName");
        stackWalk = (StackWalkFunc)GetProcAddress(module, "StackWalk");
        symFunctionTableAccess = (SymFunctionTableAccessFunc)GetProcAddress(module, "SymFunctionTableAccess");
        symGetModuleBase = (SymGetModuleBaseFunc)GetProcAddress(module, "SymGetModuleBase");
        symGetSymFromAddr = (SymGetSymFromAddrFunc)GetProcAddress(module, "SymGetSymFromAddr");
        return symInitialize && symSetOptions && symCleanup && unDecorateSymbolName && stackWalk &&
               symFunctionTableAccess && symGetModuleBase && symGetSymFromAddr;
    }
};

std::string ImageHlpTrace(const DebugHelp& help, const CrashCapture& capture)
{
    std::string trace;
    STACKFRAME frame;
    std::memset(&frame, 0, sizeof frame);
    frame.AddrPC = {capture.pc, 0, AddrModeFlat};
    frame.AddrStack = {capture.registers.rsp, 0, AddrModeFlat};
    frame.AddrFrame = {capture.registers.rbp, 0, AddrModeFlat};
    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
#if defined(__x86_64__)
    const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
#else
    const DWORD machine = 0;
#endif
    if (!help.stackWalk(machine, process, thread, &frame, nullptr, nullptr, help.symFunctionTableAccess,
                        help.symGetModuleBase, nullptr))
        return FormatString("StackWalk failed (error %d)\r\n", (int)GetLastError());
    alignas(IMAGEHLP_SYMBOL) char symbolSpace[0x218 + sizeof(IMAGEHLP_SYMBOL)];
    do {
        if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0)
            break;
        std::memset(symbolSpace, 0, sizeof symbolSpace);
        IMAGEHLP_SYMBOL* symbol = reinterpret_cast<IMAGEHLP_SYMBOL*>(symbolSpace);
        symbol->SizeOfStruct = 0x218;
        symbol->MaxNameLength = 0x200;
        DWORD64 displacement = 0;
        if (help.symGetSymFromAddr(process, frame.AddrPC.Offset, &displacement, symbol)) {
            char name[256];
            help.unDecorateSymbolName(symbol->Name, name, sizeof name, 0x47F8);
            trace += FormatString("%08llX %08llX %s+%llX\r\n", (unsigned long long)frame.AddrFrame.Offset,
                                  (unsigned long long)frame.AddrPC.Offset, name, (unsigned long long)displacement);
        } else {
            std::string module;
            uint32_t section = 0, offset = 0;
            GetLogicalAddress(frame.AddrPC.Offset, &module, &section, &offset);
            trace += FormatString("%08llX %08llX %04X:%08X %s\r\n", (unsigned long long)frame.AddrFrame.Offset,
                                  (unsigned long long)frame.AddrPC.Offset, section, offset, FilePart(module).c_str());
        }
        trace += FormatString("Params: %08llX %08llX %08llX %08llX\r\n", (unsigned long long)frame.Params[0],
                              (unsigned long long)frame.Params[1], (unsigned long long)frame.Params[2],
                              (unsigned long long)frame.Params[3]);
        trace += "\r\n";
    } while (help.stackWalk(machine, process, thread, &frame, nullptr, nullptr, help.symFunctionTableAccess,
                            help.symGetModuleBase, nullptr));
    return trace;
}

// Without the debugging help: the recorded frames with their logical
// addresses. (Walking the frame-pointer chain through memory is not done: it
// reads arbitrary memory and code built without frame pointers has no chain.)
std::string FrameChainTrace(const CrashCapture& capture)
{
    std::string trace;
    for (int i = 0; i < capture.frameCount; ++i) {
        std::string module;
        uint32_t section = 0, offset = 0;
        GetLogicalAddress(capture.frames[i].pc, &module, &section, &offset);
        trace += FormatString("%08llX  %08llX  %04X:%08X %s\r\n", (unsigned long long)capture.frames[i].pc,
                              (unsigned long long)capture.frames[i].frame, section, offset,
                              FilePart(module).c_str());
    }
    return trace;
}

std::string SystemInfo(LumoAppBase* app)
{
    OSVERSIONINFOEXA version;
    std::memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&version))) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&version));
    }
    std::string text = std::string("Windows Ver: ") +
                       (version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "NT " : "9x ") +
                       FormatString("%d.%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion) + " " +
                       version.szCSDVersion + " " + "Build " + FormatString("%d", (int)version.dwBuildNumber) +
                       "\r\n";
    if (app) {
        const char* const dlls[2][2] = {{"ddraw.dll", "DDraw Ver: "}, {"dsound.dll", "DSound Ver: "}};
        for (const auto& dll : dlls) {
            HMODULE module = LoadLibraryA(dll[0]);
            if (!module)
                continue;
            char path[4096] = {};
            GetModuleFileNameA(module, path, sizeof path);
            text += dll[1] + app->ReadProductVersion(path) + "\r\n";
            FreeLibrary(module);
        }
    }
    return text;
}

std::string ResolveMapFile(const std::string& report)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*.map", &found);
    if (search == INVALID_HANDLE_VALUE)
        return report;
    std::string name = found.cFileName;
    FindClose(search);
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return report;
    std::ostringstream text;
    text << in.rdbuf();
    return ResolveCrashMapFile(report, text.str());
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

// Starts this program as the crash window process, hands it its input and
// tells the handler; returns the process id, or -1.
pid_t StartCrashWindow(const std::string& input)
{
    int toChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {gProgramPath, const_cast<char*>(kCrashWindowOption), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, gProgramPath, &actions, &attributes, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(toChild[0]);
    if (pid > 0)
        WriteAll(toChild[1], input);
    close(toChild[1]);
    return pid;
}

// A fault off the main thread leaves the main loop running: it is stopped at
// its next step before the demo stream and the application are touched from
// here. False when it did not stop in time (blocked, or not in its loop); the
// application is then left alone.
bool StopMainLoop(LumoAppBase* app, uint32_t faultingThread)
{
    if (faultingThread == app->mMainThreadId)
        return true; // the main thread itself waits in the handler
    app->mCrashPark = true;
    for (int waited = 0; waited < kParkTimeoutMs; waited++) {
        if (app->mCrashParked.load())
            return true;
        usleep(1000);
    }
    return false;
}

void HandleException()
{
    const CrashCapture& capture = gCapture;
    StackWalkUseFrames(capture.frames, capture.frameCount);
    LumoAppBase* app = gCrashReportApp;

    // 1. The debugging help.
    DebugHelp help;
    bool symbolsOk = help.Load();
    if (symbolsOk) {
        help.symSetOptions(SYMOPT_DEFERRED_LOADS);
        std::string folder = gProgramPath;
        size_t cut = folder.rfind('/');
        if (cut == std::string::npos)
            cut = folder.rfind('\\');
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
        symbolsOk = help.symInitialize(GetCurrentProcess(), folder.empty() ? nullptr : folder.c_str(), TRUE) != 0;
    }

    // 2-4. The fault and where it happened.
    std::string module;
    uint32_t section = 0, offset = 0;
    GetLogicalAddress(capture.pc, &module, &section, &offset);
    std::string report = CrashReportHeader(capture.code, capture.pc, capture.threadId, module, section, offset);
    CrashWindowInput window;
    window.title = CrashErrorTitle(section, offset);

    // 5. The stack.
    std::string trace = symbolsOk ? ImageHlpTrace(help, capture) : std::string();
    if (trace.empty())
        trace = FrameChainTrace(capture);
    report += trace + "\r\n";

    // 6-8. Registers, system and application lines.
    report += CrashRegisterText(capture.registers);
    report += SystemInfo(app);
    if (app) {
        std::string info = app->GetCrashReportInfo();
        if (!info.empty())
            report += "\r\n" + info;
    }
    window.clipboardText = report;

    // 9-10. Map-file names, then the file.
    if (symbolsOk)
        report = ResolveMapFile(report);
    if (FILE* file = std::fopen("crash.txt", "wb")) {
        bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size() &&
                       std::fwrite("\r\n", 1, 2, file) == 2;
        if (std::fclose(file) == 0 && written) {
            char folder[4096];
            window.reportPath = getcwd(folder, sizeof folder) ? std::string(folder) + "/crash.txt" : "crash.txt";
        }
    }
    gReportWritten = true;
    window.report = report;

    // 11. The demo, and what the upload takes from the application.
    window.server = gCrashReportServer;
    if (app) {
        window.haveApp = true;
        bool stopped = StopMainLoop(app, capture.threadId);
        if (stopped && app->mDemoRecording) {
            app->WriteDemoRecordHeader();
            app->mDemoStream.WriteNumBits(0, 1);
            app->mDemoStream.WriteNumBits(DEMO_PADDING, 5);
            app->WriteDemoBuffer();
            window.attachmentPath = app->mDemoFile;
            window.attachDemo = true;
        }
        std::string attachment = app->GetCrashAttachmentName();
        if (!attachment.empty()) {
            window.attachmentPath = attachment;
            window.attachDemo = true;
        }
        // Written only when set: the cursor thread reads these.
        if (stopped && app->mDemoRecording)
            app->mDemoRecording = false;
        if (stopped && app->mDemoPlaying)
            app->mDemoPlaying = false;
        window.product = app->mProductName;
        window.version = app->mVersionText;
        std::map<std::string, std::string*> fields;
        app->GetCrashUploadFields(fields);
        for (const auto& [name, value] : fields)
            if (value)
                window.fields[name] = *value;
        // Silences the music and hides the main window while the report shows.
        if (stopped)
            app->CrashOccurred();
    }

    // 12. The crash window, in a process of its own.
    pid_t pid = StartCrashWindow(EncodeCrashWindowInput(window));
    char started = 'A';
    WriteAll(gDonePipe[1], std::string(1, started));
    if (pid > 0) {
        // Until the player closes it, or the program is asked to end (SIGTERM,
        // SIGINT), which closes it.
        bool closing = false;
        for (;;) {
            int status = 0;
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR))
                break;
            if (!closing && TerminationRequested()) {
                kill(pid, SIGTERM);
                closing = true;
            }
            usleep(20000);
        }
    }

    // 13.
    if (help.module) {
        if (symbolsOk)
            help.symCleanup(GetCurrentProcess());
        FreeLibrary(help.module);
    }
}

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
    HandleException();
    WriteAll(gDonePipe[1], std::string(1, 'Z'));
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

std::string CrashRegisterText(const CrashRegisters& r)
{
    typedef unsigned long long U;
    return FormatString("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX\r\n", (U)r.rax, (U)r.rbx, (U)r.rcx,
                        (U)r.rdx) +
           FormatString("RSI:%016llX RDI:%016llX R8:%016llX R9:%016llX\r\n", (U)r.rsi, (U)r.rdi, (U)r.r8, (U)r.r9) +
           FormatString("R10:%016llX R11:%016llX R12:%016llX R13:%016llX\r\n", (U)r.r10, (U)r.r11, (U)r.r12,
                        (U)r.r13) +
           FormatString("R14:%016llX R15:%016llX\r\n", (U)r.r14, (U)r.r15) +
           FormatString("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", (U)r.rip, (U)r.rsp, (U)r.rbp) +
           FormatString("CS:%04X GS:%04X FS:%04X\r\n", r.cs, r.gs, r.fs) +
           FormatString("Flags:%08llX\r\n", (U)r.flags) + "\r\n";
}

void CrashCatcher::Install()
{
    if (gInstalled)
        return;
    ssize_t n = readlink("/proc/self/exe", gProgramPath, sizeof gProgramPath - 1);
    gProgramPath[n > 0 ? n : 0] = 0;
    gProcessId = getpid();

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

void CrashCatcher::Uninstall()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

} // namespace Lumo
