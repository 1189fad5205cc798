// The crash report's text pieces and the upload request, as pure functions.
#include "base/CrashReport.h"

#include <gtest/gtest.h>

using namespace Lumo;

// Compares exact strings for the steps from a fault to a sent report: the header naming the
// exception and module, the bounded summary, the multipart upload, and the swap of segment:offset
// addresses for symbols from a linker map. Inputs are literals, so no crash, network or map file
// is needed. The header's output also starts the long report of the summary test, so a change to
// the header format breaks both tests.
TEST(CrashReport, HeaderNamesTheExceptionOrCallsItUnknown)
{
    EXPECT_STREQ("Access Violation", CrashExceptionName(0xC0000005));
    EXPECT_STREQ("Wait 0", CrashExceptionName(0));
    EXPECT_STREQ("Ctrl+C Exit", CrashExceptionName(0xC000013A));
    EXPECT_EQ(nullptr, CrashExceptionName(0xE06D7363));
    EXPECT_EQ("Exception: Access Violation (code 0xc0000005) at address 0040123A in thread 1F\r\n"
              "Module: game\r\n"
              "Logical Address: 0001:0000023A\r\n\r\n",
              CrashReportHeader(0xC0000005, 0x40123A, 0x1F, "/opt/lumo/game", 1, 0x23A));
    // A code without a name switches to the "Unknown exception:" wording. The module is cut after
    // the last separator of either kind, so "c:\x/y\lib.dll" gives lib.dll. The code prints in
    // lower-case hex, the address in upper-case padded to eight digits, the thread unpadded.
    EXPECT_EQ("Unknown exception: (code 0xe06d7363) at address 00000010 in thread 2\r\n"
              "Module: lib.dll\r\n"
              "Logical Address: 0000:00000000\r\n\r\n",
              CrashReportHeader(0xE06D7363, 0x10, 2, "c:\\x/y\\lib.dll", 0, 0));
    EXPECT_EQ("Exception at 0001:0000023A", CrashErrorTitle(1, 0x23A));
}

TEST(CrashReport, SummaryKeepsTheFaultAndTheTopOfTheStackWithinItsBounds)
{
    std::string header = CrashReportHeader(0xC0000005, 0x40123A, 0x1F, "/opt/lumo/game", 1, 0x23A);
    std::string frame = "00007FFC 0040123A Lumo::LumoAppBase::ApplyCommandLineOption(" + std::string(200, 'x') +
                        ")+1A\r\nParams: 00000001 00000002 00000003 00000004\r\n\r\n";
    std::string longReport = header;
    // Two hundred frames, each with a symbol line that survives filtering, push the report past
    // the line limit.
    for (int i = 0; i < 200; i++)
        longReport += frame;
    struct Case {
        const char* name;
        std::string report;
        // Blank lines, lines holding just spaces and "Params:" lines are dropped; the rest is
        // joined with CRLF and has no line end after the last line.
        std::string summary;
    } cases[] = {
        {"short", "Exception: x\r\n\r\nModule: game\r\nParams: 1 2 3 4\r\n  \r\nlast", "Exception: x\r\nModule: game\r\nlast"},
        {"bare line ends", "one\ntwo\n", "one\r\ntwo"},
        {"empty", "", ""},
        {"long",
         longReport,
         "Exception: Access Violation (code 0xc0000005) at address 0040123A in thread 1F\r\nModule: game\r\n"
         "Logical Address: 0001:0000023A"},
    };
    for (const Case& c : cases) {
        std::string summary = CrashReportSummary(c.report);
        // rfind from position 0 is a starts-with test, so the long case can list just the header
        // lines and leave the frames to the bounds below.
        EXPECT_EQ(summary.rfind(c.summary, 0), 0u) << c.name << ": " << summary;
        // Bounded whatever the report.
        int lines = 0;
        size_t at = 0;
        for (;;) {
            size_t end = summary.find("\r\n", at);
            // The last line has no CRLF after it, so it is taken up to the end of the string and
            // still counted: "one\r\ntwo" gives lines at 0 and 5, two in all.
            std::string line = summary.substr(at, end == std::string::npos ? std::string::npos : end - at);
            EXPECT_LE((int)line.size(), kCrashSummaryWidth) << c.name;
            EXPECT_NE(line.rfind("Params:", 0), 0u) << c.name;
            lines++;
            if (end == std::string::npos)
                break;
            at = end + 2;
        }
        EXPECT_LE(lines, kCrashSummaryLines) << c.name;
    }
    std::string summary = CrashReportSummary(longReport);
    // A summary cut for length ends in a "..." line of its own, which the loop above has already
    // counted towards kCrashSummaryLines.
    EXPECT_EQ(summary.substr(summary.size() - 5), "\r\n...");
    EXPECT_NE(summary.find("ApplyCommandLineOption(xxx"), std::string::npos);
    EXPECT_EQ(CrashReportSummary(frame).size(), (size_t)kCrashSummaryWidth); // cut, ending with "..."
}

