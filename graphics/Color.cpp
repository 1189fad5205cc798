/*
 * Unpacks and packs 0xAARRGGBB colours; since zero alpha reads as opaque, 0x00FF0000 comes back
 * from ToInt as 0xFFFF0000.
 */
#include "graphics/Color.h"

namespace Lumo {

Color::Color(uint32_t packed)
    : mRed((packed >> 16) & 0xFF), mGreen((packed >> 8) & 0xFF), mBlue(packed & 0xFF), mAlpha((packed >> 24) & 0xFF)
{
    if (mAlpha == 0)
        mAlpha = 255;
}

uint32_t Color::ToInt() const
{
    return ((uint32_t)mAlpha << 24) | ((uint32_t)mRed << 16) | ((uint32_t)mGreen << 8) | (uint32_t)mBlue;
}

} // namespace Lumo
