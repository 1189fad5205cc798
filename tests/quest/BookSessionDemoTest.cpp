// A recorded session of the game as the program runs it, on the sample book,
// driven only by the player's input at update counts: the first start, where
// the logo page ends and the player types a name; Play on the menu, the comic
// clicked through with an answer, and the greenhouse page the book turns to
// and zooms onto; Escape, the pause panel's main menu and "yes", the book
// back on the desk, where the title page shows its picture on the way and
// ends by itself; Exit and "yes". Whether the screen looks black is noted as it changes.
// The session is recorded and replayed once; the checks read both runs.
#include "base/Common.h"
#include "game/book/Page.h"
#include "game/dialogs/Pause.h"
#include "game/dialogs/ProfileDialogs.h"
#include "graphics/DDInterface.h"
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
#include <unistd.h>

using namespace Lumo;
using LumoTest::ClickPanel;
using LumoTest::ClickYes;
using LumoTest::PointAndClick;

namespace {

constexpr int32_t kBookSessionUpdates = 2400;
// The greenhouse is up, the book away, and no input has come since it opened.
constexpr int32_t kGreenhouseScreenUpdate = 1480;
// The pause panel is up: the screen is watched from here on.
constexpr int32_t kWatchScreenUpdate = 1600;

// Notes, besides where the game stands and the player, the greenhouse's
// screen once and whether the screen looks black as that changes.
class Watch : public LumoTest::SessionWatch {
public:
    bool mScreenTaken = false;
    int mBlack = -1; // the screen looked black at the last update (-1 not yet seen)

    explicit Watch(GameApp* app) : SessionWatch(app, kBookSessionUpdates) {}

    void Observe() override
    {
        if (mApp->mUpdateCount == kGreenhouseScreenUpdate && !mScreenTaken) {
            mScreenTaken = true;
            DemoHarness::Log("greenhouse screen " + LumoTest::ScreenHash(mApp));
        }
        // Watched from the pause panel on (the start's fades are timed by loading).
        const int black = mApp->mUpdateCount >= kWatchScreenUpdate ? LumoTest::ScreenLooksBlack(mApp) : -1;
        if (black != mBlack && black >= 0)
            DemoHarness::Log(black ? "screen black" : "screen lit");
        mBlack = black;
        const std::string where = Where(mApp);
        if (!where.empty())
            Note(mLast, where + ", player " + mApp->mPlayerName);
    }
};

class BookSessionApp : public LumoTest::SessionApp {
public:
    BookSessionApp() : SessionApp(kBookSessionUpdates) {}
    LumoTest::SessionWatch* MakeWatch() override { return new Watch(this); }
    void MainLoopFinished() override
    {
        DemoHarness::Log("end screen " + LumoTest::ScreenHash(this));
        SessionApp::MainLoopFinished();
    }
};

// What a line of a run's log says, without its update.
std::string Text(const std::string& line)
{
    return line.substr(line.find(": ") + 2);
}

int32_t UpdateOf(const std::string& line)
{
    return std::atoi(line.c_str());
}

// The first line of the log saying the text from the given update on; empty when none.
std::string Find(const DemoRun& run, const std::string& text, int32_t from = 0)
{
    for (const std::string& line : run.mLog)
        if (UpdateOf(line) >= from && Text(line).find(text) != std::string::npos)
            return line;
    return "";
}

// The writes of a run below the player folders and of players.lst.
std::map<std::string, std::string> PlayerWrites(const DemoRun& run)
{
    std::map<std::string, std::string> writes;
    for (const auto& write : run.mWrites)
        if (write.first.find("players") != std::string::npos)
            writes[write.first.substr(write.first.find("players"))] = write.second;
    return writes;
}

// The session, recorded and replayed once (it is long: one run serves every check).
struct Session {
    DemoRun mRecorded;
    DemoRun mReplayed;
    std::map<std::string, std::string> mOnDisk; // the player files after the recording

    Session();
};

Session::Session()
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    // Full screen as built: a first start switches to it.
    DemoHarness harness([]() -> LumoAppBase* { return new BookSessionApp(); });
    DemoScript script;
    // The first name: the default typed in the box is rubbed out.
    for (int i = 0; i < 6; i++)
        script.Key(295 + i, SDLK_BACKSPACE);
    script.Text(305, "Anna").Key(310, SDLK_RETURN);
    // Play; the comic's waits clicked through, "Yes" while it asks.
    PointAndClick(script, 390, &GameConfig::PlayX, &GameConfig::PlayY);
    script.Click(700, 300, 300).Click(950, 300, 300);
    script.Move(990, 530, 555).Click(1000, 530, 555).Click(1110, 300, 300);
    // The greenhouse plays no music on this machine: the warning's OK.
    script.At(1345, ClickPanel(&GameConfig::WX_, &GameConfig::WY_, &GameConfig::WBX, &GameConfig::EBY,
                               &GameConfig::WBW, &GameConfig::EBH));
    // Escape: the pause panel; its main menu, and "yes" to leave the scene.
    script.Key(1500, SDLK_ESCAPE);
    script.At(1620, ClickPanel(&GameConfig::PX_, &GameConfig::PY_, &GameConfig::PMBX, &GameConfig::PMBY,
                               &GameConfig::PMBW, &GameConfig::EBH));
    script.At(1720, ClickYes());
    // Back on the desk the title page plays and ends by itself: no click.
    // Exit, and "yes".
    PointAndClick(script, 2190, &GameConfig::ExitX, &GameConfig::ExitY);
    script.At(2250, ClickYes());

