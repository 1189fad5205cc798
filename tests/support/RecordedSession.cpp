/*
 * Drives a recorded session from a widget and logs how the game's state changes. LoadingFinished
 * puts the watch into the widget manager; from then on its Update feeds the script, checks the
 * update limit and calls Observe, which logs through Note. NotesLine and SceneHash turn a quest's
 * notes and picture into text that can be logged and compared.
 */
#include "support/RecordedSession.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "game/seams/MiniGameWidget.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "quest/Quest.h"
#include "support/BookSteps.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace LumoTest {

SessionWatch::SessionWatch(GameApp* app, int32_t maxUpdates) : mApp(app), mMaxUpdates(maxUpdates)
{
    mVisible = false;
    mHittable = false;
}

void SessionWatch::Update()
{
    DemoHarness::FeedScript(mApp);
    // With a limit of 100 this first trips at an update count of 101. While the flag stays set,
    // later updates do not add the failure again.
    if (mApp->mUpdateCount > mMaxUpdates && !mApp->mLeaveNestedLoops) {
        ADD_FAILURE() << "the session ran past its updates in a panel";
        mApp->mLeaveNestedLoops = true;
    }
    Observe();
}

void SessionWatch::Observe()
{
    // An empty place is not noted, so mLast survives a moment without page, quest or scene player.
    const std::string where = Where(mApp);
    if (!where.empty())
        Note(mLast, where);
}

std::string SessionWatch::Where(GameApp* app)
{
    Page* page = app->mPage;
    QuestBase* quest = app->mQuest;
    UCD* scenes = app->mUCD;
    if (!page || !quest || !scenes)
        return "";
    return FormatString("page %d %s, quest %s%s, scene %s%s, panel %s", page->mCurPage,
                        page->mVisible ? "shown" : "hidden", quest->mScriptPath.c_str(),
                        quest->mVisible ? " shown" : "", scenes->mSceneName.c_str(),
                        scenes->mState.empty() ? "" : (" " + scenes->mState).c_str(), TopPanel(app).c_str());
}

void SessionWatch::Note(std::string& last, const std::string& now)
{
    if (now != last)
        DemoHarness::Log(now);
    last = now;
}

std::string NotesLine(QuestBase* quest)
{
    std::string notes = "notes";
    for (int i = 0; i < quest->mNoteCount; i++)
        notes += " " + quest->mNotes[i];
    return notes;
}

std::string SceneHash(GameApp* app, QuestBase* quest, bool withGames)
{
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    Graphics g(&screen);
    quest->Draw(&g);
    if (withGames)
        for (MiniGameWidget* game : app->mMiniGames)
            if (game->mVisible)
                game->Draw(&g);
    uint64_t hash = 1469598103934665603ull;
    // Each pixel is mixed in before the multiplication, so the order of the pixels counts as well
    // as their values; the product wraps at 64 bits.
    for (int i = 0; i < screen.mWidth * screen.mHeight; i++)
        hash = (hash ^ screen.GetBits()[i]) * 1099511628211ull;
    return std::to_string(hash);
}

SessionApp::~SessionApp()
{
    if (mWatch) {
        // Taken out first, so the manager is not left with a pointer to a deleted widget.
        mWidgetManager->RemoveWidget(mWatch);
        delete mWatch;
    }
}

QuestBase* SessionApp::CreateQuest(int index)
{
    Quest* quest = new LoggingQuest(this, index);
    quest->mMiniGames = &mMiniGameRegistry;
    return quest;
}

void SessionApp::LoadingFinished()
{
    MainGameApp::LoadingFinished();
    if (mReturningPlayer) {
        mNoPlayerYet = false;
        mNoSoundShown = true;
    }
    mWatch = MakeWatch();
    mWidgetManager->AddWidget(mWatch);
    mWidgetManager->SendToBack(mWatch);
}

Widget* SessionApp::MakeWatch()
{
    return new SessionWatch(this, mMaxUpdates);
}

} // namespace LumoTest
