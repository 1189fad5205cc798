// Operations of the application object whose own code comes with later work:
// settings, links and product version, and the demo stream.
// Each body here is the least that keeps the frame running; the full versions
// replace them in place.
#include "app/LumoAppBase.h"

#include "app/Common.h"
#include "graphics/DDInterface.h"
#include "platform/version_info.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Lumo {

// --- Settings -----------------------------------------------------

void LumoAppBase::SaveSettings() {}
void LumoAppBase::LoadSettings() {}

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
