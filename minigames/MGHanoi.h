// The towers with a crane. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_hanoi_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGHanoi : public MiniGameWidget {
public:
    explicit MGHanoi(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
