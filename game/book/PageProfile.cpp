// The profile panels the book runs.
#include "game/book/Page.h"

#include "game/GameApp.h"
#include "game/dialogs/ProfileDialogs.h"

namespace Lumo {

std::string Page::AskPlayerName(const std::string& text)
{
    return RunNameEntryDialog(new Profile::FirstInputDialog(mApp, this, text));
}

} // namespace Lumo

