/*
 * Builds the text of a crash report, a shortened form for display and the HTTP request that
 * uploads it, and turns logical addresses into symbol names. The report header writes an address
 * as four hex digits, a colon and eight hex digits, which is the shape ResolveCrashMapFile
 * searches for, so the two must change together. CrashUploadRequest wraps the body from
 * CrashUploadBody, which in turn builds its fields with AddPart. Everything works on strings
 * passed in and returned; sending the request is left to the caller.
 */
#include "base/CrashReport.h"

#include "base/Common.h"
#include "platform/system/text_rules.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace Lumo {

namespace {

const struct {
    uint32_t code;
    const char* name;
} kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

std::string FilePart(const std::string& path)
{
    size_t cut = path.find_last_of("\\/");
    // A path without a separator is returned whole.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The disposition is inserted as it stands, so callers supply the quotes and can append more
// header lines, as the demo part does with its file name and content type.
void AddPart(std::string& body, const std::string& disposition, const std::string& value)
{
    body += "--";
    body += kCrashUploadBoundary;
    body += "\r\nContent-Disposition: form-data; name=" + disposition + "\r\n";
    // The empty line ends the part's headers; what follows is the value.
    body += "\r\n";
    body += value;
    body += "\r\n";
}

bool ParseHex(const std::string& text, size_t at, size_t length, uint32_t* value)
{
    // The range is checked before any character is read, so callers may probe positions near the
    // end of a line. The value is stored only when every character is a hex digit; at most 8
    // digits fit the 32-bit result.
    if (at + length > text.size())
        return false;
    uint32_t v = 0;
    for (size_t i = at; i < at + length; ++i) {
        char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                        : std::tolower(c) - 'a' + 10);
    }
    *value = v;
    return true;
}

// Pairs compare by section first and then by offset, which the nearest-address searches below rely
// on.
typedef std::pair<uint32_t, uint32_t> MapKey; // section, offset

} // namespace

const char* const kCrashUploadBoundary = "---------------------------7d3e1f30eec";

