// A recorded session in the sample's greenhouse replays the same: the player
// clicks the three hidden things and right-clicks the chest; the replay posts
// the same messages update for update and ends with the same notes and the
// same picture of the scene.
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/input_inject.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "support/DemoHarness.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace Lumo;

namespace {

constexpr int32_t kSceneUpdate = 150; // the splash and the logos are over
constexpr int32_t kEndUpdate = kSceneUpdate + 260;

// The real quest; every message it is given goes to the run's log.
class LoggingQuest : public Quest {
public:
    using Quest::Quest;
    void AddMessage(const std::string& message) override
    {
        DemoHarness::Log("message " + message);
        Quest::AddMessage(message);
    }
};

// Opens the greenhouse on the book's quest, as the book does once it has
// zoomed onto the page, and at the end notes what the scene holds.
class Director : public Widget {
public:
    GameApp* mApp;
    bool mStarted = false;
    bool mEnded = false;

    explicit Director(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        QuestBase* quest = mApp->mQuests[0];
        if (!mStarted && mApp->mUpdateCount >= kSceneUpdate) {
            mStarted = true;
            quest->Reset();
            quest->SetVisible(false);
            quest->LoadQuest(nullptr, "quests\\room1\\");
            quest->SetVisible(true);
            quest->Resize(0, 0, mApp->mWidth, mApp->mHeight);
            mApp->mWidgetManager->BringToFront(quest);
            Page* page = mApp->mPage;
            page->mFadeCL = 0.0f;
            page->mFadeCLDir = 0;
            page->mFadeBlurDir = 0;
            page->mSelectedItem = 10;
            page->mItemProgress[10] = 1.0f;
            page->mItemDir[10] = 0;
            DemoHarness::Log("greenhouse");
        }
        if (mStarted && !mEnded && mApp->mUpdateCount >= kEndUpdate) {
            mEnded = true;
            std::string notes = "notes";
            for (int i = 0; i < quest->mNoteCount; i++)
                notes += " " + quest->mNotes[i];
            DemoHarness::Log(notes);
            MemoryImage screen;
            screen.Create(mApp->mWidth, mApp->mHeight);
            Graphics g(&screen);
            quest->Draw(&g);
            uint64_t hash = 1469598103934665603ull;
            for (int i = 0; i < screen.mWidth * screen.mHeight; i++)
                hash = (hash ^ screen.GetBits()[i]) * 1099511628211ull;
            DemoHarness::Log("screen " + std::to_string(hash));
        }
    }
};

class GreenhouseApp : public GameApp {
public:
    Director* mDirector = nullptr;

    ~GreenhouseApp() override
    {
        if (mDirector) {
            mWidgetManager->RemoveWidget(mDirector);
            delete mDirector;
        }
    }
    QuestBase* CreateQuest(int index) override { return new LoggingQuest(this, index); }
    ::ParticleSystemAPI* CreateParticleAPI() override { return new ParticleZephroAPI(this); }
    ParticleEffect* LoadParticleEffect(const std::string& fileName) override
    {
        return LoadParticleSystemEffect(fileName, dynamic_cast<ParticleZephroAPI*>(mParticleAPI));
    }
    bool HandleChangeDir(const char*) override { return true; }
    void LoadingFinished() override
    {
        GameApp::LoadingFinished();
        // A player who has played before, on a machine that plays no music.
        mNoPlayerYet = false;
        mNoSoundShown = true;
        mDirector = new Director(this);
        mWidgetManager->AddWidget(mDirector);
        mWidgetManager->SendToBack(mDirector);
    }
};

// A left or right click on the centre of the greenhouse object, in the
// window's coordinates (the window shows the game unscaled).
DemoScript::Event ClickOn(const char* name, int sdlButton = SDL_BUTTON_LEFT)
{
    return [name, sdlButton](HWND w) {
        Quest* quest = static_cast<Quest*>(static_cast<GameApp*>(gAppBase)->mQuests[0]);
        const QuestObject* o = quest->GetObjectRecord(name);
        ASSERT_NE(o, nullptr) << name;
        const int x = (int)o->mCorners[0].x + o->mWidth / 2;
        const int y = (int)o->mCorners[0].y + o->mHeight / 2;
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, sdlButton, true, x, y);
        InjectMouseButton(w, sdlButton, false, x, y);
    };
}

std::string SamplePack()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return std::string(dir ? dir : "") + "/main/main.pak";
}

TEST(GreenhouseDemoTest, ClickingTheThreeFindsReplaysTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new GreenhouseApp(); });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 400, 100)
        .At(kSceneUpdate + 40, ClickOn("find01"))
        .At(kSceneUpdate + 80, ClickOn("find02"))
        .At(kSceneUpdate + 120, ClickOn("chest", SDL_BUTTON_RIGHT))
        .At(kSceneUpdate + 160, ClickOn("find03"))
        .Close(kEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    // What the player did reached the script.
    std::vector<std::string> events;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        for (const char* wanted : {"message find0", "message chest_is", "message mouse_down", "notes", "greenhouse"})
            if (event.compare(0, strlen(wanted), wanted) == 0 && event.find("_is_focused") == std::string::npos)
                events.push_back(event);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "greenhouse");
    const std::vector<std::string> clicks = {"message mouse_down", "message find01_is_clicked",
                                             "message mouse_down", "message find02_is_clicked",
                                             "message mouse_down", "message chest_is_rclicked",
                                             "message mouse_down", "message find03_is_clicked"};
    std::vector<std::string> seen;
    for (const std::string& e : events)
        if (e.compare(0, 8, "message ") == 0)
            seen.push_back(e);
    EXPECT_EQ(seen, clicks);
    const std::string& notes = events.back();
    for (const char* note : {"find01_found", "find02_found", "find03_found", "gh_all_found", "chest_examined"})
        EXPECT_NE(notes.find(note), std::string::npos) << notes;
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
