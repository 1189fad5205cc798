// MemoryImage fills, clears and lines in software.
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lumo {

// The rectangle cut to the image, so a caller's slip cannot write outside it.
static bool ClipToImage(const Rect& r, int width, int height, Rect& out)
{
    out = Rect::Intersection(r, Rect(0, 0, width, height));
    // Rects that only touch intersect with one side zero and the other not, so both sides are
    // tested.
    return out.mWidth > 0 && out.mHeight > 0;
}

// The int parameter is ignored. Parts outside the image are cut off, and BitsChanged runs even
// when nothing is left to fill.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int)
{
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    Rect r;
    if (ClipToImage(rect, mWidth, mHeight, r)) {
        Color c = ClampColor(color);
        uint32_t p = c.ToInt();
        for (int y = r.mY; y < r.mY + r.mHeight; y++) {
            uint32_t* row = bits + (size_t)y * mWidth;
            // Opaque pixels are stored directly because BlendOver would darken them slightly: at
            // alpha 255 its weight is 255 of 256, so red 200 over 0 gives 51000 >> 8 = 199.
            if (c.mAlpha == 255) {
                std::fill(row + r.mX, row + r.mX + r.mWidth, p);
            } else {
                for (int x = r.mX; x < r.mX + r.mWidth; x++)
                    row[x] = BlendOver(row[x], c.mRed, c.mGreen, c.mBlue, c.mAlpha);
            }
        }
    }
    BitsChanged();
}

// Stores zero words instead of blending, so colour and alpha both end at 0 whatever was there.
void MemoryImage::ClearRect(const Rect& rect)
{
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    Rect r;
    if (ClipToImage(rect, mWidth, mHeight, r)) {
        for (int y = r.mY; y < r.mY + r.mHeight; y++)
            std::fill(bits + (size_t)y * mWidth + r.mX, bits + (size_t)y * mWidth + r.mX + r.mWidth, 0u);
    }
    BitsChanged();
}

// Horizontal and vertical lines are fills, whatever the mode; true when handled.
static bool StraightLine(MemoryImage* img, double x1, double y1, double x2, double y2, const Color& color)
{
    if (y1 == y2) {
        int x = (int)std::min(x1, x2);
        // Both end pixels belong to the line, hence the + 1: x from 3 to 7 fills 5 pixels.
        img->FillRect(Rect(x, (int)y1, (int)std::max(x1, x2) - x + 1, 1), color, 0);
        return true;
    }
    if (x1 == x2) {
        int y = (int)std::min(y1, y2);
        img->FillRect(Rect((int)x1, y, 1, (int)std::max(y1, y2) - y + 1), color, 0);
        return true;
    }
    return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    // Runs ahead of the mode test, so level and upright lines are drawn even for modes that draw
    // no slanted line.
    if (StraightLine(this, x1, y1, x2, y2, color))
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    if (mode != 0 && mode != 1) {
        BitsChanged();
        return;
    }
    Color c = ClampColor(color);
    const uint32_t a = c.mAlpha;

    // Opaque and translucent plot values of the normal line.
    auto scale = [](uint32_t v) { return (255 * v + 127) >> 8; };
    // Worked out once per line, since they don't depend on the destination. scale takes 255 to
    // (65025 + 127) >> 8 = 254.
    uint32_t pr, pg, pb;
    if (a == 255) {
        pr = scale(c.mRed), pg = scale(c.mGreen), pb = scale(c.mBlue);
    } else {
        // The colour is multiplied by alpha here, so plot only has to fade the destination and
        // add. With alpha 128, red 255 becomes 128, then 127 after scale.
        pr = scale((a * c.mRed + 128) >> 8), pg = scale((a * c.mGreen + 128) >> 8), pb = scale((a * c.mBlue + 128) >> 8);
    }
    auto plot = [&](int x, int y) {
        // The line isn't clipped beforehand; this test on each pixel is what keeps writes inside
        // the image.
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        uint32_t& d = bits[(size_t)y * mWidth + x];
        // Mode 1 adds the alpha-weighted colour to the destination, each channel stopping at 255.
        if (mode == 1) {
            uint32_t r = ClampAdd(a * c.mRed / 255 + ((d >> 16) & 0xFF));
            uint32_t g = ClampAdd(a * c.mGreen / 255 + ((d >> 8) & 0xFF));
            uint32_t b = ClampAdd(a * c.mBlue / 255 + (d & 0xFF));
            d = 0xFF000000 | (r << 16) | (g << 8) | b;
        } else if (a == 255) {
            d = 0xFF000000 | (pr << 16) | (pg << 8) | pb;
        } else {
            uint32_t r = ((((d >> 16) & 0xFF) * (256 - a) + 127) >> 8) + pr;
            uint32_t g = ((((d >> 8) & 0xFF) * (256 - a) + 127) >> 8) + pg;
            uint32_t b = (((d & 0xFF) * (256 - a) + 127) >> 8) + pb;
            d = 0xFF000000 | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
        }
    };

    // Bresenham along the major axis; the normal line's error term is biased by the
    // sub-pixel part of the start's minor coordinate.
    bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    double ma1 = xMajor ? x1 : y1, mi1 = xMajor ? y1 : x1;
    double ma2 = xMajor ? x2 : y2, mi2 = xMajor ? y2 : x2;
    // The ends are swapped as pairs so the loop can always count the major axis upwards; step then
    // carries the direction of the minor axis.
    if (ma2 < ma1) {
        std::swap(ma1, ma2);
        std::swap(mi1, mi2);
    }
    double D = std::fabs(ma2 - ma1);
    double m = std::fabs(mi2 - mi1);
    int step = mi2 >= mi1 ? 1 : -1;
    // From (0,0) to (4,2), D = 4 and m = 2, so err starts at 0 and alternates between 4 and 0: y
    // moves on after every second pixel, giving rows 0, 0, 1, 1, 2.
    int err = (mode == 1) ? (int)(2 * m - D) : (int)((mi1 - (int)mi1) * (int)(2 * m) + (int)(2 * m - D));
    int major = (int)ma1, minor = (int)mi1;
    int majorEnd = (int)ma2;
    // Bounds for the minor coordinate: the truncated error term may step past the end's row or
    // column, and the loop stops there.
    int minorLo = std::min((int)mi1, (int)mi2), minorHi = std::max((int)mi1, (int)mi2);
    for (; major <= majorEnd; major++) {
        if (minor < minorLo || minor > minorHi)
            break;
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
        if (err < 1) {
            err += (int)(2 * m);
        } else {
            minor += step;
            err += (int)(2 * (m - D));
        }
    }
    BitsChanged();
}

// Slanted lines are drawn only in mode 0. Each step blends two neighbouring pixels whose coverages
// add up to 255, before the colour's alpha is applied.
void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    if (StraightLine(this, x1, y1, x2, y2, color))
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    if (mode != 0) {
        BitsChanged();
        return;
    }
    Color c = ClampColor(color);
    const uint32_t a = c.mAlpha;
    auto plot = [&](int x, int y, uint32_t k) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        // Coverage is scaled by alpha; using a + 1 lets the shift stand in for a division. With a
        // = 127, full coverage 255 becomes 255 * 128 >> 8 = 127.
        if (a < 255)
            k = (k * (a + 1)) >> 8;
        uint32_t& d = bits[(size_t)y * mWidth + x];
        d = BlendOver(d, c.mRed, c.mGreen, c.mBlue, k);
    };

    // Wu's line in 16.16: the pixel on the line gets 255 - f, its neighbour f.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int x0 = (int)x1, y0 = (int)y1;
    int xe = (int)x2, ye = (int)y2;
    int dx = xe - x0, dy = ye - y0;
    int xdir = dx >= 0 ? 1 : -1;
    dx = std::abs(dx);
    // Both fractions are below 1, so the product stays under 65536 and f fits a byte. Fractions of
    // 0.5 and 0.5 give 16384, so f = 64.
    uint32_t acc = (uint32_t)(int)(std::fabs(y1 - (int)y1) * std::fabs(x1 - (int)x1) * 65536.0);
    uint32_t f = (acc >> 8) & 255;
    plot(x0, y0, 255 - f);
    if (dx < dy) {
        // Sideways movement per row. dx = 1 over dy = 4 gives 16384, which raises f by 64 a row;
        // as dx < dy, a row never carries more than one column.
        uint32_t frac = (uint32_t)(((uint64_t)dx << 16) / (uint32_t)dy);
        for (int i = 1; i < dy; i++) {
            acc += frac;
            if (acc >= 65536) {
                x0 += xdir;
                acc &= 0xFFFF;
            }
            y0++;
            f = acc >> 8;
            plot(x0, y0, 255 - f);
            int nx = x0 + xdir;
            bool inside = nx >= 0 && nx < mWidth;
            // On a line running left, the neighbour is left out while the line is still in the
            // last column.
            if (inside && !(xdir < 0 && x0 == mWidth - 1))
                plot(nx, y0, f);
        }
    } else if (dx > 0) {
        // At dx == dy this is exactly 65536, so each column also moves down a row and f stays as
        // it was. If both ends truncate to the same pixel, neither loop runs.
        uint32_t frac = (uint32_t)(((uint64_t)dy << 16) / (uint32_t)dx);
        for (int i = 1; i < dx; i++) {
            acc += frac;
            if (acc >= 65536) {
                y0++;
                acc &= 0xFFFF;
            }
            x0 += xdir;
            f = acc >> 8;
            plot(x0, y0, 255 - f);
            if (y0 + 1 < mHeight)
                plot(x0, y0 + 1, f);
        }
    }
    // The loops stop one step short and the end pixel is placed from its own coordinates, so
    // rounding in frac can't shift it. It reuses the last f.
    plot(xe, ye, 255 - f);
    BitsChanged();
}

} // namespace Lumo
