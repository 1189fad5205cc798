// Plain-text rules the stand-ins and the game share: the lines of a text file,
// names compared without regard to case, and path separators.
#pragma once

#include <string>
#include <string_view>

// The line starting at *at, without its LF or CR LF; *at moves past the LF.
// Callers loop while *at is below text.size(), so a final LF adds no line.
inline std::string NextLine(const std::string& text, size_t* at)
{
    size_t end = text.find('\n', *at);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(*at, end - *at);
    *at = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// File names, ini sections and keys, version blocks: only 'A' to 'Z' fold;
// every other byte, Windows-1251 letters included, compares as it is.
inline bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

// The order of the same rule, as strcasecmp gives it: negative, zero or
// positive as a sorts before, with or after b (bytes compare unsigned).
inline int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return x - y;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Either path separator: the data's '\' or the system's '/'.
inline bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
