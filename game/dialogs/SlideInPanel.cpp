#include "game/dialogs/SlideInPanel.h"

#include <cmath>
#include <cstdint>

#include "app/LumoAppBase.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/config/ResourceIds.h"
#include "game/seams/BookState.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/user/win32_user.h"
#include "widgets/DialogButton.h"

namespace Lumo {

namespace {

void DrawPicture(Graphics* g, Image* picture, bool firstCel, int x, int y)
{
    if (firstCel)
        g->DrawImageCel(picture, x, y, 0);
    else
        g->DrawImage(picture, x, y);
}

} // namespace

int WidthOf(Image* image)
{
    return image ? image->GetWidth() : 0;
}

int HeightOf(Image* image)
{
    return image ? image->GetHeight() : 0;
}

int SaturatingTrunc(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return (int)value;
}

SlideKeys GetSlideKeys(const GameConfig& c, SlideGroup group)
{
    switch (group) {
    case SLIDE_X: return {c.XX_, c.XY_, c.XJUMP, c.XANIM, c.XDANIM};
    case SLIDE_W: return {c.WX_, c.WY_, c.WJUMP, c.WANIM, c.WDANIM};
    case SLIDE_D: return {c.DX_, c.DY_, c.DJUMP, c.DANIM, c.DDANIM};
    case SLIDE_E: return {c.EX_, c.EY_, c.EJUMP, c.EANIM, c.EDANIM};
    case SLIDE_L: return {c.LX_, c.LY_, c.LJUMP, c.LANIM, c.LDANIM};
    case SLIDE_O: return {c.OX_, c.OY_, c.OJUMP, c.OANIM, c.ODANIM};
    case SLIDE_P: return {c.PX_, c.PY_, c.PJUMP, c.PANIM, c.PDANIM};
    }
    return SlideKeys();
}

int EnteringOffset(float slide, int restY, int jump)
{
    const int64_t twoJ = (int64_t)2 * jump;
    int64_t o = SaturatingTrunc((float)(twoJ - restY + kGameHeight) * (1.0f - slide) - (float)twoJ);
    if (o < -(int64_t)jump)
        o = -o - twoJ;
    // Only reached with J > 0: with J <= 0 the reflection above leaves o >= 0.
    if (o < 0) {
        const float h = 1.5707963705062866f;
        o = SaturatingTrunc((float)jump * std::sin((float)o * h / (float)jump) / h);
    }
    return o < INT32_MIN ? INT32_MIN : o > INT32_MAX ? INT32_MAX : (int)o;
}

int LeavingOffset(float slide, int restY, int bottomRow)
{
    return SaturatingTrunc((float)((int64_t)bottomRow - restY) * (1.0f - slide));
}

void SetDialogShown(GameApp* app, bool shown)
{
    if (app && app->Book())
        app->Book()->mDialogShown = shown;
}

SlideInPanel::SlideInPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& header, int buttonMode)
    : Dialog(nullptr, nullptr, dialogId, true, header, "", "", buttonMode), mApp(app), mGroup(group),
      mEscapePresses(app ? app->mWidgetManager : nullptr, {VK_ESCAPE})
{
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            button->SetVisible(false);
    // The backdrop lies outside the panel's rectangle.
    mClip = false;
}

Rect SlideInPanel::PictureArea()
{
    return Rect::Union(Rect(0, 0, mWidth, mHeight), Rect(-mX, -mY, kGameWidth, kGameHeight));
}

int SlideInPanel::RunModal(LumoAppBase* app)
{
    app->AddDialog(mDialogId, this);
    return WaitForResult(true);
}

SlideKeys SlideInPanel::Keys() const
{
    return GetSlideKeys(mApp->mConfig, mGroup);
}

void SlideInPanel::Resize(int, int, int width, int height)
{
    SlideKeys k = Keys();
    Dialog::Resize(k.mRestX, k.mRestY + mSlideOffset, width, height);
}

void SlideInPanel::MouseDrag(int x, int y)
{
    MouseMove(x, y);
}

void SlideInPanel::StartBelowScreen(Image* box)
{
    mSlide = 0.0f;
    mClosing = false;
    mSlideOffset = kGameHeight - Keys().mRestY;
    Resize(0, 0, WidthOf(box), HeightOf(box));
}

bool SlideInPanel::EnterStep()
{
    SlideKeys k = Keys();
    // A step of 0 or less would never arrive: such a panel stands at once.
    mSlide = k.mEnterStep > 0 ? (float)(mSlide + k.mEnterStep) : 1.0f;
    if (mSlide >= 1.0f) {
        mSlide = 1.0f;
        mSlideOffset = 0;
        // Settle onto the resting row (the last entering step left the panel
        // wherever its overshoot had taken it).
        Resize(0, 0, mWidth, mHeight);
        return true;
    }
    mSlideOffset = EnteringOffset(mSlide, k.mRestY, k.mJump);
    Resize(0, 0, mWidth, mHeight);
    return false;
}

