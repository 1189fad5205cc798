// Kernel-side Win32 stand-ins: time, threads, synchronisation, errors, debug
// output, modules, process and system information, files and folders.
// Everything here is callable from any thread unless a comment says otherwise.
//
// Companions: platform/system/clock.h (manual clock for tests), platform/system/modules.h
// (registering stand-in modules), platform/system/files.h (path rules, C runtime
// file calls), platform/system/profile.h (INI files), platform/system/version_info.h
// ("version.dll"), platform/system/debug_output.h, platform/system/crt_rand.h.
#pragma once

#include "platform/system/win32_types.h"

#include <pthread.h>

#include "platform/system/files.h"
#include "platform/system/profile.h"

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NO_MORE_FILES 18
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206

// The last error of the calling thread (thread-local, 0 at thread start).
// Stand-ins set it on failure; success leaves it alone unless noted.
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);

// ---------------------------------------------------------------------------
// Time: one clock behind all of these (see platform/system/clock.h for the test
// controls). Milliseconds since an arbitrary non-zero start; 32-bit values
// wrap after 49.7 days, so callers compare with unsigned differences.
// ---------------------------------------------------------------------------

#define TIMERR_NOERROR 0

// Milliseconds of the shared clock, truncated to 32 bits.
DWORD WINAPI GetTickCount(void);
// Same value and epoch as GetTickCount.
DWORD WINAPI timeGetTime(void);
// Resolution requests: the clock always has 1 ms resolution. Return TIMERR_NOERROR.
UINT WINAPI timeBeginPeriod(UINT period);
UINT WINAPI timeEndPeriod(UINT period);
// Nanoseconds of the shared clock (same epoch); frequency is always 1e9.
// Both return TRUE; a null argument returns FALSE.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Waits about ms milliseconds (0: gives up the time slice). With the manual
// clock, the main thread advances the clock by ms at once instead of waiting,
// and other threads wait for real at most 1 ms (see platform/system/clock.h).
void WINAPI Sleep(DWORD ms);

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts start(arg) on a new detached thread. stackSize 0 takes the default.
// Returns a non-zero value on success, (uintptr_t)-1 on failure. The thread
// frees its own resources when start returns; there is nothing to close.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg);

// The kernel id of the calling thread: unique among live threads, stable for
// the thread's life. The process's first thread has the process id.
DWORD WINAPI GetCurrentThreadId(void);
// A pseudo handle meaning "the calling thread" (never closed).
HANDLE WINAPI GetCurrentThread(void);
// Priorities are scheduling hints only: SetThreadPriority always succeeds
// and changes nothing; for GetCurrentThread() the value is remembered per
// thread and returned by GetThreadPriority (THREAD_PRIORITY_NORMAL otherwise).
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);
int WINAPI GetThreadPriority(HANDLE thread);

// COM needs no set-up here. Returns S_OK.
HRESULT WINAPI CoInitialize(LPVOID reserved);

// Atomic (sequentially consistent) operations on a shared LONG; return the new value.
inline LONG InterlockedIncrement(volatile LONG* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

// ---------------------------------------------------------------------------
// Critical sections: re-entrant locks. The owning thread may enter again;
// each Enter needs one Leave. Initialize before use, Delete once unowned.
// ---------------------------------------------------------------------------

struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);

// ---------------------------------------------------------------------------
// Debug output
// ---------------------------------------------------------------------------

// Passes text (callers include their own "\r\n") to the debugger: silent by
// default; written to standard error when LUMO_DEBUG_OUTPUT=1 is set in the
// environment or after SetDebugOutputToStderr(true) (platform/system/debug_output.h).
// Any thread; a null text is ignored.
void WINAPI OutputDebugStringA(LPCSTR text);

// ---------------------------------------------------------------------------
// Modules: a table of built-in stand-in modules (platform/system/modules.h).
// ---------------------------------------------------------------------------

