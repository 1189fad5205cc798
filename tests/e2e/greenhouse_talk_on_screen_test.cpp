// The greenhouse's words as a player meets them in the real game program,
// full screen on the X display (no window manager), with real time: a player
// whose three finds are made and whose key is in the bar. Read from the
// screen: the locked chest's line (a line of dialogs.info with no speaker)
// shows in the say bubble and stays to be read; Anna stands where the talk
// places her, her answers come once her question is typed, without a click,
// and her reply leaves nothing of the question behind; the seeds' close-up
// that follows shows its lens at once where the pointer rests.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

// Generous for a loaded machine and the sanitizer build: the waits end as
// soon as the screen shows what they wait for.
constexpr int kShowMs = 20000;
// A line typed at a click starts at once: well within this, and well before
// the nudge, which comes thirty seconds after the scene starts.
constexpr int kLineMs = 6000;

// The say bubble's place at the top right (right of the hanging pot, below
// the roof's edge), the second line of Anna's question in her bubble, and her
// reply's line.
constexpr Area kSayArea{460, 42, 300, 36};
constexpr Area kSecondLine{460, 85, 80, 12};
constexpr Area kFirstLine{460, 60, 250, 16};

const Piece kChest{"quests/room1/chest", 560, 300};
const Piece kAnna{"images/scene/anna", 520, 180, 0, 1, true}; // she walks in from the right, facing left
const Piece kYes{"images/scene/btn_yes", 300, 450};
const Piece kNo{"images/scene/btn_no", 430, 450};

// The save of a player who found the three things and took the key: Play
// leads straight into the greenhouse, with the key in the bar.
std::string SaveWithTheKeyTaken()
{
    return SaveInTheGreenhouse({"GH_FIND01", "GH_FIND02", "GH_FIND03", "GH_KEY"});
}

// Pixels of the area where dark letters lie over the greenhouse: dark, and
// unlike the scene's background picture there and round it (its dark window
// bars are not letters, nor their edges, which the scaled screen blends).
int Letters(const Screen& screen, const Area& area)
{
    const Picture& background = SamplePicture("quests/room1/bg");
    if (background.width != 800)
        return -1;
    auto dark = [](unsigned int p) { return ((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110; };
    auto unlike = [](unsigned int p, unsigned int q) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        return d > 90;
    };
    int count = 0;
    for (int y = area.y; y < area.y + area.height; y++)
        for (int x = area.x; x < area.x + area.width; x++) {
            const unsigned int shown = screen.At(x, y);
            if (!dark(shown))
                continue;
            bool letter = true;
            for (int dy = -2; dy <= 2 && letter; dy++)
                for (int dx = -2; dx <= 2 && letter; dx++) {
                    const int bx = std::clamp(x + dx, 0, 799), by = std::clamp(y + dy, 0, 599);
                    letter = unlike(shown, background.argb[size_t(by) * 800 + bx] & 0xFFFFFF);
                }
            if (letter) {
                count++;
            }
        }
    return count;
}

// A box of the game's picture; empty while right < left.
struct Box {
    int left = 800, top = 600, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    void Add(int x, int y)
    {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    bool Meets(const Box& other) const
    {
        return !Empty() && !other.Empty() && left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

// The box of the points of the area, on a grid of 2, where the screen has a
// colour the greenhouse's picture does not have there.
template <typename Colour>
Box Where(const Screen& screen, const Area& area, Colour colour)
{
    const Picture& background = SamplePicture("quests/room1/bg");
    Box box;
    if (background.width != 800)
        return box;
    auto unlike = [](unsigned int p, unsigned int q) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        return d > 60;
    };
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, 600); y += 2)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, 800); x += 2) {
            const unsigned int shown = screen.At(x, y);
            if (colour(shown) && unlike(shown, background.argb[size_t(y) * 800 + x] & 0xFFFFFF))
                box.Add(x, y);
        }
    return box;
}

// The say bubble's cream, greyer towards its ends; the red key of the click
// icon's second cel (the icon is drawn dimmed).
bool BubbleCream(unsigned int p)
{
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r >= 150 && std::abs(r - g) <= 6 && r - b >= 5 && r - b <= 16;
}
bool IconRed(unsigned int p)
{
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 90 && g < 60 && b < 50 && r > 2 * g;
}

// The longest run of the row that is the bubble's cream but for gaps of at
// most 4 pixels (its letters' strokes, not the margin round the icon).
Box CreamRun(const Screen& screen, int y)
{
    Box longest, run;
    int gap = 0;
    for (int x = 0; x < 800; x++) {
        if (BubbleCream(screen.At(x, y))) {
            run.Add(x, y);
            gap = 0;
        } else if (!run.Empty() && ++gap > 4) {
            if (run.right - run.left > longest.right - longest.left)
                longest = run;
            run = Box();
        }
    }
    return run.right - run.left > longest.right - longest.left ? run : longest;
}

