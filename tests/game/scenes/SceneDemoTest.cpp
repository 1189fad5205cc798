// A recorded session of the sample book replays the same: the logos play,
// the book's menu shows, Play turns to the comic page, the comic plays with
// an answer clicked, and the book keeps the comic's last picture as the
// page's done picture.
#include "base/Common.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "graphics/MemoryImage.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"


#include <filesystem>

using namespace Lumo;
using namespace LumoTest;

namespace {

const int kComicPage = 2;

// A sum of a picture's pixels, to tell whether it changed.
uint32_t Checksum(Image* image)
{
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    uint32_t* bits = memory ? memory->GetBits() : nullptr;
    if (!bits)
        return 0;
    uint32_t sum = 0;
    for (int i = 0; i < memory->mWidth * memory->mHeight; i++)
        sum = sum * 31 + bits[i];
    return sum;
}

// Notes in the run's log what the scene player and the book do, and the
// comic page's done picture when the comic starts and once it is done.
class SceneWatch : public Widget {
public:
    GameApp* mApp;
    std::string mLast;
    bool mComicSeen = false;
    bool mDoneSeen = false;

    explicit SceneWatch(GameApp* app) : mApp(app) { mVisible = false; }

    void Update() override
    {
        UCD* player = mApp->mUCD;
        if (!player || !mApp->mPage)
            return;
        std::string now = FormatString("scene %s %s, answer %s, page %d%s", player->mSceneName.c_str(),
                                       player->mState.empty() ? "over" : player->mState.c_str(),
                                       player->mAnswer.c_str(), mApp->mPage->mCurPage,
                                       mApp->mPages[kComicPage].mDone ? ", comic done" : "");
        if (now != mLast)
            DemoHarness::Log(now);
        mLast = now;
        PageRecord& comic = mApp->mPages[kComicPage];
        if (!mComicSeen && player->mSceneName == "comic1") {
            mComicSeen = true;
            DemoHarness::Log(FormatString("done picture before %08x", Checksum(comic.mDoneImage)));
        }
        if (!mDoneSeen && comic.mDone) {
            mDoneSeen = true;
            DemoHarness::Log(FormatString("done picture after %08x", Checksum(comic.mDoneImage)));
        }
    }
};

// The logo quest ends its page once the logos are over, as its script does.
class LogoQuest : public QuestDouble {
public:
    using QuestDouble::QuestDouble;
    bool mLogosOver = false;

    void AddMessage(const std::string& message) override
    {
        QuestDouble::AddMessage(message);
        mLogosOver = mLogosOver || message == "dialog_Logos_done";
    }
    void UpdateF(float fraction) override
    {
        QuestDouble::UpdateF(fraction);
        if (mLogosOver) {
            mLogosOver = false;
            EndPage();
        }
    }
};

class SceneDemoApp : public TestGameApp {
public:
    SceneWatch* mWatch = nullptr;

    ~SceneDemoApp() override
    {
        if (mWatch) {
            mWidgetManager->RemoveWidget(mWatch);
            delete mWatch;
        }
    }
    QuestBase* CreateQuest(int index) override
    {
        QuestDouble* quest = new LogoQuest(this, index);
        mMadeQuests.push_back(quest);
        return quest;
    }
    void LoadingFinished() override
    {
        TestGameApp::LoadingFinished();
        // A player is known: the book asks for no first name.
        mNoPlayerYet = false;
        mPlayerName = "Anna";
        mWatch = new SceneWatch(this);
        mWidgetManager->AddWidget(mWatch);
        mWidgetManager->SendToBack(mWatch);
    }
};

TEST(SceneDemoTest, TheComicPlaysWithAnAnswerAndItsDonePictureIsKept)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new SceneDemoApp(); });
    DemoScript script;
    // Play on the menu; clicks through the comic's waits; "Yes" while it asks.
    script.Move(390, 592, 231).Click(400, 592, 231).Click(700, 300, 300).Click(950, 300, 300);
    script.Move(990, 530, 555).Click(1000, 530, 555).Click(1110, 300, 300).Close(1330);
    DemoRun recorded = harness.Record(script, 2000);
    harness.mReplayDraws = true; // the page's done picture is taken from what was drawn
    DemoRun replayed = harness.Replay(2000);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    std::vector<std::string> flow;
    std::string before, after;
    for (const std::string& line : recorded.mLog) {
        std::string text = line.substr(line.find(": ") + 2);
        if (text.rfind("done picture before", 0) == 0)
            before = text.substr(20);
        else if (text.rfind("done picture after", 0) == 0)
            after = text.substr(19);
        else if (text.rfind("scene comic1 Asking", 0) == 0 || text.find("answer yes, page 2, comic done") != std::string::npos ||
                 text.find("page 3") != std::string::npos)
            flow.push_back(text);
    }
    ASSERT_FALSE(flow.empty());
    EXPECT_EQ(flow.front(), "scene comic1 Asking, answer , page 2");
    EXPECT_EQ(flow.back(), "scene comic1 over, answer yes, page 3, comic done");
    // The scene drew itself into the page's done picture.
    EXPECT_FALSE(before.empty());
    EXPECT_FALSE(after.empty());
    EXPECT_NE(before, after);

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
