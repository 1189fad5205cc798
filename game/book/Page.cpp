/*
 * Makes and removes the hit areas and effects of the book menu, and holds the rules for moving
 * from page to page. Attaching builds the buttons from the configuration, then loads an effect at
 * each menu button's position. A finished comic marks its page done and hands over to
 * AdvanceAfterPage, which opens the next page and turns to it through TurnTo. TurnTo only sets up
 * the flip: it lists the pictures and sets direction and start position, while mCurPage keeps its
 * old value.
 */
#include "game/book/Page.h"

#include <algorithm>

#include "game/GameApp.h"
#include "game/seams/ParticleEffect.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/scenes/UCD.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The zoom entry a started quest page uses.
constexpr int kQuestZoomItem = 10;

} // namespace

Page::Page(GameApp* app) : mApp(app) {}

Page::~Page()
{
    for (ButtonWidget** button : {&mContentsButton, &mStartButton, &mProfileButton, &mOptionsButton,
                                  &mMinigameButton, &mPlayButton, &mExitButton}) {
        // Deleting null does nothing, so a page that was never attached can be destroyed too.
        delete *button;
        *button = nullptr;
    }
    // Nothing else holds the effects the page loaded.
    for (ParticleEffect** effect : {&mProfileEffect, &mOptionsEffect, &mMinigameEffect, &mPlayEffect, &mExitEffect}) {
        delete *effect;
        *effect = nullptr;
    }
    delete mWorkImage;
}

void Page::AttachedToManager(WidgetManager* manager)
{
    WidgetContainer::AttachedToManager(manager);
    const GameConfig& config = mApp->mConfig;
    const int boardX = config.BoardX;
    const int boardY = config.BoardY;

    // A button that only marks where the page draws a picture; attaching
    // again replaces the buttons of the previous attachment.
    auto make = [&](ButtonWidget*& button, int id, Image* image, int x, int y, int width, int height) {
        // The button parameter is a reference to the page's own field, so the old button goes and
        // the new one takes its place there.
        delete button;
        button = new ButtonWidget(id, this);
        button->mNormalImage = image;
        button->mSkipDraw = true;
        button->Resize(x, y, std::max(width, 0), std::max(height, 0));
        manager->AddWidget(button);
    };
    // Offsets count from the board's corner, and the area is one cel of the picture, not the whole
    // strip. A missing picture gives a 0 by 0 area.
    auto cel = [&](ButtonWidget*& button, int id, Image* image, int x, int y) {
        make(button, id, image, boardX + x, boardY + y, image ? image->GetCelWidth() : 0,
             image ? image->GetCelHeight() : 0);
    };
    // An empty key or a failed load leaves the field null. A loaded effect sits at the button's
    // top left corner and does not emit yet.
    auto effect = [&](ParticleEffect*& effect, const std::string& key, ButtonWidget* button) {
        delete effect;
        effect = nullptr;
        if (key.empty())
            return;
        effect = mApp->LoadParticleEffect(key);
        if (!effect)
            return;
        effect->SetPosition((float)button->mX, (float)button->mY);
        effect->SetEmitting(false);
    };

    // The tab reaches from its own left edge to the board's: with the board at 100 and the tab at
    // 60 it is 40 wide. A tab starting right of the board would give a negative width, which make
    // raises to 0.
    make(mContentsButton, 1, IMAGE_POST_CONT, config.ContentsX, config.ContentsY, boardX - config.ContentsX,
         IMAGE_POST_CONT ? IMAGE_POST_CONT->GetHeight() : 0);
    make(mStartButton, 3, nullptr, 100, 900, 100, 100);
    mStartButton->mSkipDraw = false;
    cel(mProfileButton, 4, IMAGE_BUT_PROFILE, config.ProfileX, config.ProfileY);
    cel(mOptionsButton, 5, IMAGE_BUT_OPTIONS, config.OptionsX, config.OptionsY);
    cel(mMinigameButton, 8, IMAGE_BUT_MINIGAME, config.MinigameX, config.MinigameY);
    cel(mPlayButton, 9, IMAGE_BUT_PLAY, config.PlayX, config.PlayY);
    cel(mExitButton, 6, IMAGE_BUT_EXIT, config.ExitX, config.ExitY);

    // The effects come after the buttons because each one reads its button's position.
    effect(mProfileEffect, config.ProfilePS, mProfileButton);
    effect(mOptionsEffect, config.OptionsPS, mOptionsButton);
    effect(mMinigameEffect, config.MinigamePS, mMinigameButton);
    effect(mPlayEffect, config.PlayPS, mPlayButton);
    effect(mExitEffect, config.ExitPS, mExitButton);
}

void Page::HoldMenuPictures()
{
    const std::pair<ButtonWidget*, Image*> buttons[] = {{mContentsButton, IMAGE_POST_CONT},
                                                        {mProfileButton, IMAGE_BUT_PROFILE},
                                                        {mOptionsButton, IMAGE_BUT_OPTIONS},
                                                        {mMinigameButton, IMAGE_BUT_MINIGAME},
                                                        {mPlayButton, IMAGE_BUT_PLAY},
                                                        {mExitButton, IMAGE_BUT_EXIT}};
    // Only the picture changes; position and size stay as they were at attachment. Before the
    // first attachment the buttons are null and are skipped.
    for (const auto& button : buttons)
        if (button.first)
            button.first->mNormalImage = button.second;
}

void Page::DetachedFromManager(WidgetManager* manager)
{
    WidgetContainer::DetachedFromManager(manager);
    // The buttons leave the manager but are not deleted here; the next attachment or the
    // destructor does that.
    for (ButtonWidget* button :
         {mContentsButton, mStartButton, mProfileButton, mOptionsButton, mMinigameButton, mPlayButton, mExitButton})
        if (button)
            manager->RemoveWidget(button);
}

