// The player list panel: up to six names over a column of row plates, a
// new-player plate under the last name, OK and Cancel, and a delete action on
// the selected row. Names are added through the name panel, deletions are
// confirmed through the delete question and only queued: their folders go
// when OK is released. The answer is a players list string ("n|name|...|",
// n -1 when cancelled) that reaches the game object's mListResult when the
// panel is destroyed.
#pragma once

#include <string>
#include <vector>

#include "game/dialogs/SlideInPanel.h"
#include "widgets/Widget.h"

namespace Lumo {

class DialogButton;
class ListWidget;
class ScrollbarWidget;

namespace Profile {

class ListDialog : public SlideInPanel, public ListListener {
public:
    ListWidget* mList;              // owned: the names, drawn over the plates
    ScrollbarWidget* mScrollbar;    // owned; hidden (nothing ever scrolls)
    DialogButton* mOkButton;        // owned, hidden: ids the panel reports to itself
    DialogButton* mDeleteButton;
    DialogButton* mCancelButton;
    std::string mResultText;
    std::vector<std::string> mPendingDeletes; // player folders to delete on OK
    PanelButton mOk{1};
    PanelButton mDelete{2};
    PanelButton mCancel{3};
    bool mOverNewLine = false;
    bool mInputEnabled = true; // cleared while a panel of this one runs

    ListDialog(GameApp* app, Widget* parent, const std::string& header, const std::string& playersList,
               const std::string& currentPlayer);
    ~ListDialog() override;

    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    using SlideInPanel::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Dialog::MouseDown;
    using Dialog::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    // OK, Cancel and, with a player chosen, the delete button on the chosen
    // row (the names and the new-player line are the list's).
    void ListPressPlaces(std::vector<Rect>& places) override;
    void ButtonClicked(int id) override;
    void ListClicked(int id, int index, int clickCount) override;

    int LineCount();
    // Every player's name followed by "|".
    std::string PlayerNames();

private:
    // The answer for the chosen line (-1 none), as the players list's text.
    std::string ResultText(int index);
    void DeletePlayer(int index);
    void AddPlayer(int index);
    void CarryOutDeletes();
    // OK with nobody chosen: the message, then the same panel enters again.
    void ShowAgainAfterNoChoice();
};

// Whether a path may be deleted as a player's folder: a direct child of the
// application-data "players/" folder, with a name that is not empty and holds
// no control byte, separator or dot-only component.
bool IsPlayerFolder(const std::string& path);

} // namespace Profile

// Runs the panel modally. The answer is in GameApp::mListResult when this
// returns (the cancelled form when the application stopped first); the panel
// is never read after its wait.
void RunListDialog(Profile::ListDialog* dialog);

} // namespace Lumo
