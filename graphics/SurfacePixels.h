// What the surface routines of DDImage need of a locked surface: its memory, pitch,
// depth and channel masks, and the display's shifts, bit counts and saturation
// tables; plus the pixel arithmetic they share. All arithmetic is unsigned 32-bit.
#pragma once

#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"

#include <cstdint>
#include <cstring>

namespace Lumo {

// Spread forms of 16-bit pixels: one multiply scales all three channels.
constexpr uint32_t kSpread565 = 0x07E0F81F;
constexpr uint32_t kSpread555 = 0x03E07C1F;

inline uint32_t Spread(uint32_t v, uint32_t k)
{
    return (v | v << 16) & k;
}

inline uint32_t Fold(uint32_t v)
{
    return (v | v >> 16) & 0xFFFF;
}

struct SurfacePixels {
    uint8_t* bits = nullptr;
    long pitch = 0;
    int depth = 0;  // 16 or 32
    int width = 0;  // the part of the surface the image covers
    int height = 0;
    uint32_t mask[3] = {};  // red, green, blue
    int shift[3] = {};
    int count[3] = {};
    const int32_t* sat[3] = {};
    uint32_t spread = 0; // kSpread565 or kSpread555 by the green mask, else 0

    // From the image's locked description and its display; false for other depths
    // or masks that do not match the display's layout (nothing may then be drawn).
    bool Open(const DDImage* image)
    {
        const DDInterface* d = image->mDDInterface;
        const DDSURFACEDESC& desc = image->mLockedSurfaceDesc;
        if (d == nullptr || image->mLockCount <= 0 || desc.lpSurface == nullptr)
            return false;
        depth = (int)desc.ddpfPixelFormat.dwRGBBitCount;
        if (depth != 16 && depth != 32)
            return false;
        bits = (uint8_t*)desc.lpSurface;
        pitch = desc.lPitch;
        width = image->mWidth < (int)desc.dwWidth ? image->mWidth : (int)desc.dwWidth;
        height = image->mHeight < (int)desc.dwHeight ? image->mHeight : (int)desc.dwHeight;
        mask[0] = desc.ddpfPixelFormat.dwRBitMask;
        mask[1] = desc.ddpfPixelFormat.dwGBitMask;
        mask[2] = desc.ddpfPixelFormat.dwBBitMask;
        shift[0] = d->mRedShift, shift[1] = d->mGreenShift, shift[2] = d->mBlueShift;
        count[0] = d->mRedBitCount, count[1] = d->mGreenBitCount, count[2] = d->mBlueBitCount;
        sat[0] = d->mRedSatTable, sat[1] = d->mGreenSatTable, sat[2] = d->mBlueSatTable;
        for (int c = 0; c < 3; c++) {
            if (count[c] < 1 || count[c] > 8 || shift[c] < 0 || shift[c] + count[c] > depth || sat[c] == nullptr)
                return false;
            if (mask[c] != ((1u << count[c]) - 1) << shift[c])
                return false;
        }
        spread = 0;
        if (depth == 16 && mask[1] == 0x07E0)
            spread = kSpread565;
        else if (depth == 16 && mask[1] == 0x03E0)
            spread = kSpread555;
        return width > 0 && height > 0 && pitch != 0;
    }

    uint8_t* Row(int y) const { return bits + (long)y * pitch; }
    uint32_t Get(int x, int y) const
    {
        if (depth == 16) {
            uint16_t v;
            std::memcpy(&v, Row(y) + (size_t)x * 2, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, Row(y) + (size_t)x * 4, 4);
        return v;
    }
    void Put(int x, int y, uint32_t v) const
    {
        if (depth == 16) {
            uint16_t w = (uint16_t)v;
            std::memcpy(Row(y) + (size_t)x * 2, &w, 2);
        } else {
            std::memcpy(Row(y) + (size_t)x * 4, &v, 4);
        }
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // P, a colour already scaled by its alpha a, over the pixel at (x, y): the pixel
    // keeps (256 - a) / 256 of each channel, round[c] added before the channel's
    // shift. An opaque colour replaces the pixel.
    void PutOver(int x, int y, uint32_t P, uint32_t a, const uint32_t round[3]) const
    {
        if (a == 255) {
            Put(x, y, P);
            return;
        }
        const uint32_t d = Get(x, y);
        uint32_t out = P;
        for (int c = 0; c < 3; c++)
            out += mask[c] & (((d & mask[c]) * (256 - a) + round[c]) >> 8);
        Put(x, y, out);
    }

    // Adds per-channel amounts (already in channel units) with the display's
    // saturation tables; bits outside the masks become 0.
    uint32_t AddSaturated(uint32_t d, const uint32_t m[3]) const
    {
        uint32_t out = 0;
        for (int c = 0; c < 3; c++)
            out |= (uint32_t)sat[c][((d & mask[c]) >> shift[c]) + m[c]] << shift[c];
        return out;
    }
    // The additive amounts of a colour: ((a x c) / 255) >> (8 - n) per channel.
    void AdditiveAmounts(const Color& color, uint32_t m[3]) const
    {
        const uint32_t a = (uint32_t)color.mAlpha;
        const uint32_t v[3] = {(uint32_t)color.mRed, (uint32_t)color.mGreen, (uint32_t)color.mBlue};
        for (int c = 0; c < 3; c++)
            m[c] = ((a * v[c]) / 255) >> (8 - count[c]);
    }
};

// Locks the image's surface and hands its pixels to draw(s), then unlocks it;
// nothing is drawn when software access is refused or the surface cannot be
// locked or described.
template <typename Draw>
void DrawLocked(DDImage* image, Draw draw)
{
    if (image->mNoSoftwareAccess)
        return;
    image->GetSurface();
    if (!image->LockSurface())
        return;
    SurfacePixels s;
    if (s.Open(image))
        draw(s);
    image->UnlockSurface();
}

} // namespace Lumo
