// The start of a returning player's game as the program runs it, on the
// sample book: the splash, the studio's logo fading in and out, then the
// book's menu. From the logo's fade to black the menu comes within a bound of
// game time, counted in updates: the logo page gives way as soon as its scene
// has faded out, never holding the screen black (a bound on what happened,
// which no load on the machine can stretch).
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Lumo;

namespace {

constexpr int32_t kStartUpdates = 900;

// Notes where the game stands, and whether the screen looks black, as either
// changes.
class StartWatch : public LumoTest::SessionWatch {
public:
    int mBlack = -1;

    explicit StartWatch(GameApp* app) : SessionWatch(app, kStartUpdates) {}

    void Observe() override
    {
        SessionWatch::Observe();
        const int black = LumoTest::ScreenLooksBlack(mApp) ? 1 : 0;
        if (black != mBlack)
            DemoHarness::Log(black ? "screen black" : "screen lit");
        mBlack = black;
    }
};

class StartApp : public LumoTest::SessionApp {
public:
    StartApp() : SessionApp(kStartUpdates) { mReturningPlayer = true; }
    LumoTest::SessionWatch* MakeWatch() override { return new StartWatch(this); }
};

int32_t UpdateOfLine(const std::string& line)
{
    return std::atoi(line.c_str());
}

} // namespace

TEST(StartSessionDemoTest, TheLogoGivesWayToTheMenuWithoutHoldingTheScreenBlack)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());
    DemoHarness harness([]() -> LumoAppBase* { return new StartApp(); });
    DemoScript script;
    script.Close(kStartUpdates - 100);
    const DemoRun run = harness.Record(script, kStartUpdates);
    std::filesystem::current_path(oldFolder);

    std::string log;
    for (const std::string& line : run.mLog)
        log += line + "\n";
    // The logo's scene ends, and the book's menu comes up on the desk.
    int32_t logosDone = -1, menu = -1;
    for (const std::string& line : run.mLog) {
        if (logosDone < 0 && line.find(": message dialog_Logos_done") != std::string::npos)
            logosDone = UpdateOfLine(line);
        if (logosDone >= 0 && menu < 0 && line.find(": page 0 shown, quest images\\Logo\\game.scr, ") != std::string::npos)
            menu = UpdateOfLine(line);
    }
    ASSERT_GE(logosDone, 0) << log;
    ASSERT_GE(menu, 0) << log;
    // The screen is black only as the logo's fade ends, for no longer than
    // the scene's closing pause (350 ms: 35 updates), and lit from the menu on.
    int32_t blackFrom = -1, blacks = 0;
    bool lit = false;
    for (const std::string& line : run.mLog) {
        if (line.find(": screen black") != std::string::npos) {
            blackFrom = UpdateOfLine(line);
            blacks++;
            lit = false;
        } else if (line.find(": screen lit") != std::string::npos) {
            if (blackFrom >= 0) {
                EXPECT_LE(UpdateOfLine(line) - blackFrom, 35) << "black from update " << blackFrom << "\n" << log;
            }
            blackFrom = -1;
            lit = true;
        }
    }
    EXPECT_EQ(blacks, 1) << log;
    EXPECT_TRUE(lit) << "the screen ends black\n" << log;
}
