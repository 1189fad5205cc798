// Operations of the application object whose own code comes with later work:
// the demo playback dialogs.
// Each body here is the least that keeps the frame running; the full versions
// replace them in place.
#include "app/LumoAppBase.h"

namespace Lumo {

int LumoAppBase::ShowJumpToTimeDialog() { return -1; }
int LumoAppBase::ShowMarkerListDialog() { return -1; }

} // namespace Lumo