void SlideInPanel::LeaveStep()
{
    SlideKeys k = Keys();
    mSlide = k.mLeaveStep > 0 ? (float)(mSlide - k.mLeaveStep) : 0.0f;
    if (mSlide <= 0.0f) {
        mSlide = 0.0f;
        Report(mResultId);
        mSlideOffset = kGameHeight - k.mRestY;
        return;
    }
    mSlideOffset = LeavingOffset(mSlide, k.mRestY);
    Resize(0, 0, mWidth, mHeight);
}

void SlideInPanel::SlideStep()
{
    if (!mClosing) {
        if (mSlide < 1.0f)
            EnterStep();
    } else if (mSlide > 0.0f) {
        LeaveStep();
    }
}

void SlideInPanel::Report(int id)
{
    ButtonClicked(id);
}

void SlideInPanel::StepHover(std::initializer_list<PanelButton*> buttons)
{
    double step = mApp->mConfig.BDT;
    for (PanelButton* button : buttons) {
        if (!mIsOver)
            button->mOver = false;
        button->StepHover(step);
    }
}

void SlideInPanel::AddButtonPlaces(std::vector<Rect>& places, std::initializer_list<const PanelButton*> buttons)
{
    for (const PanelButton* button : buttons)
        if (button->mArea.mWidth > 0 && button->mArea.mHeight > 0)
            places.push_back(button->mArea);
}

void SlideInPanel::PressHovered(std::initializer_list<PanelButton*> buttons)
{
    for (PanelButton* button : buttons)
        if (button->mOver)
            button->mPressed = true;
}

void SlideInPanel::ReleasePressed(std::initializer_list<PanelButton*> buttons)
{
    for (PanelButton* button : buttons) {
        if (!button->mPressed)
            continue;
        mApp->PlaySample(SOUND_CLICK);
        mResultId = button->mId;
        mClosing = true;
    }
}

bool SlideInPanel::EscapePressed(bool nested)
{
    if (nested) {
        mEscapePresses.Skip();
        return false;
    }
    if (mApp->IsInactiveOrMinimized() || mSlide != 1.0f)
        return false;
    return mEscapePresses.Take();
}

int SlideInPanel::HoverShift(const PanelButton& button) const
{
    return button.Shift(mApp->mConfig.BDY);
}

Color SlideInPanel::TextColor() const
{
    const GameConfig& c = mApp->mConfig;
    return Color(c.tcr, c.tcg, c.tcb);
}

Color SlideInPanel::LabelColor() const
{
    const GameConfig& c = mApp->mConfig;
    return Color(c.btcr, c.btcg, c.btcb);
}

Color SlideInPanel::TitleColor() const
{
    const GameConfig& c = mApp->mConfig;
    return Color(c.ttcr, c.ttcg, c.ttcb);
}

Color SlideInPanel::RedColor() const
{
    const GameConfig& c = mApp->mConfig;
    return Color(c.RED1, c.RED2, c.RED3);
}

void SlideInPanel::DrawBackdrop(Graphics* g)
{
    SlideKeys k = Keys();
    // A scale above 1 means fully black, not an alpha that spills into the colour.
    int alpha = SaturatingTrunc((float)(mSlide * 255 * mApp->mConfig.BLACK));
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    g->SetColor(Color(0, 0, 0, alpha));
    g->FillRect(-k.mRestX, -k.mRestY - mSlideOffset, kGameWidth, kGameHeight);
}

void SlideInPanel::DrawLeftButton(Graphics* g, Image* picture, bool firstCel, int x, int y, const PanelButton& button,
                                  const std::string& label, int labelX, int labelY)
{
    const GameConfig& c = mApp->mConfig;
    int shift = HoverShift(button);
    DrawPicture(g, picture, firstCel, x - shift, y);
    g->SetFont(FONT_MAIN22);
    g->SetColor(LabelColor());
    g->DrawString(label, x + labelX - shift, y + labelY);
    g->DrawImage(IMAGE_B_FORE, x + WidthOf(picture) - c.bflx, y - c.bfy);
}

void SlideInPanel::DrawRightButton(Graphics* g, Image* picture, bool firstCel, int x, int y, const PanelButton& button,
                                   const std::string& label, int labelX, int labelY)
{
    const GameConfig& c = mApp->mConfig;
    int shift = HoverShift(button);
    DrawPicture(g, picture, firstCel, x + shift, y);
    g->SetFont(FONT_MAIN22);
    g->SetColor(LabelColor());
    g->DrawString(label, x + labelX + shift, y + labelY);
    g->DrawImage(IMAGE_B_FORE, x + c.bfrx, y - c.bfy);
}

void SlideInPanel::DrawWrapped(Graphics* g, const std::string& text, int x, int y, int width)
{
    g->DrawStringWordWrapped(text, x, y, width, -1, 0);
}

void SlideInPanel::DrawCentredTitle(Graphics* g, const std::string& text, int x, int y)
{
    g->DrawStringColored(text, x, y, 0, 0);
}

} // namespace Lumo
