// The sliding-lines match board. Drawn by the widget tree.
// While it runs the quest holds the note "mg_squidge_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGSquidge : public MiniGameWidget {
public:
    explicit MGSquidge(GameApp* app);

    void MouseMove(int x, int y) override;

    void Stop() override;
};

} // namespace Lumo
