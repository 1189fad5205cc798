// The magnifying glass over the scene. Drawn by the quest under the draw-now byte.
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGLoupe : public MiniGameWidget {
public:
    explicit MGLoupe(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void DrawLens(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
