// The letter keyboard on the sample's school board: the lists read up to their
// last separator, the later button of a letter taking the word's letter, a
// press trying its letter when it passes its middle, typed keys waiting for a
// running press, the used row, the word rotation, the type-word mode and its
// full table, the drawing, the refusals, and the word won by typing and by
// clicks and lost by wrong clicks through the window's input.
#include "MiniGameFixture.h"

#include "app/Common.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "minigames/MGComp.h"
#include "widgets/WidgetManager.h"

#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample's keys: A to F from x 100 every 50 pixels, at y 400, 40 square.
int KeyX(char letter)
{
    return 100 + (letter - 'A') * 50 + 20;
}
constexpr int kKeyY = 420;

class MGCompTest : public MiniGameFixture {
protected:
    MGComp* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_comp\\");
        mGame = static_cast<MGComp*>(mApp->mMGComp);
    }
    void Start(const char* word = "start_mg_comp")
    {
        ASSERT_TRUE(Quest()->Execute(word));
    }
    void Set(const std::string& name, const std::string& text) { Quest()->MakeString(name, text); }
    // The game's own ticks, the rest of the program standing still.
    void Ticks(int n, float step = 1.0f)
    {
        for (int i = 0; i < n; i++)
            mGame->UpdateF(step);
    }
    // The game's messages since the last call (the quest's own, such as
    // "mouse_up", left out).
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        for (const std::string& m : TakePosted())
            if (m.compare(0, 8, "mg_comp_") == 0)
                posted.push_back(m);
        return posted;
    }
    // A key typed and its press run out.
    void Type(char ch)
    {
        mGame->KeyChar(ch);
        Ticks(20);
    }
};

TEST(MGCompListTest, ListsEndAtEachSeparatorAndWordsAtEachSpace)
{
    struct Row {
        const char* text;
        std::vector<std::string> values;
    };
    const Row lists[] = {
        {"100,150,200", {"100", "150"}}, // no separator after the last: dropped
        {"100,150,200,", {"100", "150", "200"}},
        {" A,,B C ,", {"A", "B", "C"}},
        {"", {}},
        {"A", {}},
        {",, ,", {}},
    };
    for (const Row& row : lists)
        EXPECT_EQ(MGComp::ReadList(row.text), row.values) << row.text;
    const Row words[] = {
        {"CAB FACE", {"CAB", "FACE"}},
        {"CAB", {"CAB"}},
        {"A  B ", {"A", "", "B", ""}},
        {"", {""}},
    };
    for (const Row& row : words)
        EXPECT_EQ(MGComp::SplitWords(row.text), row.values) << row.text;
}

