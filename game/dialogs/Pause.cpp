#include "game/dialogs/Pause.h"

#include "game/ResourceIds.h"

namespace Lumo {

Pause::Pause(GameApp* app, const std::string& title)
    : Dialog(IMAGE_W_OPTIONS, nullptr, kDialogId, true, title, "", DIALOG_OK_STRING, BUTTONS_FOOTER), mApp(app)
{
}

} // namespace Lumo
