// What the quest's held object allows the heads-up panel.
#include "quest/Quest.h"

namespace Lumo {

bool Quest::HeldObjectAllowsHud()
{
    return true;
}

} // namespace Lumo
