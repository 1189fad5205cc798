// Version information and the per-user application-data folder ("shell32.dll").
#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Reports a fixed Windows version, 6.1 build 7601, and works out the per-user data folder.
// SHGetFolderPathA takes the folder from XDG_DATA_HOME or else from HomeFolder, and has
// MakeFolders create it when the caller sets the create flag. The environment is read on every
// call and no result is kept.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Clearing wipes the caller's size field too, which is why size was read first and is written
    // back next.
    memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // Only the longer structure has this field; writing it into the shorter one would run past the
    // caller's memory.
    if (size == sizeof(OSVERSIONINFOEXA))
        reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

namespace {

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    if (passwd* user = getpwuid(getuid())) {
        if (user->pw_dir != nullptr && user->pw_dir[0] == '/')
            return user->pw_dir;
    }
    return std::string();
}

void MakeFolders(const std::string& path)
{
    // For "/a/b" this makes "/a" and then "/a/b"; starting at 1 skips the empty text before the
    // first slash. For a folder that exists, mkdir merely fails.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0700);
    }
}

} // namespace

HRESULT WINAPI SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = '\0';
    if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;
    // XDG rule: a relative XDG_DATA_HOME is ignored.
    std::string result;
    const char* data = getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        result = data;
    } else {
        std::string home = HomeFolder();
        if (home.empty())
            return E_FAIL;
        result = home + "/.local/share";
    }
    // "/data//" becomes "/data", while a lone "/" stays.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    // The longest path accepted is MAX_PATH - 1 characters, which leaves room for the terminator
    // copied below.
    if (result.size() >= MAX_PATH)
        return E_FAIL;
    if (folder & CSIDL_FLAG_CREATE)
        MakeFolders(result);
    memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

void RegisterShell32Module()
{
    static const ModuleExport exports[] = {
        {"SHGetFolderPathA", ModuleProc(SHGetFolderPathA)},
    };
    RegisterModule("shell32.dll", exports, sizeof exports / sizeof exports[0]);
}
