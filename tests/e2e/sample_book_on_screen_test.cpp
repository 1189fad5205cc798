// The sample book as a new player meets it in the real game program, full
// screen on the X display (no window manager), with real time, read back
// from the screen: the arcade's locations laid out and labelled so that they
// read (the sliced picture on its table, the way back readable on every
// background), the towers moved by two clicks, the keyboard's other word and
// its spelt word; and the book's end page, which says how to go on, answers
// every Escape and leads on to the arcade with a click.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace OnScreen;

namespace {

// Generous for a loaded machine and the sanitizer build: the waits end as
// soon as the screen shows what they wait for.
constexpr int kSwitchMs = 60000;
constexpr int kMoveMs = 20000;
constexpr int kRetryMs = 5000;

// The way back's words at the top left of every location.
constexpr Area kWayBack{12, 7, 270, 16};

// How well the way back's words read: the difference in luminance between
// the lightest and the darkest tenth of the points of their strip (the
// letters and what lies under them).
int WayBackContrast(const Screen& screen)
{
    std::vector<int> levels;
    for (int y = kWayBack.y; y < kWayBack.y + kWayBack.height; y++)
        for (int x = kWayBack.x; x < kWayBack.x + kWayBack.width; x++)
            levels.push_back(Luminance(screen.At(x, y)));
    std::sort(levels.begin(), levels.end());
    const size_t tenth = levels.size() / 10;
    int dark = 0, light = 0;
    for (size_t i = 0; i < tenth; i++) {
        dark += levels[i];
        light += levels[levels.size() - 1 - i];
    }
    return tenth ? (light - dark) / int(tenth) : 0;
}

// The share of the game's picture, in hundredths, that is not black.
int LitShare(const Screen& screen)
{
    int lit = 0, points = 0;
    for (int y = 0; y < 600; y += 8)
        for (int x = 0; x < 800; x += 8, points++)
            lit += Luminance(screen.At(x, y)) > 16;
    return lit * 100 / points;
}

// Starts the game at the arcade; null (with the failure said) when it could not.
std::unique_ptr<GameOnScreen> AtTheArcade(const std::string& display)
{
    auto game = std::make_unique<GameOnScreen>(display);
    if (!game->Start() || !game->ReachArcade(kStartMs)) {
        ADD_FAILURE() << "the arcade was not reached\n" << game->Errors();
        return nullptr;
    }
    return game;
}

// Opens a location from its sign and waits until its piece shows.
bool Open(GameOnScreen& game, const char* sign, const Piece& piece)
{
    const Area middle = Middle(ArcadeSign(sign));
    return game.ClickUntil(middle.x, middle.y, [&](const Screen& s) { return !game.ArcadeShown(s); }, kSwitchMs,
                           kRetryMs) &&
           game.WaitFor([&](const Screen& s) { return s.Shows(piece); }, kSwitchMs);
}

// BackSpace, pressed again only while the location still shows its piece.
bool Back(GameOnScreen& game, const Piece& piece)
{
    for (int waited = 0; waited < kSwitchMs; waited += kRetryMs) {
        if (waited == 0 || game.mScreen.Shows(piece))
            game.Key("BackSpace");
        if (game.WaitFor([&](const Screen& s) { return game.ArcadeShown(s); }, kRetryMs))
            return true;
    }
    return false;
}

} // namespace

