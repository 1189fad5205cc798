// The speech bubble: its picture, timing, voice, done messages and the mouse
// animation that invites a click.
#include <algorithm>

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/seams/QuestString.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "game/panel/PanelMotion.h"
#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

// Shows one speech at a time: Say renders it into mSayImage and sets its timing, and UpdateSay
// fades it in, waits for both its time and its voice, and fades it out. mSayId names the speech on
// show. When that speech has faded out or is replaced, the quest gets a message built from its
// name, or nothing is sent if there is no quest. The message of a replaced speech waits in
// mSayDoneId for the next UpdateSay.
void PostDone(QuestBase* quest, const std::string& id)
{
    if (quest)
        quest->AddMessage("say_" + id + "_done");
}

} // namespace

// The dots come on top of the limit, so a cut text is three characters longer than
// kLaidOutTextLimit.
std::string LaidOutText(const std::string& text)
{
    if (text.size() <= kLaidOutTextLimit)
        return text;
    return text.substr(0, kLaidOutTextLimit) + "...";
}

void MainPanel::Say(QuestString* text)
{
    // Asking again for the speech on show changes nothing, so its time and voice do not restart.
    if (!text || text->mName == mSayId)
        return;
    const GameConfig& c = *mConfig;
    Font* font = FONT_DEFAULT;
    const int wrap = std::max(0, text->mWrapWidth);
    const std::string shown = LaidOutText(text->mText);

    int textWidth = 0;
    // Used for measuring alone; the bubble's size must be known before its picture can be created.
    Graphics measure;
    measure.SetFont(font);
    int textHeight = measure.GetWordWrappedHeight(wrap, shown, -1, &textWidth);
    int extra = font ? font->GetLineSpacingOffset() : 0;
    int width = std::max(0, c.Say_insets_left + textWidth + c.Say_insets_right);
    // The spacing below the last line is taken off: insets of 10 and 10, a text height of 60 and
    // an offset of 4 give 76.
    int height = std::max(0, c.Say_insets_top + textHeight + c.Say_insets_bottom - extra);

    mSayImage->Create(width, height);
    Graphics g(mSayImage);
    Image* board = text->mMode == 1 ? IMAGE_HUD_SAY_BOARD_2 : IMAGE_HUD_SAY_BOARD;
    if (board)
        g.DrawImageStretched(board, 0, 0, width, height);
    g.SetFont(font);
    g.SetColor(text->mColor);
    // Lines are justified within the widest one, which the bubble fits.
    int shift = text->mJustify == 0 ? (textWidth - wrap) / 2 : text->mJustify == 1 ? textWidth - wrap : 0;
    g.DrawStringWordWrapped(shown, Rect(c.Say_insets_left + shift, c.Say_insets_top, wrap, 0), -1,
                            text->mJustify);

    // The alpha is left as it is, so a speech that replaces a visible one goes on from there
    // without a flash.
    mSayFade = PanelRate(255.0, c.HUD__Anim_say_fade_in_time);
    // A time of -1 asks for one derived from the text: 40 characters at 2 steps each make 80,
    // which a minimum of 100 raises to 100.
    if (text->mTime != -1)
        mSayTime = text->mTime;
    else
        mSayTime = std::max((double)c.HUD__Anim_say_show_min_time,
                            shown.size() * c.HUD__Anim_say_show_one_char_time);
    // The right and bottom edges are fixed, so a larger bubble grows to the left and upwards.
    mSayRect = Rect(c.Say_right - width, c.Say_bottom - height, width, height);

    if (!mSayId.empty()) {
        // A third say within one update: the waiting message goes now rather than being lost.
        if (!mSayDoneId.empty())
            PostDone(Quest(), mSayDoneId);
        mSayDoneId = mSayId;
    }
    mSayId = text->mName;

    mApp->PlaySample(SOUND_SAY);
    if (text->mSoundId != -1) {
        // The old instance must be released before mVoice is overwritten.
        StopVoice();
        if (mApp->mSoundManager)
            mVoice = mApp->mSoundManager->GetSoundInstance((unsigned int)text->mSoundId);
        if (mVoice)
            mVoice->Play(false, false);
    }

    // The counter limits how many speeches show the mouse, and a null counter shows none. A
    // negative stay time in the configuration means as long as the speech.
    if (mMouseAniCount && *mMouseAniCount >= 1) {
        (*mMouseAniCount)--;
        mMouseAniSpeed = mSayFade;
        mMouseAniStay = c.Say_mouse_ani_stay_time >= 0 ? c.Say_mouse_ani_stay_time : mSayTime;
    } else {
        mMouseAniAlpha = mMouseAniSpeed = mMouseAniStay = 0.0;
    }
}

