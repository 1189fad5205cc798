// DirectDraw pixel formats of the stand-in's surfaces and textures, for tests
// and benchmarks.
#pragma once

#include "platform/video/ddraw.h"

namespace LumoTest {

// An alpha mask of 0 leaves DDPF_ALPHAPIXELS off, so X8R8G8B8 and A8R8G8B8 differ in flag and
// alpha mask but share their colour masks.
inline DDPIXELFORMAT RgbFormat(int bits, DWORD r, DWORD g, DWORD b, DWORD a = 0)
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = (DWORD)bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}
inline DDPIXELFORMAT X8R8G8B8() { return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF); }
inline DDPIXELFORMAT R5G6B5() { return RgbFormat(16, 0xF800, 0x07E0, 0x001F); }
// Five bits a channel take 15 of the 16 bits: 0x7C00, 0x03E0 and 0x001F leave 0x8000 in no mask.
inline DDPIXELFORMAT X1R5G5B5() { return RgbFormat(16, 0x7C00, 0x03E0, 0x001F); }
inline DDPIXELFORMAT A8R8G8B8() { return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); }
inline DDPIXELFORMAT A4R4G4B4() { return RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }

} // namespace LumoTest
