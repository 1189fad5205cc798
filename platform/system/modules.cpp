// The module table and the Win32 calls over it.
#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Keeps a process-wide table of named modules and answers the Win32 loader calls from it instead
// of loading libraries. A module handle is the address of its table entry, and handles are checked
// by searching the table. Names are reduced to a lower-case key before each lookup by name. The
// first open, or the first test hook that leaves something out, fills the table with the
// built-ins, and one mutex guards the table and the marks set by tests.
struct Module {
    std::string name; // lower case
    std::vector<ModuleExport> exports;
    // Checked only when a module is opened by name; a handle obtained earlier still works in
    // GetProcAddress.
    bool leftOut;
    std::set<std::string> leftOutExports;
};

// The program's own instance handle.
char gProgramInstance;

// Recursive because EnsureBuiltins runs with the lock held, and the registration it starts takes
// the lock again in RegisterModule.
std::recursive_mutex gModuleMutex;
// Never freed, so handles stay valid until the very end of the process
// (threads may still look up exports while static objects are destroyed).
std::vector<Module*>& Modules()
{
    static std::vector<Module*>* modules = new std::vector<Module*>;
    return *modules;
}
bool gBuiltinsRegistered = false;

// Only the part after the last separator counts, and any dot in it suppresses the suffix:
// "C:\Game\DDRAW" becomes "ddraw.dll", while "sound.drv" stays as it is.
std::string ModuleKey(const char* name)
{
    // Drop any folder part; assume ".dll" without an extension.
    const char* base = name;
    for (const char* c = name; *c; ++c) {
        if (*c == '\\' || *c == '/' || *c == ':')
            base = c + 1;
    }
    std::string key;
    for (const char* c = base; *c; ++c)
        key += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;
    if (key.find('.') == std::string::npos)
        key += ".dll";
    return key;
}

// Call with gModuleMutex held, since the flag is a plain bool.
void EnsureBuiltins()
{
    if (!gBuiltinsRegistered) {
        // Set before registering, so that a lookup made during registration does not start it
        // again.
        gBuiltinsRegistered = true;
        RegisterBuiltinModules();
    }
}

Module* FindModule(const std::string& key)
{
    for (Module* module : Modules()) {
        if (module->name == key)
            return module;
    }
    return nullptr;
}

// Compares addresses without dereferencing the handle, so an arbitrary value just gives null. The
// program's own instance handle is not in the table and gives null too.
Module* FindHandle(HMODULE handle)
{
    for (Module* module : Modules()) {
        if (reinterpret_cast<HMODULE>(module) == handle)
            return module;
    }
    return nullptr;
}

// Serves both LoadLibraryA and GetModuleHandleA, so a module counts as present without having been
// loaded first. The name must not be null, because ModuleKey reads it at once.
HMODULE OpenModule(LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    EnsureBuiltins();
    Module* module = FindModule(ModuleKey(name));
    if (module == nullptr || module->leftOut) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

} // namespace

void RegisterModule(const char* name, const ModuleExport* exports, size_t count)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    std::string key = ModuleKey(name);
    Module* module = FindModule(key);
    if (module == nullptr) {
        // Allocated on its own, so its address, which is the handle, does not change when the
        // vector of pointers grows.
        module = new Module{key, {}, false, {}};
        Modules().push_back(module);
    }
    for (size_t i = 0; i < count; ++i) {
        bool replaced = false;
        for (ModuleExport& existing : module->exports) {
            if (strcmp(existing.name, exports[i].name) == 0) {
                // Overwritten in place, so later GetProcAddress calls return the new function;
                // pointers handed out before still refer to the old one.
                existing = exports[i];
                replaced = true;
            }
        }
        if (!replaced)
            module->exports.push_back(exports[i]);
    }
}

void ModuleTestLeaveOut(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    EnsureBuiltins();
    if (Module* module = FindModule(ModuleKey(name)))
        module->leftOut = true;
}

void ModuleTestLeaveOutExport(const char* name, const char* exportName)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    EnsureBuiltins();
    if (Module* module = FindModule(ModuleKey(name)))
        module->leftOutExports.insert(exportName);
}

// Clears only the marks; registered modules and their exports stay, and handles remain valid.
void ModuleTestReset()
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    for (Module* module : Modules()) {
        module->leftOut = false;
        module->leftOutExports.clear();
    }
}

HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return OpenModule(name);
}

// Only validates the handle. Nothing is counted or unloaded, so the handle and its exports stay
// usable afterwards.
BOOL WINAPI FreeLibrary(HMODULE handle)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    if (FindHandle(handle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (name == nullptr)
        return reinterpret_cast<HMODULE>(&gProgramInstance);
    return OpenModule(name);
}

FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
    Module* module = FindHandle(handle);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A left-out export skips the search and ends in the same error as an unknown or null name.
    if (name != nullptr && module->leftOutExports.count(name) == 0) {
        for (const ModuleExport& entry : module->exports) {
            if (strcmp(entry.name, name) == 0)
                return entry.proc;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

// Gives the executable's full path for a null handle or the program's own, but only the lower-case
// key, without a folder, for a table module. The name is found before the buffer is checked, so a
// bad handle is reported even when the buffer is null.
DWORD WINAPI GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size)
{
    std::string path;
    if (handle == nullptr || handle == reinterpret_cast<HMODULE>(&gProgramInstance)) {
        std::vector<char> link(4096);
        ssize_t length = readlink("/proc/self/exe", link.data(), link.size());
        // readlink cuts silently and adds no NUL, so a completely filled buffer is treated as a
        // cut path.
        if (length <= 0 || size_t(length) >= link.size()) {
            SetLastError(ERROR_GEN_FAILURE);
            return 0;
        }
        path.assign(link.data(), size_t(length));
    } else {
        std::lock_guard<std::recursive_mutex> lock(gModuleMutex);
        Module* module = FindHandle(handle);
        if (module == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = module->name;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The NUL needs room too: "user32.dll" has 10 characters, so size 11 holds it and returns 10,
    // while size 10 stores 9 characters and a NUL and also returns 10. The last error marks the
    // cut case.
    if (path.size() >= size) {
        memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}