TEST(MGCompListTest, APressSinksUpToFivePixelsAndComesBack)
{
    const std::pair<double, int> rows[] = {{20, 0}, {19, 0}, {18, 1}, {15, 2}, {12, 4}, {10.5, 4},
                                           {10, 5}, {9.9, 4}, {5, 2}, {1, 0},   {0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(MGComp::PressOffset(row.first), row.second) << row.first;
}

TEST_F(MGCompTest, StartReadsTheSampleKeysAndPlaysTheFirstWord)
{
    mApp->SetCursor(CURSOR_POINTER);
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mComp, static_cast<MGCompApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    ASSERT_EQ(mGame->mButtonCount, 6);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(mGame->mButtonList[i].mX, 100 + 50 * i);
        EXPECT_EQ(mGame->mButtonList[i].mY, 400);
        EXPECT_EQ(mGame->mButtonList[i].mLetter, 'A' + i);
    }
    // The sample's location names one word at a time.
    EXPECT_EQ(mGame->mWord, "CAB");
    EXPECT_EQ(mGame->mWordCount, 1);
    EXPECT_EQ(mGame->mWordLength, 3);
    EXPECT_EQ(std::vector<int>(mGame->mLetterButtons, mGame->mLetterButtons + 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(mGame->mFont->mCols, 7);
    EXPECT_EQ(mGame->mButtons->mCols, 6);
    EXPECT_EQ(mGame->mDisabled->mCols, 6);
    EXPECT_EQ(mGame->mFont, Quest()->GetObjectRecord("MG_Font")->mImage);
    // No note; Stop only hides.
    for (const std::string& note : Quest()->mNotes)
        EXPECT_EQ(note.find("mg_comp"), std::string::npos) << note;
    Quest()->Execute("stop_mg_comp");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_POINTER);
}

TEST_F(MGCompTest, ThreeNumbersWithoutATrailingSeparatorGiveTwoButtons)
{
    Set("$buttons_x", "100,150,200");
    Set("$buttons_y", "400,400,");
    Set("$buttons_c", "A,B,");
    Set("$the_word", "BA");
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mButtonCount, 2);
    EXPECT_EQ(mGame->mFont->mCols, 3);
}

// Lists of unequal length: the mismatch is reported and the game starts with
// the buttons that have all three values.
TEST_F(MGCompTest, ListsOfUnequalLengthAreReportedAndTheShortestCounts)
{
    Set("$buttons_x", "100,150,200,250,");
    Set("$buttons_y", "400,400,400,");
    Set("$buttons_c", "C,A,B,D,E,");
    Set("$the_word", "CAB");
    Start();
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"$buttons_x and $buttons_y do not match",
                                                      "$buttons_x and $buttons_c do not match"}));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mButtonCount, 3);
}

TEST_F(MGCompTest, TheWordsLetterIsTiedToTheLaterButtonOfTwo)
{
    Set("$buttons_c", "A,B,C,A,E,F,");
    Start();
    EXPECT_EQ(mGame->mLetterButtons[1], 3);
    mGame->MouseUp(KeyX('A'), kKeyY, 0, 1); // the first A
    Ticks(20);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_A", "mg_comp_wrong"}));
    mGame->MouseUp(KeyX('D'), kKeyY, 0, 1); // the second A stands where D was
    Ticks(20);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_A", "mg_comp_right"}));
    EXPECT_TRUE(mGame->mUncovered[1]);
    // Typing the letter presses both.
    Type('a');
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_A", "mg_comp_key_A", "mg_comp_wrong", "mg_comp_right"}));
}

TEST_F(MGCompTest, TypingWhileAButtonMovesDoesNothing)
{
    Start();
    mGame->KeyChar('c');
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_key_C"});
    Ticks(19);
    mGame->KeyChar('a');
    EXPECT_EQ(mGame->mButtonList[0].mPressTimer, 0.0);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_right"});
    Ticks(1);
    mGame->KeyChar('a');
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_key_A"});
    // A click during a press starts another button all the same.
    mGame->MouseUp(KeyX('B'), kKeyY, 0, 1);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_key_B"});
    // A click on a moving button does not restart it.
    Ticks(3);
    mGame->MouseUp(KeyX('B'), kKeyY, 0, 1);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(mGame->mButtonList[1].mPressTimer, 17.0);
}

TEST_F(MGCompTest, AWrongLetterTwiceIsListedOnceAndCountedTwice)
{
    Start();
    Type('d');
    Type('d');
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_D", "mg_comp_wrong", "mg_comp_key_D", "mg_comp_wrong"}));
    EXPECT_EQ(mGame->mWrongCount, 2);
    EXPECT_EQ(mGame->mUsedCount, 1);
    EXPECT_EQ(mGame->mUsed[0], 3);
    EXPECT_TRUE(mGame->mButtonList[3].mUsed);
    // A used right letter can be pressed again; the word is done on the last.
    Type('c');
    Type('c');
    Type('a');
    Type('b');
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_C", "mg_comp_right", "mg_comp_key_C", "mg_comp_right",
                                                      "mg_comp_key_A", "mg_comp_right", "mg_comp_key_B", "mg_comp_right",
                                                      "mg_comp_done"}));
    EXPECT_EQ(mGame->mWrongCount, 2);
}

