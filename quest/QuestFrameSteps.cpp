// Steps of the frame update that belong to the engine's other concerns (timed
// hints, hover, the developer popup) and are not part of this build yet: each
// leaves the quest as it is, and its own file takes its place.
#include "quest/Quest.h"

namespace Lumo {

void Quest::UpdateTimedHints(float) {}

void Quest::UpdateHover(int, int) {}

void Quest::PickObjectPopup() {}

} // namespace Lumo
