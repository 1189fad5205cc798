// A recorded session in the sample's greenhouse replays to the same screen:
// the scene opens on its background, with the seed sign built from a small
// board and printed on, and the vine laid between two pots; the pointer moves
// over the scene and clicks a hidden thing.
#include "GreenhouseSteps.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace Lumo;
using namespace LumoTest;

namespace {

using GreenhouseSteps::kSceneUpdate;
constexpr int32_t kScreenUpdate = kSceneUpdate + 400;

// Whether the drawn screen shows the object's picture at the picture's point
// (x, y); the picture must be opaque there with nothing drawn over it.
bool ShowsPicture(MemoryImage& screen, const QuestObject& object, int x, int y)
{
    auto* picture = dynamic_cast<MemoryImage*>(object.mImage);
    if (!picture || x >= picture->mWidth || y >= picture->mHeight)
        return false;
    const int sx = (int)object.mEffX + x, sy = (int)object.mEffY + y;
    const uint32_t drawn = screen.GetBits()[sy * screen.mWidth + sx];
    const uint32_t own = picture->GetBits()[y * picture->mWidth + x];
    // The screen's drawing may lose a level per channel.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs((int)((drawn >> shift) & 0xFF) - (int)((own >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

// Opens the greenhouse with the book's camera at rest on it, and at the end
// draws the scene and logs what the screen shows.
class GreenhouseDriver : public Widget {
public:
    GameApp* mApp;
    bool mOpened = false;

    explicit GreenhouseDriver(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        if (!mOpened && mApp->mUpdateCount >= kSceneUpdate) {
            mOpened = true;
            // The harness's music cannot load the scene's song; the warning
            // would wait for a click that no session gives.
            mApp->mNoSoundShown = true;
            DemoHarness::Log(FormatString("open %d", mApp->OpenQuest("quests/room1/")));
            Page* page = mApp->mPage;
            page->mFadeCLDir = 0;
            page->mFadeBlur = 0.0f;
            page->mFadeBlurDir = 0;
            page->mItemProgress[10] = 1.0f;
            page->mItemDir[10] = 0;
        }
        if (mApp->mUpdateCount == kScreenUpdate)
            LogScreen();
    }

    void LogScreen()
    {
        auto* quest = dynamic_cast<Quest*>(mApp->mQuest);
        if (!quest)
            return;
        MemoryImage screen(nullptr);
        screen.Create(800, 600);
        screen.Clear();
        Graphics g(&screen);
        quest->Draw(&g);
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < screen.PixelCount(); i++)
            hash = (hash ^ screen.GetBits()[i]) * 16777619u;
        DemoHarness::Log(FormatString("screen %08x", hash));

        const QuestObject* sign = quest->GetObjectRecord("sign");
        const QuestObject* vine = quest->GetObjectRecord("vine_strip");
        DemoHarness::Log(FormatString("background %d", quest->mBackground ? 1 : 0));
        if (sign)
            DemoHarness::Log(FormatString("sign %dx%d shown %d", sign->mWidth, sign->mHeight,
                                          ShowsPicture(screen, *sign, 80, 5) ? 1 : 0));
        if (vine)
            DemoHarness::Log(FormatString("vine %dx%d turned %.1f", vine->mWidth, vine->mHeight, vine->mRotation));
        const QuestString* progress = quest->GetStringRecord("$progress");
        if (progress)
            DemoHarness::Log("progress " + progress->mText);
    }
};

class GreenhouseDemoApp : public TestGameApp {
public:
    GreenhouseDriver* mDriver = nullptr;

    ~GreenhouseDemoApp() override
    {
        if (mDriver) {
            mWidgetManager->RemoveWidget(mDriver);
            delete mDriver;
        }
    }
    // The book's own page quest stays the double; the scenes it opens are real.
    QuestBase* CreateQuest(int index) override
    {
        return index == 0 ? TestGameApp::CreateQuest(index) : new Lumo::Quest(this, index);
    }
    ParticleSystemAPI* CreateParticleAPI() override { return new ParticleZephroAPI(this); }
    ParticleEffect* LoadParticleEffect(const std::string& fileName) override
    {
        return LoadParticleSystemEffect(fileName, dynamic_cast<ParticleZephroAPI*>(mParticleAPI));
    }
    void LoadingFinished() override
    {
        TestGameApp::LoadingFinished();
        mDriver = new GreenhouseDriver(this);
        mWidgetManager->AddWidget(mDriver);
        mWidgetManager->SendToBack(mDriver);
    }
};

TEST(GreenhousePicturesDemoTest, TheSceneWithItsSignAndVineReplaysToTheSameScreen)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new GreenhouseDemoApp(); });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 300, 300)
        .Move(kSceneUpdate + 60, 290, 180)
        .Click(kSceneUpdate + 100, 475, 217)
        .Move(kSceneUpdate + 200, 600, 450)
        .Close(kScreenUpdate + 50);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> seen;
    for (const std::string& line : recorded.mLog) {
        std::string event = line.substr(line.find(": ") + 2);
        for (const char* wanted : {"open ", "screen ", "background ", "sign ", "vine "})
            if (event.compare(0, strlen(wanted), wanted) == 0)
                seen.push_back(event);
    }
    ASSERT_EQ(seen.size(), 5u) << ::testing::PrintToString(recorded.mLog);
    EXPECT_EQ(seen[0], "open 0");
    EXPECT_EQ(seen[2], "background 1");
    EXPECT_EQ(seen[3], "sign 160x60 shown 1");
    EXPECT_EQ(seen[4].substr(0, 15), "vine 1001x14 tu");
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
