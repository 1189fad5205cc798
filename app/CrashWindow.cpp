// The crash window process: the clipboard copy, the crash window, the details
// window and the report upload with its retry box.
//
// The crash and details windows are message boxes: the crash window shows the
// start of the report and where the whole of it is, with OK only, or,
// with a report server, asks whether to send it; the details window asks to
// continue with the upload. The progress window is a dialog ("Abort" stops the
// upload) that polls the transfer. The windows run in a child process, while
// the crash window process itself serves the clipboard.
#include "app/CrashCatcher.h"

#include "base/CrashReport.h"
#include "base/DialogTemplate.h"
#include "app/HTTPTransfer.h"
#include "platform/host/child_process.h"
#include "platform/system/win32.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Lumo {

const char* const kCrashWindowOption = "--crash-window";

namespace {

// The limit on one text of the crash window's input.
const uint32_t kMaxInputText = 64u << 20;

void PutText(std::string& out, const std::string& text)
{
    uint32_t n = (uint32_t)text.size();
    for (int i = 0; i < 4; ++i)
        out += (char)((n >> (8 * i)) & 0xFF);
    out += text;
}

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    std::string Text()
    {
        if (!ok || bytes.size() - at < 4) {
            ok = false;
            return std::string();
        }
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= (uint32_t)(uint8_t)bytes[at + i] << (8 * i);
        at += 4;
        if (n > kMaxInputText || bytes.size() - at < n) {
            ok = false;
            return std::string();
        }
        std::string text = bytes.substr(at, n);
        at += n;
        return text;
    }
    bool Flag() { return Text() == "1"; }
};

void CopyReportToClipboard(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        if (char* data = static_cast<char*>(GlobalLock(block)))
            std::memcpy(data, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

std::wstring Wide(const char* text)
{
    std::wstring wide;
    for (const char* p = text; *p; ++p)
        wide += (wchar_t)(unsigned char)*p;
    return wide;
}

struct UploadJob {
    CrashUpload upload;
};

// The upload thread: composes the request and hands it to the transfer.
void UploadThreadProc(void* job)
{
    const UploadJob* upload = static_cast<const UploadJob*>(job);
    gHTTPTransfer.SendRequestString(CrashUploadRequest(upload->upload));
}

// The progress window of the upload: it polls the transfer, offers a retry
// after a failure, and "Abort" (or its close box) stops the transfer.
const int kStatusId = 100;
const int kAbortId = 101;

struct Progress {
    UploadJob* job = nullptr;
    int counter = 0;
    bool aborting = false;
};
Progress gProgress;

bool StartUpload()
{
    return _beginthread(UploadThreadProc, 0, gProgress.job) != (uintptr_t)-1;
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 0, 20, nullptr);
        SetTimer(dialog, 1, 1000, nullptr);
        if (!StartUpload())
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_TIMER: {
        if (wParam == 1) {
            gProgress.counter++;
            std::string text = "Please Wait";
            for (int i = 0; i < gProgress.counter % 10; i++)
                text += " .";
            SetDlgItemTextA(dialog, kStatusId, text.c_str());
            return TRUE;
        }
        // An abort asked before the upload thread handed the request over
        // must reach the transfer it starts.
        if (gProgress.aborting)
            gHTTPTransfer.Abort();
        int code = gHTTPTransfer.GetResultCode();
        if (code == HTTP_RESULT_IDLE || code == HTTP_RESULT_IN_PROGRESS)
            return TRUE;
        if (code == HTTP_RESULT_DONE || code == HTTP_RESULT_ABORTED) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        gHTTPTransfer.Reset();
        int answer = MessageBoxW(nullptr, Wide("Failed to connect to server.").c_str(),
                                 Wide("Connection Failed").c_str(), MB_RETRYCANCEL);
        if (answer != IDRETRY || !StartUpload())
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kAbortId && HIWORD(wParam) == 0) {
            gProgress.aborting = true;
            gHTTPTransfer.Abort();
        }
        return TRUE;
    case WM_CLOSE:
        gProgress.aborting = true;
        gHTTPTransfer.Abort();
        return TRUE;
    }
    return FALSE;
}

// Runs the upload until it is done, aborted, or failed and the user gave up.
void Submit(const CrashWindowInput& input, const std::string& userText)
{
    UploadJob job;
    job.upload.extraFields = input.fields;
    job.upload.product = input.product;
    job.upload.version = input.version;
    job.upload.userText = userText;
    job.upload.errorTitle = input.title;
    job.upload.errorText = input.report;
    job.upload.server = input.server;
    if (input.attachDemo) {
        std::ifstream in(input.attachmentPath, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            job.upload.demoBytes = bytes.str();
            job.upload.attachDemo = true;
        }
    }
    gCrashReportServer = input.server;
    gHTTPTransfer.Reset();
    gProgress = Progress();
    gProgress.job = &job;
    RunDialogTemplate(GetModuleHandleA(nullptr), nullptr, ProgressProc, [](DialogTemplateWriter& t) {
        t.Dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | DS_SETFONT, 2, 160, 40,
                 "Submitting Report");
        t.Item(WS_CHILD | WS_VISIBLE, 0, 16, 6, 150, 14, kStatusId, 0x0082, "Please Wait");
        t.Item(WS_CHILD | WS_VISIBLE, 0, 48, 22, 64, 14, kAbortId, 0x0080, "Abort");
    });
    // The upload thread has handed its request over (or none is running):
    // wait for the transfer's worker before the job goes.
    gHTTPTransfer.WaitFor();
    gProgress.job = nullptr;
}

