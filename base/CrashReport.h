// The text pieces of the crash report and its upload: exception names, the
// report's header lines, the multipart body of the upload, and the resolution of
// logical addresses through a linker map file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

// The name of an exception code; null when the table has none.
const char* CrashExceptionName(uint32_t code);

// "Exception: ... in thread %X\r\n" (or "Unknown exception: ..."), the module
// line, the logical address line and an empty line.
std::string CrashReportHeader(uint32_t code, uint64_t address, uint32_t threadId, const std::string& modulePath,
                              uint32_t section, uint32_t offset);
// "Exception at %04X:%08X".
std::string CrashErrorTitle(uint32_t section, uint32_t offset);

// The start of the report for the crash window, which must fit on a screen:
// the fault, the module, the logical address and the top of the stack, without
// blank and parameter lines; at most kCrashSummaryLines lines (the last "..."
// when lines were left out) of at most kCrashSummaryWidth characters (a longer
// line is cut and ends with "...").
constexpr int kCrashSummaryLines = 12;
constexpr int kCrashSummaryWidth = 100;
std::string CrashReportSummary(const std::string& report);

struct CrashUpload {
    std::map<std::string, std::string> extraFields; // the application's own fields
    std::string product;
    std::string version;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
    bool attachDemo = false;
    std::string demoBytes;
    std::string server; // the Host header
};

extern const char* const kCrashUploadBoundary;
// The form body: one part per extra field in name order, then the fixed fields,
// the demo file when attached, and the closing boundary.
std::string CrashUploadBody(const CrashUpload& upload);
// The whole POST request carrying that body.
std::string CrashUploadRequest(const CrashUpload& upload);

// Replaces every "SSSS:OOOOOOOO" in the report by the nearest public symbol of
// that section in the map text (plus "+0x" and the distance), and appends the
// source line when the map has line numbers.
std::string ResolveCrashMapFile(const std::string& report, const std::string& mapText);

} // namespace Lumo
