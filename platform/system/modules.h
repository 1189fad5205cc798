// The table of built-in stand-in modules behind LoadLibraryA, GetProcAddress,
// FreeLibrary and GetModuleHandleA (platform/system/win32.h).
//
// A platform file that provides a module ("ddraw.dll", "dsound.dll",
// "user32.dll", ...) defines a function that calls RegisterModule with its
// exports, and adds one call to that function in RegisterBuiltinModules
// (platform/system/modules_builtin.cpp). The table fills itself on first use, and
// the explicit call is what makes the linker keep the module's file.
//
// Tests can leave a module out (LoadLibraryA and GetModuleHandleA then give
// a null handle) or a single export (GetProcAddress gives null), and undo that
// with ModuleTestReset. All functions are safe from any thread.
#pragma once

#include "platform/system/win32_types.h"

#include <cstddef>

// One export: its name (case-sensitive, as GetProcAddress compares) and the
// function, converted with ModuleProc.
struct ModuleExport {
    const char* name;
    FARPROC proc;
};

// Converts any function pointer to the table's FARPROC.
template <typename Function>
FARPROC ModuleProc(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(function));
}

// Adds a module (name compared without regard to case, e.g. "ddraw.dll") with
// count exports. Registering a name again adds the new exports to it (an
// export of the same name is replaced). The strings must stay valid for the
// life of the process (string literals).
void RegisterModule(const char* name, const ModuleExport* exports, size_t count);

// Called once, on first use of the table: registers every built-in module.
void RegisterBuiltinModules();

// Test hooks.
void ModuleTestLeaveOut(const char* module);
void ModuleTestLeaveOutExport(const char* module, const char* exportName);
void ModuleTestReset();
