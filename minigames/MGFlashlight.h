// The flashlight search in a dark picture. Drawn by the widget tree.
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGFlashlight : public MiniGameWidget {
public:
    explicit MGFlashlight(GameApp* app);

    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    void MouseDrag(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
