// Lines straight onto a DDImage's surface: the plain and additive lines step with an
// integer error term on double end points; the anti-aliased line accumulates a
// 16-bit fraction and gives each pixel's neighbour the remaining weight.
#include "graphics/DDImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SurfacePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lumo {

namespace {

// The plain stepping of both end points included; plot(x, y) per pixel. Stops when
// the error term carries the line out of the end points' bounding box.
template <typename Plot>
void StepLine(double x1, double y1, double x2, double y2, Plot plot)
{
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    double dx = x2 - x1, dy = y2 - y1;
    auto outside = [&](int x, int y) { return x < minX || y < minY || x > maxX || y > maxY; };
    if (std::fabs(dy) < std::fabs(dx)) {
        double xs = x1, ys = y1, xe = x2;
        if (dx < 0) {
            xs = x2, ys = y2, xe = x1;
            dx = -dx, dy = -dy;
        }
        int step = 1;
        if (dy < 0) {
            step = -1;
            dy = -dy;
        }
        int x = (int)xs, y = (int)ys;
        plot(x, y);
        const int twoMinor = (int)(2 * dy);
        int err = (int)((ys - y) * twoMinor + (int)(2 * dy - dx));
        const int diag = (int)(2 * (dy - dx));
        for (x = (int)xs + 1; x <= xe; x++) {
            if (err > 0) {
                y += step;
                if (outside(x, y))
                    return;
                err += diag;
            } else {
                err += twoMinor;
            }
            plot(x, y);
        }
    } else {
        double xs = x1, ys = y1, ye = y2;
        if (dy < 0) {
            xs = x2, ys = y2, ye = y1;
            dx = -dx, dy = -dy;
        }
        int step = 1;
        if (dx < 0) {
            step = -1;
            dx = -dx;
        }
        int x = (int)xs, y = (int)ys;
        plot(x, y);
        const int twoMinor = (int)(2 * dx);
        int err = (int)((xs - x) * twoMinor + (int)(2 * dx - dy));
        const int diag = (int)(2 * (dx - dy));
        for (y = (int)ys + 1; y <= ye; y++) {
            if (err > 0) {
                x += step;
                if (outside(x, y))
                    return;
                err += diag;
            } else {
                err += twoMinor;
            }
            plot(x, y);
        }
    }
}

// End points the integer stepping can take: finite and near the image (callers clip
// lines to it, so anything else is a slip that would only step through nothing).
bool DrawableEnds(double x1, double y1, double x2, double y2)
{
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            return false;
    return true;
}

} // namespace

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoSoftwareAccess || !DrawableEnds(x1, y1, x2, y2))
        return;
    GetSurface();
    if (!LockSurface())
        return;
    SurfacePixels s;
    if (s.Open(this)) {
        const Color c = ClampColor(color);
        const uint32_t a = (uint32_t)c.mAlpha;
        const uint32_t v[3] = {(uint32_t)c.mRed, (uint32_t)c.mGreen, (uint32_t)c.mBlue};
        uint32_t P = 0;
        for (int ch = 0; ch < 3; ch++) {
            const uint32_t M = s.mask[ch];
            const uint32_t value = a == 255 ? v[ch] : (a * v[ch] + 128) >> 8;
            P |= M & ((M * value + (M >> 1)) >> 8);
        }
        StepLine(x1, y1, x2, y2, [&](int x, int y) {
            if (!s.Inside(x, y))
                return;
            if (a == 255) {
                s.Put(x, y, P);
                return;
            }
            const uint32_t d = s.Get(x, y);
            uint32_t out = P;
            for (int ch = 0; ch < 3; ch++) {
                const uint32_t M = s.mask[ch];
                out += M & (((M >> 1) + (256 - a) * (d & M)) >> 8);
            }
            s.Put(x, y, out);
        });
    }
    UnlockSurface();
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoSoftwareAccess || !DrawableEnds(x1, y1, x2, y2))
        return;
    GetSurface();
    if (!LockSurface())
        return;
    SurfacePixels s;
    if (s.Open(this)) {
        uint32_t m[3];
        s.AdditiveAmounts(ClampColor(color), m);
        StepLine(x1, y1, x2, y2, [&](int x, int y) {
            if (s.Inside(x, y))
                s.Put(x, y, s.AddSaturated(s.Get(x, y), m));
        });
    }
    UnlockSurface();
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    // Refused software access holds here as for the other lines.
    if (mNoSoftwareAccess || !DrawableEnds(x1, y1, x2, y2))
        return;
    GetSurface();
    if (!LockSurface())
        return;
    SurfacePixels s;
    if (!s.Open(this)) {
        UnlockSurface();
        return;
    }
    const Color c = ClampColor(color);
    const uint32_t a = (uint32_t)c.mAlpha;
    const uint32_t v[3] = {(uint32_t)c.mRed, (uint32_t)c.mGreen, (uint32_t)c.mBlue};
    uint32_t C = 0;
    for (int ch = 0; ch < 3; ch++)
        C |= s.mask[ch] & ((v[ch] * s.mask[ch]) >> 8);

    auto blend = [&](int x, int y, uint32_t S) {
        if (!s.Inside(x, y))
            return;
        const uint32_t d = s.Get(x, y);
        uint32_t out = 0;
        if (s.depth == 32) {
            const uint32_t rb = (((C & 0x00FF00FF) * S + (d & 0x00FF00FF) * (256 - S)) >> 8) & 0x00FF00FF;
            const uint32_t g = (((C & 0x0000FF00) * S + (d & 0x0000FF00) * (256 - S)) >> 8) & 0x0000FF00;
            out = rb | g;
        } else if (s.spread != 0) {
            const uint32_t K = s.spread;
            const uint32_t r = (((Spread(C, K) * (S >> 3)) >> 5) & K) + (((Spread(d, K) * ((256 - S) >> 3)) >> 5) & K);
            out = Fold(r);
        } else {
            for (int ch = 0; ch < 3; ch++) {
                const uint32_t M = s.mask[ch];
                out |= M & (((C & M) * S + (d & M) * (256 - S)) >> 8);
            }
        }
        s.Put(x, y, out);
    };

    double xs = x1, ys = y1, xe = x2, ye = y2;
    if ((int)y1 > (int)y2) {
        xs = x2, ys = y2, xe = x1, ye = y1;
    }
    const int ix0 = (int)xs, iy0 = (int)ys, ix1 = (int)xe, iy1 = (int)ye;
    int DX = ix1 - ix0;
    const int DY = iy1 - iy0;
    int xdir = 1;
    double ddx = xe - xs;
    const double ddy = ye - ys;
    if (DX < 0) {
        xdir = -1;
        DX = -DX;
        ddx = -ddx;
    }
    uint32_t E = (uint32_t)(int64_t)(std::fabs(ys - iy0) * std::fabs(xs - ix0) * 65536.0);
    auto mainWeight = [&]() { return ((255 - ((E >> 8) & 0xFF)) * (a + 1)) >> 8; };
    auto sideWeight = [&]() { return (((E >> 8) & 0xFF) * (a + 1)) >> 8; };
    // A step beyond int range would come from end points a pixel apart: no repeats then.
    auto fixedStep = [](double ratio) { return (uint32_t)(int32_t)std::clamp(ratio * 65536.0, -2e9, 2e9); };

    int x = ix0, y = iy0;
    blend(x, y, mainWeight());
    if (DX < DY) {
        if (DY - 1 > 0) {
            const uint32_t step = fixedStep(ddx / ddy);
            for (int n = 0; n < DY - 1; n++) {
                E += step;
                if (E >= 0x10000) {
                    E &= 0xFFFF;
                    x += xdir;
                }
                y++;
                blend(x, y, mainWeight());
                if (x + xdir >= 0 && x + xdir < s.width)
                    blend(x + xdir, y, sideWeight());
            }
        }
    } else if (DX - 1 > 0) {
        const uint32_t step = fixedStep(ddy / ddx);
        for (int n = 0; n < DX - 1; n++) {
            E += step;
            if (E >= 0x10000) {
                E &= 0xFFFF;
                y++;
            }
            x += xdir;
            blend(x, y, mainWeight());
            if (y < s.height - 1)
                blend(x, y + 1, sideWeight());
        }
    }
    blend(ix1, iy1, mainWeight());
    UnlockSurface();
}

void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

} // namespace Lumo