TEST(CrashReport, UploadBodyHasExtraFieldsInNameOrderThenTheFixedOnes)
{
    CrashUpload upload;
    // Inserted as b then a, so that the order in the body shows sorting by name and not insertion
    // order.
    upload.extraFields["b"] = "2";
    upload.extraFields["a"] = "1";
    upload.product = "Game";
    upload.version = "1.0";
    upload.userText = "it broke";
    upload.errorTitle = "Exception at 0001:00000010";
    upload.errorText = "report";
    upload.server = "reports.example";
    // These dashes belong to the boundary itself. In the body two more go in front of it, and the
    // closing one also gets two behind.
    const std::string b = "---------------------------7d3e1f30eec";
    auto part = [&](const std::string& name, const std::string& value) {
        return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    std::string body = part("a", "1") + part("b", "2") + part("prod", "Game") + part("version", "1.0") +
                       part("usertext", "it broke") + part("errortitle", "Exception at 0001:00000010") +
                       part("errortext", "report") + "--" + b + "--\r\n";
    EXPECT_EQ(body, CrashUploadBody(upload));

    upload.attachDemo = true;
    // The explicit length keeps the zero byte and the byte after it; built from the literal alone,
    // the string would stop after four bytes.
    upload.demoBytes = std::string("\x78\xEF\xBE\x42\0\x01", 6);
    std::string withDemo = CrashUploadBody(upload);
    std::string demoPart = "--" + b + "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"zephro.dmo\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n" + upload.demoBytes + "\r\n--" + b + "--\r\n";
    // The sizes are unsigned: with a shorter body the subtraction below would wrap round, so the
    // test must stop here.
    ASSERT_GT(withDemo.size(), demoPart.size());
    EXPECT_EQ(demoPart, withDemo.substr(withDemo.size() - demoPart.size()));

    // Content-Length counts the bytes of the body alone, binary demo included. The boundary is
    // fixed, so building the body a second time gives the same bytes to compare with.
    std::string request = CrashUploadRequest(upload);
    std::string head = "POST /regal_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                       "\r\nUser-Agent: Mozilla/4.0 (compatible; zephro)\r\nHost: reports.example\r\nContent-Length: " +
                       std::to_string(withDemo.size()) + "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(head + withDemo, request);
}

TEST(CrashReport, MapFileNamesAddressesWithSymbolsAndLines)
{
    std::string map =
        "  Address         Publics by Value              Rva+Base       Lib:Object\n"
        "\n"
        " 0001:00001000       _main                      00402000 f   main.obj\n"
        " 0001:00001200       ?Update@Game@@QAEXXZ       00402200 f   game.obj\n"
        " 0002:00000000       _gData                     00405000     data.obj\n"
        " 0001:0000ZZZZ       _broken                    00402300 f   bad.obj\n"
        "\n"
        "Line numbers for .\\Release\\game.obj(C:\\src\\game.cpp) segment .text\n"
        "\n"
        "    10 0001:00001200    11 0001:00001210    12 0001:00001230    13 0001:00001250\n";
    std::string report = "EIP at 0001:00001234 and 0001:00001000, data 0002:00000010, none 0003:00000001.";
    std::string resolved = ResolveCrashMapFile(report, map);
    EXPECT_EQ("EIP at ?Update@Game@@QAEXXZ+0x34\r\n    C:\\src\\game.cpp line 12 +0x4 and _main, data _gData+0x10, "
              "none 0003:00000001.",
              resolved);
    EXPECT_EQ(report, ResolveCrashMapFile(report, ""));
    // A symbol that looks like an address cannot make the scan run for ever.
    std::string selfNamed = " 0001:00000000       0001:00000000              00401000 f   x.obj\n";
    // The symbol's name equals the address it replaces, so a scan that started again at the
    // inserted text would find it each time. It has to go on behind the replacement.
    EXPECT_NE(std::string::npos, ResolveCrashMapFile("at 0001:00000000", selfNamed).find("0001:00000000"));
}
