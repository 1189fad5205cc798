// A display put together by hand on the DirectDraw stand-in, without a window or
// an application: DirectDraw object, windowed primary in the desktop's format and
// the pixel layout read from it. For surface image tests.
#pragma once

#include "graphics/DDInterface.h"
#include "platform/video/ddraw.h"

#include <gtest/gtest.h>

namespace LumoTest {

struct DDTestDisplay {
    Lumo::DDInterface display{nullptr};

    // bgr: blue in the high bits, red in the low ones.
    explicit DDTestDisplay(int bits, bool rgb555 = false, bool bgr = false)
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        DDrawTestDesktop desk;
        desk.width = 64;
        desk.height = 48;
        desk.bitsPerPixel = bits;
        desk.rgb555 = rgb555;
        desk.bgr = bgr;
        DDrawTestSetDesktop(desk);
        void* dd7 = nullptr;
        EXPECT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &dd7, IID_IDirectDraw7, nullptr));
        display.mDD7 = static_cast<IDirectDraw7*>(dd7);
        void* dd = nullptr;
        EXPECT_EQ(DD_OK, display.mDD7->QueryInterface(IID_IDirectDraw, &dd));
        display.mDD = static_cast<IDirectDraw*>(dd);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        EXPECT_EQ(DD_OK, display.CreateSurface(&d, &display.mPrimarySurface));
        DDSURFACEDESC pd{};
        pd.dwSize = sizeof pd;
        pd.dwFlags = DDSD_PIXELFORMAT;
        EXPECT_EQ(DD_OK, display.mPrimarySurface->GetSurfaceDesc(&pd));
        EXPECT_TRUE(display.SetPixelLayout(pd.ddpfPixelFormat));
    }
    ~DDTestDisplay()
    {
        display.Cleanup();
        DDrawTestReset();
    }
};

} // namespace LumoTest