// The task board lowered over the middle column: paper where its text's
// first line lies (the board comes to rest with its text above the panel).
bool TaskBoardDown(const Screen& screen)
{
    int points = 0, paper = 0;
    for (int y = 400; y < 440; y += 4)
        for (int x = 250; x < 530; x += 4) {
            const unsigned int p = screen.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            points++;
            paper += (r > 200 && g > 190 && b > 150 && r - b > 15) || Luminance(p) < 90 ? 1 : 0;
        }
    return paper * 10 >= points * 8;
}

// Starts the game with the save and plays on into the greenhouse, until
// its chest shows.
::testing::AssertionResult IntoTheGreenhouse(GameOnScreen& game, const std::string& save)
{
    if (!game.Start(save) || !game.ClickPlay(kStartMs))
        return ::testing::AssertionFailure() << "the book's menu was not reached\n" << game.Errors();
    if (!game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kStartMs))
        return ::testing::AssertionFailure() << "the greenhouse did not open\n" << game.Errors();
    return ::testing::AssertionSuccess();
}

// The key from the bar onto the chest: Anna walks in and asks.
void KeyOntoTheChest(GameOnScreen& game)
{
    game.Click(165, 530);
    game.mDesktop.FakeMove(game.mScreen.ScreenX(600), game.mScreen.ScreenY(360));
    usleep(200 * 1000);
    game.Click(630, 370);
    game.PointerAside();
}

// The key onto the chest until Anna's answers show: a click made while the
// task board still lies over the bar, or the greeting still takes clicks,
// does not take the key, and is made again.
bool KeyOntoTheChestUntilTheAnswers(GameOnScreen& game)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        KeyOntoTheChest(game);
        if (game.WaitFor([](const Screen& s) { return s.Shows(kYes); }, kShowMs))
            return true;
    }
    return false;
}

} // namespace

TEST(GreenhouseOnScreen, TheLockedChestsLineIsShownToBeReadAndAnnaAnswersOnceHerQuestionIsTyped)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(IntoTheGreenhouse(game, SaveWithTheKeyTaken()));

    // The greeting comes once the scene is out of the dark, and goes.
    EXPECT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) > 40; }, kShowMs)) << "no greeting";
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) <= 10; }, kShowMs));

    // The locked chest: its line is typed into the say bubble and stays there
    // for its reading time (about 1.2 s of typing and 2.4 s held).
    game.Click(630, 370);
    game.PointerAside();
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) > 40; }, kLineMs))
        << "the locked chest's line is not shown";
    game.KeepShot("greenhouse-locked-line");
    usleep(2000 * 1000);
    ASSERT_TRUE(game.ReadScreen());
    EXPECT_GT(Letters(game.mScreen, kSayArea), 40) << "the line did not stay to be read";
    EXPECT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) <= 10; }, kShowMs))
        << "the line stayed";

    // The key from the bar onto the chest: Anna walks in where the talk places
    // her, and the answers come once her question is typed.
    KeyOntoTheChest(game);
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kYes) && s.Shows(kNo); }, kShowMs))
        << "no answers without a click";
    std::string why;
    EXPECT_TRUE(game.mScreen.Shows(kAnna, &why)) << why;
    EXPECT_GT(Letters(game.mScreen, kSecondLine), 20) << "the question's second line";
    game.KeepShot("greenhouse-question");

    // Yes: the reply takes the place of the question, whose second line goes.
    game.Click(350, 470);
    game.PointerAside();
    EXPECT_TRUE(game.WaitFor(
        [](const Screen& s) {
            return !s.Shows(kYes) && Letters(s, kFirstLine) > 40 && Letters(s, kSecondLine) <= 2;
        },
        kShowMs))
        << "letters left of the question: " << Letters(game.mScreen, kSecondLine);
    game.KeepShot("greenhouse-reply");
}

namespace {

// The lens's rim, a thin ring, with its corner at (left, top): most of the
// points well inside its opaque part have its colour on the screen.
bool RimShows(const Screen& screen, int left, int top)
{
    const Picture& rim = SamplePicture("quests/room1/MG_loupe_over");
    auto opaque = [&](int x, int y) {
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                if ((rim.argb[size_t(y + dy) * rim.width + x + dx] >> 24) != 0xff)
                    return false;
        return true;
    };
    int points = 0, matched = 0;
    for (int y = 2; y < rim.height - 2; y += 3)
        for (int x = 2; x < rim.width - 2; x += 3) {
            if (!opaque(x, y))
                continue;
            points++;
            const unsigned int want = rim.argb[size_t(y) * rim.width + x] & 0xFFFFFF;
            const unsigned int shown = screen.At(left + x, top + y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(int((want >> shift) & 0xFF) - int((shown >> shift) & 0xFF)));
            matched += d <= 40 ? 1 : 0;
        }
    return points >= 20 && matched * 3 >= points * 2;
}

} // namespace

