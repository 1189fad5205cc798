// The state of the developer overlays (frame rate, pointer position, demo clock).
#pragma once

#include "base/PerfTimer.h"
#include "graphics/DDImage.h"
#include "graphics/SysFont.h"
#include "platform/system/win32_types.h"

#include <memory>
#include <string>

namespace Lumo {

struct OverlayState {
    std::unique_ptr<DDImage> statusImage; // frame rate or pointer position
    std::unique_ptr<DDImage> clockImage;  // time left in the playing demo
    std::unique_ptr<SysFont> fpsFont;
    std::unique_ptr<SysFont> mouseFont;
    std::unique_ptr<SysFont> clockFont;
    std::string statusText; // what each image shows
    std::string clockText;
    int frameCount = 0;
    int frameRate = 0;
    bool restart = false;
    PerfTimer stopwatch;
    DWORD lastClockRedraw = 0;
};

} // namespace Lumo
