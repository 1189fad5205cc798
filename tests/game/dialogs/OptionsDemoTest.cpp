// A recorded session with the options panel on the sample book replays the
// same: the options opened from the book's menu, the music and the effects
// sliders dragged, the custom cursors toggled, the panel closed and the game
// quit from the menu. The options file the recording leaves holds what was
// set, and a fresh start reads it back.
#include "PanelTestSupport.h"

#include "base/Common.h"
#include "game/screen/Loading.h"
#include "game/seams/QuestBase.h"
#include "game/book/Page.h"
#include "game/screen/Cover.h"
#include "game/dialogs/Options.h"
#include "game/scenes/UCD.h"
#include "support/DemoHarness.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Slider.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace Lumo;
using namespace LumoTest;

namespace {

constexpr int32_t kOptionsClick = 114;
constexpr int32_t kExitClick = 300;

std::string Settings(const GameApp& app)
{
    return FormatString("music %.4f, effects %.4f, cursors %d", app.mMusicVolume, app.mSfxVolume,
                        (int)app.mCustomCursors);
}

void Move(HWND w, Point p)
{
    InjectMouseMove(w, p.x, p.y);
}

void Click(HWND w, Point p)
{
    InjectMouseMove(w, p.x - 1, p.y);
    InjectMouseMove(w, p.x, p.y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, true, p.x, p.y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, false, p.x, p.y);
}

// The slider's thumb grabbed and dragged to the value, in a few moves.
void Drag(HWND w, Slider* slider, double value)
{
    const int range = slider->mWidth - slider->mThumbImage->GetWidth();
    const int y = slider->mY + slider->mHeight / 2;
    const int x = slider->mX + (int)(range * slider->mValue) + 4;
    const int target = slider->mX + (int)(range * value + 0.5) + 4;
    InjectMouseMove(w, x, y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
    for (int i = 1; i <= 4; i++)
        InjectMouseMove(w, x + (target - x) * i / 4, y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, false, target, y);
}

// What the game does around the player: the quest double never ends the
// logo scene the splash starts, so the flow ends it (the book back on its desk
// at rest); the book's menu takes a click only while the pointer frame of its
// button is above 0, so where the page leaves that frame at 0 under the
// pointer, the flow stands in for the page's hover. It logs what the player
// meets, in both runs.
class OptionsFlow : public Widget {
public:
    GameApp* mApp;
    bool mStanding = false;
    bool mOpen = false;
    int mAct = 0;
    int32_t mReadyAt = -1;

    explicit OptionsFlow(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
    }

    bool Settled(bool ready)
    {
        if (!ready)
            mReadyAt = -1;
        else if (mReadyAt < 0)
            mReadyAt = mApp->mUpdateCount;
        return ready && mApp->mUpdateCount > mReadyAt;
    }
    void Hover(const Widget* button, float* frame)
    {
        const WidgetManager* manager = mApp->mWidgetManager;
        const Rect r(button->mX, button->mY, button->mWidth, button->mHeight);
        if (*frame <= 0.0f && r.Contains(Point(manager->mLastMouseX, manager->mLastMouseY)))
            *frame = 1.0f;
    }

    void Update() override
    {
        // The panel's own loop ignores the harness's update limit: a failure, not a hang.
        if (mApp->mUpdateCount > 2000 && !mApp->mLeaveNestedLoops) {
            ADD_FAILURE() << "the options session ran out of time";
            mApp->mLeaveNestedLoops = true;
        }
        Page* page = mApp->mPage;
        if (!page)
            return;
        if (QuestBase* quest = mApp->mQuests[0]; quest && quest->mVisible) {
            quest->SetVisible(false);
            page->mItemProgress[0] = 1000.0f;
            page->mFadeCLDir = 0;
            page->mSelectedItem = -1;
            page->mItemProgress[10] = 0.0f;
            page->mItemDir[10] = 0;
            page->mOpenState = 0;
            // The book shown again puts the scene's cover away with the scene.
            if (mApp->mCover)
                mApp->mCover->mVisible = false;
            mApp->mNoPlayerYet = false; // a player is known: no first-name question
            // The logos are over too: the scene no longer lies over the book.
            if (mApp->mUCD && !mApp->mUCD->mState.empty()) {
                mApp->mUCD->mState = "Done";
                mApp->mUCD->UpdateF(1.0f);
            }
            DemoHarness::Log("logo scene ended");
        }
        Hover(page->mOptionsButton, &page->mOptionsFrame);
        Hover(page->mExitButton, &page->mExitFrame);
        // A replay runs without the application's focus, which a button's
        // release needs before it reports a click: the player's clicks on the
        // menu reach the page from here, on fixed updates, in both runs.
        if (mApp->mUpdateCount == kOptionsClick || mApp->mUpdateCount == kExitClick) {
            const bool options = mApp->mUpdateCount == kOptionsClick;
            const bool over = (options ? page->mOptionsButton : page->mExitButton)->mIsOver;
            DemoHarness::Log(std::string(options ? "options" : "exit") + (over ? " clicked" : " missed"));
            if (over)
                page->ButtonClicked(options ? 5 : 6);
            return;
        }
        Options* options = dynamic_cast<Options*>(mApp->GetDialog(Options::kDialogId));
        const bool standing = options && options->mSlide == 1.0f && !options->mClosing;
        if (standing != mStanding) {
            mStanding = standing;
            DemoHarness::Log(std::string(standing ? "options standing: " : "options leaving: ") + Settings(*mApp));
        }
        // Inside the panel's own loop the script cannot reach the game: the
        // player's input there is given from here while recording (a replay
        // takes it from the demo), each once the state it needs has held for
        // an update.
        if (!mApp->mDemoPlaying && Settled(standing) && mAct < 3) {
            const GameConfig& c = mApp->mConfig;
            HWND w = mApp->mHWnd;
            if (mAct == 0) {
                Drag(w, options->mMusicSlider, 0.8);
                Drag(w, options->mEffectsSlider, 0.3);
            } else if (mAct == 1) {
                Click(w, Point(options->mX + c.C3X + 3, options->mY + c.C3Y + 3));
            } else {
                Click(w, Point(options->mX + c.BX + 10, options->mY + c.BY + 10));
            }
            mAct++;
            mReadyAt = -1;
        }
        if ((options != nullptr) != mOpen) {
            mOpen = options != nullptr;
            DemoHarness::Log(mOpen ? "options opened" : "options closed");
        }
    }
};

class OptionsDemoApp : public TestGameApp {
public:
    OptionsFlow* mFlow = nullptr;
    std::string* mStarted; // the settings the start read, for the fresh start

    explicit OptionsDemoApp(std::string* started = nullptr) : mStarted(started) {}
    ~OptionsDemoApp() override
    {
        if (mFlow) {
            mWidgetManager->RemoveWidget(mFlow);
            delete mFlow;
        }
    }
    void LoadingFinished() override
    {
        TestGameApp::LoadingFinished();
        if (mStarted) {
            *mStarted = Settings(*this);
            Shutdown();
            return;
        }
        mFlow = new OptionsFlow(this);
        mWidgetManager->AddWidget(mFlow);
        mWidgetManager->SendToBack(mFlow);
    }
};

TEST(OptionsDemoTest, VolumesAndCursorsSetInTheOptionsReplayAndComeBackOnTheNextStart)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    // The last run is a fresh start in the same folders: it reads the options
    // file the recording left (a replay writes none) and quits.
    std::string started;
    bool freshStart = false;
    DemoHarness harness([&]() -> LumoAppBase* { return new OptionsDemoApp(freshStart ? &started : nullptr); });
    // The player: the splash skipped, the options button clicked, two
    // sliders dragged, the custom cursors toggled, back, then exit.
    auto app = []() { return static_cast<GameApp*>(gAppBase); };
    auto centre = [](const Widget* w) { return Point(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2); };
    DemoScript script;
    script.Click(100, 400, 300)
        .At(kOptionsClick - 4, [&](HWND w) { Move(w, centre(app()->mPage->mOptionsButton)); })
        .At(kExitClick - 4, [&](HWND w) { Move(w, centre(app()->mPage->mExitButton)); });
    DemoRun recorded = harness.Record(script, 4000);
    DemoRun replayed = harness.Replay(4000);
    freshStart = true;
    harness.Record(DemoScript(), 400);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(recorded.mShutDown);
    std::vector<std::string> flow;
    for (const std::string& line : recorded.mLog)
        if (line.find("quest 0: ") == std::string::npos)
            flow.push_back(line.substr(line.find(": ") + 2));
    ASSERT_EQ(flow.size(), 7u) << ::testing::PrintToString(flow);
    EXPECT_EQ(flow[0], "logo scene ended");
    EXPECT_EQ(flow[1], "options clicked");
    EXPECT_EQ(flow[2], "options opened");
    EXPECT_EQ(flow[5], "options closed");
    EXPECT_EQ(flow[6], "exit clicked");
    double music0 = -1, effects0 = -1, music = -1, effects = -1;
    int cursors0 = -1, cursors = -1;
    ASSERT_EQ(std::sscanf(flow[3].c_str(), "options standing: music %lf, effects %lf, cursors %d", &music0, &effects0,
                          &cursors0), 3)
        << flow[3];
    ASSERT_EQ(std::sscanf(flow[4].c_str(), "options leaving: music %lf, effects %lf, cursors %d", &music, &effects,
                          &cursors), 3)
        << flow[4];
    EXPECT_NEAR(music, 0.8, 0.01);
    EXPECT_NEAR(effects, 0.3, 0.01);
    EXPECT_EQ(cursors, !cursors0);
    // The file keeps hundredths, cut toward zero.
    EXPECT_EQ(started, FormatString("music %.4f, effects %.4f, cursors %d", (int)(music * 100) / 100.0,
                                    (int)(effects * 100) / 100.0, cursors));
    bool optionsWritten = false;
    for (const auto& write : recorded.mWrites)
        optionsWritten = optionsWritten || write.first.find("options.bin") != std::string::npos;
    EXPECT_TRUE(optionsWritten);

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    // A replay starts from the options file on disk, which the recording
    // left: the settings it shows differ, the rest must not.
    for (DemoRun* run : {&recorded, &replayed}) {
        for (std::string& line : run->mLog)
            if (line.find(": options standing: ") != std::string::npos || line.find(": options leaving: ") != std::string::npos)
                line.erase(line.rfind(": ") + 1);
        run->ForgetWrites("options.bin");
    }
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