// Looks the name up in the module table without regard to case; a folder
// part is ignored and ".dll" is assumed when there is no extension. Returns
// null (ERROR_MOD_NOT_FOUND) for a module that is not built in or has been
// left out by a test. Handles stay valid for the life of the process.
HMODULE WINAPI LoadLibraryA(LPCSTR name);
// Releases a handle from LoadLibraryA. Built-in modules are never unloaded;
// returns TRUE for a table module, FALSE (ERROR_INVALID_HANDLE) otherwise.
BOOL WINAPI FreeLibrary(HMODULE module);
// null: the program's own instance handle. A name: as LoadLibraryA (built-in
// modules count as always loaded).
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
// The export of that name (case-sensitive), or null (ERROR_PROC_NOT_FOUND)
// when missing or left out by a test. Cast the result to the function type.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// For null or the program's instance handle: the full path of the program
// (from /proc/self/exe), as on the real platform: returns the length copied
// without the terminator; when size is too small the text is cut to size-1,
// terminated, and size is returned with ERROR_INSUFFICIENT_BUFFER. For a
// table module: its name. Other handles: 0 (ERROR_MOD_NOT_FOUND).
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// ---------------------------------------------------------------------------
// System information
// ---------------------------------------------------------------------------

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

// Reports an NT-family system, version 6.1 (so the per-user application-data
// folder is used and no Win9x-only path runs). dwOSVersionInfoSize must be
// sizeof(OSVERSIONINFOA) or sizeof(OSVERSIONINFOEXA); otherwise FALSE with
// ERROR_INSUFFICIENT_BUFFER and nothing written.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

#define CSIDL_APPDATA 0x001A
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

// Exported by "shell32.dll" in the module table (callers find it with
// GetProcAddress). CSIDL_APPDATA gives the per-user application-data folder:
// $XDG_DATA_HOME when set and absolute, else $HOME/.local/share; no trailing
// separator. With CSIDL_FLAG_CREATE the folder is created when missing.
// path must hold MAX_PATH bytes. S_OK; E_INVALIDARG for another folder id;
// E_FAIL when no home is known or the path does not fit (path is then "").
HRESULT WINAPI SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// ---------------------------------------------------------------------------
// Working folder
// ---------------------------------------------------------------------------

// Changes the working folder (path rules of platform/system/files.h). 0 or -1.
int _chdir(const char* path);
// The working folder ('/' separators). Returns its length without the
// terminator, or, when size is too small, the size needed including it
// (buffer untouched). 0 on failure.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);

// ---------------------------------------------------------------------------
// Kernel objects: named mutexes (single-instance check) and files opened for
// their times. Handles are closed with CloseHandle.
// ---------------------------------------------------------------------------

#define ERROR_CALL_NOT_IMPLEMENTED 120

// A named mutex is a lock file "<name>.lock" ('/' and '\' in the name become
// '_') in $XDG_RUNTIME_DIR when that is set and absolute, else in the
// per-user application-data folder (SHGetFolderPathA); never in a shared
// folder. The first handle to a name holds an exclusive flock on the file;
// another CreateMutexA of the same name (in this or another process of the
// user) still returns a handle, with the last error ERROR_ALREADY_EXISTS.
// On a fresh name the last error is ERROR_SUCCESS. initialOwner and
// security are ignored (the lock is not a wait object). A null name gives a
// plain handle. Null (with the error) when the lock file cannot be opened.
HANDLE WINAPI CreateMutexA(void* security, BOOL initialOwner, LPCSTR name);

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Opens a file (path rules of platform/system/files.h) with the given access and
// disposition; share mode, security, flags and template are ignored.
// INVALID_HANDLE_VALUE with the last error on failure (a folder cannot be
// opened: ERROR_ACCESS_DENIED).
HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                          DWORD flags, HANDLE templateFile);
// The times of a file from CreateFileA; any pointer may be null. The
// creation time is the status-change time (Linux keeps no birth time here).
BOOL WINAPI GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// Closes a handle from CreateMutexA or CreateFileA (releasing a held lock).
// FALSE with ERROR_INVALID_HANDLE for anything else.
BOOL WINAPI CloseHandle(HANDLE object);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
// UTC calendar time of a FILETIME; FALSE for values past year 30827.
BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);

// There is no system folder of drivers here: returns 0 with
// ERROR_CALL_NOT_IMPLEMENTED, so callers use the bare driver name.
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

#include "platform/user/win32_user.h"
