// The game's initialisation and the making of its widgets once loading has finished.
#include "game/GameApp.h"

#include "base/Paths.h"
#include "base/Profiler.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "game/screen/Loading.h"
#include "game/seams/ParticleSystemAPI.h"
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
#include "graphics/Graphics.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Brings the game up in two stages. Init shows a splash, reads the manifest and loads two resource
// groups; LoadingFinished then reads the configuration and makes the quest, mini-game, page and
// scene widgets. A resource group that fails sets mShutdownRequested, and both stages check it, so
// no widget is made from pictures that never loaded. The order inside each stage matters: cursors
// need extracted images, and the page needs the configuration.
void GameApp::Init()
{
    LumoAppBase::Init();
    if (mShutdown)
        return;

    SetGroup1Volume(mGroup1Volume);
    mParticleAPI = CreateParticleAPI();
    Log("Init");

    mLoading = new Loading(this);
    mLoading->Resize(0, 0, mWidth, mHeight);
    mLoading->SetVisible(true);
    mWidgetManager->AddWidget(mLoading);
    mLoading->MarkDirty();
    // The splash is on the screen while the groups load.
    PresentStartFrame();

    ClearSkipMode();

    // Log appends only to a log.txt that already exists, so the presence of the file is what turns
    // logging on. A missing one is not made here either.
    if (FileExists("log.txt")) {
        Buffer line;
        line.WriteLine("New game");
        WriteBufferToFile("log.txt", line);
    }

    mDesktopItemCount = 0;

    LoadManifest();
    if (mShutdown)
        return;

    ProfilerBeginSection("ResLoad");
    LoadResourceGroup("Common", ExtractCommonResources);
    ProfilerEndSection("ResLoad");
    if (mShutdown || mShutdownRequested)
        return;

    SetUpCursors();

    LoadResourceGroup("Interface", ExtractInterfaceResources);
    if (mShutdown || mShutdownRequested)
        return;

    // The column counts can be set only now, because these image pointers are filled in by the
    // extraction of the Interface group.
    IMAGE_BCN_ADD->mCols = 3;
    IMAGE_BRN_DELETE->mCols = 3;
    IMAGE_BRH_DELETE->mCols = 3;
    IMAGE_CHECKBOX->mCols = 2;
}

void GameApp::LoadManifest()
{
    // The scrambled manifest is read from a scratch copy in the application-data
    // folder, never beside the program, and the copy is always removed again.
    // It is an input: written and removed for real while a demo plays too.
    if (FileExists("properties/resources.xml") || !FileExists("properties/resources.xmx")) {
        // The plain manifest wins when both are there. With neither there the call is made as
        // well, so a missing manifest is handled in one place.
        LoadResourceManifest();
        return;
    }
    std::string scratch = GetAppDataFolder() + "resources.xml.tmp";
    UnscrambleFile("properties/resources.xmx", scratch, mScrambleKey);
    bool parsed = mResourceManager->ParseResourcesFile(scratch);
    // Erased before the result is looked at, so a failed parse leaves no copy behind either.
    EraseScratchFile(scratch);
    if (!parsed)
        ShowResourceError();
}

// The extract function runs only if the group loaded. A failure of either leaves
// mShutdownRequested set, which the caller must check before it uses any image of the group.
void GameApp::LoadResourceGroup(const std::string& group, bool (*extract)(ResourceManager&))
{
    if (mResourceManager->LoadResources(group) && extract(*mResourceManager))
        return;
    mShutdownRequested = true;
    ShowResourceError();
}