    mRecorded = harness.Record(script, kBookSessionUpdates);
    const std::string appData =
        harness.DataFolder().Join("Quillon Games/DemoHarness" + std::to_string(getpid()) + "/");
    for (const char* file : {"players.lst", "players/ANNA/save.dat"})
        if (std::filesystem::exists(appData + file))
            mOnDisk[file] = TempDir::ReadFile(appData + file);
    harness.mReplayDraws = true; // the greenhouse's screen is logged on the way
    mReplayed = harness.Replay(kBookSessionUpdates);
    std::filesystem::current_path(oldFolder);
    // The options file is the one write a replay skips (it keeps the
    // player's own volumes); every other file must come out the same.
    for (DemoRun* run : {&mRecorded, &mReplayed})
        run->ForgetWrites("options.bin");
}

// The logo page ends, the greenhouse page opens, Escape leads to the menu;
// the replay posts the same messages and writes the same files.
void LogoPageGreenhouseAndEscapeToTheMenu(const Session& s)
{
    const DemoRun& run = s.mRecorded;
    EXPECT_TRUE(run.mShutDown);
    EXPECT_TRUE(run.mBoxes.empty()) << run.mBoxes.front();

    // The logo page ends with the logos and the book comes up on the desk.
    const std::string logosDone = Find(run, "message dialog_Logos_done");
    ASSERT_NE(logosDone, "");
    const std::string desk = Find(run, "page 0 shown, quest images\\Logo\\game.scr, ", UpdateOf(logosDone));
    EXPECT_NE(desk, "");
    // The greenhouse page: the scene loads, is ready once the camera is on it,
    // and takes the player's Escape.
    const std::string greenhouse = Find(run, "page 3 hidden, quest quests\\room1\\game.scr shown");
    ASSERT_NE(greenhouse, "");
    EXPECT_GT(UpdateOf(greenhouse), UpdateOf(desk));
    const std::string entered = Find(run, "message gh_entered");
    const std::string ready = Find(run, "message scene_is_ready", UpdateOf(greenhouse));
    const std::string escape = Find(run, "message #27_pressed");
    ASSERT_NE(entered, "");
    ASSERT_NE(ready, "");
    ASSERT_NE(escape, "");
    EXPECT_LE(UpdateOf(entered), UpdateOf(ready));
    EXPECT_LT(UpdateOf(ready), UpdateOf(escape));
    // The pause panel, its question, and the book back with the scene put away.
    const std::string pause = Find(run, "page 3 hidden, quest quests\\room1\\game.scr shown, scene comic1, panel pause");
    const std::string asked = Find(run, "panel question", UpdateOf(pause));
    ASSERT_NE(pause, "");
    ASSERT_NE(asked, "");
    const std::string bookBack = Find(run, "page 3 shown, quest quests\\room1\\game.scr, ", UpdateOf(asked));
    EXPECT_NE(bookBack, "");
    EXPECT_NE(Find(run, "page 0 shown, quest quests\\title\\game.scr, scene comic1, panel none", UpdateOf(asked)), "");

    // From "yes" on the screen is never black for a second (100 updates) of
    // game time: the book comes back, turns to the title page, and the title
    // page shows its picture until the book's menu is back.
    const std::string yes = Find(run, "panel none", UpdateOf(asked));
    ASSERT_NE(yes, "");
    int32_t blackSince = -1;
    for (const std::string& line : run.mLog) {
        if (UpdateOf(line) < UpdateOf(yes))
            continue;
        if (Text(line) == "screen black" && blackSince < 0)
            blackSince = UpdateOf(line);
        if (Text(line) == "screen lit" && blackSince >= 0) {
            EXPECT_LE(UpdateOf(line) - blackSince, 100) << "black from update " << blackSince;
            blackSince = -1;
        }
    }
    EXPECT_LT(blackSince, 0) << "black from update " << blackSince << " to the end";
    // The title page stands (the book away), then ends by itself: the
    // book's menu is back with no click, within three seconds.
    const std::string title = Find(run, "page 0 hidden, quest quests\\title\\game.scr shown", UpdateOf(yes));
    ASSERT_NE(title, "");
    const std::string menu = Find(run, "page 0 shown, quest quests\\title\\game.scr, scene comic1, panel none",
                                  UpdateOf(title));
    ASSERT_NE(menu, "");
    EXPECT_LT(UpdateOf(menu) - UpdateOf(title), 300);
    const std::string click = Find(run, "message mouse_down", UpdateOf(title));
    EXPECT_TRUE(click.empty() || UpdateOf(click) > UpdateOf(menu)) << click;
    // The book fades in from the page's dark at once.
    const std::string lit = Find(run, "screen lit", UpdateOf(menu));
    ASSERT_NE(lit, "");
    EXPECT_LT(UpdateOf(lit) - UpdateOf(menu), 50);

    EXPECT_EQ(s.mReplayed.mDesyncUpdate, -1) << s.mReplayed.mDesyncText;
    EXPECT_EQ(DemoHarness::Compare(s.mRecorded, s.mReplayed), "");
}

