/*
 * Lays out, draws and handles a tip whose parts depend on its mode. SetText copies the tip and
 * breaks its text into lines, UpdateF hands that text to the drawing side and moves the hover
 * value, and DrawTip paints both. MouseMove works out what the pointer is over and MouseDown acts
 * on those flags without looking at its coordinates, so a move has to come before a press.
 * Switching the tips off goes through a yes/no question first.
 */
#include "game/panel/TutorialDialog.h"

#include <algorithm>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/seams/BookState.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {

const char kNextMessage[] = "_TUT_DLG_next_clicked";

} // namespace

TutorialDialog::TutorialDialog(GameApp* app) : mApp(app)
{
    mVisible = false;
    mClip = false;
    mTextFont = FONT_MAIN18;
    mCaptionFont = FONT_MAIN22;
    mCheckImage = IMAGE_CHECKBOX;
    const GameConfig& c = app->mConfig;
    mCheckTextX = c.TUT_CHKTEXT_X;
    mCheckTextY = c.TUT_CHKTEXT_Y;
    int caption = 0;
    Graphics measure;
    measure.SetFont(mCaptionFont);
    measure.GetWordWrappedHeight(100000, app->mLocalTexts.tutorial_checkbox, -1, &caption);
    // The area runs from the left edge of the box across the gap to the end of the caption: a box
    // at 20, a caption at 50 and a caption width of 100 give 30 + 100 = 130.
    mCheckRect = Rect(c.TUT_CHKBOX_X, c.TUT_CHKBOX_Y, c.TUT_CHKTEXT_X - c.TUT_CHKBOX_X + caption,
                      mCheckImage ? mCheckImage->GetCelHeight() : 0);
}

// Mode 0 has the box alone, mode 1 the box and the button, mode 2 the button alone; any other
// mode, or no tip, has neither.
bool TutorialDialog::ShowsCheckBox() const
{
    return mTip && (mTip->mMode == 0 || mTip->mMode == 1);
}

bool TutorialDialog::ShowsNextButton() const
{
    return mTip && (mTip->mMode == 1 || mTip->mMode == 2);
}

void TutorialDialog::SetText(QuestString* tip, float)
{
    mWrappedText.clear();
    if (!tip) {
        mTip = nullptr;
        return;
    }
    mTipCopy = *tip;
    mTip = &mTipCopy;

    Graphics measure;
    measure.SetFont(mTextFont);
    const int width = mTip->mWrapWidth;
    auto height = [&](const std::string& text) { return measure.GetWordWrappedHeight(width, text); };

    const std::string& text = mTip->mText;
    std::string word;
    // Each word carries the space before it, and that space turns into the line feed when the word
    // makes the text taller. With room for "aa" but not for "aa bb", "aa" is stored first, then "
    // bb" raises the height and becomes "\nbb". A space at the very end of the text is dropped,
    // since the word it starts is not stored.
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        const bool breakChar = c == ' ' || c == '\n';
        if (!breakChar)
            word += c;
        if (!breakChar && i + 1 != text.size())
            continue;
        // A word that would start a new line gets an explicit line feed. The
        // first word never does, whatever the font's spacing makes of an
        // empty text.
        if (!mWrappedText.empty() && height(mWrappedText) != height(mWrappedText + word)) {
            if (!word.empty() && word[0] == ' ')
                word[0] = '\n';
            else
                word.insert(word.begin(), '\n');
        }
        mWrappedText += word;
        if (c == '\n') {
            mWrappedText += '\n';
            word.clear();
        } else {
            word = " ";
        }
    }
}

void TutorialDialog::DrawTip(Graphics* g, int x, int y)
{
    g->Translate(x, y);
    g->DrawImage(IMAGE_W_SIMPLE, 0, 0);
    if (mTip) {
        const GameConfig& c = mApp->mConfig;
        const Color textColor(c.tcr, c.tcg, c.tcb);
        g->SetColor(textColor);
        g->SetFont(mTextFont);
        g->DrawStringWordWrapped(mShownText, c.TUT_TEXT_X, c.TUT_TEXT_Y, mTip->mWrapWidth, -1, mTip->mJustify);
        g->SetFont(mCaptionFont);
        if (ShowsCheckBox()) {
            // Cel 0 is drawn while the tips are on, cel 1 once they are off.
            if (mCheckImage)
                g->DrawImageCel(mCheckImage, c.TUT_CHKBOX_X, c.TUT_CHKBOX_Y, mApp->mTutorialState.mTutorialOn ? 0 : 1);
            g->DrawString(mApp->mLocalTexts.tutorial_checkbox, mCheckTextX, mCheckTextY);
        }
        if (ShowsNextButton()) {
            // The hover value slides the button and its caption sideways together, while the front
            // image stays put: at 0.5 with a BDY of 10 both are 5 to the right.
            const double shift = mHover * c.BDY;
            g->DrawImage(IMAGE_BR_SIMPLE, (int)(c.DCBX + shift), c.EBY);
            g->SetColor(textColor);
            g->DrawString(mApp->mLocalTexts.next_button, (int)(c.TUT_BTNTEXT_X + c.DCBX + shift), c.EBY + c.LBTY);
            g->DrawImage(IMAGE_B_FORE, c.DCBX + c.bfrx, c.EBY - c.bfy);
        }
    }
    g->Translate(-x, -y);
}

void TutorialDialog::UpdateF(float fraction)
{
    // The hover value moves by this much per call and is held to 0..1, so with a BDT of 0.1 and a
    // fraction of 1 the full slide takes about ten calls.
    const double rate = fraction * mApp->mConfig.BDT;
    if (mOver)
        mHover = (float)std::min(1.0, mHover + rate);
    else
        mHover = (float)std::max(0.0, mHover - rate);
    // A text given to SetText reaches DrawTip here, so an update belongs between the two.
    mShownText = mWrappedText;
    if (BookState* book = mApp->Book())
        book->mDialogShown = mVisible;
}

void TutorialDialog::MouseMove(int x, int y)
{
    if (!mTip)
        return;
    const GameConfig& c = mApp->mConfig;
    // The edges themselves do not count: a DCBX of 100 and a DCBW of 50 take x from 101 to 149.
    // The area does not follow the slide of the drawn button.
    if (ShowsNextButton() && c.DCBX < x && x < c.DCBX + c.DCBW && c.EBY < y && y < c.EBY + c.EBH) {
        mOver = true;
    } else {
        mOver = false;
        mPressed = false;
    }
    mCheckOver = ShowsCheckBox() && mCheckRect.Contains(Point(x, y));
}

void TutorialDialog::MouseDown(int, int, int, int)
{
    if (mOver) {
        mPressed = true;
        mApp->PlaySample(SOUND_CLICK_DUMMY);
    }
    if (!mCheckOver)
        return;
    mApp->PlaySample(SOUND_TIP);
    bool yes = ShowYesNoDialog(mApp, mApp->Book() ? mApp->Book()->AsWidget() : nullptr, mApp->mLocalTexts.no_tut);
    // Cleared whatever the answer was, so the next press on the box needs a new MouseMove over it.
    mCheckOver = false;
    if (!yes)
        return;
    mApp->mTutorialState.mTutorialOn = false;
    if (mApp->mQuest)
        mApp->mQuest->AddMessage(kNextMessage);
}

} // namespace Lumo
