// The book's update: the order of its steps and their early returns, the menu
// cover, the debug keys, the hover animation of the menu, the first player's
// name, the corner breathing, the fades, the scene cover and the smoke.
// Turning, showing the book again and the camera are in PageTurn.cpp.
#include "game/book/Page.h"

#include <algorithm>
#include <cmath>

#include "audio/MusicInterface.h"
#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/seams/ParticleEffect.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/book/SineTable.h"
#include "game/player/PlayerName.h"
#include "game/scenes/UCD.h"
#include "graphics/MemoryImage.h"
#include "platform/user/win32_user.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

bool QuestVisible(GameApp* app)
{
    return app->mQuest && app->mQuest->mVisible;
}

// The desk intro is over once its progress has reached the sum of its times.
bool IntroComplete(const Page& page)
{
    const double* times = page.mApp->mDesktopTimes;
    return page.mItemProgress[0] >= times[1] + times[2] + times[3] + times[4];
}

// One step of a fade of the given speed per update: a speed of 0 or less ends
// the fade at once rather than never.
void StepFade(float& value, int& dir, double speed)
{
    if (dir > 0) {
        value = speed > 0.0 ? (float)(value + speed) : 1.0f;
        if (value >= 1.0f) {
            value = 1.0f;
            dir = 0;
        }
    } else if (dir < 0) {
        value = speed > 0.0 ? (float)(value - speed) : 0.0f;
        if (value <= 0.0f) {
            value = 0.0f;
            dir = 0;
        }
    }
}

} // namespace

void Page::UpdateF(float step)
{
    UpdateBook(step);
}

void Page::UpdateBook(float step)
{
    GameApp* app = mApp;
    // A scene's hold lasts until the book's next update.
    mSecondHold = false;

    // A very slow first update before any input: the machine cannot keep up
    // with drawn cursors.
    if (mCursorCheckPending && step > 10.0f) {
        mCursorCheckPending = false;
        app->EnableCustomCursors(false);
    }

    // The book stands still while the logos play, but for its fades: the
    // start's own fade, which draws nothing, is over by their end, so the
    // logo page gives way to the menu as soon as its scene has faded out
    // rather than holding the screen black for twenty more frames.
    UCD* ucd = app->mUCD;
    if (ucd && ucd->mSceneName == "Logos" && !ucd->mState.empty() && ucd->mState != "Done") {
        UpdateFades();
        return;
    }

    if (mContentsButton)
        mContentsButton->Move(QuestVisible(app) ? -1000 : app->mConfig.ContentsX, mContentsButton->mY);

    if (app->mLoading && app->mLoading->mVisible)
        return;

    UpdateMenuCover();
    UpdateDebugKeys();

    // Large steps skip the animation rather than jump it.
    if (step > 3.0f)
        return;

    UpdateEffects(step);
    UpdateFinishedComic();
    UpdateContentsSeen();

    if (mDeferredQuit && !IsBusy()) {
        mDeferredQuit = false;
        app->Shutdown();
    }
    // Also while the pause panel is still open (it has gone, its wait not yet
    // over): the Escape would be dropped there.
    if (mDeferredEscape && !IsBusy() && !mPauseOpen) {
        mDeferredEscape = false;
        KeyChar(27);
    }

    const bool introDone = IntroComplete(*this);
    const bool menuCoverClear = !app->mMenuCover || app->mMenuCover->mAlpha == 0.0f;
    if (!mDialogShown && !QuestVisible(app) && mCurPage == 0 && mTurnDir == 0 && introDone && menuCoverClear) {
        UpdateMenuHover(step);
        mMenuTime += step;
        app->SetCursor(CURSOR_HAND);
    }
    UpdateMenuButtons();

    Point mouse = app->GetMousePos();
    mMouseX = (float)mouse.x;
    mMouseY = (float)mouse.y;

    AskFirstPlayerName();
    UpdateBreathing(step);
    UpdateTurn(step);
    ShowBookAgain();
    RunDeskIntro();
    UpdateZoom(step);
    UpdateFades();
    UpdateSceneCover();
    UpdateSmoke(step);

    if (mCurPage >= 2)
        mFadeC = 1.0f;
}

