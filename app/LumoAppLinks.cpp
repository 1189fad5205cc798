// Opening links in the browser and watching whether that worked, and the
// product version of a program file.
#include "app/LumoAppBase.h"

#include "platform/system/shell.h"
#include "platform/system/version_info.h"

#include <vector>

namespace Lumo {

// The dispatcher and demo playback decide later whether the link opened
// (the application loses the focus) or not (it keeps it for 12 seconds).
bool LumoAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    if (mOpeningURL && mOpeningURLText == url)
        return true;
    mShutdownAfterURL = shutdownAfter;
    mOpeningURL = true;
    mOpeningURLText = url;
    mOpeningURLTick = GetTickCount();
    HINSTANCE result = ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if ((intptr_t)result > 32)
        return true;
    UrlOpenFailed(url);
    return false;
}

void LumoAppBase::UrlOpened(const std::string&)
{
    mOpeningURL = false;
    if (mShutdownAfterURL)
        Shutdown();
}

void LumoAppBase::UrlOpenFailed(const std::string&)
{
    mOpeningURL = false;
}

namespace {

typedef DWORD(WINAPI* VersionSizeFunc)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* VersionInfoFunc)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VersionQueryFunc)(LPCVOID, LPCSTR, LPVOID*, UINT*);

} // namespace

// The ProductVersion text of the file's version resource (US English,
// Unicode or Western code page), or empty.
std::string LumoAppBase::ReadProductVersion(const std::string& path)
{
    static VersionSizeFunc versionSize = nullptr;
    static VersionInfoFunc versionInfo = nullptr;
    static VersionQueryFunc versionQuery = nullptr;
    if (!versionSize && gVersionModule) {
        versionSize = reinterpret_cast<VersionSizeFunc>(GetProcAddress(gVersionModule, "GetFileVersionInfoSizeA"));
        versionInfo = reinterpret_cast<VersionInfoFunc>(GetProcAddress(gVersionModule, "GetFileVersionInfoA"));
        versionQuery = reinterpret_cast<VersionQueryFunc>(GetProcAddress(gVersionModule, "VerQueryValueA"));
    }
    // Without version.dll there is no version to read.
    if (!versionSize || !versionInfo || !versionQuery)
        return std::string();

    DWORD handle = 0;
    DWORD size = versionSize(path.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::vector<char> block(size);
    if (!versionInfo(path.c_str(), handle, size, block.data()))
        return std::string();
    const char* queries[] = {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"};
    for (const char* query : queries) {
        void* value = nullptr;
        UINT length = 0;
        if (versionQuery(block.data(), query, &value, &length) && value) {
            // The text ends at its terminator or at the length the resource gives.
            const char* text = static_cast<const char*>(value);
            size_t n = 0;
            while (n < length && text[n] != '\0')
                n++;
            return std::string(text, n);
        }
    }
    return std::string();
}

} // namespace Lumo
