// The bat-and-ball duel. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_pong_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGPong : public MiniGameWidget {
public:
    explicit MGPong(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