void Page::UpdateMenuCover()
{
    Cover* cover = mApp->mMenuCover;
    if (!cover)
        return;
    const double speed = mApp->mConfig.COVERT * 255.0;
    const float ceiling = (float)mApp->mConfig.COVERC;
    // Covers are driven through their fields: no visibility hooks.
    if (mApp->IsInactiveOrMinimized()) {
        cover->mVisible = true;
        cover->mAlpha = speed > 0.0 ? std::min((float)(cover->mAlpha + speed), ceiling) : ceiling;
    } else if (cover->mVisible || cover->mAlpha != 0.0f) {
        cover->mAlpha = speed > 0.0 ? (float)(cover->mAlpha - speed) : 0.0f;
        if (cover->mAlpha <= 0.0f) {
            cover->mAlpha = 0.0f;
            cover->mVisible = false;
        }
    }
}

void Page::UpdateDebugKeys()
{
    GameApp* app = mApp;
    const bool shift = app->IsKeyDown(VK_SHIFT);
    const bool active = app->mDebugMode && !app->IsInactiveOrMinimized();
    // Each key acts when it goes down: a held key would otherwise repeat its
    // message box every update.
    auto pressed = [&](int slot, bool down) {
        bool edge = down && !mDebugKeyHeld[slot];
        mDebugKeyHeld[slot] = down;
        return active && edge;
    };
    const bool f9 = app->IsKeyDown(VK_F9);
    const bool reload = pressed(0, f9 && !shift);
    const bool erase = pressed(1, f9 && shift);
    const bool start = pressed(2, app->IsKeyDown(VK_F1) && !shift);

    if (!QuestVisible(app)) {
        if (reload) {
            app->LoadConfig();
            MessageBoxA(nullptr, "Config reloaden", "Done", MB_OK);
        }
        if (erase) {
            app->mSaveCount = 0;
            app->mSceneState.mQuestChain.clear();
            app->mSceneState.mNotes.clear();
            app->mNotesCopy.clear();
            app->mCounterCount = 1;
            app->mCounterMap.clear();
            MessageBoxA(nullptr, "Save data erased", "Done", MB_OK);
        }
    }
    if (start && mOpenState == 0)
        ButtonClicked(3);
}

void Page::UpdateEffects(float step)
{
    if (mCurPage == 0 && mTurnDir == 0) {
        for (ParticleEffect* effect : {mProfileEffect, mOptionsEffect, mMinigameEffect, mExitEffect})
            if (effect)
                effect->Update(step);
    } else if (mPlayEffect) {
        mPlayEffect->SetEmitting(false);
    }
    if (mPlayEffect)
        mPlayEffect->Update(step);
}

bool Page::HitsOpaquePixel(Image* image, int x, int y)
{
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory || x < 0 || y < 0 || x >= memory->mWidth || y >= memory->mHeight)
        return false;
    const uint32_t* bits = memory->GetBits();
    return bits && (bits[(size_t)y * memory->mWidth + x] >> 24) > 128;
}

bool Page::OnBoardPicture(Image* image, int x, int y, float mx, float my)
{
    if (!image)
        return false;
    int w = image->GetCelWidth(), h = image->GetCelHeight();
    return x < mx && mx < x + w && y < my && my < y + h && HitsOpaquePixel(image, (int)(mx - x), (int)(my - y));
}

bool Page::MenuButtonPointed(float frame, Image* image, int x, int y) const
{
    if (frame > 0.0f)
        return true;
    const GameConfig& c = mApp->mConfig;
    const Point mouse = mApp->GetMousePos();
    return OnBoardPicture(image, x, y, (float)(mouse.x - c.BoardX), (float)(mouse.y - c.BoardY));
}

