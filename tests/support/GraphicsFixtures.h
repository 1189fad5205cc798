// Helpers for image tests: pixel layouts and a small application with a display.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"

#include <cstdint>
#include <vector>

namespace LumoTest {

// Fills the layout of a 32-bit 8-8-8, 16-bit 5-6-5 or 16-bit 5-5-5 display.
inline void SetLayout(Lumo::NativeDisplay& d, int kind)
{
    if (kind == 888) {
        d.mBitDepth = 32;
        d.mRedMask = 0xFF0000; d.mGreenMask = 0xFF00; d.mBlueMask = 0xFF;
        d.mRedBitCount = d.mGreenBitCount = d.mBlueBitCount = 8;
        d.mRedShift = 16; d.mGreenShift = 8; d.mBlueShift = 0;
    } else if (kind == 565) {
        d.mBitDepth = 16;
        d.mRedMask = 0xF800; d.mGreenMask = 0x07E0; d.mBlueMask = 0x1F;
        d.mRedBitCount = 5; d.mGreenBitCount = 6; d.mBlueBitCount = 5;
        d.mRedShift = 11; d.mGreenShift = 5; d.mBlueShift = 0;
    } else {
        d.mBitDepth = 16;
        d.mRedMask = 0x7C00; d.mGreenMask = 0x03E0; d.mBlueMask = 0x1F;
        d.mRedBitCount = d.mGreenBitCount = d.mBlueBitCount = 5;
        d.mRedShift = 10; d.mGreenShift = 5; d.mBlueShift = 0;
    }
}

// An application object with a 2-D display of the given layout; sets gAppBase while alive.
struct TestApp {
    Lumo::LumoAppBase app;
    Lumo::DDInterface display{&app};
    explicit TestApp(int layout = 888)
    {
        SetLayout(display, layout);
        app.mDDInterface = &display;
    }
    ~TestApp() { app.mDDInterface = nullptr; }
};

// A MemoryImage of the given size and pixels, not registered with any application.
inline Lumo::MemoryImage* MakeImage(int w, int h, const std::vector<uint32_t>& pixels)
{
    Lumo::MemoryImage* img = new Lumo::MemoryImage(nullptr);
    img->SetBits(pixels.data(), w, h, true);
    return img;
}

inline std::vector<uint32_t> Pixels(Lumo::MemoryImage& img)
{
    uint32_t* bits = img.GetBits();
    return std::vector<uint32_t>(bits, bits + img.PixelCount());
}

} // namespace LumoTest
