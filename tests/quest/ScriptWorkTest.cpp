// A run is bounded by the work it does, not only by its statements: shuffles,
// list scans, expressions and the pictures and words it makes all count, so a
// loop of heavy statements ends its frame with one box naming the line. Words
// that '?' grows, the delay queue and made pictures have bounds of their own.
#include "PictureTestSupport.h"

#include "quest/expr/KeLoEvaluator.h"
#include "support/Watchdog.h"

#include <algorithm>
#include <memory>
#include <new>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// The box of the run's bound of work, stopped at the word.
std::string WorkBoundAt(const std::string& word)
{
    return "The script ran more than 2500000 steps of work in one run and was stopped at '" + word +
           "'. Does a loop never end?";
}

class ScriptWorkTest : public PictureFixture {
protected:
    // Without the bound, the loops below run for hours.
    std::unique_ptr<LumoTest::Watchdog> mWatchdog;

    void SetUp() override
    {
        mWatchdog = std::make_unique<LumoTest::Watchdog>(
            120, "a run's bound on work (3000000 steps) no longer stops a loop of heavy statements");
        PictureFixture::SetUp();
    }
    void TearDown() override
    {
        PictureFixture::TearDown();
        mWatchdog.reset();
    }
    void Scene(const std::string& init, const std::string& game)
    {
        ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
        TakePosted();
    }
    // Their lengths, for long ones.
    std::vector<size_t> PostedLengths()
    {
        std::vector<size_t> lengths;
        for (const std::string& posted : Posted())
            lengths.push_back(posted.size());
        return lengths;
    }
    // One frame; the captions of its boxes (their texts stay for TakeErrors).
    Texts Frame()
    {
        Step(1);
        Texts captions;
        for (const Box& box : mBoxes)
            captions.push_back(box.caption);
        return captions;
    }
};

// A loop of shuffles of a million items: the first runs, the second would
// pass the run's work, so the run stops there with one box on its line, every
// frame.
TEST_F(ScriptWorkTest, ShufflesOfAMillionItemsInALoopStopTheRunWithOneBox)
{
    Scene("[make_list L 1000000]\n", "[post a]\n[let {i = 0}][while {i < 20}][randomize_list L][let {i = i + 1}][endw]\n");
    for (int frame = 0; frame < 2; frame++) {
        EXPECT_EQ(Frame(), Texts{"Error on line 2 in quests/test/game.scr (t: " + std::to_string(frame + 1) + ".00)"});
        EXPECT_EQ(TakeErrors(), Texts{WorkBoundAt("randomize_list")});
        EXPECT_EQ(Value("i"), 1.0) << frame;
        EXPECT_EQ(PostedLengths(), std::vector<size_t>{1});
    }
}

// Scans of a long list count their items: the loop stops long before its end.
TEST_F(ScriptWorkTest, ListScansInALoopStopTheRun)
{
    Scene("[make_list L 1000000]\n", "[let {i = 0}][while {i < 2000}][check_in_list L 0][let {i = i + 1}][endw]\n");
    Step(1);
    EXPECT_EQ(TakeErrors(), Texts{WorkBoundAt("check_in_list")});
    EXPECT_GT(Value("i"), 10.0);
    EXPECT_LT(Value("i"), 500.0);
}

// User functions that double at each level: the first evaluation stops at
// its own step bound, and that ends the run, so the loop around it does not
// repeat it.
TEST_F(ScriptWorkTest, AChainOfUserFunctionsInALoopStopsTheRunWithOneBox)
{
    std::string init = "[let {g0 = {+ 1}}]\n";
    for (int k = 1; k <= 25; k++)
        init += "[let {g" + std::to_string(k) + " = {g" + std::to_string(k - 1) + " g" + std::to_string(k - 1) + "}}]\n";
    Scene(init, "[let {i = 0}][while {i < 20}][let {x = 0 g25}][let {i = i + 1}][endw]\n");
    EXPECT_EQ(Frame(), Texts{"Error on line 1 in quests/test/game.scr (t: 1.00)"});
    EXPECT_EQ(TakeErrors(), Texts{"Expression stopped after 1000000 steps"});
    EXPECT_EQ(Value("i"), 0.0);
}

// Ordinary loops do their work: the bound is far above what a scene needs.
TEST_F(ScriptWorkTest, LoopsOfOrdinaryWorkRunToTheirEnd)
{
    Scene("[make_list L 1000][make_counter c]\n",
          "[let {i = 0}][while {i < 20000}][let {i = i + 1}][set_counter c {i * 2 + 1}][endw]\n"
          "[let {k = 0}][while {k < 200}][randomize_list L][check_in_list L 7][let {k = k + 1}][endw]\n");
    Step(1);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Value("i"), 20000.0);
    EXPECT_EQ(Value("k"), 200.0);
}

// The delayed statements due in a frame share one run's bounds: those the
// bound stops wait for the next frame.
TEST_F(ScriptWorkTest, DueDelayedStatementsShareOneRunsWork)
{
    Scene("[make_list L 1000000]\n", "[once][delay 1 randomize_list L][delay 1 randomize_list L][delay 1 post after]"
                                     "[endo]\n");
    Step(1);
    EXPECT_EQ(mQuest->mDelayed.size(), 3u);
    // The second shuffle is the one the bound stops; the post waits.
    Step(1);
    EXPECT_EQ(TakeErrors(), Texts{WorkBoundAt("randomize_list")});
    EXPECT_EQ(mQuest->mDelayed.size(), 1u);
    EXPECT_TRUE(Posted().empty());
    Step(1);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Posted(), Texts{"after"});
    EXPECT_TRUE(mQuest->mDelayed.empty());
}