// The crash window, and with a report server the details and the upload.
void ShowWindows(const CrashWindowInput& input)
{
    std::string text = CrashWindowText(input);
    // "Send Report" only with a server, and only with an application object.
    if (input.server.empty() || !input.haveApp) {
        MessageBoxA(nullptr, text.c_str(), "Fatal Error!", MB_OK | MB_ICONERROR);
        return;
    }
    text += "\r\n\r\nSend Report?";
    if (MessageBoxA(nullptr, text.c_str(), "Fatal Error!", MB_YESNO | MB_ICONERROR) != IDYES)
        return;
    if (MessageBoxA(nullptr, "Please help out by providing as much information as you can about this crash.",
                    "Error Details", MB_OKCANCEL) != IDOK)
        return;
    Submit(input, std::string());
}

} // namespace

std::string EncodeCrashWindowInput(const CrashWindowInput& input)
{
    std::string out;
    PutText(out, input.report);
    PutText(out, input.clipboardText);
    PutText(out, input.title);
    PutText(out, input.server);
    PutText(out, input.haveApp ? "1" : "0");
    PutText(out, input.product);
    PutText(out, input.version);
    PutText(out, std::to_string(input.fields.size()));
    for (const auto& [name, value] : input.fields) {
        PutText(out, name);
        PutText(out, value);
    }
    PutText(out, input.attachDemo ? "1" : "0");
    PutText(out, input.attachmentPath);
    PutText(out, input.reportPath);
    return out;
}

bool DecodeCrashWindowInput(const std::string& bytes, CrashWindowInput* input)
{
    Reader in{bytes};
    CrashWindowInput result;
    result.report = in.Text();
    result.clipboardText = in.Text();
    result.title = in.Text();
    result.server = in.Text();
    result.haveApp = in.Flag();
    result.product = in.Text();
    result.version = in.Text();
    std::string count = in.Text();
    size_t fields = count.size() > 0 && count.size() < 7 && count.find_first_not_of("0123456789") == std::string::npos
                        ? (size_t)std::stoul(count)
                        : (size_t)-1;
    if (fields == (size_t)-1)
        return false;
    for (size_t i = 0; i < fields && in.ok; ++i) {
        std::string name = in.Text();
        result.fields[name] = in.Text();
    }
    result.attachDemo = in.Flag();
    result.attachmentPath = in.Text();
    result.reportPath = in.Text();
    if (!in.ok || in.at != bytes.size())
        return false;
    *input = result;
    return true;
}

std::string CrashWindowText(const CrashWindowInput& input)
{
    std::string text = "An unexpected error has occured!\r\n\r\n" + CrashReportSummary(input.report) + "\r\n\r\n";
    if (input.reportPath.empty())
        text += "The full report could not be written to crash.txt.";
    else
        text += "The full report is in\r\n" + input.reportPath;
    if (input.haveApp)
        text += "\r\nand on the clipboard while this window is open.";
    return text;
}

void CrashCatcher::ShowCrashWindow(const CrashWindowInput& input)
{
    if (input.haveApp)
        CopyReportToClipboard(input.clipboardText);
    ShowWindows(input);
}

int CrashCatcher::RunCrashWindowProcess()
{
    std::string bytes;
    if (!ReadStandardInput(&bytes, kMaxInputText * 4u))
        return 1;
    CrashWindowInput input;
    if (!DecodeCrashWindowInput(bytes, &input)) {
        std::fprintf(stderr, "The crash report could not be read.\n");
        return 1;
    }
    // The windows run in a child made before this process opens the display;
    // this one keeps the report on the clipboard meanwhile. Pasting an X
    // selection asks its owner for the text, and a process waiting in a message
    // box answers nobody. The child shows the windows once the clipboard is set.
    HeldChild windows;
    if (!StartHeldChild([&input] { ShowWindows(input); }, &windows)) {
        ShowCrashWindow(input);
        return 0;
    }
    EndHeldChildWithProcess(windows);
    if (input.haveApp)
        CopyReportToClipboard(input.clipboardText);
    for (bool started = false;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (!started) {
            // The pump above has handed the clipboard to the X server.
            ReleaseHeldChild(&windows);
            started = true;
        }
        if (HeldChildEnded(windows))
            break;
        SleepRealMicroseconds(20000); // real time: the other program asks whenever it likes
    }
    return 0;
}

} // namespace Lumo
