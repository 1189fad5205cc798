/*
 * Runs the player-choice panel: a list of names, one empty line below them for a new player, and
 * plates for OK, cancel and delete. OK and cancel only set mClosing and mResultId; Update then
 * slides the panel out and passes the id to ButtonClicked, which stores the result text and closes
 * the dialog. Deletions change the list at once, but their folders wait in mPendingDeletes until
 * an OK with a player selected. Warnings and name entry run as nested dialogs with mInputEnabled
 * off. The destructor hands the result to the application.
 */
#include "game/dialogs/ListDialog.h"

#include <algorithm>
#include <memory>

#include "base/Common.h"
#include "base/Paths.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/config/ResourceIds.h"
#include "game/player/PlayerFiles.h"
#include "game/player/PlayerName.h"
#include "game/player/PlayersList.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/system/files.h"
#include "widgets/DialogButton.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace Profile {

namespace {

constexpr int kRowHeight = 25;
constexpr int kMaxPlayers = 6;

// The ids match the cases of ButtonClicked; what the player sees and clicks are the plates that
// Draw paints and MouseMove tracks.
DialogButton* HiddenButton(int id, ListDialog* listener)
{
    DialogButton* button = new DialogButton(id, IMAGE_BRH_DELETE, listener);
    button->SetVisible(false);
    return button;
}

} // namespace

// Accepts only a direct child of the players folder: the prefix must match and a name must follow
// it. "." and ".." would name that folder or its parent, and a separator would reach another
// level, so these are refused along with control characters.
bool IsPlayerFolder(const std::string& path)
{
    const std::string players = GetAppDataFolder() + "players/";
    if (path.size() <= players.size() || path.compare(0, players.size(), players) != 0)
        return false;
    const std::string name = path.substr(players.size());
    if (name == "." || name == "..")
        return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\')
            return false;
    return true;
}

ListDialog::ListDialog(GameApp* app, Widget*, const std::string& header, const std::string& playersList,
                       const std::string& currentPlayer)
    : SlideInPanel(app, SLIDE_L, 988, header, BUTTONS_NONE), mList(new ListWidget(1, FONT_MAIN22, this))
{
    const GameConfig& c = app->mConfig;
    const int colours[6][3] = {{c.lbgr, c.lbgg, c.lbgb}, {c.lor, c.log, c.lob},    {c.lptr, c.lptg, c.lptb},
                               {c.lmor, c.lmog, c.lmob}, {c.lbsr, c.lbsg, c.lbsb}, {c.lbur, c.lbug, c.lbub}};
    mList->SetColorsRGB(colours, 6);
    // Only the names show; the plates lie beneath.
    for (int index : {0, 1, 4})
        mList->SetColor(index, Color(0, 0, 0, 0));
    mList->mSeeThrough = true;
    mList->mHasTransparentParts = true;
    mList->mItemHeight = kRowHeight;
    mScrollbar = new ScrollbarWidget(1, mList);
    mScrollbar->HideWhenNoScroll(true);

    // One line per name, then the empty new-player line.
    for (const std::string& name : ReadPlayerChoice(playersList).names)
        mList->AddLine(name, false);
    mList->AddLine("", false);
    // The current player, when a player's line (not the new-player line) has the name.
    int current = mList->FindLine(currentPlayer);
    mList->SetSelect(current < LineCount() - 1 ? current : -1);

    mOkButton = HiddenButton(1, this);
    mDeleteButton = HiddenButton(2, this);
    mCancelButton = HiddenButton(3, this);
    StartBelowScreen(IMAGE_W_PROFILE);
    // A panel that goes without an answer counts as cancelled.
    mResultText = ResultText(-1);
}

ListDialog::~ListDialog()
{
    // RunListDialog clears mApp when the wait ends early, and then no result is written.
    if (mApp)
        mApp->mListResult = mResultText;
    delete mList;
    delete mScrollbar;
    delete mOkButton;
    delete mDeleteButton;
    delete mCancelButton;
}

int ListDialog::LineCount()
{
    return mList->GetLineCount();
}

// Each name is followed by a bar, so two players give "A|B|"; the loop stops before the new-player
// line.
std::string ListDialog::PlayerNames()
{
    std::string names;
    for (int i = 0; i < LineCount() - 1; i++)
        names += mList->GetLine(i) + "|";
    return names;
}

// The names are read from the list now, so removed and added players count even when index is -1
// for a cancel.
std::string ListDialog::ResultText(int index)
{
    PlayerChoice choice;
    choice.index = index;
    for (int i = 0; i < LineCount() - 1; i++)
        choice.names.push_back(mList->GetLine(i));
    return choice.Text();
}

