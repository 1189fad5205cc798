// The arcade of the sample book: every sign on it leads to a location that
// loads without a script error, and back.
#include "MiniGameFixture.h"

#include "game/panel/MainPanel.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/GameShell.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace Lumo;

namespace MiniGameTest {
namespace {

std::string ReadSample(const std::string& name)
{
    std::ifstream in(LumoTest::SampleFolder() + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Sign {
    int x = 0, y = 0;     // the middle of its picture
    std::string location; // where its click switches to
};

// The signs the arcade's start-up shows, with the switch its main script makes on their click.
std::map<std::string, Sign> Signs()
{
    std::map<std::string, Sign> signs;
    // "[tport sign_<game> <x> <y>]" in the start-up.
    const std::string init = ReadSample("quests/arcade/init.scr");
    const std::string placed = "[tport sign_";
    for (size_t at = init.find(placed); at != std::string::npos; at = init.find(placed, at + 1)) {
        std::istringstream words(init.substr(at + placed.size(), init.find(']', at) - at - placed.size()));
        std::string game;
        int x = 0, y = 0;
        if (words >> game >> x >> y)
            signs[game] = {x + 58, y + 48, ""};
    }
    // "[if sign_<game>_is_clicked ...] [switch <location>]" in the main script
    // (the condition may go on, as it does for a game not won yet).
    const std::string game = ReadSample("quests/arcade/game.scr");
    const std::string rule = "[if sign_", clicked = "_is_clicked", to = "[switch ";
    for (size_t at = game.find(rule); at != std::string::npos; at = game.find(rule, at + 1)) {
        const size_t name = at + rule.size(), end = game.find(clicked, name), line = game.find('\n', at);
        const size_t target = game.find(to, at);
        if (end == std::string::npos || end > line || target == std::string::npos || target > line)
            continue;
        const size_t from = target + to.size();
        signs[game.substr(name, end - name)].location = game.substr(from, game.find(']', from) - from);
    }
    return signs;
}

class ArcadeSampleTest : public MiniGameFixture {
protected:
    // The current quest's folder once the switch has faded in.
    std::string AfterSwitch()
    {
        Updates(120);
        return mApp->mQuest ? static_cast<Lumo::Quest*>(mApp->mQuest)->mFolder : "";
    }
};

TEST_F(ArcadeSampleTest, EverySignLeadsToItsLocationAndBack)
{
    StartGame();
    OpenLocation("quests\\arcade\\");
    ASSERT_TRUE(TakeErrors().empty());
    const std::map<std::string, Sign> signs = Signs();
    ASSERT_FALSE(signs.empty());
    for (const auto& [game, sign] : signs) {
        SCOPED_TRACE(game);
        ASSERT_NE(sign.x, 0) << "a switch but no sign";
        ASSERT_NE(sign.location, "") << "a sign that leads nowhere";
        Move(sign.x, sign.y);
        Updates(2);
        Click(sign.x, sign.y);
        EXPECT_EQ(AfterSwitch(), sign.location);
        EXPECT_TRUE(mApp->mQuest->IsReady());
        EXPECT_EQ(TakeErrors(), std::vector<std::string>());
        // Left unplayed: its game stops, as a won game's script stops it
        // (a running comparison would mirror the arcade's clicks).
        for (Lumo::MiniGameWidget* running : mApp->mMiniGames)
            if (running->mVisible)
                running->Stop();
        ASSERT_TRUE(static_cast<Lumo::Quest*>(mApp->mQuest)->Execute("switch_back"));
        EXPECT_EQ(AfterSwitch(), "quests\\arcade\\");
        EXPECT_EQ(TakeErrors(), std::vector<std::string>());
    }
}

// A copy of the switches' location whose first phase asks for twelve switches
// (there are eleven): its logic refuses with one script error, and the arcade
// still leads to its games.
TEST_F(ArcadeSampleTest, ALocationWhoseGameRefusesItsSettingKeepsTheArcadeUsable)
{
    const std::string copy = mWork.Join("quests/mg_switches_refused");
    std::filesystem::create_directories(copy);
    for (const auto& file : std::filesystem::directory_iterator(LumoTest::SampleFolder() + "/quests/mg_switches"))
        std::filesystem::copy(file.path(), copy + "/" + file.path().filename().string());
    std::string init = TempDir::ReadFile(copy + "/init.scr");
    const std::string wanted = "[make_counter 03_PH1_NUM_SEQ 2]";
    ASSERT_NE(init.find(wanted), std::string::npos);
    init.replace(init.find(wanted), wanted.size(), "[make_counter 03_PH1_NUM_SEQ 12]");
    std::ofstream(copy + "/init.scr", std::ios::binary | std::ios::trunc) << init;

    StartGame();
    OpenLocation("quests\\arcade\\");
    ASSERT_TRUE(static_cast<Lumo::Quest*>(mApp->mQuest)->Execute("switch quests\\mg_switches_refused\\"));
    EXPECT_EQ(AfterSwitch(), "quests\\mg_switches_refused\\");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Counter 03_PH1_NUM_SEQ must be from 0 to 11. Found: 12"});
    EXPECT_EQ(static_cast<Lumo::Quest*>(mApp->mQuest)->mMgLogic, nullptr);
    Updates(50);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
    ASSERT_TRUE(static_cast<Lumo::Quest*>(mApp->mQuest)->Execute("switch_back"));
    EXPECT_EQ(AfterSwitch(), "quests\\arcade\\");

    const Sign compare = Signs().at("compare");
    Move(compare.x, compare.y);
    Updates(2);
    Click(compare.x, compare.y);
    EXPECT_EQ(AfterSwitch(), compare.location);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
}

// How the current location shows its way back: the luminance of what lies
// under the sign "$back" (the sign hidden), and of how far its letters stand
// out of it (the pixels the sign changes).
struct WayBack {
    double under = 0.0;   // mean luminance under the sign's line
    double contrast = 0.0; // mean luminance difference of the changed pixels
    int letters = 0;       // pixels the sign changes
};

WayBack ReadWayBack(Lumo::GameApp* app, Lumo::Quest* quest)
{
    auto luminance = [](uint32_t p) {
        return (((p >> 16) & 255) * 0.3 + ((p >> 8) & 255) * 0.6 + (p & 255) * 0.1);
    };
    auto draw = [&](Lumo::MemoryImage& screen) {
        screen.Create(app->mWidth, app->mHeight);
        Lumo::Graphics g(&screen);
        quest->Draw(&g);
    };
    Lumo::MemoryImage with, without;
    draw(with);
    quest->Execute("set_opacity $back 0");
    draw(without);
    quest->Execute("set_opacity $back 1");
    WayBack way;
    double under = 0.0, contrast = 0.0;
    int count = 0;
    // The sign stands at (10, 4): its line of text.
    for (int y = 4; y < 26; y++)
        for (int x = 10; x < 300; x++) {
            const double a = luminance(with.GetBits()[y * app->mWidth + x]);
            const double b = luminance(without.GetBits()[y * app->mWidth + x]);
            under += b;
            count++;
            if (a != b) {
                way.letters++;
                contrast += std::abs(a - b);
            }
        }
    way.under = under / count;
    way.contrast = way.letters ? contrast / way.letters : 0.0;
    return way;
}

// A location whose game does not start shows its own picture, and on it the
// way back to the arcade, not a black screen with dark letters: every
// location of the arcade with its game not started, and the wires' location
// whose board the game refuses (an upright bulb in the top row) as the
// arcade opens it.
TEST_F(ArcadeSampleTest, ALocationWhoseGameDoesNotStartShowsItsPictureAndItsWayBack)
{
    StartGame();
    auto readable = [](const WayBack& way) {
        return way.under >= 10.0 && way.letters >= 200 && way.contrast >= 10.0;
    };
    for (const auto& [game, sign] : Signs()) {
        SCOPED_TRACE(game);
        mApp->mQuests[0]->Unload(); // as a switch leaves a location: its pictures go
        OpenLocation(sign.location);
        auto* location = static_cast<Lumo::Quest*>(mApp->mQuest);
        for (Lumo::MiniGameWidget* running : mApp->mMiniGames)
            ASSERT_FALSE(running->mVisible) << "opened without the arcade, the game waits";
        const WayBack way = ReadWayBack(mApp, location);
        EXPECT_TRUE(readable(way)) << "under " << way.under << ", letters " << way.letters << ", contrast "
                                   << way.contrast;
        TakeErrors();
    }

    const std::string copy = mWork.Join("quests/mg_electrics_refused");
    std::filesystem::create_directories(copy);
    for (const auto& file : std::filesystem::directory_iterator(LumoTest::SampleFolder() + "/quests/mg_electrics"))
        std::filesystem::copy(file.path(), copy + "/" + file.path().filename().string());
    std::string init = TempDir::ReadFile(copy + "/init.scr");
    const std::string board = "[$line1 \"-Q-Q-L\"]";
    ASSERT_NE(init.find(board), std::string::npos);
    init.replace(init.find(board), board.size(), "[$line1 \"-Q-P-L\"]");
    std::ofstream(copy + "/init.scr", std::ios::binary | std::ios::trunc) << init;
    OpenLocation("quests\\arcade\\");
    TakeErrors();
    ASSERT_TRUE(static_cast<Lumo::Quest*>(mApp->mQuest)->Execute("switch quests\\mg_electrics_refused\\"));
    EXPECT_EQ(AfterSwitch(), "quests\\mg_electrics_refused\\");
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no turning of the wire tiles"), std::string::npos) << errors[0];
    EXPECT_FALSE(mApp->mMGElectrics->mVisible);
    const WayBack way = ReadWayBack(mApp, static_cast<Lumo::Quest*>(mApp->mQuest));
    EXPECT_TRUE(readable(way)) << "under " << way.under << ", letters " << way.letters << ", contrast "
                               << way.contrast;
}

// Whether the current location shows the heads-up panel: it is drawn when
// the location's frame and its visible games are drawn.
bool PanelShown(Lumo::GameApp* app)
{
    Lumo::MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    Lumo::Graphics g(&screen);
    const int before = app->mMainPanel->mDrawPasses;
    app->mQuest->Draw(&g);
    for (Lumo::MiniGameWidget* game : app->mMiniGames)
        if (game->mVisible) {
            g.PushState();
            g.Translate(game->mX, game->mY);
            game->Draw(&g);
            g.PopState();
        }
    return app->mMainPanel->mDrawPasses != before;
}

// The task text as the board shows it: its rendered pixels.
std::vector<uint32_t> TaskPixels(Lumo::MainPanel* panel)
{
    Lumo::DDImage* text = panel->mTaskTextImage;
    const uint32_t* bits = text->GetBits();
    if (!bits)
        return {};
    return std::vector<uint32_t>(bits, bits + size_t(text->mWidth) * text->mHeight);
}

// Every location whose panel shows its Task button gives the panel a task: the
// board comes up with it as the location opens and is put away after a while,
// and Task brings the same text up again. The task leaves with the location:
// back in the arcade (left by BackSpace, the board up) and in the next
// location nothing of it is on the board. A location that gives no task shows
// no panel, so offers no Task.
TEST_F(ArcadeSampleTest, EveryLocationThatShowsTheTaskButtonShowsItsTaskAndTakesItAway)
{
    StartGame();
    OpenLocation("quests\\arcade\\");
    ASSERT_TRUE(TakeErrors().empty());
    Lumo::MainPanel* panel = mApp->mMainPanel;
    ASSERT_NE(panel, nullptr);
    const Lumo::GameConfig& c = mApp->mConfig;
    // The Task button at rest.
    const int taskX = c.Task_x1 + 20, taskY = c.Task_y1 + 20;
    std::vector<std::vector<uint32_t>> tasks;
    int withPanel = 0;
    for (const auto& [game, sign] : Signs()) {
        SCOPED_TRACE(game);
        Move(sign.x, sign.y);
        Updates(2);
        Click(sign.x, sign.y);
        ASSERT_EQ(AfterSwitch(), sign.location);
        auto* location = static_cast<Lumo::Quest*>(mApp->mQuest);
        if (!PanelShown(mApp)) {
            EXPECT_FALSE(location->mMainBoardMade) << "a panel made but not shown";
        } else {
            withPanel++;
            EXPECT_TRUE(location->mMainBoardMade) << "the panel shown is not the location's own: Task does nothing";
            // The Task button blinks, then the board stands with the task.
            Updates(250);
            EXPECT_TRUE(panel->mTaskDown);
            EXPECT_GT(panel->mTaskTextHeight, 0);
            EXPECT_EQ(panel->mBoardRect[1], c.Task_board_y2 - panel->mTaskTextHeight);
            const std::vector<uint32_t> task = TaskPixels(panel);
            EXPECT_FALSE(task.empty());
            for (const std::vector<uint32_t>& other : tasks)
                EXPECT_NE(task, other) << "the board shows an earlier location's task";
            tasks.push_back(task);
            // Put away after a while, with nothing pressed.
            Updates(500);
            EXPECT_FALSE(panel->mTaskDown);
            EXPECT_EQ(panel->mBoardRect[1], c.Task_board_y1);
            // Task brings the same task up again.
            Move(taskX, taskY);
            Updates(2);
            Click(taskX, taskY);
            Updates(40);
            EXPECT_TRUE(panel->mTaskDown) << "Task did not bring the board up";
            EXPECT_EQ(panel->mBoardRect[1], c.Task_board_y2 - panel->mTaskTextHeight);
            EXPECT_EQ(TaskPixels(panel), task);
        }
        EXPECT_EQ(TakeErrors(), std::vector<std::string>());
        if (location->mMainBoardMade) {
            // BackSpace, as a player leaves, with the board up: the location
            // opened next starts itself anew.
            mApp->mWidgetManager->KeyChar(8);
        } else {
            for (Lumo::MiniGameWidget* running : mApp->mMiniGames)
                if (running->mVisible)
                    running->Stop();
            ASSERT_TRUE(location->Execute("switch_back"));
        }
        EXPECT_EQ(AfterSwitch(), "quests\\arcade\\");
        // The board left with its location, up or not.
        EXPECT_FALSE(panel->mTaskDown);
        EXPECT_EQ(panel->mTaskTextHeight, 0);
        EXPECT_EQ(panel->mBoardRect[1], c.Task_board_y1);
    }
    // Breakout, the Duel, the towers, the gears, the lines and the lamp draw
    // the panel themselves.
    EXPECT_EQ(withPanel, 6);
}

// The player leaves Breakout by BackSpace with its goal up and opens the Duel
// at once: the Duel, starting itself anew as every location does after a
// BackSpace, still gives its goal, and nothing of Breakout's is on the board.
TEST_F(ArcadeSampleTest, TheLocationOpenedAfterABackSpaceShowsItsOwnGoal)
{
    StartGame();
    OpenLocation("quests\\arcade\\");
    Lumo::MainPanel* panel = mApp->mMainPanel;
    const Lumo::GameConfig& c = mApp->mConfig;
    const std::map<std::string, Sign> signs = Signs();
    const Sign breakout = signs.at("breakout"), pong = signs.at("pong");
    Move(breakout.x, breakout.y);
    Updates(2);
    Click(breakout.x, breakout.y);
    ASSERT_EQ(AfterSwitch(), breakout.location);
    Updates(250);
    ASSERT_TRUE(panel->mTaskDown);
    const std::vector<uint32_t> breakoutTask = TaskPixels(panel);
    Updates(500);
    ASSERT_FALSE(panel->mTaskDown);
    const int taskX = c.Task_x1 + 20, taskY = c.Task_y1 + 20;
    Move(taskX, taskY);
    Updates(2);
    Click(taskX, taskY);
    Updates(60);
    ASSERT_TRUE(panel->mTaskDown);
    mApp->mWidgetManager->KeyChar(8);
    ASSERT_EQ(AfterSwitch(), "quests\\arcade\\");
    Move(pong.x, pong.y);
    Updates(2);
    Click(pong.x, pong.y);
    ASSERT_EQ(AfterSwitch(), pong.location);
    EXPECT_FALSE(panel->mTaskDown);
    Updates(400);
    EXPECT_TRUE(panel->mTaskDown) << "the Duel's goal did not come up";
    EXPECT_GT(panel->mTaskTextHeight, 0);
    EXPECT_EQ(panel->mBoardRect[1], c.Task_board_y2 - panel->mTaskTextHeight);
    EXPECT_NE(TaskPixels(panel), breakoutTask);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
}

} // namespace
} // namespace MiniGameTest

namespace MiniGameTest {

// What the line below the signs says of a won game, in each game's own words
// ("are" for the games named in the plural); and the line is cleared as a
// location opens, so the arcade, come back to, says nothing of an earlier
// click.
TEST_F(ArcadeSampleTest, AWonSignSaysSoInItsOwnWordsAndTheLineIsClearedAsALocationOpens)
{
    StartGame();
    OpenLocation("quests\\arcade\\");
    const std::map<std::string, Sign> signs = Signs();
    const struct {
        const char* sign;
        const char* save;
        const char* line;
    } won[] = {
        {"breakout", "MG_ARCANOID_WON", "Breakout is won already: pick another game."},
        {"pong", "MG_PONG_WON", "The duel is won already: pick another game."},
        {"keyboard", "MG_COMP_WON", "The keyboard is won already: pick another game."},
        {"cashr", "MG_CASHR_WON", "The cashier is won already: pick another game."},
        {"balance", "MG_BALANCE_WON", "The balance is won already: pick another game."},
        {"compare", "MG_COMPARE_WON", "The comparison is won already: pick another game."},
        {"switches", "MG_SWITCHES_WON", "The switches are won already: pick another game."},
        {"firefly", "MG_FIREFLY_WON", "The fireflies are won already: pick another game."},
        {"buttons", "MG_BUTTONS_WON", "The board is won already: pick another game."},
        {"road", "MG_ROAD_WON", "The road is won already: pick another game."},
        {"pursuit", "MG_PURSUIT_WON", "The pursuit is won already: pick another game."},
        {"sign", "MG_SIGN_WON", "The signs are won already: pick another game."},
        {"match3", "MG_MATCH3_WON", "Match 3 is won already: pick another game."},
        {"lines", "MG_SQUIDGE_WON", "The lines are won already: pick another game."},
        {"wires", "MG_ELECTRICS_WON", "The wires are won already: pick another game."},
        {"gears", "MG_GEARS_WON", "The gears are won already: pick another game."},
        {"flashlight", "MG_FLASHLIGHT_WON", "The lamp is won already: pick another game."},
        {"loupe", "MG_LOUPE_WON", "The loupe is won already: pick another game."},
        {"towers", "MG_HANOI_WON", "The towers are won already: pick another game."},
        {"sliced", "MG_MEMENTO_WON", "The slices are won already: pick another game."},
        {"jigsaw", "MG_PUZZLE_WON", "The jigsaw is won already: pick another game."},
        {"sudoku", "MG_SUDOKU_WON", "Sudoku is won already: pick another game."},
    };
    ASSERT_EQ(std::size(won), signs.size());
    auto quest = [this] { return static_cast<Lumo::Quest*>(mApp->mQuest); };
    auto Line = [&quest] {
        const Lumo::QuestString* line = quest()->GetStringRecord("$line");
        return line ? line->mText : std::string("no line");
    };
    for (const auto& w : won) {
        SCOPED_TRACE(w.sign);
        const Sign& sign = signs.at(w.sign);
        ASSERT_TRUE(quest()->Execute(std::string("save ") + w.save));
        Move(sign.x, sign.y);
        Updates(2);
        Click(sign.x, sign.y);
        Updates(2);
        EXPECT_EQ(quest()->mFolder, "quests\\arcade\\");
        EXPECT_EQ(Line(), w.line);
    }
    // The duel not won: its location opens, and the arcade come back to
    // says nothing of the sudoku clicked before.
    ASSERT_TRUE(quest()->Execute("forget MG_PONG_WON"));
    const Sign& duel = signs.at("pong");
    Move(duel.x, duel.y);
    Updates(2);
    Click(duel.x, duel.y);
    ASSERT_EQ(AfterSwitch(), "quests\\mg_pong\\");
    for (Lumo::MiniGameWidget* running : mApp->mMiniGames)
        if (running->mVisible)
            running->Stop();
    ASSERT_TRUE(quest()->Execute("switch_back"));
    ASSERT_EQ(AfterSwitch(), "quests\\arcade\\");
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
}

} // namespace MiniGameTest
