#include "game/dialogs/Extra.h"

#include "game/ResourceIds.h"

namespace Lumo {

Extra::Extra(GameApp* app, const std::string& title)
    : Dialog(IMAGE_W_OPTIONS, nullptr, kDialogId, true, title, "", DIALOG_OK_STRING, BUTTONS_FOOTER), mApp(app)
{
}

} // namespace Lumo