// The talk ends, the chest opens and the seeds' close-up comes under a
// pointer that rests on the scene: the lens is there at once, round the
// pointer (its rim's centre 100 pixels in from its corner), without the
// pointer having to move.
TEST(GreenhouseOnScreen, TheCloseUpShowsTheLensWhereThePointerRests)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(IntoTheGreenhouse(game, SaveWithTheKeyTaken()));
    // The key onto the chest once the greeting has gone; Yes to Anna.
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) > 40; }, kShowMs)) << "no greeting";
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) <= 10; }, kShowMs));
    ASSERT_TRUE(KeyOntoTheChestUntilTheAnswers(game)) << "no answers";
    ASSERT_TRUE(game.ClickUntil(350, 470, [](const Screen& s) { return !s.Shows(kYes); }, kShowMs, 3000));
    // The pointer rests in the middle of the scene while Anna replies.
    game.mDesktop.FakeMove(game.mScreen.ScreenX(400), game.mScreen.ScreenY(300));
    const Piece closeUp{"quests/room1/MG_BG", 0, 0};
    ASSERT_TRUE(game.WaitFor([&](const Screen& s) { return s.Shows(closeUp); }, kShowMs))
        << "the close-up did not show";
    const bool lens = game.WaitFor([](const Screen& s) { return RimShows(s, 300, 200); }, kShowMs);
    game.KeepShot("greenhouse-close-up-lens");
    EXPECT_TRUE(lens) << "no lens round the resting pointer";
}

// A new search: the greeting's bubble stands inside the picture, its click
// icon beside it and clear of its words; the task board comes down with the
// task and goes up again after a few seconds' reading, leaving the middle of
// the room to the search.
TEST(GreenhouseOnScreen, TheGreetingStandsClearOfItsClickIconAndTheTaskBoardLeavesTheSearch)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(IntoTheGreenhouse(game, SaveOfANewSearch()));
    // The room out of the dark.
    const Piece room{"quests/room1/bg", 0, 0};
    ASSERT_TRUE(game.WaitFor([&](const Screen& s) { return s.Shows(room); }, kShowMs));

    // The bubble and the icon where they are seen while the greeting shows.
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return Letters(s, kSayArea) > 40; }, kShowMs)) << "no greeting";
    Box bubble, red;
    bool boardDown = false;
    for (int read = 0; read < 30; read++) {
        if (!game.ReadScreen())
            continue;
        if (read == 10)
            game.KeepShot("greenhouse-greeting");
        if (Letters(game.mScreen, kSayArea) <= 40)
            break;
        // The bubble: the rows of the top band that are cream for a long way.
        for (int y = 0; y < 150; y += 2) {
            const Box run = CreamRun(game.mScreen, y);
            if (run.right - run.left >= 200)
                bubble.Add(run.left, y), bubble.Add(run.right, y);
        }
        // The icon's red key, near the bubble.
        const Box key = bubble.Empty() ? Box() : Where(game.mScreen,
                                                       Area{bubble.left - 40, bubble.top - 40,
                                                            bubble.right - bubble.left + 80,
                                                            bubble.bottom - bubble.top + 80},
                                                       IconRed);
        if (!key.Empty())
            red.Add(key.left, key.top), red.Add(key.right, key.bottom);
        boardDown = boardDown || TaskBoardDown(game.mScreen);
        usleep(100 * 1000);
    }
    ASSERT_FALSE(bubble.Empty()) << "no bubble seen";
    EXPECT_GE(bubble.left, 4) << "the bubble runs out of the picture";
    EXPECT_LE(bubble.right, 795) << "the bubble runs out of the picture";
    ASSERT_FALSE(red.Empty()) << "no click icon seen beside the bubble";
    // The icon's drawn part round its red key (9 and 5 pixels in from its
    // cel's corner): 18 by 26 pixels, 7 and 3 in.
    Box icon;
    icon.Add(red.left - 2, red.top - 2);
    icon.Add(red.left + 16, red.top + 24);
    EXPECT_FALSE(icon.Meets(bubble)) << "the click icon (" << icon.left << "," << icon.top << ")-(" << icon.right
                                     << "," << icon.bottom << ") lies over the bubble (" << bubble.left << ","
                                     << bubble.top << ")-(" << bubble.right << "," << bubble.bottom << ")";
    EXPECT_LE(icon.right, 799) << "the click icon runs out of the picture";

    // The task board: down with the task, up again within a reading's time.
    if (!boardDown) {
        ASSERT_TRUE(game.WaitFor(TaskBoardDown, kShowMs)) << "the task board did not come down";
    }
    const bool up = game.WaitFor([](const Screen& s) { return !TaskBoardDown(s); }, kShowMs);
    game.KeepShot("greenhouse-task-board");
    EXPECT_TRUE(up) << "the task board stays over the search";
}