// The record and the replay show the same greenhouse on the screen.
void SameGreenhouseScreen(const Session& s)
{
    const std::string recorded = Find(s.mRecorded, "greenhouse screen ");
    const std::string replayed = Find(s.mReplayed, "greenhouse screen ");
    ASSERT_NE(recorded, "");
    EXPECT_EQ(Text(recorded).find("greenhouse screen 800x600 "), 0u) << recorded;
    EXPECT_EQ(replayed, recorded);
    // The scene was up, the book away, when the screen was taken.
    std::string state;
    for (const std::string& line : s.mRecorded.mLog)
        if (UpdateOf(line) <= UpdateOf(recorded) && Text(line).compare(0, 5, "page ") == 0)
            state = Text(line);
    EXPECT_EQ(state.rfind("page 3 hidden, quest quests\\room1\\game.scr shown, ", 0), 0u) << state;
    // A different picture than the one the session ends on (the desk under
    // the exit question).
    const std::string end = Find(s.mRecorded, "end screen ");
    ASSERT_NE(end, "");
    EXPECT_NE(Text(end).substr(4), Text(recorded).substr(11));
    EXPECT_EQ(Find(s.mReplayed, "end screen "), end);
}

// The first start through the book to the exit; the replay writes the same
// players.lst and save.dat bytes.
void FirstStartToTheExitPlayerFiles(const Session& s)
{
    const DemoRun& run = s.mRecorded;
    // The name asked for on the first start, and taken.
    const std::string named = Find(run, "panel name");
    ASSERT_NE(named, "");
    const std::string anna = Find(run, "player Anna", UpdateOf(named));
    ASSERT_NE(anna, "");
    // The comic played with its answer, then the quest page.
    const std::string comic = Find(run, "page 2 shown, quest images\\Logo\\game.scr, scene comic1 Asking");
    ASSERT_NE(comic, "");
    EXPECT_GT(UpdateOf(comic), UpdateOf(anna));
    const std::string questPage = Find(run, "page 3 ", UpdateOf(comic));
    ASSERT_NE(questPage, "");
    // The exit question on the desk, and the end.
    const std::string exitAsked = Find(run, "page 0 shown, quest quests\\title\\game.scr, scene comic1, panel question");
    EXPECT_GT(UpdateOf(exitAsked), UpdateOf(questPage));
    EXPECT_TRUE(run.mShutDown);
    EXPECT_LT(run.mUpdates, kBookSessionUpdates);

    // The first name's save and list, then the save the main menu made.
    int saves = 0;
    for (const std::string& write : run.mWriteOrder)
        saves += write.find("save.dat") != std::string::npos;
    EXPECT_GE(saves, 2);
    const std::map<std::string, std::string> written = PlayerWrites(run);
    ASSERT_EQ(written.count("players.lst"), 1u);
    ASSERT_EQ(written.count("players/ANNA/save.dat"), 1u);
    ASSERT_EQ(s.mOnDisk.count("players.lst"), 1u);
    ASSERT_EQ(s.mOnDisk.count("players/ANNA/save.dat"), 1u);
    EXPECT_EQ(s.mOnDisk.at("players.lst"), written.at("players.lst"));
    EXPECT_EQ(s.mOnDisk.at("players/ANNA/save.dat"), written.at("players/ANNA/save.dat"));

    EXPECT_EQ(s.mReplayed.mDesyncUpdate, -1) << s.mReplayed.mDesyncText;
    EXPECT_EQ(PlayerWrites(s.mReplayed), written);
    EXPECT_EQ(s.mReplayed.mWriteOrder, run.mWriteOrder);
}

TEST(BookSessionDemoTest, TheSampleBookFromTheFirstStartToTheExitReplaysTheSame)
{
    const Session session;
    {
        SCOPED_TRACE("logo page, greenhouse, Escape to the menu");
        LogoPageGreenhouseAndEscapeToTheMenu(session);
    }
    {
        SCOPED_TRACE("the greenhouse's screen");
        SameGreenhouseScreen(session);
    }
    {
        SCOPED_TRACE("first start to the exit, the player files");
        FirstStartToTheExitPlayerFiles(session);
    }
}

} // namespace