TEST_F(MGCompTest, SuccessiveStartsPlayTheWordsInTurn)
{
    Set("$the_word", "CAB FACE");
    std::vector<std::string> played;
    for (int i = 0; i < 3; i++) {
        Start();
        played.push_back(mGame->mWord);
        EXPECT_EQ(mGame->mWrongCount, 0);
        EXPECT_EQ(mGame->mUsedCount, 0);
        Type('d');
        Quest()->Execute("stop_mg_comp");
    }
    EXPECT_EQ(played, (std::vector<std::string>{"CAB", "FACE", "CAB"}));
    // An empty word is done at the first press.
    Set("$the_word", "");
    Start();
    Type('e');
    EXPECT_EQ(Posted().back(), "mg_comp_done");
}

TEST_F(MGCompTest, APressAppliesWhenItPassesItsMiddle)
{
    struct Row {
        float step;
        int before; // ticks that leave the press above its middle
    };
    for (const Row& row : {Row{1.0f, 9}, Row{0.5f, 19}, Row{3.0f, 3}}) {
        SCOPED_TRACE(row.step);
        Start();
        mGame->KeyChar('c');
        Posted();
        Ticks(row.before, row.step);
        EXPECT_TRUE(Posted().empty());
        EXPECT_FALSE(mGame->mButtonList[2].mUsed);
        Ticks(1, row.step);
        EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_right"});
        EXPECT_TRUE(mGame->mButtonList[2].mUsed);
        Ticks(40, row.step);
        EXPECT_EQ(mGame->mButtonList[2].mPressTimer, 0.0);
        EXPECT_TRUE(Posted().empty());
        Quest()->Execute("stop_mg_comp");
        Set("$the_word", "CAB FACE");
        mGame->mWordIndex = 0;
    }
}

TEST_F(MGCompTest, TypeWordModeComparesTheTypedLettersWithEveryWord)
{
    Set("$the_word", "BAD FACE CAB");
    Start("start_mg_comp type_word");
    EXPECT_EQ(mGame->mTypeWordMode, 1);
    for (char c : std::string("face"))
        Type(c);
    std::vector<std::string> posted = Posted();
    EXPECT_EQ(posted.back(), "mg_comp_done");
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_comp_done"), 1);
    EXPECT_EQ(mGame->mUsedCount, 4);

    // A wrong letter stays in the typed text: that attempt can match no word.
    Start("start_mg_comp type_word");
    for (char c : std::string("dcab"))
        Type(c);
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_comp_done"), 0);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_comp_wrong"), 0);
    EXPECT_EQ(mGame->mUsedCount, 4);

    // Another word after the start word is reported; the mode stays.
    Start("start_mg_comp typeword");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"The only 'start_mg_comp' parameter is 'type_word'"});
    EXPECT_EQ(mGame->mTypeWordMode, 1);
    EXPECT_TRUE(mGame->mVisible);
    Start();
    EXPECT_EQ(mGame->mTypeWordMode, 0);
}

// A full typed text starts a new attempt with the next letter.
TEST_F(MGCompTest, The129thTypedLetterStartsANewAttempt)
{
    Set("$the_word", std::string(128, 'A') + " AB");
    Start("start_mg_comp type_word");
    ASSERT_TRUE(mGame->mVisible);
    for (int i = 0; i < 127; i++)
        mGame->ApplyPress(0);
    EXPECT_TRUE(Posted().empty());
    mGame->ApplyPress(0);
    EXPECT_EQ(mGame->mUsedCount, 128);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_done"});
    mGame->ApplyPress(0);
    EXPECT_EQ(mGame->mUsedCount, 1);
    mGame->ApplyPress(1);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_done"});
}

