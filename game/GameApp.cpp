#include "game/GameApp.h"

#include "game/config/GameScreen.h"
#include "game/seams/InertQuest.h"
#include "game/screen/Loading.h"
#include "game/seams/ParticleEffect.h"
#include "game/seams/ParticleSystemAPI.h"
#include "game/seams/PathCurve.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/config/Scramble.h"
#include "game/screen/Cover.h"
#include "game/book/Page.h"
#include "game/screen/Spot.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "game/scenes/UCD.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

GameApp::GameApp()
{
    mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
    mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);

    mCompanyName = "Quillon Games";
    mProductName = "Tess Marlow and the Hollow Lantern";
    mWindowTitle = mProductName;
    mVersionText = "1.0";
    mRegistryKey = "Quillon Games\\Tess Marlow and the Hollow Lantern";
    mScrambleKey = kScrambleKey;
    mSaveSignature[0] = 'T';
    mSaveSignature[1] = 'M';
    mSaveSignature[2] = 'H';
    mSaveSignature[3] = 'L';

    mWidth = kGameWidth;
    mHeight = kGameHeight;
    mOptionsPassthrough = 0x4C554D4F;

    mWant3D = true; // the first window creation runs the 3D capability test
    mWaitForVSync = true;
    mVSyncUpdates = true;
    mCustomCursors = true;
    mFullScreenDepth = 32;
    mDebugKeys = true; // a configuration without debug_mode "true" turns them off

    Log("Creating widgets");

    mMusicVolume = 0.25;
    mSfxVolume = 0.5;
    mWindowed = false; // full screen unless the options file says otherwise
    // Reads mConfig as it stands during construction; a configuration filled in later reaches the
    // tutorial count only through another call.
    ResetTutorialState();
}

// Takes the pointer by reference so that the member itself ends up null; a pointer that is already
// null passes through harmlessly.
template <class T> void GameApp::DeleteWidget(T*& widget)
{
    RemoveAndDeleteWidget(widget);
    widget = nullptr;
}

// A subclass's part is already gone here, so virtual calls reach GameApp's own versions.
GameApp::~GameApp()
{
    // The players' panels hand their answer to the game as they go: they go
    // while it is still whole.
    DeleteAllDialogs();
    DeleteWidgetsHandedOver();
    // Holds the members' addresses, not their values, so the loop below clears the members
    // themselves.
    MiniGameWidget** beforeSplash[] = {&mMGLoupe, &mMGElectrics, &mMGFlashlight, &mMGComp, &mMGGears,
                                       &mMGPuzzle, &mMGCompare, &mMGMatch3, &mMGSquidge, &mMGMemento,
                                       &mMGArcanoid, &mMGPong, &mMGHanoi};
    for (MiniGameWidget** game : beforeSplash)
        DeleteWidget(*game);
    DeleteWidget(mLoading);
    DeleteWidget(mMGCashr);
    DeleteWidget(mMGBalance);
    // Cleared without a delete, so no entry can still lead to a mini-game deleted above while the
    // quests go.
    for (MiniGameWidget*& game : mMiniGames)
        game = nullptr;
    for (QuestBase*& quest : mQuests)
        DeleteWidget(quest);
    // Points at one of the quests just deleted, so it is cleared and not deleted a second time.
    mQuest = nullptr;
    DeleteWidget(mMenuCover);
    DeleteWidget(mCover);
    DeleteWidget(mUCD);
    DeleteWidget(mPage);

    delete mMainPanel;
    mMainPanel = nullptr;
    delete mSpot;
    mSpot = nullptr;
    delete mTutorialDialog;
    mTutorialDialog = nullptr;
    ReleaseConfigPictures();

    // The cursor pictures belong to the resources released below.
    for (Image*& cursor : mCursorImages)
        cursor = nullptr;
    // The interface lets go of its cursor picture before the copies it might be showing are
    // deleted.
    if (mDDInterface)
        mDDInterface->SetCursorImage(nullptr);
    for (DDImage*& copy : mCursorCopies) {
        delete copy;
        copy = nullptr;
    }
    if (mResourceManager) {
        mResourceManager->DeleteResources("Common");
        mResourceManager->DeleteResources("Interface");
    }
    ClearResourceGlobals();

    delete mParticleAPI;
    mParticleAPI = nullptr;
}

QuestBase* GameApp::CreateQuest(int index)
{
    return new InertQuest(this, index);
}

MiniGameWidget* GameApp::CreateMiniGame(int)
{
    return new MiniGameWidget(this);
}

::ParticleSystemAPI* GameApp::CreateParticleAPI()
{
    return nullptr;
}

ParticleEffect* GameApp::LoadParticleEffect(const std::string&)
{
    return nullptr;
}

PathCurve* GameApp::CreatePathCurve()
{
    return nullptr;
}

// -1 means nothing was chosen, and the configuration's default is read afresh on each call. A
// stored 0 is a real choice: after SetSkipMode(0, true) this returns 0, whatever the default.
int GameApp::GetSkipMode()
{
    return mSkipMode == -1 ? mConfig.Skip_default_time : mSkipMode;
}

// The value is stored in any case, but the panel hears of show only when a quest is ready; a call
// made earlier isn't passed on later.
void GameApp::SetSkipMode(int value, bool show)
{
    mSkipMode = value;
    if (mQuest && mQuest->IsReady() && mMainPanel)
        mMainPanel->SetSkipEnabled(show);
}

void GameApp::ClearSkipMode()
{
    mSkipMode = -1;
}

BookState* GameApp::Book() const
{
    return mPage;
}

void GameApp::DrawSceneCharacters(Graphics* g)
{
    if (mUCD)
        mUCD->DrawCharacters(g);
}

void GameApp::FocusPage()
{
    if (mPage)
        mWidgetManager->SetFocus(mPage);
}

// The manager drops the widget before it is freed, so it is never left holding a dead pointer.
void GameApp::RemoveAndDeleteWidget(Widget* widget)
{
    if (!widget)
        return;
    mWidgetManager->RemoveWidget(widget);
    delete widget;
}

void GameApp::ResetTutorialState()
{
    mTutorialState.mMouseAniCount = mConfig.Say_mouse_ani_show_number_per_level;
    mTutorialState.mStoredHints = 3;
    mTutorialState.mTutorialOn = true;
}

} // namespace Lumo
