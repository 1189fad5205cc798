// Reading Win32 "private profile" (INI) files:
//   [section]
//   key=value        ; lines starting with ';' or '#' are comments
// Section and key names are compared without regard to case; names and
// values are trimmed of spaces and tabs, and a value in matching single or
// double quotes loses them. A relative file name is taken from the working
// folder, with the path rules of platform/system/files.h. Files are read each call;
// any thread.
#pragma once

#include "platform/system/win32_types.h"

// The value of key in section, copied into buffer (size bytes).
//  - section null: the section names, each followed by a NUL, the list ended
//    by a second NUL;
//  - key null: the key names of the section, the same way;
//  - section or key missing (or no such file): the default text (null means
//    ""), trailing spaces removed; with no file the last error is
//    ERROR_FILE_NOT_FOUND.
// Returns the number of bytes copied, without the final NUL. A value that
// does not fit is cut and returns size - 1; a list that does not fit is cut
// at size - 2 bytes, ends with two NULs and returns size - 2.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                      DWORD size, LPCSTR fileName);

// GetPrivateProfileStringA(nullptr, nullptr, "", buffer, size, fileName).
DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);

// The value's leading decimal number (optional sign); 0 when the value does
// not start with one; defaultValue when the key is missing.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
