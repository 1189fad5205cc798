// The wire tiles that carry the current to the bulbs. Drawn by the quest under the draw-now byte.
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGElectrics : public MiniGameWidget {
public:
    explicit MGElectrics(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