// The locations whose way back was black on a dark or busy background, and
// the sliced picture, which lay as a thumbnail at the top left of a black
// screen with the way back printed over its tiles: now its table fills the
// screen, its tiles lie in the tray in the middle, and a click on a tile
// there turns it; every way back reads (light words on a dark plate).
TEST(SampleBookOnScreen, TheWayBackReadsEverywhereAndTheSlicesLieOnTheirTable)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = AtTheArcade(display);
    ASSERT_TRUE(game);
    const struct {
        const char* sign;
        Piece piece;
    } locations[] = {
        {"lines", Piece{"quests/mg_squidge/squidge_bg", 0, 0}},
        {"flashlight", Piece{"quests/mg_flashlight/MG_BG_dark", 0, 0}},
        {"firefly", Piece{"quests/mg_firefly/w2_list", 130, 476}},
        {"compare", Piece{"quests/mg_compare/compare_left", 10, 30}},
        {"wires", Piece{"quests/mg_electrics/MG_BG", 0, 0, 0, 8}},
        {"sliced", Piece{"quests/mg_memento/MG_back", 0, 0}},
    };
    for (const auto& location : locations) {
        SCOPED_TRACE(location.sign);
        ASSERT_TRUE(Open(*game, location.sign, location.piece)) << "the location did not open";
        // Once the location has come out of the dark.
        const bool reads = game->WaitFor([](const Screen& s) { return WayBackContrast(s) >= 120; }, kMoveMs);
        game->KeepShot(std::string("way-back-") + location.sign);
        EXPECT_TRUE(reads) << "the way back does not read: contrast " << WayBackContrast(game->mScreen);
        if (std::string(location.sign) == "sliced") {
            // The table fills the screen; the tiles lie in the tray, drawn over it.
            EXPECT_GE(LitShare(game->mScreen), 95);
            const Area tray{280, 170, 240, 180};
            EXPECT_GT(InkOver(game->mScreen, tray, "quests/mg_memento/MG_back", 0, 0).points, 2000)
                << "no tiles in the tray";
            // A click on the first tile turns it (mirrored, or mirrored now).
            const Area tile{282, 172, 56, 56};
            const Screen before = game->mScreen;
            game->Click(310, 200);
            game->PointerAside();
            EXPECT_TRUE(game->WaitFor([&](const Screen& s) { return s.Differences(before, tile) > 20; }, kMoveMs))
                << "the click on the tile turned nothing";
        }
        ASSERT_TRUE(Back(*game, location.piece)) << "BackSpace did not lead back to the arcade";
    }
}

// The towers as a player tries them first: a click on the top disk, then a
// click on the last tower, and the crane carries the disk there.
TEST(SampleBookOnScreen, TheTowersMoveADiskClickedAndThenATowerClicked)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = AtTheArcade(display);
    ASSERT_TRUE(game);
    const Piece wall{"quests/mg_hanoi/hanoi_bg", 0, 0};
    ASSERT_TRUE(Open(*game, "towers", wall));
    // The smallest disk on top of the first tower, and where it lands on the last.
    const Piece onTop{"quests/mg_hanoi/disk01", 170, 390}, landed{"quests/mg_hanoi/disk01", 570, 430};
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return s.Shows(onTop); }, kSwitchMs));
    // As a player reads the goal first: the board goes after four seconds,
    // and nothing else moves on the screen then.
    usleep(6000 * 1000);
    // A click on the disk, taken while the location still comes in, is made
    // again until the disk is lit (taken).
    const Area disk{172, 392, 56, 16};
    const Screen before = game->mScreen;
    ASSERT_TRUE(game->ClickUntil(
        200, 399, [&](const Screen& s) { return s.Differences(before, disk) > 4; }, kMoveMs, kRetryMs))
        << "the disk was not taken";
    usleep(1000 * 1000); // the crane goes over the disk's tower
    game->Click(600, 420);
    game->PointerAside();
    const bool moved = game->WaitFor([&](const Screen& s) { return s.Shows(landed); }, kMoveMs);
    game->KeepShot("towers-two-clicks");
    EXPECT_TRUE(moved) << "the disk did not come to the last tower";
}

