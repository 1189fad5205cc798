// The letter keyboard that types a word. Drawn by the heads-up panel under the draw-now byte.
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGComp : public MiniGameWidget {
public:
    explicit MGComp(GameApp* app);

    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
