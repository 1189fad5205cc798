// Windows-1251 <-> Unicode through one table.
#include "platform/system/codepage.h"

#include <cstring>

namespace {

// Upper half of Windows-1251 from 0x80 to 0xBF; 0xC0..0xFF are U+0410..U+044F.
// 0x98 is unassigned in the code page and maps to U+0098 so that no byte is lost.
const uint16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Decodes one UTF-8 sequence at text[*pos]; returns the code point or -1 for a
// malformed sequence (then *pos moves past one byte).
long DecodeUtf8(const unsigned char* text, size_t length, size_t* pos)
{
    // The caller must pass *pos below length, since the lead byte is read unchecked. Its high bits
    // give the number of continuation bytes, and the rest are the top bits of the code point.
    unsigned char lead = text[*pos];
    int extra;
    uint32_t cp;
    uint32_t minimum;
    if (lead < 0x80) {
        *pos += 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        // The smallest code point that needs this many bytes; the check after the loop uses it to
        // refuse overlong forms.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        *pos += 1;
        return -1;
    }
    // The remaining count includes the lead byte, so extra + 1 bytes are needed. E2 with only one
    // byte after it has 2 left and extra 2, and is refused before the loop can read past the end.
    if (length - *pos <= static_cast<size_t>(extra)) {
        *pos += 1;
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char c = text[*pos + i];
        // Only the lead is skipped on a bad continuation byte, so a valid character starting at
        // that byte is still decoded on the next call.
        if ((c & 0xC0) != 0x80) {
            *pos += 1;
            return -1;
        }
        // D0 96 starts with 0x10 from the lead; shifting by 6 and adding 0x16 gives U+0416.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below 0x80), values past the end of Unicode
    // and surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        *pos += 1;
        return -1;
    }
    *pos += 1 + extra;
    return static_cast<long>(cp);
}

// The inverse of DecodeUtf8: U+0416 becomes D0 96. It does no validity check, so callers must pass
// a code point up to 0x10FFFF that is not a surrogate.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsAnsiCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == 1251;
}

}  // namespace

uint32_t Cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// Reverses Cp1251ToUnicode: the two direct ranges are computed and the rest is searched in the
// table. U+20AC sits at index 8, so it gives 0x88.
int UnicodeToCp1251(uint32_t codepoint)
{
    if (codepoint < 0x80)
        return static_cast<int>(codepoint);
    if (codepoint >= 0x0410 && codepoint <= 0x044F)
        return static_cast<int>(0xC0 + (codepoint - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kUpperHalf[i] == codepoint)
            return 0x80 + i;
    return -1;
}

std::string Cp1251ToUtf8(const char* text, size_t length)
{
    std::string out;
    // Only a starting size: ASCII stays one byte, but upper-half characters take two or three in
    // UTF-8 and the string grows as needed.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
    return out;
}

std::string Cp1251ToUtf8(const std::string& text)
{
    return Cp1251ToUtf8(text.data(), text.size());
}

std::string Utf8ToCp1251(const char* utf8, size_t length)
{
    std::string out;
    out.reserve(length);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8);
    size_t pos = 0;
    while (pos < length) {
        long cp = DecodeUtf8(bytes, length, &pos);
        // A malformed sequence and a character outside the code page both end up as -1. Since a
        // malformed sequence advances by one byte, a cut-off E2 82 yields two question marks.
        int byte = cp < 0 ? -1 : UnicodeToCp1251(static_cast<uint32_t>(cp));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string Utf8ToCp1251(const std::string& utf8)
{
    return Utf8ToCp1251(utf8.data(), utf8.size());
}

std::string WideToUtf8(const wchar_t* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (; *text != 0; ++text) {
        uint32_t cp = static_cast<uint32_t>(*text);
        // wchar_t holds whole code points here, so surrogates are not paired up; each one is
        // replaced by its own '?'.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = '?';
        AppendUtf8(out, cp);
    }
    return out;
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                               int wideLength)
{
    // A null output is accepted only with a zero size, which is the size query.
    if (!IsAnsiCodePage(codePage) || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 ||
        wideLength < 0 || (wideLength > 0 && wide == nullptr))
        return 0;
    // With -1 the terminator is counted and converted too, so "ab" gives 3. With an explicit
    // length no terminator is added.
    size_t count = multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteLength);
    // Each byte becomes exactly one wide character, so the input count is also the size needed.
    if (wideLength == 0)
        return static_cast<int>(count);
    if (count > static_cast<size_t>(wideLength))
        return 0;
    for (size_t i = 0; i < count; ++i)
        wide[i] = static_cast<wchar_t>(Cp1251ToUnicode(static_cast<unsigned char>(multiByte[i])));
    return static_cast<int>(count);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR multiByte,
                               int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    // Cleared before the checks, so failed calls and size queries also leave it FALSE.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = FALSE;
    if (!IsAnsiCodePage(codePage) || wide == nullptr || wideLength == 0 || wideLength < -1 ||
        multiByteLength < 0 || (multiByteLength > 0 && multiByte == nullptr))
        return 0;
    size_t count = 0;
    if (wideLength == -1) {
        while (wide[count] != 0)
            ++count;
        // Counts the terminating zero, which the loop below then converts like any other
        // character.
        ++count;
    } else {
        count = static_cast<size_t>(wideLength);
    }
    if (multiByteLength == 0)
        return static_cast<int>(count);
    // Checked before the first write, so a buffer that is too small is left untouched rather than
    // partly filled.
    if (count > static_cast<size_t>(multiByteLength))
        return 0;
    // Only the first character of defaultChar is used, which keeps the output at one byte per wide
    // character and count exact.
    char fallback = defaultChar != nullptr ? *defaultChar : '?';
    for (size_t i = 0; i < count; ++i) {
        int byte = UnicodeToCp1251(static_cast<uint32_t>(wide[i]));
        if (byte < 0) {
            multiByte[i] = fallback;
            if (usedDefaultChar != nullptr)
                *usedDefaultChar = TRUE;
        } else {
            multiByte[i] = static_cast<char>(byte);
        }
    }
    return static_cast<int>(count);
}
