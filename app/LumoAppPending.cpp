// Operations of the application object whose own code comes with later work:
// message boxes and the string table, the screensaver,
// settings, the command line, links and product version, and the demo stream.
// Each body here is the least that keeps the frame running; the full versions
// replace them in place.
#include "app/LumoAppBase.h"

#include "app/Common.h"
#include "graphics/DDInterface.h"
#include "platform/version_info.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Lumo {

// --- Message boxes, string table and screensaver -----------------------------------

std::wstring LumoAppBase::GetStringWide(const std::string& id, const std::wstring& fallback)
{
    auto it = mStringTable.find(id);
    return it != mStringTable.end() ? it->second : fallback;
}

std::string LumoAppBase::GetString(const std::string& id, const std::string& fallback)
{
    auto it = mStringTable.find(id);
    return it != mStringTable.end() ? WStringToString(it->second) : fallback;
}

void LumoAppBase::EnterSystemPopup() { mInSystemPopup = true; }

void LumoAppBase::LeaveSystemPopup()
{
    mInSystemPopup = false;
    ResetUpdateClock();
    ClearHeldKeys();
}

int LumoAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    EnterSystemPopup();
    int result = MessageBoxW(mHWnd, text.c_str(), caption.c_str(), flags);
    LeaveSystemPopup();
    return result;
}

int LumoAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    if (mScreenSaverMode) {
        WriteScreenSaverError(text);
        return IDOK;
    }
    EnterSystemPopup();
    int result = MessageBoxA(mHWnd, text.c_str(), caption.c_str(), flags);
    LeaveSystemPopup();
    return result;
}

void LumoAppBase::ShowFatalErrorWide(const std::wstring& text)
{
    ShowFatalError(WStringToString(text));
}

void LumoAppBase::ShowFatalError(const std::string& text)
{
    if (mScreenSaverMode) {
        WriteScreenSaverError(text);
        return;
    }
    EnterSystemPopup();
    if (!mShutdown)
        MessageBoxA(mHWnd, text.c_str(), GetString("FATAL_ERROR", "FATAL ERROR").c_str(), MB_ICONERROR);
    LeaveSystemPopup();
}

void LumoAppBase::WriteScreenSaverError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void LumoAppBase::CheckScreenSaverTimeout(DWORD) {}

// --- Settings and command line -----------------------------------------------------

void LumoAppBase::SaveSettings() {}
void LumoAppBase::LoadSettings() {}

void LumoAppBase::ReadCommandLine()
{
    mCommandLineRead = true;
}

void LumoAppBase::SplitCommandLine(const std::string&) {}

void LumoAppBase::ApplyCommandLineOption(const std::string& name, const std::string&)
{
    ShowFatalError(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
    QuitProcess(0);
}

// --- Links and product version ------------------------------------------------------

void LumoAppBase::UrlOpenFailed(const std::string&)
{
    mOpeningURL = false;
}

void LumoAppBase::UrlOpened(const std::string&)
{
    mOpeningURL = false;
}

bool LumoAppBase::OpenURL(const std::string&, bool)
{
    return false;
}

std::string LumoAppBase::ReadProductVersion(const std::string& path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), handle, size, data.data()))
        return std::string();
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion", &value, &length) || !value)
        return std::string();
    return std::string(static_cast<const char*>(value));
}

// --- Demo stream ---------------------------------------------------------------------

void LumoAppBase::PlayDemoRecords() {}

std::string LumoAppBase::RouteStringThroughDemo(const std::string& text)
{
    return text;
}

bool LumoAppBase::ReadDemoBuffer(std::string& error)
{
    error = "Demo playback is not available.";
    return false;
}

void LumoAppBase::WriteDemoBuffer() {}
void LumoAppBase::ShowJumpToTimeDialog() {}
void LumoAppBase::ShowMarkerListDialog() {}
void LumoAppBase::ToggleDemoVolumes() {}

} // namespace Lumo
