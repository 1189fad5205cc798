// The program's 8-bit code page: Windows-1251. Every conversion between 8-bit
// text and Unicode (CP_ACP calls, WM_CHAR bytes, CF_TEXT, text drawing) goes
// through the one table behind these calls. A character with no byte becomes '?'.
#pragma once

#include "platform/system/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// The Unicode code point of a Windows-1251 byte (every byte has one).
uint32_t Cp1251ToUnicode(unsigned char byte);
// The Windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(uint32_t codepoint);

// UTF-8 <-> Windows-1251. Characters with no byte, and malformed UTF-8 sequences,
// become '?'.
std::string Cp1251ToUtf8(const char* text, size_t length);
std::string Cp1251ToUtf8(const std::string& text);
std::string Utf8ToCp1251(const char* utf8, size_t length);
std::string Utf8ToCp1251(const std::string& utf8);

// Wide (UTF-32 wchar_t) <-> UTF-8, for the W forms of the stand-ins.
std::string WideToUtf8(const wchar_t* text);

// Win32 conversions. The code page must be CP_ACP, CP_OEMCP, CP_THREAD_ACP or 1251
// (all Windows-1251 here); others fail with 0. A length of -1 means "up to and
// including the terminating zero". A zero output size asks for the size needed.
// An output buffer that is too small gives 0 and nothing beyond its size is written.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                               LPWSTR wide, int wideLength);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                               int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