// The keyboard: six wrong keys lose the round, and another word comes (the
// second of the two, of four letters, where the first had three); its
// letters typed win, and the spelt word stays on the board, with its keys,
// before the player is taken back to the arcade.
TEST(SampleBookOnScreen, TheKeyboardGivesAnotherWordAfterALossAndShowsTheSpeltWord)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = AtTheArcade(display);
    ASSERT_TRUE(game);
    const Piece keyA{"quests/mg_comp/MG_Buttons", 100, 400, 0, 6};
    const Piece keyB{"quests/mg_comp/MG_Buttons", 150, 400, 1, 6}; // not in FACE: never greyed while it is played
    // Opened, left with BackSpace and opened again, as a player touring the
    // arcade does: the location starts anew, on the first word.
    ASSERT_TRUE(Open(*game, "keyboard", keyA));
    ASSERT_TRUE(Back(*game, keyA));
    ASSERT_TRUE(Open(*game, "keyboard", keyA));
    // The word's places on the board, 20 pixels apart from 100, 140; the
    // fourth place holds a blank (a chalk line) only while the word has four
    // letters.
    auto place = [](int j) { return Area{100 + 20 * j, 140, 20, 20}; };
    auto fourthBlank = [&place](const Screen& s) {
        return InkOver(s, place(3), "quests/mg_comp/comp_bg", 0, 0).points >= 4;
    };
    ASSERT_FALSE(fourthBlank(game->mScreen)) << "the first word has four letters";
    // Six wrong keys: D is in neither word. Each is pressed once it can be
    // (the key pressed before has come up).
    for (int k = 0; k < 6; k++) {
        game->Key("d");
        usleep(600 * 1000);
    }
    const bool another = game->WaitFor(fourthBlank, kMoveMs);
    game->KeepShot("keyboard-another-word");
    ASSERT_TRUE(another) << "the same word came back";

    // FACE: each letter once it has been taken.
    const char* letters[] = {"f", "a", "c", "e"};
    bool spelt = false;
    for (int j = 0; j < 4; j++) {
        const Screen before = game->mScreen;
        bool taken = false;
        for (int waited = 0; waited < kMoveMs && !taken; waited += kRetryMs) {
            if (game->mScreen.Differences(before, place(j)) == 0)
                game->Key(letters[j]);
            taken = game->WaitFor(
                [&](const Screen& s) {
                    // The last letter: the whole word uncovered with its keys.
                    if (j == 3 && s.Differences(before, place(3)) > 0 && s.Shows(keyB))
                        spelt = true;
                    return s.Differences(before, place(j)) > 0 || game->ArcadeShown(s);
                },
                kRetryMs);
        }
        ASSERT_TRUE(taken) << "the letter " << letters[j] << " was not taken";
    }
    game->KeepShot("keyboard-spelt");
    EXPECT_TRUE(spelt) << "the spelt word was not seen with its keys";
    EXPECT_TRUE(game->WaitFor([&](const Screen& s) { return game->ArcadeShown(s); }, kSwitchMs))
        << "the won game did not lead back to the arcade";
}

namespace {

// The end page's scene, and the line under its words that says how to go on.
const Piece kEndScene{"quests/the_end/end_bg", 0, 0};
constexpr Area kNextLine{50, 428, 700, 24};

// The end page's scene stands with its words: its picture (the book's pages,
// dimmed as the camera comes, are near it) and the line of the scene's script
// under it, which only the scene writes.
bool EndShown(const Screen& screen)
{
    return screen.Shows(kEndScene) && InkOver(screen, kNextLine, kEndScene.picture, 0, 0).points > 100;
}

// The pause panel's "Main menu" button where it rests.
const Piece kPauseMainMenu{"images/interface/bl_simple", 190, 450};

} // namespace

// The greenhouse finished (all its steps saved, so it ends as it opens): the
// book turns to its end page, which says how to go on. Each Escape there is
// answered, one press each (none is lost): it opens the pause panel, and
// the next closes it. Then a click leads on to the arcade.
TEST(SampleBookOnScreen, TheEndSaysHowToGoOnAnswersEveryEscapeAndAClickLeadsToTheArcade)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(SaveInTheGreenhouse({"GH_FIND01", "GH_FIND02", "GH_FIND03", "GH_CHEST", "GH_SEEDS"})));
    ASSERT_TRUE(game.ClickPlay(kStartMs)) << "the menu did not show\n" << game.Errors();
    const bool end = game.WaitFor(EndShown, kStartMs);
    game.KeepShot("the-end");
    ASSERT_TRUE(end) << "the end page did not come after the greenhouse, or nothing on it says how to go on";

    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        game.Key("Escape");
        ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kPauseMainMenu); }, kMoveMs))
            << "Escape did not open the pause panel";
        usleep(500 * 1000); // the panel stands
        game.Key("Escape");
        ASSERT_TRUE(game.WaitFor([](const Screen& s) { return !s.Shows(kPauseMainMenu) && EndShown(s); }, kMoveMs))
            << "Escape did not close the pause panel";
    }
    game.KeepShot("the-end-after-escapes");
    ASSERT_TRUE(game.ClickUntil(400, 300, [&](const Screen& s) { return !EndShown(s); }, kMoveMs, kRetryMs))
        << "a click did not leave the end page";
    EXPECT_TRUE(game.WaitFor([&](const Screen& s) { return game.ArcadeShown(s); }, kSwitchMs))
        << "the arcade did not come after the end page";
}


