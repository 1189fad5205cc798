// The question, delete and message panels.
#include "game/dialogs/ProfileDialogs.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/user/win32_user.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace Profile {

QuestionPanel::QuestionPanel(GameApp* app, SlideGroup group, const std::string& text)
    : SlideInPanel(app, group, 987, text, BUTTONS_YES_NO)
{
}

// The hit rectangles start at the same DOBX, DCBX and EBY that DrawButtons passes for the
// pictures, but their sizes come from the configuration, not from the images. A new button picture
// therefore needs its width and height values checked too.
void QuestionPanel::MouseMove(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    mYes.Track(x, y, Rect(c.DOBX, c.EBY, c.DOBW, c.EBH));
    mNo.Track(x, y, Rect(c.DCBX, c.EBY, c.DCBW, c.EBH));
}

// The position is ignored: a press can only go by the hover state that the last MouseMove tracked.
void QuestionPanel::MouseDown(int, int, int)
{
    PressHovered({&mYes, &mNo});
}

void QuestionPanel::MouseUp(int, int, int)
{
    ReleasePressed({&mYes, &mNo});
}

void QuestionPanel::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mYes, &mNo});
}

// Only the yes id gives true. Any other result of the wait counts as no.
bool QuestionPanel::DoModalYesNo(LumoAppBase* app)
{
    return RunModal(app) == DIALOG_YES_ID;
}

void QuestionPanel::DrawButtons(Graphics* g, bool firstCel)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    DrawLeftButton(g, IMAGE_BL_SIMPLE, firstCel, c.DOBX, c.EBY, mYes, t.confirm_button1, c.DB1TX, c.LBTY);
    DrawRightButton(g, IMAGE_BR_SIMPLE, firstCel, c.DCBX, c.EBY, mNo, t.confirm_button2, c.DB2TX, c.LBTY);
}

// Only the address of the text is kept, and Draw reads through it on every frame, so the caller's
// string must outlive the panel.
ExitDialog::ExitDialog(GameApp* app, Widget* parent, const std::string& text)
    : QuestionPanel(app, SLIDE_X, text), mParentWidget(parent), mText(&text)
{
    app->SetCursor(CURSOR_HAND);
    StartBelowScreen(IMAGE_W_SIMPLE);
}

void ExitDialog::Update()
{
    Dialog::Update();
    MarkAllDirty();
    StepHover({&mYes, &mNo});
    SlideStep();
    // Tested after SlideStep, so the flag follows this update's position. At a slide of exactly 0,
    // before entering or after leaving, the panel does not count as shown.
    SetDialogShown(mApp, mSlide > 0.0f && mSlide <= 1.0f);
}

void ExitDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    // Without a parent the panel draws no backdrop.
    if (mParentWidget)
        DrawBackdrop(g);
    g->DrawImage(IMAGE_W_SIMPLE, 0, 0);
    g->SetColor(TextColor());
    g->SetFont(FONT_MAIN18);
    DrawWrapped(g, *mText, c.WTX, c.WTY, c.WTW);
    DrawButtons(g, false);
}

DeleteDialog::DeleteDialog(GameApp* app, Widget*, const std::string& text) : QuestionPanel(app, SLIDE_D, text)
{
    StartBelowScreen(IMAGE_W_WARNING);
}

void DeleteDialog::Update()
{
    Dialog::Update();
    StepHover({&mYes, &mNo});
    SlideStep();
}

void DeleteDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    g->DrawImage(IMAGE_W_WARNING, 0, 0);
    g->SetColor(RedColor());
    g->SetFont(FONT_MAIN24);
    DrawCentredTitle(g, t.list_delete, mWidth / 2, c.DHY);
    g->SetColor(TextColor());
    g->SetFont(FONT_MAIN18);
    DrawWrapped(g, t.list_del_confirm, c.DTX, c.DTY, c.DTW);
    DrawButtons(g, true);
}

WarningDialog::WarningDialog(GameApp* app, Widget*, const std::string& text)
    : SlideInPanel(app, SLIDE_W, 987, text, BUTTONS_YES_NO), mText(text)
{
    app->PlaySample(SOUND_WARNING);
    StartBelowScreen(IMAGE_W_WARNING);
    // The baseline takes in the presses made before the panel opened, so only a later Return or
    // Escape makes the count differ.
    mPressesBefore = AnswerKeyPresses();
}

// AnswerKeys runs before SlideStep, so an answer given in this update has set mClosing by the time
// the slide is stepped.
void WarningDialog::Update()
{
    MarkAllDirty();
    if (mApp->mQuest)
        mApp->mQuest->MarkAllDirty();
    Dialog::Update();
    StepHover({&mOk});
    AnswerKeys();
    SlideStep();
}

// Keys are answered only while the panel rests at a slide of exactly 1. A press during the entry
// is not lost, because the count still differs from mPressesBefore when the panel arrives.
void WarningDialog::AnswerKeys()
{
    if (mSlide != 1.0f || mClosing || mApp->IsInactiveOrMinimized())
        return;
    const bool down = mApp->IsKeyDown(VK_RETURN) || mApp->IsKeyDown(VK_ESCAPE);
    // A press may be released before this update polls the keys.
    const bool pressed = AnswerKeyPresses() != mPressesBefore;
    // A key held since before the panel opened must not answer it. With Return still down and no
    // new press, each update leaves mKeysArmed false and returns; the update that finds both keys
    // up arms it, and the next press closes the panel. A counted press skips this wait.
    if (!mKeysArmed) {
        mKeysArmed = !down;
        if (!pressed)
            return;
    }
    if (down || pressed) {
        // As the Escape shortcuts of the other panels: no click sound.
        mResultId = mOk.mId;
        mClosing = true;
    }
}

// Both counters go into one sum, which is only compared for inequality, so a wrap of the unsigned
// value does not matter.
unsigned WarningDialog::AnswerKeyPresses() const
{
    const unsigned* presses = mApp->mWidgetManager->mKeyPresses;
    return presses[VK_RETURN] + presses[VK_ESCAPE];
}

void WarningDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    g->DrawImage(IMAGE_W_WARNING, 0, 0);
    g->SetColor(RedColor());
    g->SetFont(FONT_MAIN24);
    DrawCentredTitle(g, t.message_dialog, mWidth / 2, c.WHY);
    g->SetColor(TextColor());
    g->SetFont(FONT_MAIN18);
    DrawWrapped(g, mText, c.WTX, c.WTY, c.WTW);
    DrawRightButton(g, IMAGE_BR_SIMPLE, true, c.WBX, c.EBY, mOk, t.list_ok, c.WBTX, c.LBTY);
}

void WarningDialog::MouseMove(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    // Must stay at the WBX and EBY where Draw puts the OK button, or the pointer would react
    // beside the picture.
    mOk.Track(x, y, Rect(c.WBX, c.EBY, c.WBW, c.EBH));
}

void WarningDialog::MouseDown(int, int, int)
{
    PressHovered({&mOk});
}

void WarningDialog::MouseUp(int, int, int)
{
    ReleasePressed({&mOk});
}

void WarningDialog::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mOk});
}

int WarningDialog::DoModal(LumoAppBase* app)
{
    return RunModal(app);
}

} // namespace Profile
} // namespace Lumo
