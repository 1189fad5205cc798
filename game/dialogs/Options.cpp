#include "game/dialogs/Options.h"

#include "game/ResourceIds.h"

namespace Lumo {

Options::Options(GameApp* app, const std::string& title)
    : Dialog(IMAGE_W_OPTIONS, nullptr, kDialogId, true, title, "", DIALOG_OK_STRING, BUTTONS_FOOTER), mApp(app)
{
}

} // namespace Lumo