namespace {

// Escape held for each of a person's press lengths: the pause panel comes
// and stands, read once it has come and again a second later; then one more
// press closes it, and the place shows again.
void EscapeHeldOpensThePauseAndItStays(GameOnScreen& game, const std::function<bool(const Screen&)>& place)
{
    auto pauseStands = [](const Screen& s) { return s.Shows(kPauseMainMenu); };
    for (int hold : {150, 250, 400}) {
        SCOPED_TRACE("Escape held " + std::to_string(hold) + " ms");
        ASSERT_TRUE(game.WaitFor(place, kMoveMs)) << "the place does not show";
        usleep(500 * 1000);
        game.mDesktop.FakeKeyHeld("Escape", hold);
        ASSERT_TRUE(game.WaitFor(pauseStands, kMoveMs)) << "Escape did not open the pause panel";
        usleep(1000 * 1000);
        ASSERT_TRUE(game.ReadScreen());
        game.KeepShot("escape-held-" + std::to_string(hold));
        ASSERT_TRUE(pauseStands(game.mScreen)) << "the pause panel went again by itself";
        game.Key("Escape");
        ASSERT_TRUE(game.WaitFor([&](const Screen& s) { return !pauseStands(s) && place(s); }, kMoveMs))
            << "the next Escape did not close the pause panel";
    }
}

} // namespace

// Escape held as a person holds it, 0.15, 0.25 and 0.4 s, on the book's end
// page and then in the arcade: each opens the pause panel, and the panel
// stays until the next press (the press that opened it, still held when it
// stood, used to close it again at once).
TEST(SampleBookOnScreen, AnEscapeHeldAsAPersonHoldsItOpensThePauseAndItStaysOnTheEndAndInTheArcade)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(SaveInTheGreenhouse({"GH_FIND01", "GH_FIND02", "GH_FIND03", "GH_CHEST", "GH_SEEDS"})));
    ASSERT_TRUE(game.ClickPlay(kStartMs)) << "the menu did not show\n" << game.Errors();
    ASSERT_TRUE(game.WaitFor(EndShown, kStartMs)) << "the end page did not come";
    {
        SCOPED_TRACE("the end page");
        EscapeHeldOpensThePauseAndItStays(game, EndShown);
    }
    ASSERT_TRUE(game.ClickUntil(400, 300, [&](const Screen& s) { return !EndShown(s); }, kMoveMs, kRetryMs))
        << "a click did not leave the end page";
    ASSERT_TRUE(game.WaitFor([&](const Screen& s) { return game.ArcadeShown(s); }, kSwitchMs))
        << "the arcade did not come after the end page";
    {
        SCOPED_TRACE("the arcade");
        EscapeHeldOpensThePauseAndItStays(game, [&](const Screen& s) { return game.ArcadeShown(s); });
    }
}

// The road: a first click that lays a piece where the road need not pass
// (the top left cell, beside the house: no road from the start to the
// finish goes through it) loses nothing: the piece stays, and the goal stays
// under the grid. Only a piece that closes the last way loses the round: one
// that does not open towards its neighbour on a cell every road passes (here
// the cells 1,2, 3,2 and 4,2).
TEST(SampleBookOnScreen, TheRoadsFirstPieceLaidOffTheWayDoesNotLose)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = AtTheArcade(display);
    ASSERT_TRUE(game);
    const Piece meadow{"quests/mg_road/road_bg", 0, 0};
    ASSERT_TRUE(Open(*game, "road", meadow));
    // The grid's cell 1,1: 64 pixels at (208, 200); the goal's lines under the grid.
    const Area cell{212, 204, 56, 56}, line{40, 470, 540, 40};
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return InkOver(s, line, meadow.picture, 0, 0).points > 40; },
                              kSwitchMs))
        << "no goal under the grid";
    usleep(1000 * 1000);
    game->PointerAside();
    ASSERT_TRUE(game->ReadScreen());
    const Screen before = game->mScreen;
    ASSERT_TRUE(game->ClickUntil(
        240, 232, [&](const Screen& s) { return s.Differences(before, cell) > 20; }, kMoveMs, kRetryMs))
        << "no piece was laid";
    // A lost round would clear the road within a second and change the line.
    usleep(2500 * 1000);
    ASSERT_TRUE(game->ReadScreen());
    game->KeepShot("road-first-piece");
    EXPECT_GT(game->mScreen.Differences(before, cell), 20) << "the piece was cleared away";
    EXPECT_LE(game->mScreen.Differences(before, line), 4) << "the line under the grid changed";
}