// The line tags are no statements of the run: a straight script of almost
// 100,000 statements, one a line, runs whole.
TEST_F(ScriptWorkTest, LineTagsDoNotCountTowardTheStatementBound)
{
    std::string game;
    for (int i = 0; i < 49999; i++)
        game += "[if not_x]\n";
    game += "[post deep]\n";
    for (int i = 0; i < 49999; i++)
        game += "[endif]\n";
    Scene("", game);
    Step(1);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(PostedLengths(), std::vector<size_t>{4}) << "deep";
}

// Each '?' puts the query string into the word: the word stops at the bound
// strings have while it is made, the statement is not run and the box names it.
TEST_F(ScriptWorkTest, WordsThatQueryMarksGrowStopAtTheirBound)
{
    const std::string marks(8000, '?');
    Scene("", "[once][post " + std::string(8000, 'a') + "][endo]\n[once][for_each " + marks + "][post " + marks +
                  "][endfe][endo]\n");
    EXPECT_EQ(Frame(), Texts{"Error on line 2 in quests/test/game.scr (t: 1.00)"});
    EXPECT_EQ(TakeErrors(), Texts{"The statement [post " + std::string(200, '?') +
                                  "... would make a word of 64000000 characters; words hold at most 65536"});
    EXPECT_EQ(PostedLengths(), std::vector<size_t>{8000});
    // Up to the bound a word is made as before.
    mQuest->mQuery = std::string(8192, 'q');
    Exec("post ????????");
    Exec("post ?????????");
    EXPECT_EQ(PostedLengths(), std::vector<size_t>{65536});
    EXPECT_EQ(TakeErrors(),
              Texts{"The statement [post ?????????] would make a word of 73728 characters; words hold at most 65536"});
}

// Memory that still runs out in a frame's own pass gives a box naming the pass.
TEST_F(ScriptWorkTest, MemoryRunningOutInAPassNamesThePass)
{
    Scene("[timer t 1]\n", "[post a]\n");
    mQuest->mFailOn = "t_time_out";
    EXPECT_EQ(Frame(), Texts{"Error on line - in the frame update (t: 1.00)"});
    EXPECT_EQ(TakeErrors(), Texts{"Not enough memory for the scene's frame"});
}

// The queue of delayed statements holds at most 16 MB of their text, as it
// holds at most 100,000 of them; a frame queues 3,000 statements of 2 KB, so
// the third fills it.
TEST_F(ScriptWorkTest, DelayedStatementsStopAtTheirBytes)
{
    Scene("", "[let {i = 0}][while {i < 3000}][delay 100000 post " + std::string(2000, 'd') +
                  "][let {i = i + 1}][endw]\n");
    Step(2);
    EXPECT_TRUE(TakeErrors().empty());
    Step(1);
    // Each entry is its 2005 characters: 8367 fit in 16 MB.
    EXPECT_EQ(TakeErrors(), Texts{"'delay' finds 16775835 bytes of statements waiting; at most 16777216 bytes wait "
                                  "at once"});
    EXPECT_EQ(mQuest->mDelayed.size(), 8367u);
    EXPECT_EQ(Value("i"), 3000.0) << "the loop went on";
    // Due entries leave the queue and free their bytes (the loop no longer runs).
    mQuest->mScript.clear();
    mQuest->mDelayed.front().mDueTime = 0.0;
    Step(1);
    Exec("delay 5 post x");
    EXPECT_TRUE(TakeErrors().empty());
}

// A picture a script makes is at most 2048 pixels a side, and the pixels it
// makes count as the run's work.
TEST_F(ScriptWorkTest, MadePicturesAreBoundedBySideAndByTheRunsWork)
{
    CopyGreenhousePictures();
    Scene("[load key as fr]\n", "");
    Image* key = Obj("fr").mImage;
    Exec("buttonize fr 4096 4096");
    EXPECT_EQ(TakeErrors(), Texts{"'buttonize' would make a picture of 4096 x 4096 pixels; pictures are at most 2048 "
                                  "pixels a side and 4194304 pixels in all"});
    EXPECT_EQ(Obj("fr").mImage, key);
    RunScript("[let {i = 0}][while {i < 50}][buttonize fr 2048 2048][let {i = i + 1}][endw]\n");
    EXPECT_EQ(TakeErrors(), Texts{WorkBoundAt("buttonize")});
    EXPECT_EQ(Value("i"), 1.0);
    EXPECT_EQ(Obj("fr").mImage->mWidth, 2048);
}

// What the drawing words draw counts too: a loop that prints a long text,
// takes the scene's picture or clears a large one stops long before its end.
TEST_F(ScriptWorkTest, DrawingInALoopStopsTheRun)
{
    CopyGreenhousePictures();
    const std::string text(65000, 'w');
    struct Case {
        const char* statement;
        int passes;
    } cases[] = {
        {"print $s on fr 0 0", 2000},
        {"screenshot_on big", 2000},
        {"clear_from big", 20000},
        {"shade big", 20000},
        {"render big to big", 20000},
    };
    for (const Case& c : cases) {
        Scene("[load key as fr][load key as big][buttonize big 2048 2048][$s " + text + "]\n", "");
        RunScript("[let {i = 0}][while {i < " + std::to_string(c.passes) + "}][" + c.statement +
                  "][let {i = i + 1}][endw]\n");
        const std::string statement = c.statement;
        EXPECT_EQ(TakeErrors(), Texts{WorkBoundAt(statement.substr(0, statement.find(' ')))}) << c.statement;
        EXPECT_LT(Value("i"), c.passes / 2) << c.statement;
    }
}

} // namespace
