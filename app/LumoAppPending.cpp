// Operations of the application object whose own code comes with later work:
// the demo stream.
// Each body here is the least that keeps the frame running; the full versions
// replace them in place.
#include "app/LumoAppBase.h"

#include "app/Common.h"
#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Lumo {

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
