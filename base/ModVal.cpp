/*
 * Keeps a table of value sites by source file and refreshes their records from the edited source
 * text. Constructing a site enters it under its path and number; binding it creates its record and
 * marks the file as used. ReparseModValues then goes through the used files, and ParseFile matches
 * each site opening it finds to the table by line and stores the parsed value in the site's
 * record. All of this shares one state object without a lock, so sites and reparses must not run
 * on several threads at once.
 */
#include "base/ModVal.h"

#include "base/Paths.h"
#include "base/Profiler.h"
#include "platform/system/win32.h"
#include "platform/user/win32_user.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Lumo {

namespace {

struct SiteEntry {
    ModValSite* site;
    int line;
};

struct FileEntry {
    bool used = false;
    std::map<int, SiteEntry> sites; // by site number
};

struct ModValState {
    std::map<std::string, FileEntry> files;
    // Each record is allocated on its own because sites keep plain pointers to them, which must
    // survive growth of the vector.
    std::vector<std::unique_ptr<ModValRecord>> records;
    // Newest file time seen so far; 0 means no starting time has been taken yet.
    int64_t lastSourceTime = 0;
};

ModValState& State()
{
    // Made on first use, because static sites in other source files may be constructed before this
    // file's own globals.
    static ModValState state;
    return state;
}

// Splits "path" + "number,line"; false when the text has no such tail or no path.
bool SplitSiteText(const std::string& text, std::string* path, int* number, int* line)
{
    size_t at = text.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1])))
        --at;
    if (at == text.size() || at == 0 || text[at - 1] != ',')
        return false;
    size_t comma = at - 1;
    at = comma;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1])))
        --at;
    if (at == comma || at == 0)
        return false;
    if (std::sscanf(text.c_str() + at, "%d,%d", number, line) != 2)
        return false;
    *path = text.substr(0, at);
    return true;
}

void ErrorBox(const std::string& text, const char* caption)
{
    MessageBoxA(nullptr, text.c_str(), caption, MB_ICONERROR);
}

std::string Format(const char* format, const std::string& path, int line)
{
    // A longer message is cut to fit, still with its terminating zero.
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, format, path.c_str(), line);
    return buffer;
}

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Parses one file; false after an error box.
bool ParseFile(const std::string& path, FileEntry& entry)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        ErrorBox("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!");
        return false;
    }
    bool inString = false;
    bool inCComment = false;
    bool lineComment = false; // the comment goes on to the next line
    int lineNumber = 0;
    // Walks the sites in number order, alongside the lines of the file; this works because numbers
    // follow source order, so the site lines never go backwards.
    auto next = entry.sites.begin();
    char buffer[8192];
    const char* failure = nullptr;
    while (!failure && std::fgets(buffer, sizeof buffer, file)) {
        ++lineNumber;
        std::string line = buffer;
        // Line ends are removed first so that the backslash test sees the last real character.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        bool endsWithBackslash = !line.empty() && line.back() == '\\';
        if (lineComment) {
            // The whole line belongs to the comment; its own last character decides whether the
            // next line does too.
            lineComment = endsWithBackslash;
            continue;
        }
        char prev = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (inCComment) {
                if (c == '/' && prev == '*') {
                    inCComment = false;
                    c = 0;
                }
            } else if (inString) {
                if (c == '"' && prev != '\\')
                    inString = false;
            } else if (c == '"' && prev != '\\') {
                inString = true;
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                lineComment = endsWithBackslash;
                break;
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inCComment = true;
                ++i;
                c = 0; // the opener's star closes nothing
            } else if (c == '(') {
                // The character before M must exist and must not be a letter: "= M(5)" matches,
                // "NUM(5)" does not, and neither does an M in the first column.
                bool site = (i >= 2 && prev == 'M' && !std::isalpha(static_cast<unsigned char>(line[i - 2]))) ||
                            (i >= 3 && prev >= '1' && prev <= '9' && line[i - 2] == 'M' &&
                             !std::isalpha(static_cast<unsigned char>(line[i - 3])));
                if (site) {
                    // Drops sites on lines already passed without a match; their records keep the
                    // old values.
                    while (next != entry.sites.end() && next->second.line < lineNumber)
                        ++next;
                    // Several sites on one line are paired with its openings from left to right.
                    // An opening with no site left on its line is ignored.
                    if (next != entry.sites.end() && next->second.line == lineNumber) {
                        ModValSite* s = next->second.site;
                        ++next;
                        const char* value = line.c_str() + i + 1;
                        std::string text;
                        int number = 0;
                        double real = 0.0;
                        // The integer parser goes before the floating-point one and rejects "2.5)"
                        // at the point, which lets the latter take it. For "5)" the integer parser
                        // succeeds and real stays 0.0.
                        bool parsed = ParseModValString(value, &text) || ParseModValInt(value, &number) ||
                                      ParseModValDouble(value, &real);
                        if (!parsed) {
                            // Ends the whole reparse; values stored before this point stay in
                            // their records.
                            ErrorBox(Format("ERROR in %s on line %d.  Parsing Error.", path, lineNumber),
                                     "MODVAL ERROR");
                            std::fclose(file);
                            return false;
                        }
                        // A site that has not been bound yet is bound here, so there is a record
                        // to fill.
                        ModValRecord* record = s->state ? RegisterModValSite(s) : s->valueRecord;
                        // All the fields are written, so a site that changes from a string to a
                        // number does not keep its old text.
                        record->intValue = number;
                        record->doubleValue = real;
                        record->stringValue = text;
                        record->hasValue = true;
                    }
                }
            }
            prev = c;
        }
        // A string may run on to the next line only after a backslash. Stopping here also keeps
        // lineNumber at the line to report.
        if (inString && !endsWithBackslash)
            failure = "ERROR in %s on line %d: Error parsing quotes";
    }
    std::fclose(file);
    if (!failure) {
        if (inString)
            failure = "ERROR in %s on line %d: Error parsing quotes";
        else if (lineComment)
            failure = "ERROR in %s on line %d: Error parsing c++ comment";
        else if (inCComment)
            failure = "ERROR in %s on line %d: Error parsing c comment";
    }
    if (failure) {
        ErrorBox(Format(failure, path, lineNumber), "MODVAL ERROR");
        return false;
    }
    return true;
}

} // namespace

