// The breakout game. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_arcanoid_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGArcanoid : public MiniGameWidget {
public:
    explicit MGArcanoid(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
