// The quit question promises "The page is kept as you leave it": two recorded
// sessions of the sample book on one player's files. In the first the player
// types a name, plays the comic, finds the feather in the greenhouse and
// quits from the pause panel. In the second the player presses Play: the
// book goes straight to the greenhouse, past the comic already read, and the
// greenhouse shows the feather found (off the scene, counted) and the other
// things still in place. The second session is replayed once.
#include "GreenhouseSteps.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "support/BookSteps.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Lumo;
using LumoTest::ClickPanel;
using LumoTest::ClickYes;
using LumoTest::PointAndClick;

namespace {

constexpr int32_t kMaxUpdates = 2600;

GameApp* Game()
{
    return static_cast<GameApp*>(gAppBase);
}

// The warning that the greenhouse plays no music on this machine: its OK.
DemoScript::Event WarningOk()
{
    return ClickPanel(&GameConfig::WX_, &GameConfig::WY_, &GameConfig::WBX, &GameConfig::EBY, &GameConfig::WBW,
                      &GameConfig::EBH);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
            return false;
    return true;
}

// What the second session's player sees once the greenhouse has stood a
// moment: the screen at the middle of each find against its own picture
// there and against the room behind it, and the count of finds.
struct Seen {
    bool taken = false;
    bool featherShows = true, featherRoomShows = false, whistleShows = false;
    std::string progress;
};

void Look(Seen& seen)
{
    Quest* quest = GreenhouseSteps::SceneQuest();
    IDirectDrawSurface* screen = Game()->mDDInterface ? Game()->mDDInterface->mDrawSurface : nullptr;
    if (!quest || !screen || !quest->mBackground)
        return;
    auto* room = dynamic_cast<MemoryImage*>(quest->mBackground);
    auto pictureAt = [&](const char* name, bool& own, bool& behind) {
        const QuestObject* o = quest->GetObjectRecord(name);
        auto* picture = o ? dynamic_cast<MemoryImage*>(o->mImage) : nullptr;
        if (!picture || !room)
            return;
        // The find's most opaque pixel, and where it falls on the screen.
        int best = 0, bx = 0, by = 0;
        for (int y = 0; y < picture->mHeight; y++)
            for (int x = 0; x < picture->mWidth; x++)
                if (int a = picture->GetBits()[y * picture->mWidth + x] >> 24; a > best) {
                    best = a;
                    bx = x;
                    by = y;
                }
        const int sx = (int)o->mX + bx, sy = (int)o->mY + by;
        const uint32_t shown = screen->DebugGetPixel(sx, sy);
        own = Near(shown, picture->GetBits()[by * picture->mWidth + bx]);
        behind = Near(shown, room->GetBits()[sy * room->mWidth + sx]);
    };
    bool unused = false;
    pictureAt("find01", seen.featherShows, seen.featherRoomShows);
    pictureAt("find02", seen.whistleShows, unused);
    if (const QuestString* progress = quest->GetStringRecord("$progress"))
        seen.progress = progress->mText;
    seen.taken = true;
}

TEST(BookResumeDemoTest, AGreenhouseLeftByQuittingComesBackAsLeftPastTheComic)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());
    DemoHarness harness([]() -> LumoAppBase* { return new LumoTest::SessionApp(kMaxUpdates); });

    // The first session: the name, Play, the comic, the greenhouse; the
    // feather found; Escape, the pause panel's quit and "yes".
    DemoScript first;
    for (int i = 0; i < 6; i++)
        first.Key(295 + i, SDLK_BACKSPACE);
    first.Text(305, "Anna").Key(310, SDLK_RETURN);
    PointAndClick(first, 390, &GameConfig::PlayX, &GameConfig::PlayY);
    first.Click(700, 300, 300).Click(950, 300, 300);
    first.Move(990, 530, 555).Click(1000, 530, 555).Click(1110, 300, 300);
    first.At(1345, WarningOk());
    first.At(1520, GreenhouseSteps::ClickOn("find01"));
    first.Key(1620, SDLK_ESCAPE);
    first.At(1740, ClickPanel(&GameConfig::PX_, &GameConfig::PY_, &GameConfig::PEBX, &GameConfig::PEBY,
                              &GameConfig::PEBW, &GameConfig::EBH));
    first.At(1840, ClickYes());
    const DemoRun left = harness.Record(first, kMaxUpdates);
    EXPECT_TRUE(left.mShutDown);
    EXPECT_TRUE(left.mBoxes.empty()) << left.mBoxes.front();
    ASSERT_NE(GreenhouseSteps::Messages(left, {"message find01_is_clicked"}).size(), 0u);

    // The second session: Play; the music warning answered; a moment after
    // the greenhouse is up, the screen is read; then the close box and "yes".
    auto seen = std::make_shared<Seen>();
    DemoScript second;
    PointAndClick(second, 390, &GameConfig::PlayX, &GameConfig::PlayY);
    auto upSince = std::make_shared<int32_t>(-1);
    for (int32_t at = 400; at < 2200; at++)
        second.At(at, [seen, upSince, at](HWND window) {
            if (LumoTest::TopPanel(Game()) == "warning" && at % 50 == 0)
                WarningOk()(window);
            const Quest* quest = GreenhouseSteps::SceneQuest();
            const bool up = quest && quest->mVisible && quest->mScriptPath.find("room1") != std::string::npos &&
                            Game()->mPage && !Game()->mPage->mVisible && LumoTest::TopPanel(Game()) == "none";
            if (!up || seen->taken) {
                *upSince = up ? *upSince : -1;
                return;
            }
            if (*upSince < 0)
                *upSince = at;
            if (at - *upSince == 100)
                Look(*seen);
        });
    second.Close(2250).At(2320, ClickYes());
    const DemoRun back = harness.Record(second, kMaxUpdates);
    const DemoRun replayed = harness.Replay(kMaxUpdates);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(back.mShutDown);
    EXPECT_TRUE(back.mBoxes.empty()) << back.mBoxes.front();
    // Straight to the greenhouse: the comic is not played again.
    EXPECT_TRUE(GreenhouseSteps::Messages(back, {"page 2 "}).empty());
    for (const std::string& line : back.mLog)
        EXPECT_EQ(line.find("scene comic1 Reading"), std::string::npos) << line;
    // The greenhouse as it was left: the feather off the scene and counted,
    // the whistle still there.
    ASSERT_TRUE(seen->taken) << "the greenhouse never stood";
    EXPECT_FALSE(seen->featherShows);
    EXPECT_TRUE(seen->featherRoomShows);
    EXPECT_TRUE(seen->whistleShows);
    EXPECT_EQ(seen->progress, "Found 1 of 3");

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    DemoRun a = back, b = replayed;
    for (DemoRun* run : {&a, &b})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(a, b), "");
}

} // namespace