ModValSite::ModValSite(std::string siteText) : text(std::move(siteText))
{
    std::string path;
    int number = 0, line = 0;
    // The table keeps the site's address, so the site must stay in place while the table is in
    // use. A text that cannot be split leaves the site out: it can be bound, but a reparse does
    // not reach it.
    if (SplitSiteText(text, &path, &number, &line))
        State().files[path].sites[number] = SiteEntry{this, line};
}

ModValRecord* RegisterModValSite(ModValSite* site)
{
    std::string path;
    int number = 0, line = 0;
    // Done before the test for an earlier binding, so a repeated call marks the file again and
    // still returns the same record.
    if (SplitSiteText(site->text, &path, &number, &line))
        State().files[path].used = true;
    if (site->state == 0 && site->valueRecord)
        return site->valueRecord;
    State().records.push_back(std::make_unique<ModValRecord>());
    site->valueRecord = State().records.back().get();
    site->state = 0;
    return site->valueRecord;
}

bool ReparseModValues()
{
    PerfSectionGuard section("Lumo::ReparseModValues()");
    ModValState& state = State();
    // The first reparse takes the program file's own time as its start, so sources newer than the
    // program count as changed. A time of 0 becomes 1, because 0 would mean not yet asked.
    if (state.lastSourceTime == 0) {
        char program[4096] = {};
        GetModuleFileNameA(nullptr, program, sizeof program);
        state.lastSourceTime = GetFileDate(program);
        if (state.lastSourceTime == 0)
            state.lastSourceTime = 1;
    }
    bool changed = false;
    std::vector<std::string> parsed;
    for (auto& [name, entry] : state.files) {
        if (!entry.used)
            continue;
        std::string path = "../" + name;
        int64_t time = GetFileDate(path);
        // The limit rises along the way: from 100, files dated 150 and 120 set it to 150, and the
        // second no longer counts by itself, but changed is already true.
        if (time > state.lastSourceTime) {
            changed = true;
            state.lastSourceTime = time;
        }
        parsed.push_back(path);
        if (!ParseFile(path, entry))
            return false;
    }
    // Every used file has been parsed and its values stored by now; an unchanged set only alters
    // the message and the result.
    if (!changed) {
        std::string text = "WARNING: No file changes detected.  Files parsed: \r\n  ";
        if (parsed.empty())
            text += "none";
        for (size_t i = 0; i < parsed.size(); ++i)
            text += (i ? "\r\n  " : "") + parsed[i];
        MessageBoxA(nullptr, text.c_str(), "MODVAL WARNING!", MB_ICONWARNING);
        return false;
    }
    return true;
}

bool ParseModValString(const char* text, std::string* value)
{
    if (*text != '"')
        return false;
    std::string out;
    for (const char* p = text + 1; *p; ++p) {
        // The value is written only at the closing quote, so a failed parse leaves it untouched;
        // what follows the quote is not looked at.
        if (*p == '"') {
            *value = out;
            return true;
        }
        if (*p == '\\') {
            ++p;
            switch (*p) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            // Also catches the terminating zero after a final backslash, which keeps the loop from
            // stepping past the end of the text.
            default: return false;
            }
        } else {
            out += *p;
        }
    }
    return false;
}

bool ParseModValInt(const char* text, int* value)
{
    *value = 0;
    if (IsNameStart(*text)) {
        const char* p = text;
        while (IsNameStart(*p) || std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        auto found = ModValNamedConstants().find(std::string(text, p));
        if (found == ModValNamedConstants().end())
            return false;
        *value = found->second;
        return true;
    }
    const char* p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    // Unsigned, so too many digits wrap around instead of overflowing a signed int: 0xFFFFFFFF
    // ends up as -1.
    unsigned int result = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return false;
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::tolower(*p) - 'a' + 10;
            result = result * 16 + static_cast<unsigned int>(d);
            ++p;
        }
    } else {
        // A leading zero does not mean octal here: 010 is read as 10.
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            result = result * 10 + static_cast<unsigned int>(*p++ - '0');
    }
    // The parenthesis must follow at once, so "5 )" and "5+1)" are refused.
    if (*p != ')')
        return false;
    *value = static_cast<int>(negative ? 0u - result : result);
    return true;
}

bool ParseModValDouble(const char* text, double* value)
{
    *value = 0.0;
    const char* p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    // A digit is required before the point, so ".5" is refused; exponents are not read either.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    double result = 0.0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        result = result * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        // 2.25 is built as 2 + 2 * 0.1 + 5 * 0.01, so its last bits can differ from the compiled
        // literal.
        double scale = 0.1;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            result += (*p++ - '0') * scale;
            scale *= 0.1;
        }
    }
    if (*p == 'f')
        ++p;
    if (*p != ')')
        return false;
    *value = negative ? -result : result;
    return true;
}

std::map<std::string, int>& ModValNamedConstants()
{
    static std::map<std::string, int> names;
    return names;
}

void ModValTestReset()
{
    // The records are kept, because bound sites still point to them. Existing sites do not return
    // to the table, since only their constructor enters them.
    ModValState& state = State();
    state.files.clear();
    state.lastSourceTime = 0;
}

} // namespace Lumo
