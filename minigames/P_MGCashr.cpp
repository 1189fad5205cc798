#include "minigames/P_MGCashr.h"

namespace Lumo {

P_MGCashr::P_MGCashr(GameApp* app) : P_MGBalance(app) {}

} // namespace Lumo
