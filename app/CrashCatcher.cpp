// The crash catcher's report, composed on the crash thread, and its plain
// form written from the handler (see CrashCatcher.h; the handler and the
// thread are in platform/host/crash_signals.h).
#include "app/CrashCatcher.h"

#include "base/Common.h"
#include "base/CrashReport.h"
#include "base/DemoFile.h"
#include "app/HTTPTransfer.h"
#include "app/LumoAppBase.h"
#include "platform/system/files.h"
#include "platform/host/child_process.h"
#include "platform/host/crash_signals.h"
#include "platform/system/imagehlp.h"
#include "platform/system/session.h"
#include "platform/system/win32.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Lumo {

namespace {

// How long the crash thread waits for the main loop to stop at its next step.
const int kParkTimeoutMs = 3000;

// A fixed text buffer for the handler's plain report.
struct SafeText {
    // No terminating zero is kept; length alone says how much of the buffer is filled.
    char text[8192];
    size_t length = 0;
    // Text that does not fit is dropped without a sign, so a long report is cut short at 8192
    // bytes rather than written past the buffer.
    void Add(const char* s)
    {
        while (*s && length < sizeof text)
            text[length++] = *s++;
    }
    // Digits are taken lowest first, padded with zeros up to minDigits, then copied out backwards.
    // With minDigits 8, 0x1A3 collects 3, A, 1 and five zeros and is written as 000001A3. A wider
    // value keeps its digits, up to the 16 of a full 64-bit number.
    void AddHex(uint64_t value, int minDigits, bool lower)
    {
        char digits[17];
        int n = 0;
        // The body runs before the test, so zero still gives one digit.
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
void WritePlainReport(const FaultRecord& capture)
{
    // Static, so its 8 KB do not have to fit on the stack of the thread in the handler. It keeps
    // its contents between calls, hence the reset of length.
    static SafeText out;
    out.length = 0;
    const char* name = CrashExceptionName(capture.code);
    if (name) {
        out.Add("Exception: ");
        out.Add(name);
        out.Add(" (code 0x");
    } else {
        out.Add("Unknown exception: (code 0x");
    }
    // The code is in lower case without padding (11 prints as b), while the addresses below are in
    // upper case with at least eight digits.
    out.AddHex(capture.code, 1, true);
    out.Add(") at address ");
    out.AddHex(capture.pc, 8, false);
    out.Add(" in thread ");
    out.AddHex(capture.threadId, 1, false);
    out.Add("\r\n\r\n");
    // One line per recorded frame: a pc of 0x401234 with frame 0x7FFC10 gives "00401234
    // 007FFC10". No module lookup is made here, unlike in FrameChainTrace.
    for (int i = 0; i < capture.frameCount; ++i) {
        out.AddHex(capture.frames[i].pc, 8, false);
        out.Add("  ");
        out.AddHex(capture.frames[i].frame, 8, false);
        out.Add("\r\n");
    }
    WriteFileInSignalHandler("crash.txt", out.text, out.length);
}

// --- On the crash thread -------------------------------------------------------

std::string FilePart(const std::string& path)
{
    // Either kind of slash ends the folder part, so "/usr/lib/libm.so" gives "libm.so". A path
    // without one is returned whole.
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
    // For example, address 0x401234 in a module loaded at 0x400000 gives section 1 and offset
    // 0x1234. Only the low 32 bits of the difference are kept.
    uint64_t base = 0;
    if (!FindModuleOfAddress(address, module, &base))
        return;
    *section = 1;
    *offset = (uint32_t)(address - base);
}

// These types must match the library's exports in arguments and calling convention: the functions
// are looked up by name at run time and cast, so the compiler cannot check them.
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

// The function pointers are valid only while the module stays loaded. Nothing here frees it;
// HandleException does that once its last call through them is made.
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

    // All or nothing: one missing export makes it return false. The module is then still loaded
    // and module still set, so the caller must free it even after a failure.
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

// Walks the stack from the recorded registers and gives each frame a line with its symbol, or its
// logical address when there is none, then its parameters. The result is empty when the first
// frame already has a zero frame or code address; HandleException then falls back to
// FrameChainTrace. A failed first step returns an error line instead, which is kept as the trace.
std::string ImageHlpTrace(const DebugHelp& help, const FaultRecord& capture)
{
    std::string trace;
    STACKFRAME frame;
    std::memset(&frame, 0, sizeof frame);
    // The walk starts at the fault: these three addresses come from the record, since the code
    // here runs on the crash thread, whose own registers say nothing about the faulting one.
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
    // The symbol's name runs on past the end of the struct, so the space has to hold the 0x200
    // characters allowed by MaxNameLength as well as the struct itself. The alignment is needed
    // for the cast below.
    alignas(IMAGEHLP_SYMBOL) char symbolSpace[0x218 + sizeof(IMAGEHLP_SYMBOL)];
    do {
        // A zero address marks the end of the stack, and such a frame is not printed.
        if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0)
            break;
        // The space is reused for each frame, so what the last lookup left in it is cleared first.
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
            // Without a symbol the line still places the address: section 1, offset 0x1234 prints
            // as "0001:00001234" followed by the module's file name.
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
std::string FrameChainTrace(const FaultRecord& capture)
{
    std::string trace;
    // The columns are the other way round from ImageHlpTrace: here the code address comes first
    // and the frame address second.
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

// The system's version line, followed by the versions of two libraries. Those need the application
// object, whose ReadProductVersion reads them, so without one the text is the version line alone.
std::string SystemInfo(LumoAppBase* app)
{
    OSVERSIONINFOEXA version;
    std::memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    // The larger structure is tried first. If it is refused, the call is repeated with the size of
    // the smaller one, whose fields are the start of the larger, so the same variable serves both.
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
            // Loading the library is how its full path is found. One that cannot be loaded simply
            // has no line in the report.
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

// Uses the first map file found in the current folder, even if there are several. Without one, or
// when it cannot be opened, the report comes back unchanged.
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

// A fault off the main thread leaves the main loop running: it is stopped at
// its next step before the demo stream and the application are touched from
// here. False when it did not stop in time (blocked, or not in its loop); the
// application is then left alone.
bool StopMainLoop(LumoAppBase* app, uint32_t faultingThread)
{
    if (faultingThread == app->mMainThreadId)
        return true; // the main thread itself waits in the handler
    // A handshake: this flag asks the main loop to stop, and mCrashParked is its answer. The
    // request is not taken back after a timeout.
    app->mCrashPark = true;
    // Each round sleeps one millisecond, so 3000 rounds make a wait of about three seconds, a
    // little more with the cost of the sleeps.
    for (int waited = 0; waited < kParkTimeoutMs; waited++) {
        if (app->mCrashParked.load())
            return true;
        SleepRealMicroseconds(1000);
    }
    return false;
}

// Runs on the crash thread. The report is composed and written to disk before the main loop is
// stopped and the demo finished, so trouble in those later steps does not cost the file. What the
// window needs is gathered in a CrashWindowInput along the way and passed to the child process in
// encoded form.
void HandleException(const FaultRecord& capture)
{
    StackWalkUseFrames(capture.frames, capture.frameCount);
    LumoAppBase* app = gCrashReportApp;

    // 1. The debugging help.
    DebugHelp help;
    bool symbolsOk = help.Load();
    if (symbolsOk) {
        // Set before symInitialize, which takes in the process's modules: with deferred loading
        // their symbols are read only when first needed.
        help.symSetOptions(SYMOPT_DEFERRED_LOADS);
        std::string folder = FaultProgramPath();
        // The program's folder becomes the symbol search path: "/opt/game/run" gives "/opt/game".
        // A path with no separator gives an empty folder, passed as null so that the default
        // search path is used.
        size_t cut = folder.rfind('/');
        if (cut == std::string::npos)
            cut = folder.rfind('\\');
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
        // From here on symbolsOk means both loaded and initialized; it decides on the stack walk,
        // the map file and the cleanup.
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
    // Empty when there is no debugging help or when its walk gave no frame.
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
    // Copied before ResolveMapFile, so the clipboard keeps the unresolved addresses.
    window.clipboardText = report;

    // 9-10. Map-file names, then the file.
    if (symbolsOk)
        report = ResolveMapFile(report);
    if (FILE* file = std::fopen("crash.txt", "wb")) {
        bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size() &&
                       std::fwrite("\r\n", 1, 2, file) == 2;
        // fclose comes first in the test so that the file is closed even after a failed write. Its
        // result counts too, because buffered data may reach the disk only then. If anything
        // fails, reportPath stays empty and the window says so.
        if (std::fclose(file) == 0 && written) {
            char folder[4096];
            // When the buffer is too small the call returns the size it needs, not zero, so both
            // ends are checked. Otherwise the bare file name is used.
            DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
            window.reportPath =
                length > 0 && length < sizeof folder ? std::string(folder) + "/crash.txt" : "crash.txt";
        }
    }
    MarkFaultReportWritten();
    window.report = report;

    // 11. The demo, and what the upload takes from the application.
    window.server = gCrashReportServer;
    if (app) {
        window.haveApp = true;
        bool stopped = StopMainLoop(app, capture.threadId);
        if (stopped && app->mDemoRecording) {
            app->WriteDemoRecordHeader();
            // The closing bits go into the stream ahead of the WriteDemoBuffer call: a single zero
            // bit, then DEMO_PADDING in five bits.
            app->mDemoStream.WriteNumBits(0, 1);
            app->mDemoStream.WriteNumBits(DEMO_PADDING, 5);
            app->WriteDemoBuffer();
            window.attachmentPath = app->mDemoFile;
            window.attachDemo = true;
        }
        // There is room for one attachment only, so a name given by the application replaces the
        // demo file set above.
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
        // The application hands over pointers to its strings. The values are copied, since another
        // process could not follow the pointers, and a null pointer leaves its field out.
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
    int pid = StartProgramWithInput(FaultProgramPath(), kCrashWindowOption, EncodeCrashWindowInput(window));
    // Reached whether or not the window process could be started; only the wait below depends on a
    // valid pid.
    TellFaultHandlerWindowStarted();
    // Until the player closes it, or the program is asked to end (SIGTERM,
    // SIGINT), which closes it.
    if (pid > 0)
        WaitForChildEnd(pid, TerminationRequested);

    // 13.
    if (help.module) {
        // The cleanup function lives in the library, so it has to be called before the library is
        // freed, and only when symInitialize succeeded. The outer test is on the module because
        // Load can fail with it loaded.
        if (symbolsOk)
            help.symCleanup(GetCurrentProcess());
        FreeLibrary(help.module);
    }
}

} // namespace

std::string CrashRegisterText(const CrashRegisters& r)
{
    // The %llX format needs exactly this type, while a 64-bit register field may be declared as a
    // different one, such as unsigned long.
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
    // The order matters: the first hook is the full report for the crash thread, the second the
    // plain one for the signal handler, which must keep to plain system calls.
    InstallFaultHandlers(FaultHooks{HandleException, WritePlainReport});
}

void CrashCatcher::Uninstall()
{
    UninstallFaultHandlers();
}

} // namespace Lumo
