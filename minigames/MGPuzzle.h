// The jigsaw puzzle. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_puzzle_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGPuzzle : public MiniGameWidget {
public:
    explicit MGPuzzle(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
