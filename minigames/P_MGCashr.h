// The twin of P_MGBalance whose timings the script sets. The heads-up panel
// calls its (empty) drawing under the draw-now byte.
#pragma once

#include "minigames/P_MGBalance.h"

namespace Lumo {

class P_MGCashr : public P_MGBalance {
public:
    explicit P_MGCashr(GameApp* app);
};

} // namespace Lumo
