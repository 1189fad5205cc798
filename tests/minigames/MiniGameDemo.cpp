/*
 * Plays one mini-game session inside the real game object, first recorded from a script and then
 * replayed from that recording, and offers checks on the two logs. A watch widget added to the app
 * drives the session by update count: it opens the location, starts the game once the quest is
 * ready, and later logs the end state. Recording and replay share one scratch working folder, so
 * they find the same pack under the same name.
 */
#include "MiniGameDemo.h"

#include "game/book/Page.h"
#include "quest/Quest.h"
#include "support/BookSteps.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Lumo;

namespace MiniGameTest {

namespace {

// Opens the location and starts the game, then notes what the scene holds.
class Director : public Widget {
public:
    GameApp* mApp;
    MiniGameSession mSession;
    bool mOpened = false;
    bool mStarted = false;
    bool mEnded = false;

    Director(GameApp* app, const MiniGameSession& session) : mApp(app), mSession(session)
    {
        // Keeps the watcher out of the scene and away from the pointer, so scripted clicks go to
        // the game's own widgets.
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        QuestBase* quest = mApp->mQuests[0];
        // Each stage has its own flag and runs once, but the stages can fall through in one
        // update. If the scene becomes ready only after mEndUpdate, start and end are logged
        // together.
        if (!mOpened && mApp->mUpdateCount >= mSession.mOpenUpdate) {
            mOpened = true;
            Open(quest);
        }
        if (mOpened && !mStarted && quest->IsReady()) {
            mStarted = true;
            mSession.mStart(mApp);
            DemoHarness::Log("started");
        }
        if (mStarted && mSession.mEachUpdate)
            mSession.mEachUpdate(mApp);
        if (mStarted && !mEnded && mApp->mUpdateCount >= mSession.mEndUpdate) {
            mEnded = true;
            LogEnd(quest);
        }
    }

    // As the book does once it has zoomed onto the page, which then hides.
    void Open(QuestBase* quest)
    {
        LumoTest::OpenSceneAsTheBook(mApp, quest, mSession.mFolder);
        mApp->mPage->SetVisible(false);
        DemoHarness::Log("opened " + mSession.mFolder);
    }

    void LogEnd(QuestBase* quest)
    {
        DemoHarness::Log(LumoTest::NotesLine(quest));
        DemoHarness::Log("screen " + LumoTest::SceneHash(mApp, quest, true));
    }
};

class MiniGameSessionApp : public LumoTest::SessionApp {
public:
    MiniGameSession mSession;

    explicit MiniGameSessionApp(const MiniGameSession& session) : mSession(session) { mReturningPlayer = true; }
    Widget* MakeWatch() override { return new Director(this, mSession); }
};

} // namespace

DemoHarness::AppFactory MiniGameDemoFactory(const MiniGameSession& session)
{
    // The session is captured by copy, so the factory outlives the caller's object.
    return [session]() -> LumoAppBase* { return new MiniGameSessionApp(session); };
}

RecordedSession RecordAndReplay(const MiniGameSession& session, const DemoScript& script, int32_t maxUpdates)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());
    RecordedSession runs;
    {
        // The inner block destroys the harness while the scratch folder is still the current one.
        DemoHarness harness(MiniGameDemoFactory(session));
        runs.mRecorded = harness.Record(script, maxUpdates);
        harness.mReplayDraws = true; // the logged screen follows what was drawn
        runs.mReplayed = harness.Replay(maxUpdates);
    }
    std::filesystem::current_path(oldFolder);
    return runs;
}

bool Logged(const DemoRun& run, const std::string& event)
{
    return std::any_of(run.mLog.begin(), run.mLog.end(), [&event](const std::string& line) {
        // For "280: started" the separator is at 3, so the text from 5 on must equal the event
        // entirely; a prefix does not match.
        return line.compare(line.find(": ") + 2, std::string::npos, event) == 0;
    });
}

std::string LoggedNotes(const DemoRun& run)
{
    std::string notes;
    for (const std::string& line : run.mLog)
        if (line.find(": notes") != std::string::npos)
            notes = line;
    return notes;
}

void ExpectTheSameReplay(DemoRun& recorded, DemoRun& replayed)
{
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    // Must precede Compare, and changes both runs, hence the non-const parameters.
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace MiniGameTest
