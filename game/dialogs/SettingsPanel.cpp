#include "game/dialogs/SettingsPanel.h"

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr char kRowLetters[3] = {'m', 's', 'a'};

// Text broken into left-justified lines at most width pixels wide, first
// baseline at y.
void DrawLeftWrapped(Graphics* g, const std::string& text, int x, int y, int width)
{
    g->DrawStringWordWrapped(text, x, y, width, -1, -1);
}

} // namespace

SettingsPanel::SettingsPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& title,
                             const std::string& lines)
    : OptionsBoxPanel(app, group, dialogId, title, lines),
      mMusicSlider(new Slider(0, this, IMAGE_SLIDER_THUMB_FG)),
      mEffectsSlider(new Slider(1, this, IMAGE_SLIDER_THUMB_FG)),
      mGroup1Slider(new Slider(2, this, IMAGE_SLIDER_THUMB_FG)),
      mCaptionFont(FONT_MAIN18)
{
    mMusicSlider->SetValue(app->GetMusicVolume());
    mEffectsSlider->SetValue(app->GetSfxVolume());
    mGroup1Slider->SetValue(app->mGroup1Volume);
    mPrevMusic = mMusicSlider->mValue;
    mPrevEffects = mEffectsSlider->mValue;
    mPrevGroup1 = mGroup1Slider->mValue;
}

void SettingsPanel::Build()
{
    CursorBoxPlace p = CursorPlace();
    Rect box(p.boxX, p.boxY, ImageWidth(IMAGE_CHECKBOX) / 2, ImageHeight(IMAGE_CHECKBOX));
    int captionWidth = 0;
    Graphics measure(nullptr);
    measure.SetFont(FONT_MAIN18);
    measure.GetWordWrappedHeight(100000, mApp->mLocalTexts.options_control3, -1, &captionWidth);
    Rect caption(p.textX, p.textY, captionWidth, FONT_MAIN18 ? FONT_MAIN18->GetHeight() : 0);
    mCursorBoxRect = Rect::Union(box, caption);
    StartBelowScreen(IMAGE_W_OPTIONS);
}

void SettingsPanel::Gone()
{
    mApp->SaveSettings();
    OptionsBoxPanel::Gone();
}

SettingsPanel::~SettingsPanel()
{
    delete mMusicSlider;
    delete mEffectsSlider;
    delete mGroup1Slider;
}

Slider* SettingsPanel::SliderOf(int row) const
{
    return row == 0 ? mMusicSlider : row == 1 ? mEffectsSlider : mGroup1Slider;
}

void SettingsPanel::AttachedToManager(WidgetManager* manager)
{
    OptionsBoxPanel::AttachedToManager(manager);
    for (int row = 0; row < 3; row++)
        manager->AddWidget(SliderOf(row));
}

void SettingsPanel::DetachedFromManager(WidgetManager* manager)
{
    OptionsBoxPanel::DetachedFromManager(manager);
    for (int row = 0; row < 3; row++)
        manager->RemoveWidget(SliderOf(row));
}

void SettingsPanel::ZOrderChanged()
{
    OptionsBoxPanel::ZOrderChanged();
    if (mManager)
        for (int row = 0; row < 3; row++)
            mManager->PlaceAbove(SliderOf(row), this);
}

void SettingsPanel::Resize(int, int, int, int)
{
    OptionsBoxPanel::Resize(0, 0, 0, 0);
    const GameConfig& c = mApp->mConfig;
    const SlideKeys k = Keys();
    const int rowY[3] = {c.S1Y, c.S2Y, c.S3Y};
    for (int row = 0; row < 3; row++)
        SliderOf(row)->Resize(k.mRestX + c.SX, k.mRestY + mSlideOffset + rowY[row], c.SW, c.SH);
}

void SettingsPanel::SliderValueChanged(int id, double value)
{
    switch (id) {
    case 0:
        mApp->SetMusicVolume(value);
        break;
    case 1:
        mApp->SetSfxVolume(value);
        // The test click, once the value has settled.
        if (!mEffectsSlider->mDragging)
            mApp->PlaySample(SOUND_CLICK);
        break;
    case 2:
        mApp->SetGroup1Volume(value);
        break;
    }
}