void Page::UpdateMenuHover(float step)
{
    const GameConfig& c = mApp->mConfig;
    const float mx = mMouseX - c.BoardX;
    const float my = mMouseY - c.BoardY;
    auto over = [&](Image* image, int x, int y) { return OnBoardPicture(image, x, y, mx, my); };

    struct MenuButton {
        ButtonWidget* button;
        float& frame;
        ParticleEffect* effect;
        Image* image;
        int x, y, hold;
        double speed;
    };
    MenuButton buttons[] = {
        {mOptionsButton, mOptionsFrame, mOptionsEffect, IMAGE_BUT_OPTIONS, c.OptionsX, c.OptionsY, c.OptionsT1,
         c.OptionsDT},
        {mProfileButton, mProfileFrame, mProfileEffect, IMAGE_BUT_PROFILE, c.ProfileX, c.ProfileY, c.ProfileT1,
         c.ProfileDT},
        {mMinigameButton, mMinigameFrame, mMinigameEffect, IMAGE_BUT_MINIGAME, c.MinigameX, c.MinigameY,
         c.MinigameT1, c.MinigameDT},
        {mPlayButton, mPlayFrame, mPlayEffect, IMAGE_BUT_PLAY, c.PlayX, c.PlayY, c.PlayT1, c.PlayDT},
        {mExitButton, mExitFrame, mExitEffect, IMAGE_BUT_EXIT, c.ExitX, c.ExitY, c.ExitT1, c.ExitDT},
    };
    auto animate = [&](float& frame, ParticleEffect* effect, Image* image, bool hovered, int hold, double speed) {
        if (hovered) {
            if (effect && frame == 0.0f)
                effect->SetEmitting(true);
            frame += (float)(step * speed);
            if (frame > hold + (image ? image->mCols : 0))
                frame = 0.001f;
        } else {
            if (effect && frame != 0.0f)
                effect->SetEmitting(false);
            frame = 0.0f;
        }
    };
    for (MenuButton& b : buttons) {
        bool hovered = over(b.image, b.x, b.y);
        if (b.button)
            b.button->Move(b.x + c.BoardX, b.y + c.BoardY);
        animate(b.frame, b.effect, b.image, hovered, b.hold, b.speed);
    }

    animate(mSurveyFrame, nullptr, IMAGE_BUT_SURVEY, over(IMAGE_BUT_SURVEY, c.SURVEYX, c.SURVEYY), c.SURVEYT1,
            c.SURVEYDT);
    bool urlHovered = over(IMAGE_BUT_URL, c.URLX, c.URLY);
    animate(mUrlFrame, nullptr, IMAGE_BUT_URL, urlHovered, c.URLT1, c.URLDT);
    if (urlHovered)
        mSurveyFrame = 0.0f;
}

void Page::UpdateMenuButtons()
{
    GameApp* app = mApp;
    const bool shown = mCurPage == 0 && IntroComplete(*this) && !QuestVisible(app);
    for (ButtonWidget* button : {mProfileButton, mOptionsButton, mMinigameButton, mPlayButton, mExitButton})
        if (button)
            button->SetVisible(shown);
    mMenuUpdates = shown ? mMenuUpdates + 1 : 0;
}

void Page::AskFirstPlayerName()
{
    GameApp* app = mApp;
    if (!app->mNoPlayerYet || !IntroComplete(*this) || QuestVisible(app) || (app->mLoading && app->mLoading->mVisible))
        return;
    app->mNoPlayerYet = false;

    std::string name;
    for (;;) {
        // A refused name comes back in the field to be corrected.
        name = AskPlayerName(app->mLocalTexts.list_add_name, name);
        if (!IsRefusedName(name) || app->mShutdownRequested)
            break;
        // Spaces only are no name at all, which has its own note; the signs
        // this box refuses have theirs (the players list has another rule).
        ShowWarningDialog(app, this, IsBlankName(name) ? app->EmptyNameNote() : app->FirstNameNote());
    }
    // The default stands in for a blank name before anything shows the name,
    // and a blank default for "Player": a player always has a folder of its own.
    if (IsBlankName(name))
        name = app->mDefaultPlayerName;
    if (IsBlankName(name))
        name = "Player";
    app->mPlayerName = name;

    // The first player's progress is kept from now on: a save already in the
    // folder (a players list lost since) is loaded, otherwise a fresh one is
    // written; the players list follows.
    app->LoadGame();
    app->SaveGame();
    app->RedrawContentsPage();
    // The page records were read again: the pictures of a flip are listed anew.
    mFlipImages[0] = PagePicture(0);
    mFlipImages[1] = PagePicture(1);
    mFlipLast = 1;
    app->BuildProfileButton(name);
    mDialogShown = false;
    if (app->mWidgetManager)
        app->mWidgetManager->SetFocus(this);
}

