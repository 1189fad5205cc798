// A recorded session with the heads-up panel on the sample replays the same: a
// task shown and opened, a say ended by a click, and Escape rolling the pause
// board down to the pause dialog. The quest double here drives the panel the
// way the quest does: its update, drawing and mouse.
#include "HudTestSupport.h"

#include "base/Common.h"
#include "game/dialogs/Pause.h"
#include "game/book/Page.h"
#include "widgets/WidgetManager.h"
#include "platform/user/input_inject.h"
#include "support/DemoHarness.h"
#include "widgets/DialogButton.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace Lumo;
using namespace LumoTest;

namespace {

constexpr int32_t kSceneUpdate = 150;

class DrivingQuest : public QuestDouble {
public:
    using QuestDouble::QuestDouble;

    MainPanel* Panel() { return mVisible ? mApp->mMainPanel : nullptr; }
    void UpdateF(float fraction) override
    {
        QuestDouble::UpdateF(fraction);
        if (MainPanel* panel = Panel())
            panel->UpdateF(fraction);
    }
    void Draw(Graphics* g) override
    {
        if (MainPanel* panel = Panel())
            panel->Draw(g);
    }
    void MouseMove(int x, int y) override
    {
        if (MainPanel* panel = Panel())
            panel->MouseMove(x, y);
    }
    void MouseDown(int x, int y, int button, int clickCount) override
    {
        if (MainPanel* panel = Panel())
            panel->MouseDown(x, y, button, clickCount);
    }
    void MouseUp(int x, int y, int button, int clickCount) override
    {
        if (MainPanel* panel = Panel())
            panel->MouseUp(x, y, button, clickCount);
    }
    using QuestDouble::MouseDown;
    using QuestDouble::MouseUp;
};

// The scene's script: at its update the quest shows with a main board, a task
// and a say; afterwards it notes the panel's changes and closes the pause
// dialog once it has stood a while.
class HudScene : public Widget {
public:
    GameApp* mApp;
    QuestString mTask;
    QuestString mSay;
    bool mStarted = false;
    bool mTaskDown = false;
    int mPauseSeen = -1; // update the pause dialog was first seen

    explicit HudScene(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
        mTask.mName = "$task";
        mTask.mText = "Find the lantern";
        mSay.mName = "$hello";
        mSay.mText = "Good evening.";
        mSay.mWrapWidth = 300;
    }

    void Update() override
    {
        MainPanel* panel = mApp->mMainPanel;
        if (!mStarted && mApp->mUpdateCount >= kSceneUpdate) {
            mStarted = true;
            QuestBase* quest = mApp->mQuests[0];
            quest->SetVisible(true);
            quest->Resize(0, 0, mApp->mWidth, mApp->mHeight);
            mApp->mWidgetManager->BringToFront(quest);
            quest->mMainBoardMade = quest->mInventoryShown = true;
            quest->mScriptPath = "scene\\game.scr";
            // The book zoomed onto the scene, at rest.
            Page* page = mApp->mPage;
            page->mFadeCLDir = 0;
            page->mFadeBlur = 0.0f; // the scene is ready: the book's cover is down
            page->mFadeBlurDir = 0;
            page->mItemProgress[10] = 1.0f;
            page->mItemDir[10] = 0;
            panel->ResetHintButton(false);
            panel->SetTask(nullptr, &mTask, 0);
            panel->Say(&mSay);
            DemoHarness::Log("scene");
        }
        if (!mStarted)
            return;
        if (panel->mTaskDown != mTaskDown) {
            mTaskDown = panel->mTaskDown;
            DemoHarness::Log(mTaskDown ? "task down" : "task up");
        }
        Dialog* pause = mApp->GetDialog(Pause::kDialogId);
        if (!pause)
            return;
        if (mPauseSeen < 0) {
            mPauseSeen = mApp->mUpdateCount;
            DemoHarness::Log(FormatString("pause dialog, board at %d", (int)panel->mPauseRect[1]));
        }
        // The shell's OK button lies below its 400-pixel box, out of the
        // pointer's reach: the scene presses it, on the same update in a replay.
        if (mApp->mUpdateCount == mPauseSeen + 30)
            pause->ButtonClicked(DIALOG_YES_ID);
    }
};

class HudDemoApp : public TestGameApp {
public:
    HudScene* mScene = nullptr;

    ~HudDemoApp() override
    {
        if (mScene) {
            mWidgetManager->RemoveWidget(mScene);
            delete mScene;
        }
    }
    QuestBase* CreateQuest(int index) override
    {
        DrivingQuest* quest = new DrivingQuest(this, index);
        mMadeQuests.push_back(quest);
        return quest;
    }
    void LoadingFinished() override
    {
        TestGameApp::LoadingFinished();
        mScene = new HudScene(this);
        mWidgetManager->AddWidget(mScene);
        mWidgetManager->SendToBack(mScene);
    }
};

// A click in client coordinates, as the player gives it.
void ClickAt(HWND window, int x, int y)
{
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
}

TEST(HudDemoTest, TaskSayAndPauseBoardReplayTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new HudDemoApp(); });
    DemoScript script;
    // The sample's task button, its bubble in the bottom right, then Escape.
    script.At(kSceneUpdate + 30, [](HWND w) { ClickAt(w, 50, 520); })
        .At(kSceneUpdate + 90,
            [](HWND w) {
                const Rect r = static_cast<GameApp*>(gAppBase)->mMainPanel->mSayRect;
                ClickAt(w, r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
            })
        .Key(kSceneUpdate + 150, SDLK_ESCAPE)
        .Close(kSceneUpdate + 400);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> events;
    for (const std::string& line : recorded.mLog) {
        std::string event = line.substr(line.find(": ") + 2);
        for (const char* wanted : {"scene", "task ", "quest 0: AddMessage", "quest 0: PauseAllSounds", "pause dialog"})
            if (event.compare(0, strlen(wanted), wanted) == 0)
                events.push_back(event);
    }
    // The logos end while the scene's quest is visible: it is told so.
    EXPECT_EQ(events, (std::vector<std::string>{"scene", "task down", "quest 0: AddMessage _TASK_DOWN",
                                                "quest 0: AddMessage dialog_Logos_done",
                                                "quest 0: AddMessage say_$hello_done", "quest 0: PauseAllSounds",
                                                "pause dialog, board at 560"}));
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed}) {
        run->ForgetWrites("options.bin");
    }
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