TEST_F(MGCompTest, OnlyLettersAToZAreUpperCased)
{
    Set("$buttons_c", std::string("A,B,\xC1,\xE1,Z,_,"));
    Set("$the_word", "AB");
    Start();
    struct Row {
        char key;
        int pressed; // -1 none
    };
    for (const Row& row : {Row{'a', 0}, Row{'B', 1}, Row{'z', 4}, Row{'\xE1', 3}, Row{'\xC1', 2}, Row{'_', 5},
                           Row{'c', -1}, Row{'{', -1}, Row{'`', -1}}) {
        mGame->KeyChar(row.key);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(mGame->mButtonList[i].mPressTimer, i == row.pressed ? 20.0 : 0.0) << int(row.key) << " " << i;
        Ticks(20);
    }
}

TEST_F(MGCompTest, TheLockAndTheTutorialTipHoldThePresses)
{
    Start();
    Quest()->mLockCountdown = 5.0;
    mGame->KeyChar('c');
    Quest()->mInput.clear();
    mGame->MouseUp(KeyX('C'), kKeyY, 0, 1);
    EXPECT_TRUE(Posted().empty());
    // The release reached the quest all the same.
    EXPECT_EQ(Quest()->mInput, std::vector<std::string>{FormatString("up %d %d 0", KeyX('C'), kKeyY)});
    Quest()->mLockCountdown = 0.0;
    Quest()->mTutorialAnchor = Quest()->GetObjectRecord("MG_Font");
    Quest()->mTutorialAnchor->mVisible = true;
    mGame->MouseUp(KeyX('C'), kKeyY, 0, 1);
    EXPECT_TRUE(Posted().empty());
    mGame->KeyChar('c'); // typing is not held by the tip
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_key_C"});
    Quest()->mTutorialAnchor = nullptr;
    // A release on a key's edge is outside it.
    Ticks(20);
    Posted();
    for (const auto& p : {std::pair<int, int>{100, 420}, {140, 420}, {120, 400}, {120, 440}})
        mGame->MouseUp(p.first, p.second, 0, 1);
    EXPECT_TRUE(Posted().empty());
}

// The keys, the word's blanks and letters and the used row, drawn by the panel.
TEST_F(MGCompTest, TheKeysTheWordAndTheUsedRowAreDrawn)
{
    Start();
    Type('a');
    Type('d');
    mGame->KeyChar('c');
    Ticks(4); // C is 4 ticks into its press: 2 pixels down
    MemoryImage screen;
    screen.Create(800, 600);
    Graphics g(&screen);
    mGame->Draw(&g); // not under the panel: nothing
    EXPECT_EQ(screen.GetBits()[420 * 800 + 120], 0u);
    mApp->mMainPanel->Draw(&g);

    auto cel = [](Image* picture, int cel, int x, int y) {
        return Pixel(picture, cel * picture->GetCelWidth() + x, y);
    };
    // Keys: B as it is, A and D greyed, C two pixels down.
    const uint32_t* bits = screen.GetBits();
    for (int y = 12; y < 30; y += 3)
        for (int x = 12; x < 30; x += 3) {
            SCOPED_TRACE(FormatString("%d,%d", x, y));
            EXPECT_TRUE(SameColour(bits[(400 + y) * 800 + 150 + x], cel(mGame->mButtons, 1, x, y)));
            EXPECT_TRUE(SameColour(bits[(400 + y) * 800 + 100 + x], cel(mGame->mDisabled, 0, x, y)));
            EXPECT_TRUE(SameColour(bits[(400 + y) * 800 + 250 + x], cel(mGame->mDisabled, 3, x, y)));
            EXPECT_TRUE(SameColour(bits[(402 + y) * 800 + 200 + x], cel(mGame->mButtons, 2, x, y)));
        }
    // The word "CAB" at (100, 140): a blank, A, a blank; the used row D at (100, 160).
    auto sameCel = [&](int left, int top, int celIndex) {
        int differing = 0, opaque = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++) {
                const uint32_t want = cel(mGame->mFont, celIndex, x, y);
                if (want >> 24 != 0xFF)
                    continue;
                opaque++;
                differing += !SameColour(screen.GetBits()[(top + y) * 800 + left + x], want);
            }
        return opaque > 0 && differing == 0;
    };
    EXPECT_TRUE(sameCel(100, 140, 6));
    EXPECT_TRUE(sameCel(120, 140, 0));
    EXPECT_TRUE(sameCel(140, 140, 6));
    EXPECT_TRUE(sameCel(100, 160, 3));
    EXPECT_FALSE(sameCel(120, 160, 3));

    // Moved with set_mg_comp_XY: drawn at the new place, the word where
    // set_mg_comp_wordXY puts it; the type-word mode shows no word.
    Quest()->Execute("set_mg_comp_XY 10 -20");
    Quest()->Execute("set_mg_comp_wordXY 300 200");
    auto drawn = [this](MemoryImage& picture) {
        picture.Create(800, 600);
        Graphics panel(&picture);
        mApp->mMainPanel->Draw(&panel);
    };
    auto inked = [](MemoryImage& picture, int left, int top, int w, int h) {
        int count = 0;
        for (int y = top; y < top + h; y++)
            for (int x = left; x < left + w; x++)
                count += picture.GetBits()[y * 800 + x] != 0;
        return count;
    };
    MemoryImage moved;
    drawn(moved);
    EXPECT_TRUE(SameColour(moved.GetBits()[(380 + 20) * 800 + 160 + 20], cel(mGame->mButtons, 1, 20, 20)));
    EXPECT_GT(inked(moved, 310, 180, 60, 20), 20);
    EXPECT_EQ(inked(moved, 110, 120, 60, 20), 0);
    Start("start_mg_comp type_word");
    MemoryImage typing;
    drawn(typing);
    EXPECT_EQ(inked(typing, 310, 180, 80, 20), 0);
    EXPECT_GT(inked(typing, 110, 380, 240, 40), 5000);
}