void ListDialog::AttachedToManager(WidgetManager* manager)
{
    SlideInPanel::AttachedToManager(manager);
    for (Widget* w : std::initializer_list<Widget*>{mList, mScrollbar, mOkButton, mCancelButton, mDeleteButton})
        manager->AddWidget(w);
    manager->SetFocus(mList);
}

void ListDialog::DetachedFromManager(WidgetManager* manager)
{
    SlideInPanel::DetachedFromManager(manager);
    for (Widget* w : std::initializer_list<Widget*>{mList, mScrollbar, mOkButton, mCancelButton, mDeleteButton})
        manager->RemoveWidget(w);
}

void ListDialog::Resize(int x, int y, int width, int height)
{
    const GameConfig& c = mApp->mConfig;
    SlideInPanel::Resize(x, y, width, height);
    // The list and scrollbar are separate widgets of the manager, so their places include
    // mSlideOffset and must be set again at every slide step.
    mList->Resize(c.LX_ + c.lix, c.LY_ + mSlideOffset + c.liy, c.liw, c.lih);
    mScrollbar->ResizeScrollbar(mList->mX + mList->mWidth, mList->mY, 16, mList->mHeight);
}

void ListDialog::Update()
{
    const GameConfig& c = mApp->mConfig;
    Dialog::Update();
    if (!mIsOver)
        mOverNewLine = false;
    StepHover({&mDelete, &mCancel, &mOk});

    // Escape cancels, but not while a panel of this one runs.
    if (EscapePressed(!mInputEnabled)) {
        mCancel.mOver = true;
        mCancel.mPressed = true;
        MouseUp(0, 0, 0);
    }
    if (!mClosing && mSlide < 1.0f)
        EnterStep();
    // mSlide falls towards 0 while leaving, and 2 marks a panel that has left. With LDANIM 0.25 a
    // fully shown panel goes 0.75, 0.5, 0.25, 2; the next update resets it to 0 and reports
    // mResultId.
    if (mClosing) {
        // Reported one update after the panel has left and hidden itself.
        if (mSlide == 2.0f) {
            mSlide = 0.0f;
            ButtonClicked(mResultId);
            return;
        }
        if (mSlide > 0.0f) {
            mSlide = c.LDANIM > 0 ? (float)(mSlide - c.LDANIM) : 0.0f;
            if (mSlide <= 0.0f) {
                mSlide = 2.0f;
                mVisible = false;
                mSlideOffset = kGameHeight - c.LY_;
                MarkAllDirty();
            } else {
                mSlideOffset = LeavingOffset(mSlide, c.LY_);
                Resize(0, 0, mWidth, mHeight);
            }
        }
    }
    SetDialogShown(mApp, mSlide > 0.0f && mSlide <= 1.0f);
}

void ListDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    DrawBackdrop(g);
    if (mApp->GetMousePos().x - mX < c.LRX)
        mDelete.mOver = false;
    g->DrawImage(IMAGE_W_PROFILE, 0, 0);
    g->SetFont(FONT_MAIN24);
    g->SetColor(TitleColor());
    g->DrawString(t.list_title, c.LDX, c.LDY);
    g->SetFont(FONT_MAIN18);
    g->SetColor(TextColor());
    DrawWrapped(g, t.menu_list_dialog, c.LTX, c.LTY, c.LTW);

    const int count = LineCount();
    const int selected = mList->mSelectIndex;
    for (int i = 0; i < std::min(count - 1, kMaxPlayers); i++) {
        int y = c.LRY + kRowHeight * i;
        if (i == selected) {
            // The chosen plate slides left, quadratically in the hover.
            float h = mDelete.mHover;
            // With mHover 0.5 and BDY 40 the plate moves 10 pixels, a quarter of the way.
            g->DrawImage(IMAGE_BRN_DELETE, (int)(c.LRX - h * h * c.BDY), y);
        } else {
            g->DrawImage(IMAGE_BRG_DELETE, c.LRX, y);
        }
    }
    DrawLeftButton(g, IMAGE_BL_SIMPLE, false, c.lobx, c.loby, mOk, t.list_ok, c.LB1TX, c.LBTY);
    DrawRightButton(g, IMAGE_BR_SIMPLE, false, c.lcbx, c.lcby, mCancel, t.list_cancel, c.LB2TX, c.LBTY);

    mOverNewLine = count == mList->mHoverIndex + 1;
    // count includes the new-player line, so adding is offered up to five players; ListClicked
    // applies the same limit.
    if (count <= kMaxPlayers) {
        g->DrawImage(IMAGE_BCN_ADD, c.LABX, kRowHeight * count + c.LABY - kRowHeight);
        g->SetColor(mOverNewLine ? Color(c.htcr, c.htcg, c.htcb) : Color(c.atcr, c.atcg, c.atcb));
        g->SetFont(FONT_MAIN22);
        g->DrawString(t.list_new, c.LABTX, kRowHeight * count + c.LABTY - kRowHeight);
    }
}

