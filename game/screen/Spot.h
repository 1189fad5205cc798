// Draws the spot-light picture over a rectangle for the quest's drawing; never
// in the widget manager.
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

// 0 for negative values, max above max, else the value.
int ClampToRange(int value, int max);

class c_Spot : public Widget {
public:
    GameApp* mApp;

    explicit c_Spot(GameApp* app) : mApp(app) {}

    // (x, y) the centre; alpha 0 to 1.
    virtual void DrawSpot(Graphics* g, double x, double y, double width, double height, double alpha);
};

} // namespace Lumo