const char* CrashExceptionName(uint32_t code)
{
    for (const auto& entry : kExceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

std::string CrashReportHeader(uint32_t code, uint64_t address, uint32_t threadId, const std::string& modulePath,
                              uint32_t section, uint32_t offset)
{
    std::string text;
    // The address is padded to at least eight digits, and a larger one prints in full.
    if (const char* name = CrashExceptionName(code))
        text = FormatString("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name, code,
                            static_cast<unsigned long long>(address), threadId);
    else
        text = FormatString("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", code,
                            static_cast<unsigned long long>(address), threadId);
    text += "Module: " + FilePart(modulePath) + "\r\n";
    text += FormatString("Logical Address: %04X:%08X\r\n", section, offset);
    text += "\r\n";
    return text;
}

std::string CrashErrorTitle(uint32_t section, uint32_t offset)
{
    return FormatString("Exception at %04X:%08X", section, offset);
}

std::string CrashReportSummary(const std::string& report)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Collects up to one line more than the limit, so that a 13th line shows that something has to
    // be left out.
    while (at < report.size() && (int)lines.size() <= kCrashSummaryLines) {
        std::string line = NextLine(report, &at);
        if (line.find_first_not_of(" \t") == std::string::npos || line.rfind("Params:", 0) == 0)
            continue;
        // A line of 101 characters keeps its first 97 and gains three dots, which makes exactly
        // 100.
        if ((int)line.size() > kCrashSummaryWidth)
            line = line.substr(0, kCrashSummaryWidth - 3) + "...";
        lines.push_back(line);
    }
    if ((int)lines.size() > kCrashSummaryLines) {
        // Room is kept for the dots: 11 real lines remain and the marker is the 12th. A report of
        // exactly 12 kept lines is not changed.
        lines.resize(kCrashSummaryLines - 1);
        lines.push_back("...");
    }
    std::string summary;
    for (const std::string& line : lines)
        summary += (summary.empty() ? "" : "\r\n") + line;
    return summary;
}

std::string CrashUploadBody(const CrashUpload& upload)
{
    std::string body;
    for (const auto& [name, value] : upload.extraFields)
        AddPart(body, "\"" + name + "\"", value);
    AddPart(body, "\"prod\"", upload.product);
    AddPart(body, "\"version\"", upload.version);
    AddPart(body, "\"usertext\"", upload.userText);
    AddPart(body, "\"errortitle\"", upload.errorTitle);
    AddPart(body, "\"errortext\"", upload.errorText);
    if (upload.attachDemo)
        AddPart(body, "\"demofile\"; filename=\"zephro.dmo\"\r\nContent-Type: application/octet-stream",
                upload.demoBytes);
    // The dashes after the boundary mark the end of the whole form, where a part's opening line
    // has them only in front.
    body += "--";
    body += kCrashUploadBoundary;
    body += "--\r\n";
    return body;
}

std::string CrashUploadRequest(const CrashUpload& upload)
{
    // The body is built first because the request head states its length in bytes.
    std::string body = CrashUploadBody(upload);
    return std::string("POST /regal_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") +
           kCrashUploadBoundary + "\r\nUser-Agent: Mozilla/4.0 (compatible; zephro)\r\n" + "Host: " + upload.server +
           "\r\n" + "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n" +
           body;
}

// Works in two passes: the first collects public symbols and source line entries from the map
// text, the second scans the report and replaces the addresses it can place. An address with no
// symbol at or below it in its section stays as it is.
std::string ResolveCrashMapFile(const std::string& report, const std::string& mapText)
{
    std::map<MapKey, std::string> symbols;
    std::map<MapKey, std::pair<std::string, int>> lines;
    std::istringstream in(mapText);
    std::string line;
    std::string sourceFile;
    bool haveSource = false;
    while (std::getline(in, line)) {
        // getline removes only the line feed, and a carriage return left behind would upset the
        // length test for line number rows.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 4095)
            line.resize(4095);
        uint32_t section = 0, offset = 0;
        // A symbol row has fixed columns: section digits at 1, a colon at 5, offset digits at 6
        // and the name from 21 up to the next space. When two rows share an address, the later one
        // replaces the earlier.
        if (line.size() > 22 && line[5] == ':' && ParseHex(line, 1, 4, &section) && ParseHex(line, 6, 8, &offset)) {
            if (line[20] == ' ') {
                size_t end = line.find(' ', 21);
                if (end != std::string::npos)
                    symbols[{section, offset}] = line.substr(21, end - 21);
            }
        } else if (line.compare(0, 12, "Line numbers") == 0) {
            size_t open = line.find('(');
            // Searching for the last ")" keeps parentheses inside the source path.
            size_t close = line.rfind(')');
            if (open != std::string::npos) {
                sourceFile = close != std::string::npos && close > open ? line.substr(open + 1, close - open - 1)
                                                                         : line.substr(open + 1);
                haveSource = true;
            }
        } else if (haveSource && line.size() == 80) {
            // The row holds four entries of 20 characters, each with the line number in the first
            // 6, the section at 7 and the offset at 12.
            for (size_t s = 0; s < 80; s += 20) {
                uint32_t entrySection = 0, entryOffset = 0;
                if (ParseHex(line, s + 7, 4, &entrySection) && ParseHex(line, s + 12, 8, &entryOffset))
                    lines[{entrySection, entryOffset}] = {sourceFile, std::atoi(line.substr(s, 6).c_str())};
            }
        }
    }

    // A name that itself looks like an address would be replaced again and again:
    // the number of replacements is bounded.
    const int kMaxReplacements = 4096;
    int replaced = 0;
    std::string out = report;
    // The index is that of the colon, so it starts at 4 and needs 8 more characters after it.
    for (size_t i = 4; i + 9 <= out.size() && replaced < kMaxReplacements; ++i) {
        uint32_t section = 0, offset = 0;
        if (out[i] != ':' || !ParseHex(out, i - 4, 4, &section) || !ParseHex(out, i + 1, 8, &offset))
            continue;
        // upper_bound finds the first symbol above the address, and one step back gives the
        // nearest at or below it. With symbols at 0001:00001000 and 0001:00002000, the address
        // 0001:00001010 takes the first name plus "+0x10".
        auto symbol = symbols.upper_bound({section, offset});
        if (symbol == symbols.begin())
            continue;
        --symbol;
        // The step back can land on the last symbol of an earlier section, which says nothing
        // about this address.
        if (symbol->first.first != section)
            continue;
        std::string text = symbol->second;
        uint32_t distance = offset - symbol->first.second;
        if (distance != 0)
            text += FormatString("+0x%X", distance);
        auto where = lines.upper_bound({section, offset});
        // The source line is found the same way but on its own, so its distance counts from the
        // start of that line's code, not from the symbol.
        if (where != lines.begin()) {
            --where;
            if (where->first.first == section)
                text += FormatString("\r\n    %s line %d +0x%X", where->second.first.c_str(), where->second.second,
                                     offset - where->first.second);
        }
        size_t start = i - 4;
        // 13 is the length of the address text: 4 digits, the colon and 8 digits.
        out.replace(start, 13, text);
        ++replaced;
        i = start; // the scan goes on from the next character, through the inserted text
    }
    return out;
}

} // namespace Lumo
