// Basic Windows types and macros used throughout the stand-in layer.
// Numbers keep the platform's documented values; sizes are our own (64-bit build).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
typedef unsigned int UINT;
// A plain long is 8 bytes on 64-bit Linux, so LONG is built on int32_t to stay at 4 bytes.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int INT;
typedef char CHAR;
typedef wchar_t WCHAR;
// Message parameters are as wide as a pointer, so they can carry one; storing them in a DWORD
// would cut it.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t DWORD_PTR;
typedef int32_t HRESULT;
typedef void* HANDLE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;

// Opaque handle types: distinct pointer types, as on the real platform.
#define LUMO_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
LUMO_DECLARE_HANDLE(HWND);
LUMO_DECLARE_HANDLE(HINSTANCE);
LUMO_DECLARE_HANDLE(HICON);
LUMO_DECLARE_HANDLE(HDC);
LUMO_DECLARE_HANDLE(HFONT);
LUMO_DECLARE_HANDLE(HBITMAP);
LUMO_DECLARE_HANDLE(HBRUSH);
LUMO_DECLARE_HANDLE(HGDIOBJ_);
LUMO_DECLARE_HANDLE(HMENU);
LUMO_DECLARE_HANDLE(HKEY);
LUMO_DECLARE_HANDLE(HMONITOR);
#undef LUMO_DECLARE_HANDLE
// An alias, not a type of its own: the compiler accepts an icon where a cursor is expected.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// As void*, it takes each of the typed handles without a cast, but turning it back into one needs
// a cast in C++.
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;

// A pointer of this one type converts to any other function pointer without a
// -Wcast-function-type warning, so callers cast GetProcAddress results as usual.
typedef void(WINAPI* FARPROC)(void);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
// All bits set, not null: a null check does not catch a failed CreateFileA, while CreateMutexA
// reports failure with null.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_NOTIMPL ((HRESULT)0x80004001)
// Tests only the sign: S_FALSE (1) counts as success, while the E_ codes have the top bit set and
// turn negative in the 32-bit HRESULT.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The first argument is the low half: MAKELONG(0xFFFF, 1) is 0x0001FFFF.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The step through DWORD stops sign extension: MAKELPARAM(0, 0x8000) is 0x80000000 with the upper
// 32 bits clear.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// The cast to short brings back negative coordinates: MAKELPARAM(-5, 10) is 0x000AFFFB, whose low
// word 0xFFFB reads as -5 here, where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef POINT* LPPOINT;

// One 64-bit count split in two halves; join them by shifts, as the struct is only guaranteed the
// 4-byte alignment of a DWORD.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Both views share the same 8 bytes; u.LowPart matches the low half of QuadPart only on a
// little-endian machine.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
