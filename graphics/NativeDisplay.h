// Base of the display back end: the pixel layout of the display, which the native
// image form and the surface routines convert to. All zero until a display fills it.
#pragma once

#include <cstdint>

namespace Lumo {

class NativeDisplay {
public:
    int32_t mBitDepth = 0;
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    int32_t mRedBitCount = 0;
    int32_t mGreenBitCount = 0;
    int32_t mBlueBitCount = 0;
    int32_t mRedShift = 0;
    int32_t mGreenShift = 0;
    int32_t mBlueShift = 0;

    NativeDisplay() = default;
    virtual ~NativeDisplay() = default;
};

} // namespace Lumo