void ListDialog::MouseMove(int, int)
{
    // The pointer as dispatched, relative to the panel.
    const GameConfig& c = mApp->mConfig;
    Point pointer = mApp->GetMousePos();
    int x = pointer.x - mX, y = pointer.y - mY;
    int row = c.LRY + kRowHeight * mList->mSelectIndex;
    mDelete.Track(x, y, Rect(c.LRX, row, WidthOf(IMAGE_BRG_DELETE), kRowHeight));
    mCancel.Track(x, y, Rect(c.lcbx, c.lcby, c.lcbw, c.lcbh));
    mOk.Track(x, y, Rect(c.lobx, c.loby, c.lobw, c.lobh));
}

void ListDialog::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mOk, &mCancel});
    if (mList->mSelectIndex >= 0)
        AddButtonPlaces(places, {&mDelete});
}

void ListDialog::MouseDown(int x, int y, int)
{
    const GameConfig& c = mApp->mConfig;
    PressHovered({&mDelete, &mOk, &mCancel});
    // A press on the uncovered part of a player's plate chooses that player
    // and arms the delete action.
    const int count = LineCount();
    const int left = c.LRX + WidthOf(IMAGE_BRG_DELETE) - WidthOf(IMAGE_BRN_DELETE);
    const int right = c.LRX + WidthOf(IMAGE_BRN_DELETE);
    for (int i = 0; i < kMaxPlayers; i++) {
        int top = c.LRY + kRowHeight * i;
        if (left < x && x < right && top < y && y < top + HeightOf(IMAGE_BRN_DELETE) && i < count - 1) {
            // Must happen before the release, because MouseUp deletes the row that mSelectIndex
            // names.
            mList->SetSelect(i);
            mDelete.mPressed = true;
        }
    }
}

void ListDialog::MouseUp(int, int, int)
{
    if (mDelete.mPressed) {
        mApp->PlaySample(SOUND_CLICK);
        // Runs the confirmation before it returns, so the flags are cleared only after the player
        // has answered.
        ButtonClicked(2);
        mDelete.mOver = false;
        mDelete.mPressed = false;
    }
    if (mOk.mPressed) {
        mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
        mResultId = 1;
        // Only an OK that names a player confirms the deletions.
        if (mList->mSelectIndex != -1)
            CarryOutDeletes();
    }
    if (mCancel.mPressed) {
        mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
        mResultId = 3;
    }
}

void ListDialog::CarryOutDeletes()
{
    // A replay deletes nothing, as it erases no file.
    if (!mApp->mDemoPlaying) {
        // Paths that fail IsPlayerFolder are skipped without a note; one is logged only when
        // DeletePlayerFolder returns false.
        for (const std::string& path : mPendingDeletes)
            if (IsPlayerFolder(path) && !DeletePlayerFolder(path))
                mApp->Log("Player folder kept: " + HostPath(path) + " holds files the game did not write");
    }
    mPendingDeletes.clear();
}

void ListDialog::ButtonClicked(int id)
{
    switch (id) {
    case 1:
        if (mList->mSelectIndex == -1) {
            ShowAgainAfterNoChoice();
            return;
        }
        mResultText = ResultText(mList->mSelectIndex);
        // mApp is read again on the next line, so this object has to outlive CloseDialog.
        mApp->CloseDialog(this);
        mApp->FocusPage();
        break;
    case 3:
        mResultText = ResultText(-1);
        mApp->CloseDialog(this);
        mApp->FocusPage();
        break;
    case 2:
        DeletePlayer(mList->mSelectIndex);
        break;
    default:
        break;
    }
}

void ListDialog::ShowAgainAfterNoChoice()
{
    // The names leave with the hidden panel while the message shows.
    Resize(0, 0, mWidth, mHeight);
    // Keeps Escape from cancelling this panel while the message runs.
    mInputEnabled = false;
    ShowWarningDialog(mApp, nullptr, mApp->mLocalTexts.list_nosel);
    mInputEnabled = true;
    // MouseUp acts on the pressed flags alone, so an OK left pressed would fire again at the next
    // MouseUp.
    mOk.Clear();
    mCancel.Clear();
    mDelete.Clear();
    mClosing = false;
    mResultId = 0;
    // With mSlide 0 and mClosing off, Update starts the slide-in from the beginning; Update had
    // hidden the panel, so it is made visible too.
    mSlide = 0.0f;
    mVisible = true;
    MarkAllDirty();
}

