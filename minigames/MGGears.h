// The gears puzzle. Drawn by the widget tree.
// While it runs the quest holds the note "mg_gears_shown".
#pragma once

#include "game/MiniGameWidget.h"

namespace Lumo {

class MGGears : public MiniGameWidget {
public:
    explicit MGGears(GameApp* app);


    void Stop() override;
};

} // namespace Lumo
