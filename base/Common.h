// Free helpers used throughout: formatting, text conversion and parsing, XML
// character entities, a clamp and the operating-system tests. Strings are byte
// strings; wide strings hold 16-bit character values.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace Lumo {

// printf-style formatting; the result is cut at kMaxFormattedLength characters.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args);
const size_t kMaxFormattedLength = 1310720;

// Decimal digits grouped by three with ","; a negative number gives "".
std::string CommaSeparate(int32_t n);

// ASCII letters only (the C locale).
std::string StringToUpper(const std::string& text);
std::string StringToLower(const std::string& text);

// Each byte becomes the character of the same value.
std::wstring StringToWString(const std::string& text);
// Characters below 256 become that byte; any other character makes the result empty.
std::string WStringToString(const std::wstring& text);
std::string StringCopy(const std::string& text);

// Without leading and trailing white space (space, \t, \n, \v, \f, \r).
std::string Trim(const std::string& text);

// Decimal, or hexadecimal after "0x" / "-x"; no other characters allowed.
// On failure *out is 0. Overflow wraps.
bool StringToInt(const std::string& text, int32_t* out);
// Optional "-", digits, an optional "." and fraction digits; no exponent.
// On failure *out is 0.
bool StringToDouble(const std::string& text, double* out);

// Index of the first place word occurs in text, ignoring ASCII case; -1 when none.
int FindNoCase(const char* text, const char* word);

// Replaces &lt; &amp; &gt; &quot; &apos; &nbsp; (a space) and &cr; (a line feed);
// an unknown entity becomes a lone "&"; an "&" with no ";" after it stays.
std::string DecodeXmlEntities(const std::string& text);
std::wstring DecodeXmlEntitiesWide(const std::wstring& text);

// min when min > value, else max when max < value, else value.
float ClampFloat(float value, float min, float max);

// Operating-system tests, cached after the first successful query.
bool IsWin9x();
bool IsVistaOrLater();

} // namespace Lumo
