// A recorded session in the sample's greenhouse asks for a hint and replays
// the same: the player waits for the nudge, picks up a golden seed (a hint
// charge) and presses the hint button; the hint's glow then shows over a find
// still to be found.
#include "GreenhouseSteps.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <filesystem>

using namespace Lumo;
using namespace LumoTest;

namespace {

using GreenhouseSteps::kSceneUpdate;
constexpr int32_t kNudgeTime = 100; // the session's nudge comes sooner than the scene's
constexpr int32_t kSeedUpdate = kSceneUpdate + kNudgeTime + 30;
constexpr int32_t kHintUpdate = kSeedUpdate + 150; // the charge has flown into the button
constexpr int32_t kLookUpdate = kHintUpdate + 30;

// The real quest; the messages of the hint and the nudge go to the run's log.
class LoggingQuest : public Quest {
public:
    using Quest::Quest;
    void AddMessage(const std::string& message) override
    {
        for (const char* wanted : {"gh_nudge_time_out", "HINT_CLICKED_cpp", "nothing_to_hint", "bullet01_is_clicked"})
            if (message == wanted)
                DemoHarness::Log("message " + message);
        Quest::AddMessage(message);
    }
};

// Opens the greenhouse with the book's camera at rest on it, and logs where
// the hint shows once the player has asked for it.
class HintDriver : public Widget {
public:
    GameApp* mApp;
    bool mOpened = false;

    explicit HintDriver(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        if (!mOpened && mApp->mUpdateCount >= kSceneUpdate) {
            mOpened = true;
            QuestBase* quest = mApp->mQuests[0];
            const bool opened = LumoTest::OpenSceneAsTheBook(mApp, quest, "quests\\room1\\");
            DemoHarness::Log(FormatString("open %d", opened ? 1 : 0));
            mApp->mWidgetManager->BringToFront(quest);
            quest->Execute(FormatString("timer gh_nudge %d", kNudgeTime));
        }
        // The nudge's words, timed by their length.
        MainPanel* panel = mApp->mMainPanel;
        if (mOpened && !mNudgeSaid && panel && panel->mSayId == "$_SAY_STR") {
            mNudgeSaid = true;
            auto* quest = static_cast<Quest*>(mApp->mQuests[0]);
            const int timer = quest->FindTimer("_S_TM", false);
            DemoHarness::Log(FormatString("say nudge for %d", timer >= 0 ? (int)quest->mTimers[timer].mValue : -1));
        }
        if (mApp->mUpdateCount == kLookUpdate)
            LogHint();
    }
    bool mNudgeSaid = false;

    void LogHint()
    {
        auto* quest = static_cast<Quest*>(mApp->mQuests[0]);
        if (quest->mHintObject < 0)
            return;
        const QuestObject& hint = quest->mObjects[quest->mHintObject];
        DemoHarness::Log(FormatString("hint %s showing %d", hint.mName.c_str(), quest->mHintCountdown > 0.0 ? 1 : 0));
        for (int i = 0; i < hint.mMemberCount; i++)
            DemoHarness::Log(FormatString("over %s visible %d", hint.mMembers[i]->mName.c_str(),
                                          hint.mMembers[i]->mVisible ? 1 : 0));
        MemoryImage screen(nullptr);
        Draw(*quest, screen);
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < screen.PixelCount(); i++)
            hash = (hash ^ screen.GetBits()[i]) * 16777619u;
        DemoHarness::Log(FormatString("screen %08x", hash));
        // The glow is drawn over the find: around it the screen differs from
        // the same scene drawn without the hint.
        if (hint.mMemberCount > 0) {
            const QuestObject& find = *hint.mMembers[0];
            const double countdown = quest->mHintCountdown;
            quest->mHintCountdown = 0.0;
            MemoryImage plain(nullptr);
            Draw(*quest, plain);
            quest->mHintCountdown = countdown;
            int changed = 0;
            for (int y = (int)find.mCorners[0].y - 40; y < (int)find.mCorners[0].y + find.mHeight + 40; y++)
                for (int x = (int)find.mCorners[0].x - 40; x < (int)find.mCorners[0].x + find.mWidth + 40; x++)
                    if (x >= 0 && y >= 0 && x < 800 && y < 600)
                        changed += screen.GetBits()[y * 800 + x] != plain.GetBits()[y * 800 + x];
            DemoHarness::Log(FormatString("glow over %s %d", find.mName.c_str(), changed > 1000 ? 1 : 0));
        }
    }

    static void Draw(Quest& quest, MemoryImage& screen)
    {
        screen.Create(800, 600);
        screen.Clear();
        Graphics g(&screen);
        quest.Draw(&g);
    }
};

class HintDemoApp : public SessionApp {
public:
    HintDemoApp() { mReturningPlayer = true; }
    QuestBase* CreateQuest(int index) override
    {
        Quest* quest = new LoggingQuest(this, index);
        quest->mMiniGames = &mMiniGameRegistry;
        return quest;
    }
    Widget* MakeWatch() override { return new HintDriver(this); }
};

GameApp* HintGame()
{
    return static_cast<GameApp*>(gAppBase);
}

// A click on the middle of the scene object, in the window's coordinates.
DemoScript::Event ClickOn(const char* name)
{
    return [name](HWND w) {
        auto* quest = static_cast<Quest*>(HintGame()->mQuests[0]);
        const QuestObject* o = quest->GetObjectRecord(name);
        ASSERT_NE(o, nullptr) << name;
        const int x = (int)o->mCorners[0].x + o->mWidth / 2;
        const int y = (int)o->mCorners[0].y + o->mHeight / 2;
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
    };
}

TEST(GreenhouseHintDemoTest, AfterTheNudgeTheHintButtonShowsTheGlowOverAFindAndReplaysTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new HintDemoApp(); });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 400, 100)
        .At(kSeedUpdate, ClickOn("bullet01"))
        .At(kHintUpdate, GreenhouseSteps::ClickHintButton())
        .Move(kHintUpdate + 10, 400, 100)
        .Close(kLookUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    harness.mReplayDraws = true; // the screen is logged on the way
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> seen;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        for (const char* wanted : {"open ", "message ", "say ", "hint ", "over ", "glow "})
            if (event.compare(0, strlen(wanted), wanted) == 0)
                seen.push_back(event);
    }
    // The nudge, said for its 55 characters at the sample's 4 ticks each (above
    // the 200 at least), then the seed, then the hint over the first find still hidden.
    EXPECT_EQ(seen, (std::vector<std::string>{"open 1", "message gh_nudge_time_out", "say nudge for 220", "message bullet01_is_clicked",
                                              "message HINT_CLICKED_cpp", "hint hints showing 1",
                                              "over find01 visible 1", "glow over find01 1"}))
        << ::testing::PrintToString(recorded.mLog);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