void SettingsPanel::DeliverPending()
{
    char pending = mPendingSlider;
    if (pending != 's' && pending != 'a')
        return;
    mPendingSlider = ' ';
    if (pending == 's')
        SliderValueChanged(1, mEffectsSlider->mValue);
    else
        SliderValueChanged(2, mGroup1Slider->mValue);
}

void SettingsPanel::SetPending(char row)
{
    if (mPendingSlider != row)
        DeliverPending();
    mPendingSlider = row;
}

void SettingsPanel::Update()
{
    OptionsBoxPanel::Update();
    MarkDirty();
    if (!mIsOver) {
        for (PanelButton* button : mOwnButtons)
            button->mOver = false;
        mKnobHeld = false;
        DeliverPending();
    }
    for (PanelButton* button : mOwnButtons)
        button->StepHover(mApp->mConfig.BDT);

    if (EscapeShortcut()) {
        // Only the closing button acts on this release: a press left on the
        // credits or the custom-cursors box must not act again.
        mCredits.mPressed = false;
        mCursorBox.mPressed = false;
        PressEscapeButton();
        MouseUp(0, 0, 0);
    }

    if (!mClosing && mSlide < 1.0f)
        BeforeEntering();
    MoveStep(BottomRow());
    SetDialogShown(mApp, mSlide > 0.0f);
    StepKnobs();
    StepCredits();
}

void SettingsPanel::StepKnobs()
{
    if (mKnobHeld)
        return;
    double* previous[3] = {&mPrevMusic, &mPrevEffects, &mPrevGroup1};
    for (int row = 0; row < 3; row++) {
        double value = SliderOf(row)->mValue;
        double& angle = mThumbAngle[row];
        if (value > *previous[row])
            angle -= 0.05;
        else if (value < *previous[row])
            angle += 0.05;
        else
            angle *= 0.9;
        *previous[row] = value;
    }
}

void SettingsPanel::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    DrawBackdrop(g);
    Dialog::Draw(g);

    CursorBoxPlace p = CursorPlace();
    g->SetFont(mCaptionFont);
    g->SetColor(TextColor());
    g->DrawString(t.options_control1, c.TX, c.T1Y);
    g->DrawString(t.options_control2, c.TX, c.T2Y);
    DrawLeftWrapped(g, t.options_control3, p.textX, p.textY, p.textWidth);
    DrawLeftWrapped(g, t.options_control4, c.TX, c.T4Y, c.T4W);
    g->DrawString(t.options_control6, c.TX, c.T6Y);

    DrawButtons(g);
    DrawSliderRows(g);
    DrawCredits(g);
}

void SettingsPanel::DrawCheckBoxes(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    CursorBoxPlace p = CursorPlace();
    g->DrawImageCel(IMAGE_CHECKBOX, c.CX, c.C1Y, mApp->mWindowed ? 0 : 1);
    g->DrawImageCel(IMAGE_CHECKBOX, p.boxX, p.boxY, mApp->mCustomCursors ? 1 : 0);
}

void SettingsPanel::DrawSliderRows(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const int rowY[3] = {c.S1Y, c.S2Y, c.S3Y};
    const int kw = ImageWidth(IMAGE_SLIDER_THUMB);
    const int openWidth = ImageWidth(IMAGE_SLIDER_OPEN);
    const int openHeight = ImageHeight(IMAGE_SLIDER_OPEN);
    const int closeWidth = ImageWidth(IMAGE_SLIDER_CLOSE);
    const int closeHeight = ImageHeight(IMAGE_SLIDER_CLOSE);
    for (int row = 0; row < 3; row++) {
        const int y = rowY[row];
        const double value = SliderOf(row)->mValue;
        g->DrawImage(IMAGE_SLIDER_BG, c.SX - 7, y - 3);
        const int pos = (int)((openWidth - kw) * value + kw / 2);
        g->DrawImage(IMAGE_SLIDER_OPEN, c.SX, y, Rect(0, 0, pos, openHeight));
        g->DrawImage(IMAGE_SLIDER_CLOSE, c.SX + pos, y - (closeHeight - openHeight) / 2,
                     Rect(pos, 0, closeWidth - pos, closeHeight));
        g->DrawImage(IMAGE_SLIDER_THUMB_BG, c.SX + pos - kw / 2, y - 1);
        g->DrawImageRotated(IMAGE_SLIDER_THUMB, (float)(c.SX + pos - kw / 2 + 8), (float)(y + 4), 16.0f, 9.0f,
                            nullptr, mThumbAngle[row]);
    }
}