// The name stays set during the fade, so UpdateSay still sends the done message once the alpha
// reaches 0.
void MainPanel::HideSay()
{
    mSayTime = 0.0;
    mSayFade = PanelRate(-255.0, mConfig->HUD__Anim_say_fade_out_time);
    StopVoice();
}

void MainPanel::ResetAnimations()
{
    StopVoice();
    // The queued task lives in the quest that unloads.
    mTaskPending = false;
    mPendingObject = nullptr;
    mPendingString = nullptr;
}

// The null pointer left behind is what UpdateSay takes as a finished voice, and it makes a second
// call do nothing.
void MainPanel::StopVoice()
{
    if (!mVoice)
        return;
    mVoice->Stop();
    mVoice->Release();
    mVoice = nullptr;
}

void MainPanel::UpdateSay(float step)
{
    const GameConfig& c = *mConfig;
    const double fadeOut = PanelRate(-255.0, c.HUD__Anim_say_fade_out_time);
    mOverSay = MouseIn(mSayRect);

    if (!mSayDoneId.empty()) {
        PostDone(Quest(), mSayDoneId);
        mSayDoneId.clear();
    }

    mSayAlpha += step * mSayFade;
    if (mSayAlpha <= 0.0) {
        mSayAlpha = 0.0;
        // The sign of the fade tells an ending speech from a new one that is still at 0; clearing
        // the name keeps the message from being sent twice.
        if (mSayFade < 0.0 && !mSayId.empty()) {
            PostDone(Quest(), mSayId);
            mSayId.clear();
        }
    } else if (mSayAlpha > 255.0) {
        mSayAlpha = 255.0;
    }

    mMouseAniAlpha += step * mMouseAniSpeed;
    if (mMouseAniAlpha <= 0.0) {
        mMouseAniAlpha = 0.0;
        if (mMouseAniSpeed < 0.0)
            mMouseAniSpeed = 0.0;
    } else if (mMouseAniAlpha > 255.0) {
        mMouseAniAlpha = 255.0;
    }

    // Done before the end test below, so that a voice that has just finished no longer holds the
    // bubble.
    if (mVoice && !mVoice->IsPlaying())
        StopVoice();

    mSayTime = std::max(0.0, mSayTime - step);
    if (mMouseAniStay > 0.0) {
        mMouseAniStay -= step;
        if (mMouseAniStay <= 0.0) {
            mMouseAniStay = 0.0;
            mMouseAniSpeed = fadeOut;
        }
    }
    // The later of the two decides: with a time of 100 steps and a voice of 150, the bubble starts
    // to fade at 150. The mouse's remaining stay is cut so that it leaves with the bubble.
    if (mSayTime == 0.0 && !mVoice) {
        mSayFade = fadeOut;
        if (mMouseAniStay > 0.0) {
            mMouseAniStay = 0.0;
            mMouseAniSpeed = fadeOut;
        }
    }

    // A click on the bubble ends it early; the test above then fades the mouse in the next update.
    if (Clicked() && mSayTime > 0.0 && MouseIn(mSayRect)) {
        mSayTime = 0.0;
        mSayFade = fadeOut;
        StopVoice();
    }
}

} // namespace Lumo
