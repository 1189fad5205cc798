// The repeat-the-sequence game on a row of buttons. Its buttons, tabs and
// icons are scene objects, so it draws nothing; its twin P_MGCashr shares its
// stop and its note "mg_cashr_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class P_MGBalance : public MiniGameWidget {
public:
    explicit P_MGBalance(GameApp* app);

    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    void MouseDrag(int x, int y) override;

    // Both twins' stop; the cursor stays as it is.
    void Stop() override;
};

} // namespace Lumo
