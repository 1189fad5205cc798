// What the first bytes of a text file say of it, for the readers of the
// game's 8-bit text (scripts, dialogue files, scenes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Lumo {

// Whether the bytes are no 8-bit text: UTF-16 (told by its byte-order mark)
// or anything holding a NUL byte. Read as 8-bit text such a file would give
// nothing, or half its lines.
inline bool IsWideOrBinaryText(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return false;
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return true;
    return std::memchr(bytes, 0, size) != nullptr;
}

// The length of the mark some editors put before UTF-8 text: 3 when the
// bytes start with it, else 0.
inline size_t Utf8MarkLength(const uint8_t* bytes, size_t size)
{
    return size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
}

} // namespace Lumo
