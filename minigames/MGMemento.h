// The sliced picture put back together. Drawn by the quest under the draw-now byte.
// While it runs the quest holds the note "mg_memento_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGMemento : public MiniGameWidget {
public:
    explicit MGMemento(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