void SettingsPanel::MouseMove(int x, int y)
{
    TrackButtons(x, y);
    TrackCredits(x, y);
    mCursorBox.mOver = mCursorBoxRect.Contains(Point(x, y));
}

void SettingsPanel::MouseDown(int, int, int)
{
    for (PanelButton* button : mOwnButtons)
        button->mPressed = button->mOver;
    PressCredits();
    mCursorBox.mPressed = mCursorBox.mOver;
}

void SettingsPanel::MouseDrag(int x, int y)
{
    MouseMove(x, y);
    if (x < mWidth / 2 || DragHeld()) {
        mKnobHeld = false;
        return;
    }
    const GameConfig& c = mApp->mConfig;
    const int rowY[3] = {c.S1Y, c.S2Y, c.S3Y};
    const int kw = ImageWidth(IMAGE_SLIDER_THUMB);
    const int kh = ImageHeight(IMAGE_SLIDER_THUMB);
    const int range = ImageWidth(IMAGE_SLIDER_OPEN) - kw;
    // Without a knob, or a track no wider than it, there is nothing to drag.
    if (kw <= 0 || range <= 0)
        return;
    for (int row = 0; row < 3; row++) {
        if (!(rowY[row] + ImageHeight(IMAGE_SLIDER_THUMB_BG) < y && y < rowY[row] + kh))
            continue;
        Slider* slider = SliderOf(row);
        const double value = slider->mValue;
        // The drawn knob's left edge, and where on it the pointer is (0 to 1).
        const double d = SaturatingTrunc(range * value + c.SX + 24 - kw / 2);
        const double r = (x - d) / kw;
        if (r >= 0 && r <= 1) {
            mKnobHeld = true;
            SetPending(kRowLetters[row]);
            mThumbAngle[row] = (r - 0.5) * 0.5;
        } else {
            // Off the knob: the value follows the pointer by the distance to it.
            if (r < 0)
                slider->SetValue((x - d) / range + value);
            else
                slider->SetValue((x - kw - d) / range + value);
            if (slider->mValue != value)
                SetPending(kRowLetters[row]);
        }
        if (row == 0)
            SliderValueChanged(0, mMusicSlider->mValue);
    }
}

Rect SettingsPanel::FullScreenBoxArea() const
{
    const GameConfig& c = mApp->mConfig;
    return Rect(c.CX, c.C1Y, ImageWidth(IMAGE_CHECKBOX), ImageHeight(IMAGE_CHECKBOX));
}

void SettingsPanel::ListPressPlaces(std::vector<Rect>& places)
{
    for (const PanelButton* button : mOwnButtons)
        AddButtonPlaces(places, {button});
    places.push_back(FullScreenBoxArea());
    places.push_back(mCursorBoxRect);
    places.push_back(CreditsButtonArea());
}

bool SettingsPanel::ReleaseFullScreenBox(int x, int y)
{
    const Rect box = FullScreenBoxArea();
    if (!StrictlyInside(x, y, box.mX, box.mY, box.mWidth, box.mHeight))
        return true;
    mApp->PlaySample(SOUND_TIP);
    if (mApp->mDesktopWidth > kGameWidth && mApp->mDesktopHeight > kGameHeight) {
        mApp->ChangeScreenMode(!mApp->mWindowed, true, false);
        return true;
    }
    // No room for a window: say so and stay in full screen.
    std::shared_ptr<const WaitState> alive = GetWaitState();
    mAsking = true;
    ShowWarningDialog(mApp, this, mApp->mLocalTexts.res);
    if (!alive->dialogAlive)
        return false;
    mAsking = false;
    mApp->ChangeScreenMode(false, true, false);
    return true;
}

void SettingsPanel::MouseUp(int x, int y, int)
{
    if (!ReleaseFullScreenBox(x, y))
        return;
    // The Escape shortcut releases at (0, 0), silently.
    if (!ReleaseButtons(x, y, x != 0 || y != 0))
        return;
    mKnobHeld = false;
    DeliverPending();
    ReleaseCredits();
    if (mCursorBox.mOver && mCursorBox.mPressed && !CursorBoxHeld()) {
        mApp->PlaySample(SOUND_CLICK);
        mApp->EnableCustomCursors(!mApp->mCustomCursors);
    }
}

} // namespace Lumo