// count includes the new-player line, so count > 2 means that at least one player remains after
// the removal; the last player cannot be deleted. No folder is erased here: it is only queued for
// CarryOutDeletes.
void ListDialog::DeletePlayer(int selected)
{
    const int count = LineCount();
    if (selected >= count - 1)
        return; // the new-player line
    mInputEnabled = false;
    if (selected == -1) {
        ShowWarningDialog(mApp, nullptr, mApp->mLocalTexts.list_delsel);
    } else if (count > 2) {
        if (ShowDeleteDialog(mApp, nullptr, mApp->mLocalTexts.list_del_confirm)) {
            // Built before RemoveLine, while the row still holds the name.
            mPendingDeletes.push_back(GetAppDataFolder() + "players/" +
                                      GameApp::ProfileFolderName(mList->GetLine(selected)));
            mList->RemoveLine(selected);
            // The list forgets a selection whose line goes; the panel keeps its row.
            mList->SetSelect(selected);
            Resize(mX, mY, mWidth, mHeight);
        }
    } else {
        ShowWarningDialog(mApp, nullptr, mApp->mLocalTexts.list_lastsel);
    }
    mInputEnabled = true;
    // If the bottom player went, its row is now the new-player line and the selection moves up.
    // With three players, deleting row 2 leaves that line at row 2, so row 1 is selected; deleting
    // row 0 keeps row 0, now the next player.
    if (mList->mSelectIndex == LineCount() - 1)
        mList->SetSelect(LineCount() - 2);
}

void ListDialog::ListClicked(int id, int index, int)
{
    if (id != 1)
        return;
    mApp->PlaySample(SOUND_CLICK);
    if (index == LineCount() - 1 && index < kMaxPlayers)
        AddPlayer(index);
    // LineCount is read afresh after AddPlayer. With two players, a click on row 2 that adds one
    // gives four lines and selects row 2, the new player; a cancelled entry leaves three lines, so
    // row 1 is selected. With no players a cancelled entry gives -1.
    mList->SetSelect(index == LineCount() - 1 ? index - 1 : index);
}

void ListDialog::AddPlayer(int newLine)
{
    const LocalTexts& t = mApp->mLocalTexts;
    auto warn = [this](const std::string& text) {
        mInputEnabled = false;
        ShowWarningDialog(mApp, nullptr, text);
        mInputEnabled = true;
    };
    // A refused name comes back in the field to be corrected.
    std::string name;
    for (;;) {
        mInputEnabled = false;
        name = ShowInputDialog(mApp, nullptr, t.list_add_name, name);
        mInputEnabled = true;
        // An empty name is the cancelled entry, never a duplicate; spaces
        // only are no name either, and have their own note.
        if (name.empty())
            return;
        if (IsBlankName(name)) {
            warn(mApp->EmptyNameNote());
            continue;
        }
        bool duplicate = false;
        // Compared by folder, since different names that share a folder would share one player's
        // files.
        const std::string folder = GameApp::ProfileFolderName(name);
        for (int i = 0; i < LineCount() - 1 && !duplicate; i++)
            duplicate = GameApp::ProfileFolderName(mList->GetLine(i)) == folder;
        if (duplicate)
            warn(t.list_exists_name);
        // Not skipped for a duplicate, so a name that fails both tests brings both warnings before
        // it is asked for again.
        if (!std::all_of(name.begin(), name.end(), IsNameCharacter)) {
            warn(t.list_illegal_name);
            continue;
        }
        if (duplicate)
            continue;
        // The empty line is taken out and added again to stay last; the loops and tests on
        // LineCount() - 1 depend on that.
        mList->RemoveLine(newLine);
        mList->AddLine(name, false);
        mList->AddLine("", false);
        Resize(mX, mY, mWidth, mHeight);
        return;
    }
}

} // namespace Profile

void RunListDialog(Profile::ListDialog* dialog)
{
    GameApp* app = dialog->mApp;
    app->mListResult = dialog->mResultText;
    // Taken before the wait, because the dialog may be deleted during it; state->dialogAlive then
    // tells whether dialog may still be read.
    std::shared_ptr<const SlideInPanel::WaitState> state = dialog->GetWaitState();
    app->AddDialog(dialog->mDialogId, dialog);
    dialog->WaitForResult(true);
    if (state->dialogAlive && dialog->mManager == nullptr) {
        // The wait ended before the panel answered (the application is
        // stopping): it is closed and waits for deletion, perhaps after the game
        // object has gone. Its answer is taken now, and it no longer writes one.
        app->mListResult = dialog->mResultText;
        dialog->mApp = nullptr;
    }
}

} // namespace Lumo
