// The version.dll stand-in.
#include "platform/system/version_info.h"
#include "platform/system/modules.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#ifndef LUMO_PRODUCT_VERSION
// Answers version queries from text held in memory, not from the queried file's resources.
// SetProductVersion stores a text for the program or for a module. GetFileVersionInfoSizeA and
// GetFileVersionInfoA look it up by path, to size and then fill the caller's block, and
// VerQueryValueA reads it back from there. A block is kMagic followed by the terminated text.
// gVersionMutex guards the stored texts; a filled block is the caller's own copy and needs no
// lock.
#define LUMO_PRODUCT_VERSION "1.0.0.0"
#endif

namespace {

// Seven letters and the terminator fill the array, so the text in a block starts at offset 8.
const char kMagic[8] = "LumoVer";

std::mutex gVersionMutex;
std::string gProgramVersion = LUMO_PRODUCT_VERSION;
std::map<std::string, std::string> gModuleVersions; // lower-case module name -> text

// Reduces "C:\Dir\Foo.DLL" to "foo.dll", the form used as the map key both when storing and when
// looking up.
std::string LowerBaseName(const char* path)
{
    const char* base = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '\\' || *c == '/')
            base = c + 1;
    }
    std::string name;
    for (const char* c = base; *c; ++c)
        name += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;
    return name;
}

bool IsProgramPath(const char* path)
{
    char program[MAX_PATH * 16];
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // A length that reaches the buffer size means the name was cut off, so it cannot be compared.
    if (length == 0 || length >= sizeof program)
        return false;
    if (strcmp(program, path) == 0)
        return true;
    char resolved[PATH_MAX];
    // Resolving links and relative parts lets another spelling of the program's path match; a path
    // that does not resolve counts as not the program.
    return realpath(HostPath(path).c_str(), resolved) != nullptr && strcmp(program, resolved) == 0;
}

// The version text of path; false when it has none.
bool FindVersion(const char* path, std::string& version)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Tested before the module map, so the program's own path gets gProgramVersion even if a
    // module of the same base name is registered.
    if (IsProgramPath(path)) {
        std::lock_guard<std::mutex> lock(gVersionMutex);
        version = gProgramVersion;
        return true;
    }
    std::lock_guard<std::mutex> lock(gVersionMutex);
    auto found = gModuleVersions.find(LowerBaseName(path));
    if (found == gModuleVersions.end())
        return false;
    version = found->second;
    return true;
}

} // namespace

// A null module sets the program's version. A null version stores empty text, which FindVersion
// still reports as found.
void SetProductVersion(const char* module, const char* version)
{
    std::lock_guard<std::mutex> lock(gVersionMutex);
    if (module == nullptr)
        gProgramVersion = version ? version : "";
    else
        gModuleVersions[LowerBaseName(module)] = version ? version : "";
}

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle)
{
    if (handle != nullptr)
        *handle = 0;
    std::string version;
    if (!FindVersion(path, version)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return DWORD(sizeof kMagic + version.size() + 1);
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data)
{
    std::string version;
    if (data == nullptr || !FindVersion(path, version)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    // The text is looked up afresh, so one that grew since the size was asked for is caught here
    // instead of overrunning the block.
    if (size < sizeof kMagic + version.size() + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    char* block = static_cast<char*>(data);
    memcpy(block, kMagic, sizeof kMagic);
    memcpy(block + sizeof kMagic, version.c_str(), version.size() + 1);
    return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr
        || memcmp(block, kMagic, sizeof kMagic) != 0)
        return FALSE;
    // Both translations, US English with the Unicode or the Windows-1252 code page, lead to the
    // same text.
    if (!SameIgnoringCase(subBlock, "\\StringFileInfo\\040904B0\\ProductVersion")
        && !SameIgnoringCase(subBlock, "\\StringFileInfo\\040904E4\\ProductVersion"))
        return FALSE;
    char* text = const_cast<char*>(static_cast<const char*>(block)) + sizeof kMagic;
    *value = text;
    *length = UINT(strlen(text) + 1);
    return TRUE;
}

void RegisterVersionModule()
{
    static const ModuleExport exports[] = {
        {"GetFileVersionInfoSizeA", ModuleProc(GetFileVersionInfoSizeA)},
        {"GetFileVersionInfoA", ModuleProc(GetFileVersionInfoA)},
        {"VerQueryValueA", ModuleProc(VerQueryValueA)},
    };
    RegisterModule("version.dll", exports, sizeof exports / sizeof exports[0]);
}
