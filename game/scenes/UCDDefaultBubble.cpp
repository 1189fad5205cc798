// A line with no speaker placed by its script (the plain dialogs of a quest's
// dialogs.info): typed into the heads-up panel's say board where the panel's
// say stands, and held there for its reading time. And what the scene changed
// of its picture, marked for redrawing.
#include "game/scenes/UCD.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DrawnState.h"

#include <algorithm>

namespace Lumo {

namespace {

// Shows a quest dialog without a layout of its own in the say board, and decides when the scene
// needs redrawing. ShowsDefaultBubble says whether the board applies; DefaultBubbleRect sizes it
// from the script's whole line, while DrawDefaultBubble writes the speaker's current text, so the
// board doesn't grow as the line is typed. For redrawing, AppendDrawnState turns what is seen into
// a list of numbers, and MarkWhatChanged compares it with the list kept from its previous call.
bool HasVisibleText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// The scenes' own default text colour, a dark grey.
constexpr int kDefaultTextColor = 50;

} // namespace

bool UCD::ShowsDefaultBubble() const
{
    // The range test on mSpeaker has to come before the lookup below.
    if (!mQuestDialog || mOwnLayout || mState.empty() || mSpeaker < 0 || mSpeaker >= kMaxCharacters)
        return false;
    return HasVisibleText(mCharacters[mSpeaker].mText);
}

int UCD::WrapWidth(const SceneCharacter& speaker) const
{
    // The default bubble wraps at the same width that DefaultBubbleRect measures and
    // DrawDefaultBubble draws with, so the line breaks agree.
    return mQuestDialog && !mOwnLayout ? kDefaultBubbleTextWidth : speaker.mTextWidth;
}

// Leaves out bracketed commands and tabs, then trims both ends: "[in bob]\r\n Hi [x]there\r\n"
// gives "Hi there". Line breaks inside the text stay, a ']' outside a command is kept as text, and
// an unclosed '[' drops everything after it.
std::string UCD::PlainLine() const
{
    std::string line;
    bool inCommand = false;
    for (char c : mScript) {
        if (c == '[')
            inCommand = true;
        else if (c == ']' && inCommand)
            inCommand = false;
        else if (!inCommand && c != '\t')
            line += c;
    }
    const size_t first = line.find_first_not_of(" \r\n");
    const size_t last = line.find_last_not_of(" \r\n");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

int UCD::LineReadingTime() const
{
    if (!mApp)
        return 0;
    const GameConfig& c = mApp->mConfig;
    // The longer of the minimum and the time per character wins: 40 characters at 2 steps against
    // a minimum of 50 give 80, and an interval of 10 makes that 800.
    const double steps = std::max((double)c.HUD__Anim_say_show_min_time,
                                  (double)PlainLine().size() * c.HUD__Anim_say_show_one_char_time);
    // The cap is applied before the cast, so a long line can't overflow the int. An interval of 0
    // counts as 1, or the line would get no time at all.
    return (int)std::min(steps * std::max(1, mApp->mUpdateInterval), 600000.0);
}

Rect UCD::DefaultBubbleRect() const
{
    if (!mApp)
        return Rect();
    const GameConfig& c = mApp->mConfig;
    Font* font = FONT_DEFAULT;
    Graphics measure;
    measure.SetFont(font);
    int textWidth = 0;
    const int textHeight = measure.GetWordWrappedHeight(kDefaultBubbleTextWidth, PlainLine(), -1, &textWidth);
    const int extra = font ? font->GetLineSpacingOffset() : 0;
    const int width = std::max(0, c.Say_insets_left + textWidth + c.Say_insets_right);
    const int height = std::max(0, c.Say_insets_top + textHeight + c.Say_insets_bottom - extra);
    // Right and bottom edges are fixed, so longer text grows the board to the left and upwards:
    // with Say_right 500, a width of 200 starts at 300.
    return Rect(c.Say_right - width, c.Say_bottom - height, width, height);
}

// Uses mSpeaker without testing it, so ShowsDefaultBubble should hold before this is called.
// Without a board picture the text is still drawn.
void UCD::DrawDefaultBubble(Graphics* g)
{
    if (!mApp)
        return;
    const GameConfig& c = mApp->mConfig;
    const Rect bubble = DefaultBubbleRect();
    if (Image* board = IMAGE_HUD_SAY_BOARD)
        g->DrawImageStretched(board, bubble.mX, bubble.mY, bubble.mWidth, bubble.mHeight);
    g->SetFont(FONT_DEFAULT);
    g->SetColor(Color(kDefaultTextColor, kDefaultTextColor, kDefaultTextColor));
    g->DrawStringWordWrapped(mCharacters[mSpeaker].mText,
                             Rect(bubble.mX + c.Say_insets_left, bubble.mY + c.Say_insets_top,
                                  kDefaultBubbleTextWidth, 0),
                             -1, -1);
}

// Adds whatever the scene's look depends on. A newly drawn field must be added here too, or a
// change to it alone won't cause a redraw.
void UCD::AppendDrawnState(std::vector<double>& s) const
{
    for (double v : {(double)mVisible, (double)mDrawAsWidget, mFadeDuration, mFadeProgress, StateNumber(mFadeKind),
                     (double)mImageCount, (double)mButtonCount, (double)mSelectedButton, (double)mCharacterCount,
                     (double)mTypedCount, mDragSpeed, (double)mDragX, (double)ShowsDefaultBubble()})
        s.push_back(v);
    for (int i = 0; i < mImageCount; i++) {
        const SceneImage& m = mImages[i];
        for (double v : {StateNumber(m.mImage), m.mX, m.mY, m.mAlpha, (double)m.mWidth, (double)m.mHeight,
                         (double)m.mWobbleX, (double)m.mWobbleY})
            s.push_back(v);
    }
    for (int i = 0; i < mButtonCount; i++) {
        const SceneButton& b = mButtons[i];
        for (double v : {StateNumber(b.mImage), (double)b.mX, (double)b.mY})
            s.push_back(v);
    }
    for (int i = 0; i < mCharacterCount; i++) {
        const SceneCharacter& c = mCharacters[i];
        for (double v : {StateNumber(c.mText), StateNumber(c.mImage), c.mX, c.mY, (double)c.mMirrored, c.mTurnClock,
                         StateNumber(c.mFace), (double)c.mTextX, (double)c.mTextY, (double)c.mTextWidth,
                         (double)c.mLineSpacing, (double)c.mTextColor[0], (double)c.mTextColor[1],
                         (double)c.mTextColor[2], (double)c.mTextColor[3]})
            s.push_back(v);
    }
    // Text typed while no character is declared shows in the default bubble.
    if (mCharacterCount <= mSpeaker && mSpeaker >= 0 && mSpeaker < kMaxCharacters)
        s.push_back(StateNumber(mCharacters[mSpeaker].mText));
}

// Adds nothing to the caller's list, because the scene does its own comparing.
bool UCD::PictureState(std::vector<double>&)
{
    MarkWhatChanged();
    return true;
}

void UCD::MarkWhatChanged()
{
    // Forgetting the last state makes the first call after the scene is shown again mark it for
    // redrawing.
    if (!mVisible || !mDrawAsWidget) {
        mDrawnStateKnown = false;
        return;
    }
    std::vector<double>& state = mScratchState;
    state.clear();
    AppendDrawnState(state);
    // Floating images move by the clock alone.
    bool floating = false;
    for (int i = 0; i < mImageCount; i++)
        if (mImages[i].mWobbleX != 0 || mImages[i].mWobbleY != 0)
            floating = true;
    if (!mDrawnStateKnown || floating || state != mDrawnState)
        MarkDirty();
    // Swapping keeps the new list without copying it; the old one becomes the scratch list and is
    // cleared on the next call.
    mDrawnState.swap(state);
    mDrawnStateKnown = true;
}

} // namespace Lumo
