// The crash catcher's pieces that run in a test process: the signal codes,
// the register block, the crash window's input, and the crash window flow
// with scripted answers (the clipboard copy, "Close Now" only without a
// server, the upload to a small server on 127.0.0.1 and the retry box).
#include "app/CrashCatcher.h"
#include "base/CrashReport.h"
#include "app/HTTPTransfer.h"
#include "platform/user/win32_dialogs.h"
#include "platform/user/input_inject.h"
#include "platform/system/win32.h"
#include "platform/system/winsock.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

// Goes through both steps, from signal and signal code to the Windows exception code and from
// there to its name, so a slip in either one shows up as a wrong name.
TEST(CrashCatcherTest, SignalsMapToTheExceptionCodesTheReportNames)
{
    struct Case {
        int signal;
        int code;
        const char* name; // null: not in the name table
    };
    // SIGILL and SIGFPE stand here several times because the signal alone does not settle the
    // exception; the second number does. Integer and floating-point division by zero have
    // different names.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "Access Violation"},
        {SIGBUS, BUS_ADRERR, "In Page Error"},
        {SIGILL, ILL_ILLOPC, "Illegal Instruction"},
        {SIGILL, ILL_PRVOPC, "Privileged Instruction"},
        {SIGFPE, FPE_INTDIV, "Integer Divide by Zero"},
        {SIGFPE, FPE_INTOVF, "Integer Overflow"},
        {SIGFPE, FPE_FLTDIV, "Divide by Zero"},
        {SIGFPE, FPE_FLTINV, "Float Invalid Operation"},
        {SIGABRT, SI_TKILL, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = CrashExceptionName(CrashCodeForSignal(c.signal, c.code));
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.signal << " " << c.code;
        else
            EXPECT_EQ(name, nullptr) << c.signal;
    }
    // The names cannot show the number itself, which the report prints as well. SEGV_ACCERR and
    // SEGV_MAPERR both count as an access violation.
    EXPECT_EQ(CrashCodeForSignal(SIGSEGV, SEGV_ACCERR), 0xC0000005u);
    EXPECT_EQ(CrashCodeForSignal(SIGFPE, FPE_INTDIV), 0xC0000094u);
}

