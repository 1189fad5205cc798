// The particle sprites: the soft spot every emitter starts with, under the name
// the particle code loads it by, and the twinkle strip of the sparkle effect
// (data/particles/sparkle.xml). White, with the shape in the alpha, so the
// particle colour tints them.
#include "Sample.h"

#include <algorithm>
#include <cmath>

namespace Sample {

namespace {

Rgba White(double alpha)
{
    return WithAlpha(kWhite, int(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

// Solid in the middle, fading to nothing at the rim.
Canvas Spot()
{
    const int size = 32;
    const double c = (size - 1) / 2.0;
    Canvas spot(size, size);
    spot.Shade(0, 0, size, size, [&](int x, int y) {
        double d = std::hypot(x - c, y - c) / (size / 2.0);
        return White(std::pow(std::max(0.0, 1 - d), 1.5));
    });
    return spot;
}

// Four frames of a four-pointed star whose arms grow and shrink, with a small glow.
Canvas Twinkle()
{
    const int size = 32;
    const double arms[4] = {6, 10, 15, 10};
    return Cels(4, size, size, [&](Canvas& strip, int cel, int left) {
        const double c = (size - 1) / 2.0, arm = arms[cel];
        strip.Shade(left, 0, size, size, [&](int x, int y) {
            double dx = std::fabs(x - left - c), dy = std::fabs(y - c);
            double alongX = dy < 1.5 ? std::max(0.0, 1 - dx / arm) * (1 - dy / 1.5) : 0;
            double alongY = dx < 1.5 ? std::max(0.0, 1 - dy / arm) * (1 - dx / 1.5) : 0;
            double glow = std::max(0.0, 1 - std::hypot(dx, dy) / (arm * 0.4));
            return White(std::max({alongX, alongY, glow * glow}));
        });
    });
}

} // namespace

void WriteParticlePictures(Output& out)
{
    out.Png("data/particles/gfx_spot_01.png", Spot());
    out.Png("particles/gfx_sparkle_01.png", Twinkle());
}

} // namespace Sample
