// Steps of the frame update and hooks of the input that belong to the engine's
// other concerns (the developer popup, the developer tools) and
// are not part of this build yet: each leaves the quest as it is, and its own
// file takes its place.
#include "quest/Quest.h"

namespace Lumo {

void Quest::PickObjectPopup() {}

bool Quest::PathEditMouseDown(int, int, int)
{
    return false;
}

bool Quest::SelectForMove(int)
{
    return false;
}

void Quest::PathEditDrag(int, int) {}

void Quest::DevKeyDown(int) {}

} // namespace Lumo
