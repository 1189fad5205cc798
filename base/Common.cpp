/*
 * Formats, converts and parses text. FormatString only unpacks its arguments for VFormatString,
 * which tries a stack buffer before it uses the heap. The two number parsers set their result to
 * zero first and store a value only once the whole text has been accepted. Narrow and wide entity
 * decoding share one template, so both follow the same rules. Bytes are cast to unsigned char
 * before character tests and widening, because a negative char would be out of range for the
 * former and widen to a wrong value in the latter.
 */
#include "base/Common.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Lumo {

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VFormatString(format, args);
    va_end(args);
    return text;
}

std::string VFormatString(const char* format, va_list args)
{
    if (format == nullptr)
        return std::string();

    char local[160];
    va_list copy;
    // Formatting consumes an argument list, so each pass works on its own copy and args stays
    // unread for the second pass.
    va_copy(copy, args);
    int needed = vsnprintf(local, sizeof(local), format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    // The count excludes the terminating null: 159 characters still fit the 160-byte buffer, while
    // 160 take the heap path.
    if ((size_t)needed < sizeof(local))
        return std::string(local, (size_t)needed);

    // Too long for the local buffer: format again at the needed size, cut at the limit.
    size_t size = std::min((size_t)needed, kMaxFormattedLength);
    // The extra byte is for the terminating null, which the returned string leaves out.
    std::vector<char> heap(size + 1);
    va_copy(copy, args);
    vsnprintf(heap.data(), heap.size(), format, copy);
    va_end(copy);
    return std::string(heap.data(), size);
}

std::string CommaSeparate(int32_t n)
{
    if (n < 0)
        return std::string();
    std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); i++) {
        // A comma goes wherever a multiple of three digits remains: 1234567 gets one with 6 left
        // and one with 3 left, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string StringToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = (char)toupper((unsigned char)c);
    return result;
}

std::string StringToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = (char)tolower((unsigned char)c);
    return result;
}

std::wstring StringToWString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (char c : text)
        result += (wchar_t)(unsigned char)c;
    return result;
}

std::string WStringToString(const std::wstring& text)
{
    // As the C runtime's wcstombs in the C locale: the text ends at the first
    // null, and one character that has no byte spoils the whole conversion.
    std::string result;
    for (wchar_t c : text) {
        if (c == 0)
            break;
        if ((uint32_t)c > 255)
            return std::string();
        result += (char)(unsigned char)c;
    }
    return result;
}

std::string StringCopy(const std::string& text)
{
    return text;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isspace((unsigned char)text[begin]))
        begin++;
    // Stopping at begin makes text of white space alone come out empty.
    while (end > begin && isspace((unsigned char)text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

bool StringToInt(const std::string& text, int32_t* out)
{
    *out = 0;
    if (text.empty())
        return false;

    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    uint32_t base = 10;
    uint32_t value = 0;
    for (; i < text.size(); i++) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = (uint32_t)(c - '0');
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
            // The x is accepted only at index 1 with nothing but zero before it, so "0x1F" gives
            // 31 and "-x1F" gives -31, while "-0x1F" fails because its x is at index 2.
            base = 16;
            continue;
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = (uint32_t)(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = (uint32_t)(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * base + digit;
    }
    // Negating as unsigned avoids signed overflow, so "-2147483648" gives the lowest 32-bit value.
    if (negative)
        value = 0u - value;
    *out = (int32_t)value;
    return true;
}

bool StringToDouble(const std::string& text, double* out)
{
    *out = 0.0;
    if (text.empty())
        return false;

    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    double value = 0.0;
    for (; i < text.size() && text[i] != '.'; i++) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10.0 + (c - '0');
    }
    if (i < text.size())
        i++; // the "."
    // Each fraction digit is added at a tenth of the previous weight: "2.75" adds 0.7 and then
    // 0.05 to 2. A second "." is not a digit and fails here.
    double factor = 0.1;
    for (; i < text.size(); i++) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value += factor * (c - '0');
        factor /= 10.0;
    }
    *out = negative ? -value : value;
    return true;
}

int FindNoCase(const char* text, const char* word)
{
    if (text == nullptr || word == nullptr)
        return -1;
    size_t wordLength = strlen(word);
    for (size_t i = 0; text[i] != 0; i++) {
        size_t j = 0;
        // The null test keeps the comparison inside text when word is longer than what remains. An
        // empty word matches at index 0, unless text is empty too, which gives -1.
        while (j < wordLength && text[i + j] != 0 &&
               tolower((unsigned char)text[i + j]) == tolower((unsigned char)word[j]))
            j++;
        if (j == wordLength)
            return (int)i;
    }
    return -1;
}

namespace {

// The character an entity name stands for, or '&' for an unknown name.
template <typename Str>
typename Str::value_type EntityChar(const Str& name)
{
    static const struct {
        const char* name;
        char value;
    } kEntities[] = {
        {"lt", '<'}, {"amp", '&'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'},
    };
    for (const auto& entity : kEntities) {
        size_t length = strlen(entity.name);
        // Equal lengths are required first, so the loop below can index both names without further
        // checks. The comparison is case-sensitive.
        if (name.size() != length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; i++)
            same = name[i] == (typename Str::value_type)(unsigned char)entity.name[i];
        if (same)
            return (typename Str::value_type)entity.value;
    }
    return '&';
}

// Makes a single pass over the source and never rescans its output, so "&amp;lt;" becomes "&lt;"
// and not "<".
template <typename Str>
Str DecodeEntities(const Str& text)
{
    Str result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            result += text[i++];
            continue;
        }
        // The name extends to the next ";" however far away it is, and an unknown one is dropped
        // whole: "a & b; c" becomes "a & c".
        size_t semicolon = text.find(';', i + 1);
        if (semicolon == Str::npos) {
            result += text[i++];
            continue;
        }
        result += EntityChar(text.substr(i + 1, semicolon - i - 1));
        i = semicolon + 1;
    }
    return result;
}

} // namespace

std::string DecodeXmlEntities(const std::string& text)
{
    return DecodeEntities(text);
}

std::wstring DecodeXmlEntitiesWide(const std::wstring& text)
{
    return DecodeEntities(text);
}

float ClampFloat(float value, float min, float max)
{
    // A NaN value fails both comparisons and is returned unchanged.
    if (min > value)
        return min;
    if (max < value)
        return max;
    return value;
}

} // namespace Lumo
