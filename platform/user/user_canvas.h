// Pixel drawing shared by the stand-in's own windows (dialogs, the built-in
// controls): 0xAARRGGBB memory, fills and frames, text through the GDI stand-in.
// Internal to platform/.
#pragma once

#include "platform/video/gdi.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace UserPaint {

// Draws into a caller's vector of 32-bit pixels, stored row by row. Fill cuts its rectangle to the
// bitmap and Frame is built from Fill, so neither writes outside it. Text lays a temporary device
// context over the same memory. Text and TextWidth both use the font member, so a caller sets it
// before measuring or drawing.
inline const uint32_t kFace = 0xFFF0F0F0;
inline const uint32_t kWhite = 0xFFFFFFFF;
inline const uint32_t kFrame = 0xFF7A7A7A;
inline const uint32_t kButtonFace = 0xFFE1E1E1;
inline const uint32_t kHighlight = 0xFF3366CC;

struct Canvas {
    // A reference, not a copy: the vector must outlive the canvas and hold at least width * height
    // pixels.
    std::vector<uint32_t>& pixels;
    int width;
    int height;
    HFONT font;

    void Fill(RECT r, uint32_t color)
    {
        // A rectangle wholly outside, or turned inside out, leaves the loops below with nothing to
        // do.
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, width);
        r.bottom = std::min<LONG>(r.bottom, height);
        for (LONG y = r.top; y < r.bottom; y++)
            for (LONG x = r.left; x < r.right; x++)
                pixels[(size_t)y * width + x] = color;
    }
    void Frame(RECT r, uint32_t color, int thickness)
    {
        // Each pass draws a ring one pixel wide, one pixel further in.
        for (int i = 0; i < thickness; i++) {
            Fill(RECT{r.left + i, r.top + i, r.right - i, r.top + i + 1}, color);
            Fill(RECT{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i}, color);
            Fill(RECT{r.left + i, r.top + i, r.left + i + 1, r.bottom - i}, color);
            Fill(RECT{r.right - i - 1, r.top + i, r.right - i, r.bottom - i}, color);
        }
    }
    // Text in the ANSI code page with its cell's top-left at (x, y), cut to clip.
    void Text(const std::string& text, int x, int y, RECT clip, uint32_t argb)
    {
        HDC dc = GdiCreateSurfaceDC(pixels.data(), width, height, width * 4, 32, 0xFF0000, 0xFF00, 0xFF);
        if (!dc)
            return;
        if (font)
            SelectObject(dc, font);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetBkMode(dc, TRANSPARENT);
        // COLORREF keeps red in the low byte, so red and blue change places: 0xFF3366CC becomes
        // 0x00CC6633.
        SetTextColor(dc, (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16);
        TextOutA(dc, x, y, text.c_str(), (int)text.size());
        DeleteDC(dc);
    }
    int TextWidth(const std::string& text)
    {
        // Stays 0 when there is no screen context.
        SIZE size = {0, 0};
        if (HDC dc = GetDC(nullptr)) {
            HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
            GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
            if (old)
                SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
        }
        return size.cx;
    }
};

} // namespace UserPaint
