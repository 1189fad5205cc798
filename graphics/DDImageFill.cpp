// Rectangle fills straight onto a DDImage's surface: normal and additive.
#include "graphics/DDImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SurfacePixels.h"

namespace Lumo {

namespace {

// The rectangle cut to the surface; false when nothing is left.
bool ClipFill(const Rect& rect, const SurfacePixels& s, Rect& out)
{
    // The surface starts at 0, 0, so a fill at x -5 with width 20 comes out as x 0 with width 15.
    // The pixel loops of both fills count on this cut and test no bounds.
    out = Rect::Intersection(rect, Rect(0, 0, s.width, s.height));
    return out.mWidth > 0 && out.mHeight > 0;
}

} // namespace

void DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    DrawLocked(this, [&](const SurfacePixels& s) {
        Rect r;
        if (!ClipFill(rect, s, r))
            return;
        const Color c = ClampColor(color);
        const uint32_t a = (uint32_t)c.mAlpha;
        const uint32_t v[3] = {(uint32_t)c.mRed, (uint32_t)c.mGreen, (uint32_t)c.mBlue};
        const bool wide = s.depth == 32;
        // P is the colour's share already scaled into the surface's masks. It is the same for the
        // whole rectangle, so it is worked out once before the loops.
        uint32_t P = 0;
        uint32_t round[3];
        for (int ch = 0; ch < 3; ch++) {
            const uint32_t M = s.mask[ch];
            // With 16-bit pixels the + 1 lets a full channel reach its full mask: green 255 under
            // mask 0x07E0 gives 0x07E0 * 256 >> 8 = 0x07E0.
            if (a == 255)
                P |= M & ((M * (wide ? v[ch] : v[ch] + 1)) >> 8);
            else
                P |= M & ((M * (((a * v[ch] + (wide ? 127 : 128)) >> 8) + 1)) >> 8);
            round[ch] = wide ? 0 : M;
        }
        for (int y = r.mY; y < r.mY + r.mHeight; y++)
            for (int x = r.mX; x < r.mX + r.mWidth; x++)
                s.PutOver(x, y, P, a, round);
    });
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    DrawLocked(this, [&](const SurfacePixels& s) {
        Rect r;
        if (!ClipFill(rect, s, r))
            return;
        uint32_t m[3];
        // The amounts depend on the colour and the surface alone, so one set serves all pixels of
        // the loop.
        s.AdditiveAmounts(ClampColor(color), m);
        for (int y = r.mY; y < r.mY + r.mHeight; y++)
            for (int x = r.mX; x < r.mX + r.mWidth; x++)
                s.Put(x, y, s.AddSaturated(s.Get(x, y), m));
    });
}

} // namespace Lumo
