// "version.dll": product version texts of the program and the stand-in
// modules, read the way the real version resources are. Callers reach these
// through LoadLibraryA("version.dll") and GetProcAddress.
#pragma once

#include "platform/system/win32_types.h"

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812

// The size of the version block of path, or 0 (ERROR_RESOURCE_DATA_NOT_FOUND)
// when the file has no version: only the program's own file and table
// modules with a registered version have one. The program is matched by its
// full path (as GetModuleFileNameA gives it); a module by its name, folder
// ignored. *handle (if given) is set to 0.
DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
// Copies the version block of path into data (size bytes, at least what
// GetFileVersionInfoSizeA returned). FALSE when there is none or it does not fit.
BOOL WINAPI GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// Answers "\StringFileInfo\040904B0\ProductVersion" and the same with
// "040904E4" (case ignored): *value points to the text inside block,
// *length counts its characters with the terminator. Anything else: FALSE.
BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

// Sets the product version text of a table module ("ddraw.dll") or, with a
// null name, of the program itself (default: LUMO_PRODUCT_VERSION when the
// build defines it, else "1.0.0.0"). Any thread.
void SetProductVersion(const char* module, const char* version);
