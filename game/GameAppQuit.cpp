// Quitting: the exit question, the link file opened on the way out and the
// last save.
#include "game/GameApp.h"

#include "app/Buffer.h"
#include "game/config/LinkFile.h"
#include "game/seams/QuestBase.h"
#include "game/book/Page.h"
#include "game/dialogs/ProfileDialogs.h"

namespace Lumo {

void GameApp::Shutdown()
{
    // Off the main thread the framework only marks the request; the main loop
    // comes back here with it.
    if (mShutdown || (mMainThreadId != 0 && GetCurrentThreadId() != mMainThreadId)) {
        LumoAppBase::Shutdown();
        return;
    }
    // The window of a replay closed by the one watching it: live clicks do not
    // reach a replaying game, so its question could never be answered. A close
    // the replay brings itself asks as it did when recorded.
    if (mNoGameLoaded || (mDemoPlaying && mCloseRequested)) {
        LumoAppBase::Shutdown();
        return;
    }
    if (mWidgetsDetached)
        return;
    if (mMinimized) {
        // Asks nothing, but keeps a scene's progress.
        if (mQuest && mQuest->mVisible)
            SaveGame();
        LumoAppBase::Shutdown();
        return;
    }
    if (mPage && mPage->IsBusy()) {
        // The page asks again once it is at rest.
        mPage->mDeferredQuit = true;
        return;
    }
    if (mQuitAsked)
        return;

    if (mPage)
        mPage->mPauseOpen = true;
    mQuitAsked = true;
    bool yes = AskQuit(mPage);
    mQuitAsked = false;
    if (!yes) {
        if (mPage)
            mPage->mPauseOpen = false;
        return;
    }

    OpenUrlFile("survey.url");
    if (mPage && mPage->mCurPage >= 0 && mPage->mCurPage < kPageCapacity)
        mPages[mPage->mCurPage].mType = "none";
    if (mQuest && mQuest->mVisible)
        SaveGame();
    LumoAppBase::Shutdown();
}

void GameApp::SaveSceneInPlay()
{
    if (mRunning && !mNoGameLoaded && !mWidgetsDetached && mQuest && mQuest->mVisible)
        SaveGame();
}

void GameApp::EndAfterFatalError()
{
    SaveSceneInPlay();
    LumoAppBase::Shutdown();
}

void GameApp::DisplayLost()
{
    mDisplayLost = true;
    SaveSceneInPlay();
    LumoAppBase::DisplayLost();
}

void GameApp::SessionEnding()
{
    SaveSceneInPlay();
}

bool GameApp::AskQuit(Widget* parent)
{
    QuestBase* quest = mQuestIndex >= 0 && mQuestIndex < kQuestCapacity ? mQuests[mQuestIndex] : nullptr;
    bool playing = quest && quest->mVisible && mPage && mPage->mCurPage != 0;
    // The panel keeps a reference to the text while it runs.
    std::string text = playing ? mLocalTexts.exit_from_game : mLocalTexts.exit;
    Profile::ExitDialog* dialog = new Profile::ExitDialog(this, parent, text);
    return dialog->DoModalYesNo(this);
}

void GameApp::OpenUrlFile(const std::string& fileName)
{
    if (!FileExists(fileName))
        return;
    Buffer data;
    if (!ReadBufferFromFile(fileName, &data, false))
        return;
    for (const std::string& address : LinkFileAddresses(data))
        OpenURL(address, false);
}

} // namespace Lumo