void Page::UpdateBreathing(float step)
{
    const GameConfig& c = mApp->mConfig;
    mBreathTime += step;
    const double t = mBreathTime;
    mLiftRight = 1.0 - c.cB * TableSin(c.cT * t);
    mLiftLeft = c.cB * TableSin(c.cT * t + c.cD);

    // A developer sees the corner follow the pointer in the bottom band.
    const double x = mMouseX, y = mMouseY;
    const double left = c.BoardX, bottom = c.BoardY + mApp->mBookGeometry[3], width = mApp->mBookGeometry[0];
    if (mApp->mDebugMode && c.cDX > 0.0 && bottom - c.cDY < y && y < bottom) {
        if (x < left + c.cDX) {
            double r = (x - left) / c.cDX;
            mLiftLeft = (1.0 - r) * 2.0 * (x - left) / width + r * r * mLiftLeft;
        }
        if (x > left + width - c.cDX) {
            double q = (left + width - x) / c.cDX;
            mLiftRight = 1.0 - ((1.0 - mLiftRight) * q * q + (1.0 - q) * (1.0 - (x - left) / width) * 2.0);
        }
    }
    mLiftRight = std::min(mLiftRight, 1.0);
    mLiftLeft = std::max(mLiftLeft, 0.0);
}

void Page::StartMenuMusic()
{
    if (MusicInterface* music = mApp->mMusicInterface) {
        music->FadeOutAll(true, 0.004);
        music->FadeIn(1, 0, 0.002, false);
    }
}

void Page::RunDeskIntro()
{
    const double* times = mApp->mDesktopTimes;
    const double sum = times[1] + times[2] + times[3] + times[4];
    if (mItemProgress[0] >= sum && mDeskIntroRun)
        return;
    if (mItemProgress[0] < sum)
        mItemProgress[0] = (float)sum;
    mDeskIntroRun = true;
    mCameraX = 1100.0;
    mCameraY = 700.0;
    mCameraZoom = 1.0;
    mBreathTime = 0.0f;
    StartMenuMusic();
}

void Page::UpdateFades()
{
    const GameConfig& c = mApp->mConfig;
    StepFade(mFadeC, mFadeCDir, c.CDT);
    StepFade(mFadeCL, mFadeCLDir, c.CLDT);
    StepFade(mFadeBlur, mFadeBlurDir, c.BlurSpeed);
}

void Page::UpdateSceneCover()
{
    GameApp* app = mApp;
    QuestBase* quest = app->mQuest;
    Cover* cover = app->mCover;
    if (!cover || !quest || !quest->mVisible || quest->mSwitchInCountdown != 0.0 || quest->mSwitchOutCountdown != 0.0)
        return;
    bool switching = false;
    for (int i = 0; i < std::min(app->mQuestIndex, kQuestCapacity); i++) {
        QuestBase* before = app->mQuests[i];
        if (before && (before->mSwitchInCountdown > 0.0 || before->mSwitchOutCountdown > 0.0))
            switching = true;
    }
    const bool zoomedIn = mSelectedItem >= 0 && mSelectedItem < kPageItemCount && mItemProgress[mSelectedItem] == 1.0f;
    if (!switching && mFadeBlur > 0.0f && zoomedIn) {
        cover->mVisible = true;
        cover->mAlpha = mFadeBlur * 255.0f;
    } else {
        cover->mVisible = false;
    }
}

void Page::UpdateSmoke(float step)
{
    const GameConfig& c = mApp->mConfig;
    const int cels = IMAGE_GUN_SMOKE ? IMAGE_GUN_SMOKE->mCols : 0;
    mSmokeFrame += step * c.GSDT;
    if (cels > 0) {
        mSmokeFrame = std::fmod(mSmokeFrame, (double)cels);
        if (mSmokeFrame < 0.0)
            mSmokeFrame += cels;
    } else {
        mSmokeFrame = 0.0;
    }
    const bool hovered = mPlayFrame > 0.0f && mCurPage == 0 && mTurnDir == 0;
    mSmokeAlpha = hovered ? std::min(mSmokeAlpha + step * c.GSDA, 1.0) : std::max(mSmokeAlpha - step * c.GSDA, 0.0);
}

float Page::ToBookU(float x)
{
    return (x - mApp->mConfig.BoardX) * (float)mApp->mBookGeometry[2];
}

float Page::ToBookV(float y)
{
    return (y - mApp->mConfig.BoardY) * (float)mApp->mBookGeometry[5];
}

} // namespace Lumo