// The sample's keyboard location shows no heads-up panel: the scene draws
// the keys and the word where the panel would have drawn them, as the player
// sees them in every frame.
TEST_F(MGCompTest, WithoutAPanelTheSceneDrawsTheKeysAndTheWord)
{
    ASSERT_FALSE(Quest()->mMainBoardMade);
    Start();
    Type('a');
    MemoryImage screen;
    DrawScreen(screen);
    auto cel = [](Image* picture, int cel, int x, int y) {
        return Pixel(picture, cel * picture->GetCelWidth() + x, y);
    };
    const uint32_t* bits = screen.GetBits();
    for (int y = 12; y < 30; y += 6)
        for (int x = 12; x < 30; x += 6) {
            SCOPED_TRACE(FormatString("%d,%d", x, y));
            // B as it is, A greyed.
            EXPECT_TRUE(SameColour(bits[(400 + y) * 800 + 150 + x], cel(mGame->mButtons, 1, x, y)));
            EXPECT_TRUE(SameColour(bits[(400 + y) * 800 + 100 + x], cel(mGame->mDisabled, 0, x, y)));
        }
    // "CAB": a blank, the A, a blank.
    auto sameCel = [&](int left, int celIndex) {
        int opaque = 0, same = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++) {
                const uint32_t want = cel(mGame->mFont, celIndex, x, y);
                if (want >> 24 != 0xFF)
                    continue;
                opaque++;
                // The chalk's soft edge may take a few steps of the board.
                same += SameColour(bits[(140 + y) * 800 + left + x], want, 8);
            }
        return opaque > 0 && same == opaque;
    };
    EXPECT_TRUE(sameCel(100, 6));
    EXPECT_TRUE(sameCel(120, 0));
    EXPECT_TRUE(sameCel(140, 6));
}

