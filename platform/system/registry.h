// The registry (advapi32): keys and values of HKEY_CURRENT_USER "SOFTWARE\...".
//
// Storage: the key HKEY_CURRENT_USER\SOFTWARE\A\B is the folder A/B under the
// user's configuration folder ($XDG_CONFIG_HOME when set and absolute, else
// $HOME/.config), read afresh on every call (tests point it at a scratch
// folder). The values of a key are one small text file ".values" in its
// folder; a change writes a temporary file beside it and renames it over the
// old one, so a crash leaves either the old or the new values. A values file
// that exists but cannot be read whole (no permission, a read error, not a
// plain file) is never replaced: changes fail with ERROR_WRITE_FAULT, reads
// with ERROR_ACCESS_DENIED. A line that does not parse is kept as it stands
// through every change; lines may end in CR LF (a hand-edited file); a name
// on several lines reads from the first, and a change keeps only that one.
//
// Names: key path components are separated by '\' only; empty components are
// skipped. Key and value names are compared without regard to (ASCII) case
// and keep the case they were created with. Every byte outside letters,
// digits, space, '-', '_' and '.' (and a leading '.') is stored as %XX, so no
// name can leave its key's folder or clash with the values file.
// Keys outside "SOFTWARE" do not exist and cannot be created.
//
// Results are Win32 error codes (ERROR_SUCCESS on success). Any thread.
#pragma once

#include "platform/system/win32.h"

#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4

#define ERROR_WRITE_FAULT 29
#define ERROR_MORE_DATA 234

typedef DWORD REGSAM;
typedef LONG LSTATUS;

// Opens an existing key below root (HKEY_CURRENT_USER or an open key).
// ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS WINAPI RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating it and every missing key above it. *disposition
// (if given) tells which. Failing to create a folder gives ERROR_ACCESS_DENIED.
LSTATUS WINAPI RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                               REGSAM access, void* security, HKEY* result, LPDWORD disposition);
// Reads a value. *length is the capacity on entry and the value's byte count
// on return. With data null only the size (and type) are returned. A value
// larger than the capacity gives ERROR_MORE_DATA, *length the size needed and
// data untouched. Text comes back exactly as stored (no terminator is added).
// ERROR_FILE_NOT_FOUND when there is no such value; ERROR_ACCESS_DENIED for a
// key opened without KEY_QUERY_VALUE or a values file that cannot be read.
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD length);
// Stores the bytes exactly as given, replacing a value of the same name.
// ERROR_ACCESS_DENIED for a key opened without KEY_SET_VALUE (or the
// "SOFTWARE" key itself); ERROR_WRITE_FAULT when the values file could not be
// read whole or written (the old values stay).
LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD length);
// Removes a value (every line of its name); ERROR_FILE_NOT_FOUND when there
// was none, ERROR_WRITE_FAULT as for RegSetValueExA.
LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name);
// Closes a key handle; ERROR_INVALID_HANDLE for anything that is not an open key.
LSTATUS WINAPI RegCloseKey(HKEY key);
