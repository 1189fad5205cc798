// The profile button and the profile panels the book runs.
#include "game/book/Page.h"

#include <cstdlib>
#include <vector>

#include "game/GameApp.h"
#include "game/dialogs/ListDialog.h"
#include "game/dialogs/ProfileDialogs.h"

namespace Lumo {

namespace {

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(text.substr(start, bar - start));
    if (start < text.size())
        fields.push_back(text.substr(start));
    return fields;
}

} // namespace

int ChosenPlayerIndex(const std::string& result)
{
    std::vector<std::string> fields = SplitFields(result);
    if (fields.empty() || fields[0].empty() || fields[0].size() > 9)
        return -1;
    for (char c : fields[0])
        if (c < '0' || c > '9')
            return -1;
    int index = std::atoi(fields[0].c_str());
    return index + 1 < (int)fields.size() ? index : -1;
}

void Page::ProfileClicked()
{
    GameApp* app = mApp;
    if (app->mPlayersList.empty())
        app->mPlayersList = "0|" + app->mPlayerName + "|";
    RunPlayerList(app->mPlayerName, app->mPlayersList, app->mLocalTexts.menu_list_dialog);

    int index = ChosenPlayerIndex(app->mListResult);
    if (index < 0)
        return;
    app->mPlayerName = SplitFields(app->mListResult)[index + 1];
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