void Page::PrepareImages()
{
    delete mWorkImage;
    mWorkImage = new DDImage(mApp->mDDInterface);
    mWorkImage->Create(767, 588);
    if (IMAGE_POST_CONT) {
        Graphics g(mWorkImage);
        const GameConfig& config = mApp->mConfig;
        // The work image's corner stands for the board's corner, so the board position is taken
        // off the screen position.
        g.DrawImage(IMAGE_POST_CONT, config.ContentsX - config.BoardX, config.ContentsY - config.BoardY);
    }
    mMenuTime = 0.0f;
    MarkDirty();
}

// An index outside the page table gives null. A done page without a done picture keeps showing its
// face.
Image* Page::PagePicture(int index)
{
    if (index < 0 || index >= kPageCapacity)
        return nullptr;
    const PageRecord& page = mApp->mPages[index];
    return page.mDone && page.mDoneImage ? page.mDoneImage : page.mFaceImage;
}

bool Page::IsBusy()
{
    if (mTurnDir != 0)
        return true;
    for (Cover* cover : {mApp->mMenuCover, mApp->mCover})
        if (cover && cover->mAlpha != 0.0f)
            return true;
    if (mFadeBlurDir != 0 || mFadeCLDir != 0)
        return true;
    // Both ends count as rest: 0 is not zoomed and 1 is fully zoomed, so only a value between them
    // is a zoom under way.
    float zoom = mItemProgress[kQuestZoomItem];
    if (zoom != 0.0f && zoom != 1.0f)
        return true;
    QuestBase* quest = mApp->mQuest;
    return quest && quest->mVisible && quest->mEndCountdown != 0.0;
}

void Page::AdvanceAfterPage()
{
    // The way back to the desk comes first and returns early, so no further page is opened.
    if (mReturnToDesk) {
        TurnTo(0);
        mReturnToDesk = false;
        return;
    }
    // The last page has no successor: on page 4 of 5 the test 5 < 5 fails and the book stays. A
    // page that is not done opens nothing either.
    if (mCurPage >= 0 && mCurPage + 1 < std::min(mApp->mPageCount, kPageCapacity) && mApp->mPages[mCurPage].mDone) {
        mApp->mPages[mCurPage + 1].mOpen = true;
        if (!mApp->mDebugMode) {
            TurnTo(mCurPage + 1);
            mAutoAdvance = true;
        }
    }
    if (mSelectedItem >= 0 && mSelectedItem < kPageItemCount)
        mItemDir[mSelectedItem] = 0;
    mSelectedItem = -1;
}

// Going from page 2 to 9 with a limit of 3 lists pages 2, 3 and 4, then puts the given picture in
// place of 4, so a shortened flip still ends on its target. mFlipLast is the index of the last
// entry, not the count, here 2. A limit of at least 1 guarantees one entry to replace.
void Page::ListFlipPictures(int from, int to, Image* last)
{
    // The list holds ten pictures whatever the configuration says.
    const int limit = std::clamp(mApp->mConfig.MaxListPagesCount, 1, kFlipImageCount);
    const int step = to >= from ? 1 : -1;
    mFlipLast = -1;
    for (int i = from; mFlipLast + 1 < limit; i += step) {
        mFlipImages[++mFlipLast] = PagePicture(i);
        if (i == to)
            break;
    }
    mFlipImages[mFlipLast] = last;
}

void Page::PlayTurnSound()
{
    // An index above 1 means three or more pictures; a turn to the neighbouring page lists two and
    // gets the single-page sound.
    mApp->PlaySample(mFlipLast > 1 ? SOUND_PAGES_TURN : SOUND_PAGE_TURN);
}

void Page::TurnTo(int target)
{
    if (target == mCurPage || target < 0 || target >= kPageCapacity)
        return;
    mJumpTarget = target;
    ListFlipPictures(mCurPage, target, PagePicture(target));
    bool forward = mCurPage < target;
    // A forward turn has sign -1 and starts its curl at 784; a backward one has sign 1 and starts
    // at 19.
    mTurnSpeedSign = mTurnDir = forward ? -1 : 1;
    mCurlX = forward ? 784 : 19;
    mListJump = true;
    mTurnSettled = false;
    // The sound is chosen by mFlipLast, so the pictures must be listed first.
    PlayTurnSound();
}

void Page::UpdateFinishedComic()
{
    UCD* ucd = mApp->mUCD;
    if (!mComicPlaying || !ucd || !ucd->mState.empty())
        return;
    // The page must be marked done before AdvanceAfterPage, which opens the next page only after a
    // done one.
    if (mCurPage >= 0 && mCurPage < kPageCapacity)
        mApp->mPages[mCurPage].mDone = true;
    mComicPlaying = false;
    AdvanceAfterPage();
}

// Works in two steps over separate updates. The contents page at rest, with no scene playing,
// first sets mContentsSeen; a later call off the desk then clears the profile flag. As the
// clearing test comes first, the flag lasts at least until the next call.
void Page::UpdateContentsSeen()
{
    UCD* ucd = mApp->mUCD;
    bool scenePlaying = ucd && !ucd->mState.empty();
    if (mContentsSeen && !scenePlaying && mCurPage != 0)
        mApp->mProfileFlag1 = false;
    if (mApp->mProfileFlag1 && mCurPage == 1 && mTurnDir == 0 && !scenePlaying)
        mContentsSeen = true;
}

} // namespace Lumo
