// The match-three board. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_match3_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGMatch3 : public MiniGameWidget {
public:
    explicit MGMatch3(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
