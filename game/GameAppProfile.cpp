// The player's save, the contents page and the profile button, as far as
// loading the configuration needs them: the save's loading brings the page
// records back to the file's state; the save file itself, the drawn titles and
// the drawn name are the player files' and the book images' part.
#include "game/GameApp.h"

namespace Lumo {

void GameApp::LoadGame()
{
    ReadPageRecords();
}

void GameApp::RedrawContentsPage() {}

void GameApp::BuildProfileButton(const std::string&) {}

} // namespace Lumo