void GameApp::SetUpCursors()
{
    EnableCustomCursors(mCustomCursors);
    SetCursorImage(CURSOR_POINTER, IMAGE_CUR_LOUPE);
    SetCursorImage(CURSOR_TEXT, IMAGE_CUR_LOUPE_REAL);
    SetCursorImage(CURSOR_HAND, IMAGE_CUR_FINGER);
    SetCursorImage(CURSOR_WAIT, IMAGE_CUR_HOURGLASS);
    SetCursorImage(CURSOR_DRAGGING, IMAGE_CUR_ARROW);
    SetCursor(CURSOR_HAND);

    // RebuildCursors resizes the cursor pictures themselves, so copies at the original size are
    // kept to scale from. The order here must match cursorIds there: pointer, hand, wait,
    // dragging. The text cursor has no copy and is not rescaled.
    Image* sources[4] = {IMAGE_CUR_LOUPE, IMAGE_CUR_FINGER, IMAGE_CUR_HOURGLASS, IMAGE_CUR_ARROW};
    for (int i = 0; i < 4; i++) {
        delete mCursorCopies[i];
        mCursorCopies[i] = new DDImage(mDDInterface);
        mCursorCopies[i]->Create(sources[i]->GetWidth(), sources[i]->GetHeight());
        Graphics g(mCursorCopies[i]);
        g.DrawImage(sources[i], 0, 0);
    }
    RebuildCursors();
}

void GameApp::AddHiddenWidget(Widget* widget)
{
    widget->Resize(0, 0, mWidth, mHeight);
    widget->SetVisible(false);
    mWidgetManager->AddWidget(widget);
}

void GameApp::LoadingFinished()
{
    if (mShutdownRequested)
        return;

    if (mMusicInterface) {
        mMusicInterface->LoadMusic(1, "music/menu.ogg");
        mMusicInterface->LoadMusic(3, "music/comix.ogg");
    }

    Log("Loading config");
    LoadConfig();
    Log("Config loaded");
    Log("Creating widgets");

    // Entry 0 holds a quest with no location loaded. OpenQuest searches from entry 1, so it never
    // reuses this one, and it finds a previous quest even at the first opening.
    QuestBase* first = CreateQuest(0);
    mQuests[0] = first;
    AddHiddenWidget(first);
    mQuestIndex = 0;
    mQuest = first;

    // The position in this list is the kind number: kind 0 goes to mMGLoupe, kind 14 to
    // mMGBalance. A new kind needs its pointer at the same position, or the loop would write
    // through a null entry.
    MiniGameWidget** named[MG_COUNT] = {&mMGLoupe, &mMGElectrics, &mMGFlashlight, &mMGComp, &mMGGears,
                                        &mMGPuzzle, &mMGCompare, &mMGMatch3, &mMGSquidge, &mMGMemento,
                                        &mMGArcanoid, &mMGPong, &mMGHanoi, &mMGCashr, &mMGBalance};
    for (int kind = 0; kind < MG_COUNT; kind++) {
        MiniGameWidget* game = CreateMiniGame(kind);
        AddHiddenWidget(game);
        mMiniGames[kind] = game;
        *named[kind] = game;
    }

    mMainPanel = new MainPanel(this);
    mMainPanel->Resize(0, 0, mWidth, mHeight);

    mPage = new Page(this);
    mPage->Resize(0, 0, mWidth, mHeight);
    // The faces come from the page records of config.xml, so this has to follow LoadConfig.
    mPage->mFlipImages[0] = mPages[0].mFaceImage;
    mPage->mFlipImages[1] = mPages[1].mFaceImage;
    mPage->mFlipLast = 1;
    mPage->mCurlLift = 0;
    mPage->mTurnSettled = true;
    mPage->PrepareImages();
    if (mLoading)
        mLoading->mState = Loading::STATE_READY;
    mWidgetManager->AddWidget(mPage);
    FocusPage();

    mUCD = new UCD(this);
    AddHiddenWidget(mUCD);

    mMenuCover = new Cover(this);
    AddHiddenWidget(mMenuCover);
    mCover = new Cover(this);
    mCover->mNotify = true;
    AddHiddenWidget(mCover);

    mSpot = new c_Spot(this);
    mSpot->Resize(0, 0, mWidth, mHeight);

    mTutorialDialog = new TutorialDialog(this);

    if (mSoundManager)
        mSoundManager->SetVolume(1.0);

    mUCD->mEndSound = false;
    mUCD->mEndMusic = false;
    mUCD->mEndSong = 4;
    mUCD->mSceneName = "Logos";
    mUCD->LoadScene("|file|logos");

    mPage->UpdateF(0.01f);
    if (mLoading)
        mLoading->MouseUp(0, 0, 0, 0);
    Log("Widgets created");
}

} // namespace Lumo
