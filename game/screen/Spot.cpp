/*
 * Draws the spot-light picture stretched around a centre point with a given opacity, or nothing
 * when the picture is not loaded.
 */
#include "game/screen/Spot.h"

#include <cmath>

#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

int ClampToRange(int value, int max)
{
    if (value < 0)
        return 0;
    return value > max ? max : value;
}

void c_Spot::DrawSpot(Graphics* g, double x, double y, double width, double height, double alpha)
{
    if (!IMAGE_HUD_SPOT_LIGHT)
        return;
    // An alpha of 1.2 would give 306 and is held at 255.
    int a = ClampToRange((int)std::lround(alpha * 255.0), 255);
    // Centre to corner: x 400 with width 100 starts at 350.
    Rect dest((int)std::lround(x - width * 0.5), (int)std::lround(y - height * 0.5), (int)std::lround(width),
              (int)std::lround(height));
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, a));
    g->DrawImageStretched(IMAGE_HUD_SPOT_LIGHT, dest, IMAGE_HUD_SPOT_LIGHT->GetAnimCelRect());
    g->SetTintImages(false);
}

} // namespace Lumo
