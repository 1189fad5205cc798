// The debugging help library ("IMAGEHLP.DLL"): stack walk and symbol lookup
// for crash reports. Served from the built-in module table, so callers load it
// with LoadLibraryA and fetch the functions with GetProcAddress.
//
// Here a live thread's stack cannot be walked from another context, so the
// crash handler records the faulting thread's frames (StackWalkUseFrames) at
// the fault and StackWalk steps through that record. Symbols come from the ELF
// symbol tables of the loaded program and libraries (the full .symtab when the
// file has one, else the dynamic symbols), names are undecorated with the C++
// ABI's demangler. Addresses are 64-bit.
#pragma once

#include "platform/system/win32_types.h"

typedef uint64_t DWORD64;

#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664
#define SYMOPT_DEFERRED_LOADS 0x00000004

enum ADDRESS_MODE { AddrMode1616 = 0, AddrMode1632 = 1, AddrModeReal = 2, AddrModeFlat = 3 };

struct ADDRESS {
    DWORD64 Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
};

struct STACKFRAME {
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame;
    ADDRESS AddrStack;
    LPVOID FuncTableEntry;
    DWORD64 Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD64 Reserved[3]; // Reserved[0]: the walk's position (0 before the first call)
};

struct IMAGEHLP_SYMBOL {
    DWORD SizeOfStruct;
    DWORD64 Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength; // characters Name may hold, its terminator included
    CHAR Name[1];
};

typedef BOOL(WINAPI* PREAD_PROCESS_MEMORY_ROUTINE)(HANDLE process, DWORD64 base, LPVOID buffer, DWORD size,
                                                   LPDWORD read);
typedef LPVOID(WINAPI* PFUNCTION_TABLE_ACCESS_ROUTINE)(HANDLE process, DWORD64 base);
typedef DWORD64(WINAPI* PGET_MODULE_BASE_ROUTINE)(HANDLE process, DWORD64 address);
typedef DWORD64(WINAPI* PTRANSLATE_ADDRESS_ROUTINE)(HANDLE process, HANDLE thread, ADDRESS* address);

// The pseudo handle of the calling process.
HANDLE WINAPI GetCurrentProcess(void);

// Symbol handling for the process. The search path is accepted and not used
// (modules are found through the loader). TRUE.
BOOL WINAPI SymInitialize(HANDLE process, LPCSTR searchPath, BOOL invadeProcess);
// Returns the options; symbols are always loaded on first use.
DWORD WINAPI SymSetOptions(DWORD options);
// Drops the symbol tables read so far. TRUE.
BOOL WINAPI SymCleanup(HANDLE process);
// Demangles a C++ name into output (cut to outputSize - 1 and terminated).
// Returns the length written, or 0 when the name is no mangled name (output
// then holds the name as given).
DWORD WINAPI UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD outputSize, DWORD flags);
// First call (Reserved[0] == 0): the frame whose program counter is
// frame->AddrPC.Offset in the recorded frames; later calls: the next one up.
// Fills AddrPC, AddrReturn, AddrFrame, AddrStack (the frame's canonical stack
// address) and Params (the first four words there). FALSE with
// ERROR_INVALID_ADDRESS when the program counter is not in the record, FALSE
// with ERROR_NO_MORE_ITEMS past the last frame.
BOOL WINAPI StackWalk(DWORD machineType, HANDLE process, HANDLE thread, STACKFRAME* frame, LPVOID contextRecord,
                      PREAD_PROCESS_MEMORY_ROUTINE readMemory, PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
                      PGET_MODULE_BASE_ROUTINE getModuleBase, PTRANSLATE_ADDRESS_ROUTINE translateAddress);
// No function tables here: null.
LPVOID WINAPI SymFunctionTableAccess(HANDLE process, DWORD64 base);
// The load address of the module holding the address, 0 when none does.
DWORD64 WINAPI SymGetModuleBase(HANDLE process, DWORD64 address);
// The function symbol holding the address (or the nearest one below it in the
// same module): its raw name, start and size; displacement = address - start.
// FALSE with ERROR_MOD_NOT_FOUND when no symbol covers the address.
BOOL WINAPI SymGetSymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol);

// Stand-in only: one recorded frame of the faulting thread.
struct StackWalkFrame {
    DWORD64 pc;        // program counter (a return address above the first frame)
    DWORD64 frame;     // canonical frame address
    DWORD64 params[4]; // the first four stack words at the frame address
};
// Stand-in only: the frames StackWalk steps through, innermost first. The
// array must stay valid while walking. Safe to call from a signal handler
// (stores two values).
void StackWalkUseFrames(const StackWalkFrame* frames, int count);

// The built-in module table entry for "IMAGEHLP.DLL" (platform/system/modules.h).
void RegisterImageHlpModule();
