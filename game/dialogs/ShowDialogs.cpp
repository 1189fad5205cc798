// The functions through which the game opens its question, message and name panels.
#include "game/GameApp.h"
#include "game/dialogs/ProfileDialogs.h"

namespace Lumo {

bool ShowYesNoDialog(GameApp* app, Widget* parent, std::string text)
{
    if (!app)
        return false;
    // The panel keeps a reference to text, which lives until it has closed.
    Profile::ExitDialog* dialog = new Profile::ExitDialog(app, parent, text);
    return dialog->DoModalYesNo(app);
}

void ShowWarningDialog(GameApp* app, Widget* parent, std::string text)
{
    if (!app)
        return;
    Profile::WarningDialog* dialog = new Profile::WarningDialog(app, parent, text);
    dialog->DoModal(app);
}

bool ShowDeleteDialog(GameApp* app, Widget* parent, std::string text)
{
    if (!app)
        return false;
    Profile::DeleteDialog* dialog = new Profile::DeleteDialog(app, parent, text);
    return dialog->DoModalYesNo(app);
}

std::string ShowInputDialog(GameApp* app, Widget* parent, std::string title, const std::string& typed)
{
    if (!app)
        return std::string();
    return RunNameEntryDialog(new Profile::InputDialog(app, parent, title, typed));
}

std::string RunNameEntryDialog(Dialog* dialog)
{
    Profile::NameEntryDialog* entry = dynamic_cast<Profile::NameEntryDialog*>(dialog);
    if (!entry) {
        delete dialog;
        return std::string();
    }
    // Held here as well: after Enter the panel may be gone before the wait returns.
    std::shared_ptr<std::string> text = entry->mEnteredText;
    entry->mApp->AddDialog(entry->mDialogId, entry);
    if (entry->WaitForResult(true) != DIALOG_YES_ID)
        return std::string();
    return *text;
}

} // namespace Lumo
