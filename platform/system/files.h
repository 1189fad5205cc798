// Files and folders with the platform's path rules:
//  - '\' and '/' both separate; '\' becomes '/' at the operating system.
//  - When a name does not exist as given, each missing component is looked up
//    again in its folder without regard to (ASCII) case; when several names
//    match, the first in byte order wins. Components that still do not exist
//    stay as given, so new files and folders can be created.
//  - A path starting with '/' is absolute; anything else is relative to the
//    working folder.
//  - Text read mode ("r", "rt") drops the CR of every CR LF pair.
// All calls are safe from any thread (they share the process's working folder).
#pragma once

#include "platform/system/win32_types.h"

#include <cstdio>
#include <string>

// The operating-system path for path after the separator and case rules.
std::string HostPath(const std::string& path);

// The C runtime file calls the code uses, with the path rules above. Modes
// and results are those of the C library: fopen gives null on failure; the
// others 0 on success, -1 with errno on failure. crt_fopen refuses a folder,
// a FIFO and a socket (EACCES) in every mode, without waiting on a FIFO. crt_access modes: 0 exists,
// 2 write, 4 read, 6 both. crt_mkdir creates one folder (permissions 0777
// less the umask).
FILE* crt_fopen(const char* path, const char* mode);
int crt_mkdir(const char* path);
int crt_rmdir(const char* path);
int crt_unlink(const char* path);
int crt_chdir(const char* path);
int crt_access(const char* path, int mode);

// ---------------------------------------------------------------------------
// Win32 file calls. On failure they set the thread's last error
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_ALREADY_EXISTS, ERROR_DIR_NOT_EMPTY, ...).
// ---------------------------------------------------------------------------

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Lists the entries of one folder whose names match the wildcard part of
// pattern (the text after the last separator; '*' any run, '?' one
// character, without regard to case; "*.*" matches every name). The folder
// part follows the path rules. Entries come in byte order of their names,
// "." and ".." included when they match. cFileName is the bare name.
// Attributes come from lstat: a symbolic link is reported as
// FILE_ATTRIBUTE_REPARSE_POINT and never as a folder, so walkers do not
// descend into it. Times are the file's times as FILETIME (100 ns units
// since 1601-01-01 UTC). Returns a handle to pass to FindNextFileA and
// FindClose, or INVALID_HANDLE_VALUE when nothing matches
// (ERROR_FILE_NOT_FOUND) or the folder is missing (ERROR_PATH_NOT_FOUND).
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// The next match; FALSE with ERROR_NO_MORE_FILES at the end.
BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
// Frees the search. FALSE (ERROR_INVALID_HANDLE) for a handle that is not a live search.
BOOL WINAPI FindClose(HANDLE find);

// Deletes a file (or a symbolic link, never its target). Not a folder.
BOOL WINAPI DeleteFileA(LPCSTR path);
// Creates one folder; security is ignored. ERROR_ALREADY_EXISTS if present.
BOOL WINAPI CreateDirectoryA(LPCSTR path, void* security);
// Removes an empty folder.
BOOL WINAPI RemoveDirectoryA(LPCSTR path);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a file,
// plus FILE_ATTRIBUTE_REPARSE_POINT for a symbolic link (with DIRECTORY when
// it leads to a folder); INVALID_FILE_ATTRIBUTES when missing.
DWORD WINAPI GetFileAttributesA(LPCSTR path);

// Converts between Unix seconds and FILETIME.
FILETIME UnixTimeToFileTime(int64_t seconds, long nanoseconds);

// ---------------------------------------------------------------------------
// The old 16-bit style file calls. A file handle is an int; HFILE_ERROR on
// failure (with the thread's last error). _lopen opens an existing file only:
// no mode creates one. Writes go where _llseek put the position.
// ---------------------------------------------------------------------------

typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002

// Opens an existing file for reading (OF_READ), writing (OF_WRITE) or both.
HFILE WINAPI _lopen(LPCSTR path, int mode);
// Moves the position by offset from the start (FILE_BEGIN 0), the current
// position (1) or the end (2); the new position, or HFILE_ERROR.
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
// Writes count bytes; the count written, or (UINT)HFILE_ERROR.
UINT WINAPI _lwrite(HFILE file, LPCSTR data, UINT count);
// Closes the handle; 0, or HFILE_ERROR for a handle that is not open.
HFILE WINAPI _lclose(HFILE file);
