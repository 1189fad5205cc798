// The two name-entry panels.
#include "game/dialogs/ProfileDialogs.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/player/PlayerName.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/user/win32_user.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace Profile {

// The edit gets this panel as its listener, so characters, keys and the finished text come back
// through AllowChar, AllowKey and EditTextEntered. A name is limited twice, in characters and in
// pixels, since wide letters can fill the box before the character limit is reached.
NameEntryDialog::NameEntryDialog(GameApp* app, const std::string& title, int buttonMode)
    : SlideInPanel(app, SLIDE_E, 987, title, buttonMode), mEdit(new EditWidget(989, this)),
      mReturnPresses(app->mWidgetManager, {VK_RETURN})
{
    const GameConfig& c = app->mConfig;
    mEdit->SetFont(FONT_MAIN24, nullptr);
    mEdit->mMaxChars = app->mConfig.LongestName;
    mEdit->mMaxPixels = app->mConfig.LongestNameInPixels;
    // Only the text shows: the box picture is the field.
    mEdit->SetColor(0, Color(0, 0, 0, 0));
    mEdit->SetColor(1, Color(0, 0, 0, 0));
    mEdit->SetColor(2, Color(c.tcr, c.tcg, c.tcb));
}

// The manager only borrows the edit. DetachedFromManager must have taken it out before it is freed
// here, or the manager would keep a dangling pointer.
NameEntryDialog::~NameEntryDialog()
{
    delete mEdit;
}

// The edit is registered with the manager directly, not as a child of the panel, and must be added
// before it can take the focus.
void NameEntryDialog::AttachedToManager(WidgetManager* manager)
{
    SlideInPanel::AttachedToManager(manager);
    manager->AddWidget(mEdit);
    manager->SetFocus(mEdit);
}

void NameEntryDialog::DetachedFromManager(WidgetManager* manager)
{
    SlideInPanel::DetachedFromManager(manager);
    manager->RemoveWidget(mEdit);
}

// As the edit is no child of the panel, it has to be moved along on every resize, slide steps
// included. mX and mY are read after the base call has settled them. The field is centred: with a
// width of 400 and an EEW of 200 it starts 100 pixels right of the panel's left edge.
void NameEntryDialog::Resize(int x, int y, int width, int height)
{
    const GameConfig& c = mApp->mConfig;
    SlideInPanel::Resize(x, y, width, height);
    mEdit->Resize(mX + width / 2 - c.EEW / 2, mY + c.EEY, c.EEW, c.EEH);
}

// Return ends the panel here without passing through Report, which is why both methods write the
// text. mEnteredText must already point to the caller's string, and no member may be touched after
// CloseDialog.
void NameEntryDialog::EditTextEntered(int, const std::string& text)
{
    // Closing hands the panel to the deferred deletion, which may destroy it
    // before the wait returns: the text goes out first.
    *mEnteredText = text;
    mResult = DIALOG_YES_ID;
    mApp->CloseDialog(this);
}

bool NameEntryDialog::AllowChar(int, char ch)
{
    return IsNameFieldCharacter(ch);
}

// Every key but Return passes. Take is reached only for Return, so other keys use up none of the
// counted presses, and a Return that it refuses never gets to the edit.
bool NameEntryDialog::AllowKey(int, int keyCode)
{
    return keyCode != VK_RETURN || mReturnPresses.Take();
}

// The text is handed out whatever the id, Cancel included, so the caller must look at the result
// before using the name.
void NameEntryDialog::Report(int id)
{
    *mEnteredText = mEdit->mString;
    SlideInPanel::Report(id);
}

void NameEntryDialog::DrawBox(Graphics* g)
{
    g->DrawImage(IMAGE_W_NAME, 0, 0);
    g->SetColor(TextColor());
    g->SetFont(FONT_MAIN18);
    DrawCentredTitle(g, mApp->mLocalTexts.list_add_name, mWidth / 2, mApp->mConfig.ETY);
}

FirstInputDialog::FirstInputDialog(GameApp* app, Widget*, const std::string& title, const std::string& typed)
    : NameEntryDialog(app, title, BUTTONS_FOOTER)
{
    // Text from an earlier attempt is offered again; only when there is none does the default
    // player name fill the field.
    mEdit->SetText(typed.empty() ? app->mDefaultPlayerName : typed, true);
    StartBelowScreen(IMAGE_W_NAME);
}

void FirstInputDialog::Update()
{
    Dialog::Update();
    StepHover({&mOk});
    SlideStep();
    // Same range as in ExitDialog: shown from the first step of the entry until the slide is back
    // at 0.
    SetDialogShown(mApp, mSlide > 0.0f && mSlide <= 1.0f);
}

void FirstInputDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    DrawBackdrop(g);
    DrawBox(g);
    // Drawn where the other name panel has its Cancel button, hit-tested at EO1BX.
    DrawRightButton(g, IMAGE_BR_SIMPLE, true, c.ECBX, c.EBY, mOk, mApp->mLocalTexts.list_ok, c.LB2TX, c.LBTY);
}

void FirstInputDialog::MouseMove(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    mOk.Track(x, y, Rect(c.EO1BX, c.EBY, c.EO1BW, c.EBH));
}

void FirstInputDialog::MouseDown(int, int, int)
{
    PressHovered({&mOk});
}

void FirstInputDialog::MouseUp(int, int, int)
{
    ReleasePressed({&mOk});
}

void FirstInputDialog::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mOk});
}

InputDialog::InputDialog(GameApp* app, Widget*, const std::string& title, const std::string& typed)
    : NameEntryDialog(app, title, BUTTONS_YES_NO)
{
    // Unlike the first-name panel, this one offers no default: with nothing typed before, the
    // field is left as it was created.
    if (!typed.empty())
        mEdit->SetText(typed, true);
    StartBelowScreen(IMAGE_W_NAME);
}

void InputDialog::Update()
{
    Dialog::Update();
    StepHover({&mOk, &mCancel});
    SlideStep();
}

void InputDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    DrawBox(g);
    DrawLeftButton(g, IMAGE_BL_SIMPLE, true, c.EOBX, c.EBY, mOk, t.list_ok, c.LB1TX, c.LBTY);
    DrawRightButton(g, IMAGE_BR_SIMPLE, true, c.ECBX, c.EBY, mCancel, t.list_cancel, c.LB2TX, c.LBTY);
}

// Both rectangles start where Draw places the buttons, at EOBX and ECBX, so a position changed in
// the configuration moves picture and hit area together.
void InputDialog::MouseMove(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    mOk.Track(x, y, Rect(c.EOBX, c.EBY, c.EOBW, c.EBH));
    mCancel.Track(x, y, Rect(c.ECBX, c.EBY, c.ECBW, c.EBH));
}

void InputDialog::MouseDown(int, int, int)
{
    PressHovered({&mOk, &mCancel});
}

void InputDialog::MouseUp(int, int, int)
{
    ReleasePressed({&mOk, &mCancel});
}

void InputDialog::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mOk, &mCancel});
}

} // namespace Profile
} // namespace Lumo