TEST(CrashCatcherTest, RegisterBlock)
{
    // RBX, GS and FS are never set here but are expected as zeros, so the structure has to start
    // out cleared.
    CrashRegisters r;
    r.rax = 0x1234;
    r.rip = 0x401000;
    r.rsp = 0x7FFF0000;
    r.rbp = 0x7FFF0040;
    r.cs = 0x33;
    r.flags = 0x246;
    std::string text = CrashRegisterText(r);
    // Finding the text with rfind at position 0 is a test for a prefix. General registers take 16
    // hex digits, segment registers 4 and the flags 8, so 0x33 becomes 0033 and 0x246 becomes
    // 00000246.
    EXPECT_EQ(text.rfind("RAX:0000000000001234 RBX:0000000000000000 ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nRIP:0000000000401000 RSP:000000007FFF0000  RBP:000000007FFF0040\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCS:0033 GS:0000 FS:0000\r\nFlags:00000246\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

// No server is set, so the window made from this offers nothing but closing until a test names
// one. The report and the clipboard text differ in their last word, which lets a test tell which
// of them was used. The fields are out of name order for the upload test.
CrashWindowInput SampleInput()
{
    CrashWindowInput input;
    input.report = "Exception: Access Violation (code 0xc0000005) at address 00401000 in thread 1F\r\nresolved";
    input.clipboardText = "Exception: Access Violation (code 0xc0000005) at address 00401000 in thread 1F\r\nraw";
    input.title = "Exception at 0001:00001000";
    input.haveApp = true;
    input.product = "Lumo";
    input.version = "1.0.0.0";
    input.fields = {{"b", "second"}, {"a", "first"}};
    return input;
}

TEST(CrashCatcherTest, CrashWindowInputSurvivesTheTripAndDamageIsRefused)
{
    CrashWindowInput input = SampleInput();
    input.server = "reports.example";
    input.attachDemo = true;
    input.attachmentPath = "/tmp/demo.dmo";
    input.reportPath = "/home/player/game/crash.txt";
    // The length is given because a plain literal would stop at the zero byte. Both bytes must
    // come back, so a text cannot be carried up to a terminator.
    input.report += std::string("\0\xff", 2);
    std::string bytes = EncodeCrashWindowInput(input);

    CrashWindowInput back;
    ASSERT_TRUE(DecodeCrashWindowInput(bytes, &back));
    EXPECT_EQ(back.report, input.report);
    EXPECT_EQ(back.clipboardText, input.clipboardText);
    EXPECT_EQ(back.title, input.title);
    EXPECT_EQ(back.server, input.server);
    EXPECT_TRUE(back.haveApp);
    EXPECT_EQ(back.product, input.product);
    EXPECT_EQ(back.version, input.version);
    EXPECT_EQ(back.fields, input.fields);
    EXPECT_TRUE(back.attachDemo);
    EXPECT_EQ(back.attachmentPath, input.attachmentPath);
    EXPECT_EQ(back.reportPath, input.reportPath);

    // Cuts at nothing at all, inside the first length field, in the middle, and one byte before
    // the end. The last is the tightest case, since only the final byte is missing.
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(DecodeCrashWindowInput(bytes.substr(0, cut), &back)) << cut;
    // Left-over bytes are refused too: the input has to be used up exactly.
    EXPECT_FALSE(DecodeCrashWindowInput(bytes + "x", &back));
    std::string huge = bytes;
    // Byte 3 is the top byte of a little-endian length, which becomes at least 0x7F000000. That is
    // still positive as a signed number, so a check for negative lengths would not catch it.
    huge[3] = '\x7f'; // the first text's length far past the end
    EXPECT_FALSE(DecodeCrashWindowInput(huge, &back));
}

// One message box as it was shown. The flags hold the choice of buttons together with other bits,
// which is why the tests mask them with MB_TYPEMASK.
struct Box {
    std::string text;
    std::string caption;
    UINT flags;
};

// Plays the person at the crash window. A test lists its answers under the caption of a box before
// calling ShowCrashWindow, and afterwards reads from mBoxes what was shown and in which order.
class CrashWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT flags) {
            mBoxes.push_back({text, caption, flags});
            auto answer = mAnswers.find(caption);
            // A box without a scripted answer is cancelled. This also ends a retry loop whose
            // answers have run out, where a fixed answer of "Retry" would go round for ever.
            if (answer == mAnswers.end() || answer->second.empty())
                return IDCANCEL;
            int id = answer->second.front();
            // An answer is used once, so {IDRETRY, IDCANCEL} retries the first failure and gives
            // up at the second.
            answer->second.erase(answer->second.begin());
            return id;
        });
    }
    void TearDown() override { SetMessageBoxAnswerer(nullptr); }

    // Gives the clipboard's text, or an empty string when it cannot be opened or has no text. The
    // text is copied while the memory is locked, and the handle is not freed because it belongs to
    // the clipboard.
    std::string Clipboard()
    {
        std::string text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                if (const char* bytes = static_cast<const char*>(GlobalLock(data)))
                    text = bytes;
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        return text;
    }

    std::vector<Box> mBoxes;
    std::map<std::string, std::vector<int>> mAnswers;
};

TEST_F(CrashWindowTest, WithoutAServerOnlyClosingIsOffered)
{
    CrashWindowInput input = SampleInput();
    CrashCatcher::ShowCrashWindow(input);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Fatal Error!");
    // MB_OK is zero, so it cannot be tested as a bit; the masked value has to be compared.
    EXPECT_EQ(mBoxes[0].flags & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(mBoxes[0].text, CrashWindowText(input));
    // The clipboard has the report as it was before the map file named its addresses.
    EXPECT_EQ(Clipboard(), input.clipboardText);

    // With a server but no application object, sending stays off, and nothing
    // goes to the clipboard.
    mBoxes.clear();
    {
        // The first window left its report on the clipboard. Without emptying it here, the last
        // check would find that old text.
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
    }
    // Sending needs both a server and an application object. The address below is never contacted,
    // as the single box has no way to send.
    input.haveApp = false;
    input.server = "127.0.0.1:9";
    CrashCatcher::ShowCrashWindow(input);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].flags & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(Clipboard(), "");
}

