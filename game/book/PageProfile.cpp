// The profile button and the profile panels the book runs.
#include "game/book/Page.h"

#include "game/GameApp.h"
#include "game/dialogs/ListDialog.h"
#include "game/dialogs/ProfileDialogs.h"
#include "game/player/PlayersList.h"

namespace Lumo {

void Page::ProfileClicked()
{
    GameApp* app = mApp;
    if (app->mPlayersList.empty()) {
        PlayerChoice alone;
        alone.index = 0;
        alone.names.push_back(app->mPlayerName);
        app->mPlayersList = alone.Text();
    }
    RunPlayerList(app->mPlayerName, app->mPlayersList, app->mLocalTexts.menu_list_dialog);

    PlayerChoice choice = ReadPlayerChoice(app->mListResult);
    if (choice.index < 0)
        return;
    app->mPlayerName = choice.names[choice.index];
    app->mPlayersList = app->mListResult;
    // Kept at once: a player deleted or chosen here stays so without a save.
    app->SavePlayersList();
    RunLoadDialog("Loading");
}

bool Page::RunLoadDialog(const std::string& text)
{
    return (new Profile::LoadDialog(mApp, this, text))->DoModalYesNo(mApp);
}

std::string Page::AskPlayerName(const std::string& text, const std::string& typed)
{
    return RunNameEntryDialog(new Profile::FirstInputDialog(mApp, this, text, typed));
}

void Page::RunPlayerList(const std::string& name, const std::string& list, const std::string& text)
{
    RunListDialog(new Profile::ListDialog(mApp, this, text, list, name));
}

} // namespace Lumo
