/*
 * Fits a text into a limited number of columns and lines. The text is split at newlines, each
 * piece is wrapped by counting UTF-8 characters rather than bytes, and the results gather in one
 * list. If that list is too long, its tail gives way to a line with the number dropped, and the
 * rest is joined again with newlines.
 */
#include "platform/user/message_box_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool IsContinuationByte(char byte)
{
    // UTF-8 bytes after the first of a character have the form 10xxxxxx: in 0xD0 0x96 only 0x96
    // matches.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte where the line's character number `count` starts (its size when
// it has no more).
size_t ByteOfCharacter(const std::string& line, size_t from, size_t count)
{
    size_t at = from;
    for (size_t seen = 0; at < line.size(); at++) {
        if (IsContinuationByte(line[at]))
            continue;
        // Counting starts at from: with bytes D0 96 61 62 and count 1, the second byte is skipped
        // and the result is 2.
        if (seen++ == count)
            return at;
    }
    return line.size();
}

// Appends the line to the list, wrapped to the columns.
void Wrap(const std::string& line, size_t columns, std::vector<std::string>& out)
{
    size_t start = 0;
    for (;;) {
        const size_t end = ByteOfCharacter(line, start, columns);
        // Also true for an empty line, which is kept as an empty entry so blank lines survive.
        if (end >= line.size()) {
            out.push_back(line.substr(start));
            return;
        }
        // The last space in the room breaks the line there.
        const size_t space = line.rfind(' ', end);
        // The search includes the byte at end, so a word that exactly fills the columns stays
        // whole. A space at or before start is no use; the word is then cut: 12 letters at 10
        // columns become 10 and 2.
        if (space != std::string::npos && space > start) {
            out.push_back(line.substr(start, space - start));
            start = space + 1;
        } else {
            out.push_back(line.substr(start, end - start));
            start = end;
        }
    }
}

} // namespace

std::string FitBoxText(const std::string& text, int columns, int lines)
{
    // The minimum is applied before the conversion, as a negative int would become a huge size_t.
    // It also keeps Wrap moving forward, which zero columns would not.
    const size_t room = size_t(std::max(columns, 10));
    const size_t most = size_t(std::max(lines, 2));
    std::vector<std::string> wrapped;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Wrap(line, room, wrapped);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (wrapped.size() > most) {
        // The mark takes one of the allowed lines: 8 wrapped lines with a limit of 5 keep 4 and
        // report 4. The cut is at least 2, so the plural fits.
        const size_t cut = wrapped.size() - (most - 1);
        wrapped.resize(most - 1);
        char mark[64];
        std::snprintf(mark, sizeof mark, "... and %zu more lines", cut);
        wrapped.push_back(mark);
    }
    std::string fitted;
    for (size_t i = 0; i < wrapped.size(); i++) {
        if (i > 0)
            fitted += '\n';
        fitted += wrapped[i];
    }
    return fitted;
}
