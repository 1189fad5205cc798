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

// The plain stepping along the major axis a, the minor axis b following, both end
// points included; plot(a, b) per pixel. Stops when the error term carries the line
// out of the end points' bounding box (outside(a, b)).
template <typename Plot, typename Outside>
void StepMajor(double a1, double b1, double a2, double b2, Plot plot, Outside outside)
{
    double da = a2 - a1, db = b2 - b1;
    double as = a1, bs = b1, ae = a2;
    if (da < 0) {
        as = a2, bs = b2, ae = a1;
        da = -da, db = -db;
    }
    int step = 1;
    if (db < 0) {
        step = -1;
        db = -db;
    }
    int a = (int)as, b = (int)bs;
    plot(a, b);
    const int twoMinor = (int)(2 * db);
    int err = (int)((bs - b) * twoMinor + (int)(2 * db - da));
    const int diag = (int)(2 * (db - da));
    for (a = (int)as + 1; a <= ae; a++) {
        if (err > 0) {
            b += step;
            if (outside(a, b))
                return;
            err += diag;
        } else {
            err += twoMinor;
        }
        plot(a, b);
    }
}

// The plain stepping of both end points included; plot(x, y) per pixel, along x when
// the line is wider than high, else along y.
template <typename Plot>
void StepLine(double x1, double y1, double x2, double y2, Plot plot)
{
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    auto outside = [&](int x, int y) { return x < minX || y < minY || x > maxX || y > maxY; };
    if (std::fabs(y2 - y1) < std::fabs(x2 - x1))
        StepMajor(x1, y1, x2, y2, plot, outside);
    else
        StepMajor(
            y1, x1, y2, x2, [&](int y, int x) { plot(x, y); }, [&](int y, int x) { return outside(x, y); });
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

// The anti-aliased line on the locked pixels: each step's pixel gets the colour at
// the weight left by the 16-bit fraction, its neighbour across the line the rest.
void StepLineAA(const SurfacePixels& s, double x1, double y1, double x2, double y2, const Color& color)
{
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
}

} // namespace

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!DrawableEnds(x1, y1, x2, y2))
        return;
    DrawLocked(this, [&](const SurfacePixels& s) {
        const Color c = ClampColor(color);
        const uint32_t a = (uint32_t)c.mAlpha;
        const uint32_t v[3] = {(uint32_t)c.mRed, (uint32_t)c.mGreen, (uint32_t)c.mBlue};
        uint32_t P = 0;
        uint32_t round[3];
        for (int ch = 0; ch < 3; ch++) {
            const uint32_t M = s.mask[ch];
            const uint32_t value = a == 255 ? v[ch] : (a * v[ch] + 128) >> 8;
            P |= M & ((M * value + (M >> 1)) >> 8);
            round[ch] = M >> 1;
        }
        StepLine(x1, y1, x2, y2, [&](int x, int y) {
            if (s.Inside(x, y))
                s.PutOver(x, y, P, a, round);
        });
    });
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!DrawableEnds(x1, y1, x2, y2))
        return;
    DrawLocked(this, [&](const SurfacePixels& s) {
        uint32_t m[3];
        s.AdditiveAmounts(ClampColor(color), m);
        StepLine(x1, y1, x2, y2, [&](int x, int y) {
            if (s.Inside(x, y))
                s.Put(x, y, s.AddSaturated(s.Get(x, y), m));
        });
    });
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!DrawableEnds(x1, y1, x2, y2))
        return;
    DrawLocked(this, [&](const SurfacePixels& s) { StepLineAA(s, x1, y1, x2, y2, color); });
}

void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

} // namespace Lumo
