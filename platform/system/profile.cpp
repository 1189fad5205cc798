// INI file reading for GetPrivateProfile*.
#include "platform/system/profile.h"
#include "platform/system/files.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers INI queries by parsing the whole file anew on each call into a list of sections with
// their entries, then searching that list and copying the result into the caller's buffer.
// GetPrivateProfileStringA does this work, and the section-names and integer calls go through it.
// No parsed data is kept between calls.
struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    // In file order, with one entry per key: ReadIni keeps the first and drops later duplicates,
    // also when the section is reopened further down.
    std::vector<IniEntry> entries;
};

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Reads the file into sections; sections of the same name are merged.
bool ReadIni(const char* fileName, std::vector<IniSection>& sections)
{
    FILE* file = fileName ? crt_fopen(fileName, "r") : nullptr;
    if (file == nullptr)
        return false;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    fclose(file);
    // A UTF-8 byte order mark would otherwise stand before the '[' of a first-line header, and
    // that section would not be recognised.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);

    IniSection* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        std::string line = Trim(NextLine(text, &pos));
        // Comments are recognised only at the start of a line; in "a=1 ; x" the value is "1 ; x".
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without a ']' the rest of the line is the name; text after a ']' is ignored. For
            // "[ab]" close is 3, so two characters are taken.
            std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (IniSection& section : sections) {
                if (SameIgnoringCase(section.name, name.c_str()))
                    current = &section;
            }
            if (current == nullptr) {
                sections.push_back(IniSection{name, {}});
                // push_back may move the sections, so the pointer is taken again from the vector
                // afterwards.
                current = &sections.back();
            }
            continue;
        }
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". Lines without
        // one, or before any section header, are dropped.
        size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        // One matching pair is removed after trimming, so blanks inside the quotes survive. The
        // length check keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        bool known = false;
        for (const IniEntry& entry : current->entries)
            known = known || SameIgnoringCase(entry.key, key.c_str());
        if (!known)
            current->entries.push_back(IniEntry{key, value});
    }
    return true;
}

// The result points into sections and is valid only while that vector lives unchanged.
const IniSection* FindSection(const std::vector<IniSection>& sections, const char* name)
{
    for (const IniSection& section : sections) {
        if (SameIgnoringCase(section.name, name))
            return &section;
    }
    return nullptr;
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    // One byte is reserved for the NUL: "hello" with size 6 returns 5, with size 5 it is cut to
    // "hell" and returns 4.
    DWORD length = value.size() < size ? DWORD(value.size()) : size - 1;
    memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return length;
}

DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& name : names) {
        if (name.empty())
            continue; // an empty name would end the list early
        list += name;
        list += '\0';
    }
    // "ab" and "cd" make a 6-byte list with their NULs. Size 7 holds it plus the closing NUL and
    // returns 6; size 6 keeps 4 bytes, "ab", NUL and "c", adds two NULs and returns 4.
    if (list.size() + 1 > size) {
        memcpy(buffer, list.data(), size - 2);
        buffer[size - 2] = '\0';
        buffer[size - 1] = '\0';
        return size - 2;
    }
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    // With no names there is no NUL from a last name, so the second one is written here.
    if (list.empty() && size > 1)
        buffer[1] = '\0';
    return DWORD(list.size());
}

} // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                      DWORD size, LPCSTR fileName)
{
    if (buffer == nullptr)
        return 0;
    std::vector<IniSection> sections;
    // A failed read does not end the call: with no sections, the code below yields an empty list
    // or the default text.
    bool haveFile = ReadIni(fileName, sections);
    if (!haveFile)
        SetLastError(ERROR_FILE_NOT_FOUND);

    if (section == nullptr) {
        std::vector<std::string> names;
        for (const IniSection& entry : sections)
            names.push_back(entry.name);
        return CopyList(names, buffer, size);
    }
    const IniSection* found = FindSection(sections, section);
    // An unknown section gives an empty list here, not the default text.
    if (key == nullptr) {
        std::vector<std::string> names;
        if (found != nullptr) {
            for (const IniEntry& entry : found->entries)
                names.push_back(entry.key);
        }
        return CopyList(names, buffer, size);
    }
    if (found != nullptr) {
        for (const IniEntry& entry : found->entries) {
            if (SameIgnoringCase(entry.key, key))
                return CopyValue(entry.value, buffer, size);
        }
    }
    // Only the default loses trailing spaces; a quoted value from the file keeps its own.
    std::string fallback = defaultText ? defaultText : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();
    return CopyValue(fallback, buffer, size);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, "", buffer, size, fileName);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr)
        return UINT(defaultValue);
    char value[64];
    // A sentinel default tells a missing key from an empty value.
    const char* missing = "\x01";
    // The sentinel has no trailing space, so it passes through the default's trimming unchanged.
    GetPrivateProfileStringA(section, key, missing, value, sizeof value, fileName);
    if (strcmp(value, missing) == 0)
        return UINT(defaultValue);
    // Parsing stops at the first non-digit, so "12abc" gives 12 and an empty value 0. A negative
    // number wraps: "-1" returns 4294967295.
    return UINT(strtol(value, nullptr, 10));
}
