// The quest's sounds as the game shell stops, pauses and resumes them.
#include "quest/Quest.h"

namespace Lumo {

void Quest::PauseAllSounds() {}

void Quest::ResumeAllSounds() {}

void Quest::StopAllSounds(bool) {}

} // namespace Lumo