TEST_F(MGCompTest, AStartThatCouldNeverBeFinishedIsRefused)
{
    auto many = [](const char* value, int n) {
        std::string text;
        for (int i = 0; i < n; i++)
            text += std::string(value) + ",";
        return text;
    };
    struct Row {
        const char* name;
        std::function<void()> prepare;
        const char* start;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no button",
         [this]() {
             Set("$buttons_x", "100");
             Set("$buttons_y", "400");
             Set("$buttons_c", "A");
         }, "start_mg_comp",
         "No buttons in $buttons_x, $buttons_y and $buttons_c for a comp mini-game"},
        {"65 buttons",
         [this, &many]() {
             Set("$buttons_x", many("100", 65));
             Set("$buttons_y", many("400", 65));
             Set("$buttons_c", many("A", 65));
         },
         "start_mg_comp", "More than 64 buttons for a comp mini-game"},
        {"129 words", [this]() { Set("$the_word", std::string(128, ' ')); }, "start_mg_comp",
         "More than 128 words in $the_word"},
        {"129 letters", [this]() { Set("$the_word", std::string(129, 'A')); }, "start_mg_comp",
         "longer than 128 letters"},
        {"a letter on no button", [this]() { Set("$the_word", "CAGE FACE"); }, "start_mg_comp",
         "The letter G of the word CAGE is on no button of a comp mini-game"},
        {"a lower-case letter", [this]() { Set("$the_word", "cab"); }, "start_mg_comp",
         "The letter c of the word cab is on no button"},
        {"no typable word", [this]() { Set("$the_word", "CAGE  " + std::string(129, 'A')); },
         "start_mg_comp type_word", "No word of $the_word can be typed on the buttons of a comp mini-game"},
        {"no key picture", [this]() { Quest()->mObjectNames.erase("MG_Buttons"); }, "start_mg_comp",
         "No such object or reference"},
        {"no word string", [this]() { Quest()->mStringNames.erase("$the_word"); }, "start_mg_comp",
         "No such string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_comp\\");
        mGame->mVisible = false;
        mGame->mWordIndex = 0;
        row.prepare();
        TakeErrors();
        Start(row.start);
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_EQ(mGame->mWordIndex, 0); // the refused start played nothing
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
    // In the type-word mode the played word's letters refuse nothing.
    OpenLocation("quests\\mg_comp\\");
    Set("$the_word", "CAGE FACE");
    Start("start_mg_comp type_word");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mWord, "CAGE");
}

TEST_F(MGCompTest, HiddenWithTheQuest)
{
    Start();
    mGame->KeyChar('c');
    Quest()->SetVisible(false);
    Ticks(20);
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_comp_key_C"});
}

// The player types the word through the window's keys, then clicks the next
// word's keys, then loses a word by wrong clicks.
TEST_F(MGCompTest, WordsAreWonByTypingAndByClicksAndLostByWrongClicks)
{
    Set("$the_word", "CAB FACE");
    Start();
    for (char c : std::string("cab")) {
        mApp->mWidgetManager->KeyChar(c);
        Updates(21);
    }
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_C", "mg_comp_right", "mg_comp_key_A", "mg_comp_right",
                                                "mg_comp_key_B", "mg_comp_right", "mg_comp_done"}));
    Quest()->Execute("stop_mg_comp");
    Start();
    ASSERT_EQ(mGame->mWord, "FACE");
    for (char c : std::string("FACE")) {
        Click(KeyX(c), kKeyY);
        Updates(21);
    }
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_comp_key_F", "mg_comp_right", "mg_comp_key_A", "mg_comp_right",
                                                "mg_comp_key_C", "mg_comp_right", "mg_comp_key_E", "mg_comp_right",
                                                "mg_comp_done"}));
    Quest()->Execute("stop_mg_comp");
    Start();
    for (int i = 0; i < 6; i++) {
        Click(KeyX(i % 2 ? 'D' : 'E'), kKeyY);
        Updates(21);
    }
    const std::vector<std::string> lost = Posted();
    EXPECT_EQ(std::count(lost.begin(), lost.end(), "mg_comp_wrong"), 6);
    EXPECT_EQ(mGame->mWrongCount, 6);
    EXPECT_EQ(mGame->mUsedCount, 2);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