TEST(CrashWindowTextTest, TheStartOfTheReportAndWhereTheWholeIs)
{
    CrashWindowInput input = SampleInput();
    input.reportPath = "/home/player/game/crash.txt";
    EXPECT_EQ(CrashWindowText(input), "An unexpected error has occured!\r\n\r\n" + CrashReportSummary(input.report) +
                                          "\r\n\r\nThe full report is in\r\n/home/player/game/crash.txt\r\n"
                                          "and on the clipboard while this window is open.");
    input.haveApp = false; // nothing goes to the clipboard
    // Without a path the closing sentence says that the file could not be written, in place of
    // naming it. The clipboard sentence went away with haveApp.
    input.reportPath.clear();
    EXPECT_EQ(CrashWindowText(input), "An unexpected error has occured!\r\n\r\n" + CrashReportSummary(input.report) +
                                          "\r\n\r\nThe full report could not be written to crash.txt.");
    // However long the report, the window's text stays short.
    for (int i = 0; i < 10000; i++)
        input.report += "\r\n00401000 00402000 " + std::string(300, 'f');
    // The loop adds 10000 lines of 320 characters, about 3.2 million in all, while the window's
    // text must stay under 2000.
    EXPECT_LT(CrashWindowText(input).size(), 2000u);
}

TEST_F(CrashWindowTest, SendReportUploadsTheFormWithTheDemo)
{
    TempDir folder;
    std::string demo = folder.Path() + "/recorded.dmo";
    {
        // The stream lives in a block of its own, so the file is closed and complete before the
        // upload reads it.
        std::ofstream out(demo, std::ios::binary);
        // Four letters, a zero byte and two more make 7. The zero shows that the demo is sent by
        // length.
        out << std::string("DEMO\0\x01\x02", 7);
    }
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
    CrashWindowInput input = SampleInput();
    input.server = server.Address();
    input.attachDemo = true;
    input.attachmentPath = demo;
    // "Yes" chooses sending. The details box that follows needs its own IDOK, since an unscripted
    // box would be cancelled.
    mAnswers["Fatal Error!"] = {IDYES};
    mAnswers["Error Details"] = {IDOK};
    CrashCatcher::ShowCrashWindow(input);

    // A successful upload adds no third box.
    ASSERT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(mBoxes[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(mBoxes[1].caption, "Error Details");

    CrashUpload expected;
    expected.extraFields = input.fields;
    expected.product = "Lumo";
    expected.version = "1.0.0.0";
    expected.errorTitle = input.title;
    // What is sent is the report with resolved addresses, not the raw text meant for the
    // clipboard.
    expected.errorText = input.report;
    expected.attachDemo = true;
    expected.demoBytes = std::string("DEMO\0\x01\x02", 7);
    expected.server = input.server;
    std::string request = server.Request();
    // The expected bytes come from the same encoder, so this shows which data was sent and relies
    // on equal input giving equal bytes. The searches below look at the form itself.
    EXPECT_EQ(request, CrashUploadRequest(expected));
    // The extra fields in name order come first.
    EXPECT_NE(request.find("name=\"a\"\r\n\r\nfirst\r\n--"), std::string::npos);
    EXPECT_LT(request.find("name=\"a\""), request.find("name=\"b\""));
    EXPECT_LT(request.find("name=\"b\""), request.find("name=\"prod\""));
}

TEST_F(CrashWindowTest, FailedUploadOffersRetryUntilCancelled)
{
    CrashWindowInput input = SampleInput();
    input.server = "127.0.0.1:" + std::to_string(UnusedLoopbackPort()); // nobody listens
    mAnswers["Fatal Error!"] = {IDYES};
    mAnswers["Error Details"] = {IDOK};
    // The first attempt fails and is retried, the second fails and is given up, which makes two
    // failure boxes.
    mAnswers["Connection Failed"] = {IDRETRY, IDCANCEL};
    CrashCatcher::ShowCrashWindow(input);

    int failures = 0;
    for (const Box& box : mBoxes)
        if (box.caption == "Connection Failed") {
            ++failures;
            EXPECT_EQ(box.text, "Failed to connect to server.");
            EXPECT_EQ(box.flags & MB_TYPEMASK, MB_RETRYCANCEL);
        }
    EXPECT_EQ(failures, 2);
}

// A server that takes the report and never answers: "Abort" in the progress
// window stops the upload at once, and no failure is offered for a retry.
TEST_F(CrashWindowTest, AbortInTheProgressWindowStopsAHangingUpload)
{
    OneShotServer server("", true, false);
    CrashWindowInput input = SampleInput();
    input.server = server.Address();
    mAnswers["Fatal Error!"] = {IDYES};
    mAnswers["Error Details"] = {IDOK};
    std::string title, status;
    // The driver acts as the person in the progress dialog, where item 100 is the status text and
    // 101 the "Abort" button. It refers to local variables, so it has to be removed before this
    // test returns.
    SetDialogDriver([&](HWND dialog) {
        title = GetDialogTitle(dialog);
        char text[64] = {};
        GetDlgItemTextA(dialog, 100, text, sizeof text);
        status = text;
        // The person waits for the report to reach the server, then aborts.
        for (int i = 0; i < 60000 && !server.GotRequest(); i++)
            usleep(1000);
        // The wait above ends after 60000 sleeps of a millisecond, about a minute, even if no
        // request came. The click then still closes the dialog, and the GotRequest check below
        // reports the failure.
        RECT abort = DialogItemRect(dialog, 101);
        EXPECT_EQ(GetDialogItemClass(dialog, 101), 0x0080);
        DialogWindowClick(dialog, (abort.left + abort.right) / 2, (abort.top + abort.bottom) / 2, 1);
    });
    CrashCatcher::ShowCrashWindow(input);
    SetDialogDriver(nullptr);
    EXPECT_EQ(title, "Submitting Report");
    EXPECT_EQ(status, "Please Wait");
    EXPECT_TRUE(server.GotRequest());
    // Read after ShowCrashWindow has returned, so the transfer must really have stopped by then,
    // not just have been told to. The abort has a result of its own, which keeps it out of the
    // "Connection Failed" path.
    EXPECT_EQ(gHTTPTransfer.GetResultCode(), HTTP_RESULT_ABORTED);
    EXPECT_FALSE(gHTTPTransfer.running);
    for (const Box& box : mBoxes)
        EXPECT_NE(box.caption, "Connection Failed");
}

} // namespace

namespace {

// A child forked before it ran another program has no crash thread: its fault
// leaves the plain report written from the handler, and the signal ends it.
int ForkedChildFaultLeavesThePlainReport(const std::string& folder)
{
    CrashCatcher::Install();
    // The report is read back below by its bare name, so the current folder decides where it is
    // looked for. The numbers returned by this function become an exit status and tell which step
    // failed.
    if (chdir(folder.c_str()) != 0)
        return 2;
    pid_t pid = fork();
    if (pid == 0) {
        raise(SIGSEGV);
        // Reached only if the fault did not end the child. A normal exit then fails the check for
        // SIGSEGV below.
        _exit(0);
    }
    int status = 0;
    // The handler may write its report, but the process must still die by the original signal, so
    // that its parent sees a crash and not an exit.
    if (waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status) || WTERMSIG(status) != SIGSEGV)
        return 3;
    std::ifstream in("crash.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string head = "Exception: Access Violation (code 0xc0000005) at address ";
    if (text.compare(0, head.size(), head) != 0 || text.find(" in thread ") == std::string::npos)
        return 4;
    // The stack follows as raw addresses.
    if (text.find("\r\n\r\n") == std::string::npos || text.size() < text.find("\r\n\r\n") + 12)
        return 5;
    // Getting here needs at least 8 characters after the first blank line: the 12 above includes
    // the 4 bytes of the line ends themselves.
    return 0;
}

} // namespace

TEST(CrashCatcherDeathTest, AFaultWithoutTheCrashThreadLeavesThePlainReport)
{
    TempDir folder;
    // Runs in a child of the test program, because installing the catcher and changing the folder
    // affect the whole process. The faulting process is a child of that child.
    EXPECT_EXIT(std::exit(ForkedChildFaultLeavesThePlainReport(folder.Path())), testing::ExitedWithCode(0), "");
}
