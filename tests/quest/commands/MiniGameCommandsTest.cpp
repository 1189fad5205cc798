// Mini-game words: each word through the registry to recording games and a
// recording logic, with too few words, enough words and an unregistered
// game; the logic's life across replacement; the line-untangling check.
#include "support/QuestFixture.h"

#include "base/Common.h"
#include "quest/MgLogicBase.h"
#include "support/RecordingMiniGames.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Runs script words against recording games. Attach hooks mGames up to the quest, Calls runs one
// statement and hands back what the games logged for it, and CurrentLogic reaches into the logic
// the quest holds. Reports are kept apart from the log and pile up until TakeErrors collects them,
// so a test can run several statements and compare their reports in one go.
class MiniGameCommandsTest : public QuestFixture {
protected:
    // Holds the log that games and logics write to. Calls clears it before its statement; a test
    // that drives a frame with Step has to clear it by hand.
    RecordingGames::Games mGames;

    void SetUp() override
    {
        // The base goes first because Attach is handed mQuest.
        QuestFixture::SetUp();
        mGames.Attach(mQuest);
    }
    Texts Calls(const std::string& statement)
    {
        // Without this the result would also hold lines from earlier statements, such as the Init
        // of a logic made by a plain Exec.
        mGames.mLog.clear();
        Exec(statement);
        return mGames.mLog;
    }
    // The cast is unchecked, so it holds only for a logic made by the recording games. A null
    // logic stays null through it, which lets a test compare the result with nullptr.
    RecordingGames::Logic* CurrentLogic() { return static_cast<RecordingGames::Logic*>(mQuest->mMgLogic); }
};

// One statement with its full expected effect. An empty calls list has a second meaning: the
// statement has too few words. The unregistered-game test relies on that, so a row that passes the
// word count must list at least one call.
struct Row {
    // The text up to the first space is the command word, which the unregistered-game test cuts
    // out for its expected report.
    const char* statement;
    // Compared as a whole list, so order and number count: "set_mg_electrics_in_col 4 is_on" must
    // set the column before the low input.
    Texts calls;  // what the games recorded
    // May be filled together with calls: "set_mg_electrics_in_col 2 on" still sets column 1 and
    // then reports the word it does not know.
    Texts errors; // the boxes shown
};

// Every word: too few words give its text and reach nothing; enough words
// reach the operation or setting with the converted values.
const Row kRows[] = {
    // Magnifier.
    {"start_mg_loupe", {"loupe.Start()"}, {}},
    {"stop_mg_loupe extra", {"loupe.Stop()"}, {}},
    {"set_mg_loupe_width", {}, {"Not data set for loupe width"}},
    {"set_mg_loupe_width 90", {"loupe.SetContentWidth(90)"}, {}},
    {"set_mg_loupe_height", {}, {"Not data set for loupe height"}},
    {"set_mg_loupe_height -5", {"loupe.SetContentHeight(-5)"}, {}},
    {"set_mg_loupe_scale", {}, {"Not data set for loupe scale"}},
    {"set_mg_loupe_scale 2.5", {"loupe.SetScale(2.5)"}, {}},
    {"set_mg_loupe_spiral_a", {}, {"Not data set for spiral A param"}},
    {"set_mg_loupe_spiral_a 0.5", {"loupe.SetSpiralA(0.5)"}, {}},
    {"set_mg_loupe_spiral_b", {}, {"Not data set for spiral B param"}},
    {"set_mg_loupe_spiral_b 1.25", {"loupe.SetSpiralB(1.25)"}, {}},
    {"set_mg_loupe_spiral_n", {}, {"Not data set for spiral N param"}},
    {"set_mg_loupe_spiral_n 7", {"loupe.SetSpiralN(7)"}, {}},
    // Flashlight.
    {"start_mg_flashlight", {"flashlight.Start()"}, {}},
    {"stop_mg_flashlight", {"flashlight.Stop()"}, {}},
    {"reload_mg_flashlight_cover", {}, {"No object set for reloading cover in a flashlight game"}},
    {"reload_mg_flashlight_cover cover2", {"flashlight.ReloadCover(cover2)"}, {}},
    {"set_mg_flashlight_anim", {}, {"No animation speed set in a flashlight game"}},
    {"set_mg_flashlight_anim 0.02", {"flashlight.SetCoverSpeed(0.02)"}, {}},
    // Wire tiles: row and column 1-based in scripts.
    {"start_mg_electrics", {"electrics.Start()"}, {}},
    {"stop_mg_electrics", {"electrics.Stop()"}, {}},
    {"set_mg_electrics_in_row", {}, {"Not data set for electrics mini-game input row"}},
    {"set_mg_electrics_in_row 1", {"electrics.SetInputRow(0)"}, {}},
    {"set_mg_electrics_in_row 0", {"electrics.SetInputRow(-1)"}, {}},
    {"set_mg_electrics_in_col", {}, {"Not data set for electrics mini-game input collumn"}},
    {"set_mg_electrics_in_col 4", {"electrics.SetOutputColumn(3)"}, {}},
    {"set_mg_electrics_in_col 4 is_on", {"electrics.SetOutputColumn(3)", "electrics.SetLowInput(1)"}, {}},
    {"set_mg_electrics_in_col 2 is_off", {"electrics.SetOutputColumn(1)", "electrics.SetLowInput(0)"}, {}},
    {"set_mg_electrics_in_col 2 on", {"electrics.SetOutputColumn(1)"}, {"Lower input shoud be either 'is_on' or 'is_off'"}},
    {"set_mg_electrics_rot", {}, {"Not data set for electrics mini-game rotation speed"}},
    {"set_mg_electrics_rot 3.5", {"electrics.SetTurnSpeed(3.5)"}, {}},
    {"set_mg_electrics_params 1 2 3", {}, {"Not enough data for electric mini-game parameters"}},
    {"set_mg_electrics_params 10 20 30 40", {"electrics.SetBoard(10,20,30,40)"}, {}},
    // Letter keyboard.
    {"start_mg_comp", {"comp.SetTypeWordMode(0)", "comp.Start()"}, {}},
    {"start_mg_comp type_word", {"comp.SetTypeWordMode(1)", "comp.Start()"}, {}},
    {"start_mg_comp typeword", {"comp.Start()"}, {"The only 'start_mg_comp' parameter is 'type_word'"}},
    {"stop_mg_comp", {"comp.Stop()"}, {}},
    {"set_mg_comp_wordXY 5", {}, {"Not enough data given for seting word position"}},
    {"set_mg_comp_wordXY 5 6", {"comp.SetWordPosition(5,6)"}, {}},
    {"set_mg_comp_gallowXY 5", {}, {"Not enough data given for seting gallow position"}},
    {"set_mg_comp_gallowXY 7 8", {"comp.SetGallowsPosition(7,8)"}, {}},
    {"set_mg_comp_lettersXY", {}, {"Not enough data given for seting used leteers position"}},
    {"set_mg_comp_lettersXY 9 10", {"comp.SetUsedLettersPosition(9,10)"}, {}},
    {"set_mg_comp_XY 1", {}, {"Not enough data given for seting comp mini-game position"}},
    {"set_mg_comp_XY 11 12", {"comp.SetGamePosition(11,12)"}, {}},
    // Gears: gear numbers 1-based in scripts.
    {"prepare_mg_gears", {"gears.Prepare()"}, {}},
    {"start_mg_gears", {"gears.Start()"}, {}},
    {"reset_mg_gears", {"gears.Reset()"}, {}},
    {"stop_mg_gears", {"gears.Stop()"}, {}},
    {"mg_gears_inner_r 1", {}, {"Not enough data given for setting gear inner radius"}},
    {"mg_gears_inner_r 1 30", {"gears.SetInnerRadius(0,30)"}, {}},
    {"mg_gears_teeth 2", {}, {"Not enough data given for setting gear teeth count"}},
    {"mg_gears_teeth 2 12", {"gears.SetTeeth(1,12)"}, {}},
    {"mg_gears_inner_teeth 3", {}, {"Not enough data given for setting gear inner teeth count"}},
    {"mg_gears_inner_teeth 40 6", {"gears.SetInnerTeeth(39,6)"}, {}},
    {"set_mg_gears_XY 3", {}, {"Not enough data given for gears mini-game position"}},
    {"set_mg_gears_XY 3 4", {"gears.SetOffset(3,4)"}, {}},
    {"set_mg_gears_click_drag 3", {}, {"Setting gears mini-game click and drag treshold needs two integers"}},
    {"set_mg_gears_click_drag 3 9", {"gears.SetThresholds(3,9)"}, {}},
    {"set_mg_gears_speed", {}, {"Gears minigame speed not given"}},
    {"set_mg_gears_speed 5", {"gears.SetStartSpeed(5)"}, {}},
    {"set_mg_gears_dr", {}, {"Gears minigame radius delta not given"}},
    {"set_mg_gears_dr 2", {"gears.SetRadiusDelta(2)"}, {}},
    {"set_mg_gears_rs", {}, {"Gears minigame return speed not given"}},
    {"set_mg_gears_rs 8", {"gears.SetReturnSpeed(8)"}, {}},
    // Jigsaw: the object comes after the start (so the first start finds none,
    // the later ones the first one's).
    {"start_mg_puzzle", {"puzzle.SetOverlap(0)", "puzzle.SetRotate(0)", "puzzle.Start()"}, {}},
    {"start_mg_puzzle overlap", {"puzzle.SetOverlap(1)", "puzzle.SetRotate(0)", "puzzle.Start(MG_PUZZLE)"}, {}},
    {"start_mg_puzzle over",
     {"puzzle.SetOverlap(1)", "puzzle.SetRotate(0)", "puzzle.Start(MG_PUZZLE)"},
     {"Parameter for 'start_mg_puzzle' may be 'overlap' only"}},
    {"start_mg_puzzle overlap more", {"puzzle.SetOverlap(0)", "puzzle.SetRotate(0)", "puzzle.Start(MG_PUZZLE)"}, {}},
    {"start_mg_puzzle_rot", {"puzzle.SetOverlap(0)", "puzzle.SetRotate(1)", "puzzle.Start(MG_PUZZLE)"}, {}},
    {"start_mg_puzzle_rot overlap", {"puzzle.SetOverlap(1)", "puzzle.SetRotate(1)", "puzzle.Start(MG_PUZZLE)"}, {}},
    {"stop_mg_puzzle", {"puzzle.Stop()"}, {}},
    {"set_mg_puzzle_tolerance", {}, {"Tolerance for a puzzle mini-game is a number"}},
    {"set_mg_puzzle_tolerance 0.1", {"puzzle.SetTolerance(0.1)"}, {}},
    {"set_mg_puzzle_margin", {}, {"Margin for a puzzle mini-game is a number"}},
    {"set_mg_puzzle_margin 15", {"puzzle.SetMargin(15)"}, {}},
    {"set_mg_puzzle_min_drag", {}, {"Minimun drag length is a number"}},
    {"set_mg_puzzle_min_drag 4", {"puzzle.SetMinDrag(4)"}, {}},
    {"set_mg_puzzle_anim 1 2",
     {},
     {"Animation for a puzzle mini-game is: velocity, change of size, change of position"}},
    {"set_mg_puzzle_anim 1.5 0.25 3", {"puzzle.SetAnimation(1.5,0.25,3)"}, {}},
    {"set_mg_puzzle_rotation", {}, {"Rotation for a puzzle mini-game is a spinign speed"}},
    {"set_mg_puzzle_rotation 90", {"puzzle.SetRotationSpeed(90)"}, {}},
    // Comparison.
    {"start_mg_compare", {"compare.Start()"}, {}},
    {"stop_mg_compare", {"compare.Stop()"}, {}},
    {"set_mg_compare_margin", {}, {"Margin for a compare mini-game is a number"}},
    {"set_mg_compare_margin 6", {"compare.SetMargin(6)"}, {}},
    // Match-three: the object comes before the start.
    {"start_mg_match3", {"match3.Start(MG_MATCH3)"}, {}},
    {"stop_mg_match3", {"match3.Stop()"}, {}},
    {"set_mg_match3_dXY 4", {}, {"Match3 dXY is the offset of tokens in a net frame"}},
    {"set_mg_match3_dXY 4 5", {"match3.SetTokenOffset(4,5)"}, {}},
    {"set_mg_match3_ret_speed", {}, {"Not enough data to setting match3 mini-game return speed"}},
    {"set_mg_match3_ret_speed 0.5", {"match3.SetReturnSpeed(0.5)"}, {}},
    {"set_mg_match3_tanim_time", {}, {"Not enough data to setting match3 mini-game token animation time"}},
    {"set_mg_match3_tanim_time 300", {"match3.SetAppearTime(300)"}, {}},
    {"set_mg_match3_fanim_time", {}, {"Not enough data to setting match3 mini-game falling animation time"}},
    {"set_mg_match3_fanim_time 200", {"match3.SetFallTime(200)"}, {}},
    {"set_mg_match3_canim_speed", {}, {"Not enough data to setting match3 mini-game chosen token animation speed"}},
    {"set_mg_match3_canim_speed 0.1", {"match3.SetSelectionSpeed(0.1)"}, {}},
    {"set_mg_match3_win_cond", {}, {"Match3 mini-game winning condition is the 0 -- 1 number"}},
    {"set_mg_match3_win_cond 1.5", {"match3.SetWinFraction(1.5)"}, {}},
    // Sliding lines.
    {"start_mg_squidge", {"squidge.Start()"}, {}},
    {"stop_mg_squidge", {"squidge.Stop()"}, {}},
    {"set_mg_squidge_dXY 4", {}, {"Squidge dXY is the offset of tokens in a net frame"}},
    {"set_mg_squidge_dXY 6 7", {"squidge.SetTokenOffset(6,7)"}, {}},
    {"set_mg_squidge_ret_speed", {}, {"Not enough data to setting squidge mini-game return speed"}},
    {"set_mg_squidge_ret_speed 2", {"squidge.SetReturnSpeed(2)"}, {}},
    {"set_mg_squidge_tanim_time", {}, {"Not enough data to setting squidge mini-game token animation time"}},
    {"set_mg_squidge_tanim_time 3", {"squidge.SetAppearTime(3)"}, {}},
    {"set_mg_squidge_fanim_time", {}, {"Not enough data to setting squidge mini-game falling animation time"}},
    {"set_mg_squidge_fanim_time 4", {"squidge.SetFallTime(4)"}, {}},
    {"set_mg_squidge_canim_speed",
     {},
     {"Not enough data to setting squidge mini-game chosen token animation speed"}},
    {"set_mg_squidge_canim_speed 5", {"squidge.SetSelectionSpeed(5)"}, {}},
    {"set_mg_squidge_win_cond", {}, {"Squidge mini-game winning condition is the 0 -- 1 number"}},
    {"set_mg_squidge_win_cond 0.75", {"squidge.SetWinFraction(0.75)"}, {}},
    // Sliced picture: the object comes before the start; the type 1-based in scripts.
    {"start_mg_memento", {"memento.Start(MG_MEMENTO)"}, {}},
    {"stop_mg_memento", {"memento.Stop()"}, {}},
    {"pause_mg_memento", {"memento.SetPaused(1)"}, {}},
    {"unpause_mg_memento", {"memento.SetPaused(0)"}, {}},
    {"set_mg_memento_type", {}, {"Memento mini-game type should be set"}},
    {"set_mg_memento_type 2", {"memento.SetType(1)"}, {}},
    {"set_mg_memento_slice 3", {}, {"Memento slice needs rows and cols count"}},
    {"set_mg_memento_slice 3 4", {"memento.SetSlice(3,4)"}, {}},
    {"set_mg_memento_dxy 3",
     {},
     {"Memento 'dxy' is for a position of the game itself therefore demanding pair of coordinates"}},
    {"set_mg_memento_dxy 30 40", {"memento.SetOffset(30,40)"}, {}},
    {"set_mg_memento_mirror_speed", {}, {"Memento mirror speed should be set"}},
    {"set_mg_memento_mirror_speed 0.3", {"memento.SetMirrorSpeed(0.3)"}, {}},
    {"set_mg_memento_move_speed", {}, {"Memento move speed should be set"}},
    {"set_mg_memento_move_speed 0.4", {"memento.SetMoveSpeed(0.4)"}, {}},
    {"set_mg_memento_select_anim 0.5",
     {},
     {"Memento select animation is animation speed, maximum opacity of white rect and a medium opacity of "
      "white rect to cover overgoing tiles"}},
    {"set_mg_memento_select_anim 0.5 200", {"memento.SetSelectAnimation(0.5,200)"}, {}},
    {"set_mg_memento_select_anim 0.5 200 90", {"memento.SetSelectAnimation(0.5,200)", "memento.SetHoverPulse(90)"}, {}},
    {"set_mg_memento_lay_anim 10", {}, {"Memento lay animation is animation length and maximum scale"}},
    {"set_mg_memento_lay_anim 10 1.5", {"memento.SetLayAnimation(10,1.5)"}, {}},
    {"set_mg_memento_over_color 1 2 3", {}, {"Memento over color is R, G, B and A"}},
    {"set_mg_memento_over_color 1 2 3 4", {"memento.SetOverColor(1,2,3,4)"}, {}},
    {"set_mg_memento_select_color 1 2 3", {}, {"Memento select color is R, G, B and A"}},
    {"set_mg_memento_select_color 300 2 3 -4", {"memento.SetSelectColor(300,2,3,-4)"}, {}},
    // Breakout: the type as written, the next type 0-based.
    {"start_mg_arcanoid", {"arcanoid.Start()"}, {}},
    {"restart_mg_arcanoid", {"arcanoid.Restart()"}, {}},
    {"reload_mg_arcanoid", {"arcanoid.Reload()"}, {}},
    {"stop_mg_arcanoid", {"arcanoid.Stop()"}, {}},
    {"set_mg_arcanoid_brick_types", {}, {"Arcanoid brick types - is the number of types used in game"}},
    {"set_mg_arcanoid_brick_types 3", {"arcanoid.SetBrickTypes(3)"}, {}},
    {"set_mg_arcanoid_brick_params 1 0 10",
     {},
     {"Arcanoid brick parameters are: type number, new type after hit (-1 if it disappears), score price and a "
      "number of instances"}},
    {"set_mg_arcanoid_brick_params 2 1 10 6", {"arcanoid.SetBrickParams(2,0,10,6)"}, {}},
    {"set_mg_arcanoid_brick_params 3 -1 5 4", {"arcanoid.SetBrickParams(3,-2,5,4)"}, {}},
    {"set_mg_arcanoid_max_hit_count", {}, {"Arcanoid hint count is the number of hits enough to break unbreakable"}},
    {"set_mg_arcanoid_max_hit_count 20", {"arcanoid.SetMaxHitCount(20)"}, {}},
    {"set_mg_arcanoid_field 10 20 30 15 8",
     {},
     {"Arcanoid field parameters are: pair of coordinates, pair of cell width and height, number of bricks in a "
      "row, number of bricks in a col"}},
    {"set_mg_arcanoid_field 10 20 30 15 8 4", {"arcanoid.SetField(10,20,30,15,8,4)"}, {}},
    // Bat-and-ball duel.
    {"start_mg_pong", {"pong.Start()"}, {}},
    {"restart_mg_pong", {"pong.Restart()"}, {}},
    {"stop_mg_pong", {"pong.Stop()"}, {}},
    {"set_mg_pong_params 2", {}, {"Pong params are opponent speed and ball speed"}},
    {"set_mg_pong_params 2.5 4", {"pong.SetSpeeds(2.5,4)"}, {}},
    // Towers.
    {"start_mg_hanoi", {"hanoi.Start()"}, {}},
    {"stop_mg_hanoi", {"hanoi.Stop()"}, {}},
    {"set_mg_hanoi_params 10 300",
     {},
     {"Hanoi params are hook offset, horizontal travel time and vertical travel time"}},
    {"set_mg_hanoi_params 10 300 200", {"hanoi.SetParams(10,300,200)"}, {}},
    // Sequence games: stop_mg_cashr reaches the twins' one Stop.
    {"start_mg_cashr", {"cashr.Start()"}, {}},
    {"stop_mg_cashr", {"cashr.Stop()"}, {}},
    {"start_mg_balance", {"balance.Start()"}, {}},
    {"stop_mg_balance", {"balance.Stop()"}, {}},
    {"set_mg_cashr_anims 1 2 3 4",
     {},
     {"Cashr anims are: start anim, tab in anim, tab seen time, tab out anim and a round multipier"}},
    {"set_mg_cashr_anims 100 200 300 400 0.9", {"cashr.SetAnimations(100,200,300,400,0.9)"}, {}},
    {"set_mg_cashr_pause", {}, {"Cashr pause is the waiting time for loosing or winning"}},
    {"set_mg_cashr_pause 500", {"cashr.SetPause(500)"}, {}},
    {"set_mg_cashr_but_params 3", {}, {"Cashr but params are button dY and a time of its full animation"}},
    {"set_mg_cashr_but_params 3 150", {"cashr.SetButtonParams(3,150)"}, {}},
    {"set_mg_cashr_tab_params 30 5", {}, {"Cashr tab params are tab dY and dX-dY pare for an icon on a tab"}},
    {"set_mg_cashr_tab_params 30 5 8", {"cashr.SetTabParams(30,5,8)"}, {}},
};

TEST_F(MiniGameCommandsTest, EveryWordReachesItsGameOrGivesItsText)
{
    // All rows share one quest and run in table order, and the jigsaw rows depend on it. The first
    // start_mg_puzzle expects "puzzle.Start()" because no MG_PUZZLE exists yet; the later ones
    // expect "puzzle.Start(MG_PUZZLE)". Moving a start row ahead of that first one breaks both
    // expectations.
    for (const Row& row : kRows) {
        // The statement runs inside Calls, so this has to come before the reports are taken. For
        // "mg_gears_inner_teeth 40 6" the log must be "gears.SetInnerTeeth(39,6)": the gear number
        // is lowered by one, the tooth count is not.
        EXPECT_EQ(Calls(row.statement), row.calls) << row.statement;
        // Taking the reports also empties them, so a row cannot inherit a report from the one
        // before.
        EXPECT_EQ(TakeErrors(), row.errors) << row.statement;
    }
}

// A word that is not an integer is reported and becomes 0, and the call is still made with the
// other values in their places.
TEST_F(MiniGameCommandsTest, ArgumentsAreReadLeftToRight)
{
    // The bad first and third words become 0 while 2 and 4 keep their positions, giving (0,2,0,4).
    EXPECT_EQ(Calls("set_mg_electrics_params a 2 b 4"), Texts{"electrics.SetBoard(0,2,0,4)"});
    EXPECT_EQ(Calls("set_mg_hanoi_params 1 two 3"), Texts{"hanoi.SetParams(1,0,3)"});
    // Neither statement above emptied the reports, so all three arrive together: 'a' and 'b' from
    // the first statement, then 'two' from the second. That order shows the arguments are
    // converted from left to right.
    EXPECT_EQ(TakeErrors(), (Texts{"Parameter 'a' should be integer", "Parameter 'b' should be integer",
                                   "Parameter 'two' should be integer"}));
}

// An unregistered game: the count check first, then its own text; nothing else.
TEST_F(MiniGameCommandsTest, AnUnregisteredGameIsNamedAfterTheCountCheck)
{
    // A registry with no games in it. It is local to this test, so the quest must not keep its
    // address after the body ends; setting mMiniGames to nullptr further down sees to that as
    // well.
    MiniGameRegistry none;
    mQuest->mMiniGames = &none;
    // With a registered game the match-three, memento and jigsaw starts add a scene object. Here
    // the number must not move, so the refusal has to come before the object is made.
    const int objects = mQuest->mObjectCount;
    for (const Row& row : kRows) {
        // The recording games still exist but the quest no longer points at their registry, so
        // nothing may reach the log.
        EXPECT_EQ(Calls(row.statement), Texts{}) << row.statement;
        // Cuts the command word out: "set_mg_pong_params 2.5 4" gives "set_mg_pong_params". For a
        // statement without a space find returns npos, and substr then takes the whole text.
        const std::string word = std::string(row.statement).substr(0, std::string(row.statement).find(' '));
        // Judged by the calls and not by the errors, because some rows have both. "start_mg_puzzle
        // over" has enough words, so it is expected to give the missing-game text here and not its
        // own complaint about 'overlap'.
        const bool countFailed = row.calls.empty();
        // With too few words the row's own text comes out as usual, even though the game is
        // missing; otherwise the missing game is named after the command word. One of the two
        // appears, not both.
        const Texts expected = countFailed ? row.errors : Texts{"No such mini-game: " + word};
        EXPECT_EQ(TakeErrors(), expected) << row.statement;
    }
    // Covers the whole loop, including the start words that would have added objects.
    EXPECT_EQ(mQuest->mObjectCount, objects);
    // No registry at all has to behave like an empty one: the same text and no crash.
    mQuest->mMiniGames = nullptr;
    // This start makes its object before it calls the game, so an object made too early would show
    // in the count below.
    Exec("start_mg_match3");
    EXPECT_EQ(TakeErrors(), Texts{"No such mini-game: start_mg_match3"});
    EXPECT_EQ(mQuest->mObjectCount, objects);
}

// Each start word adds one object with a fixed name and kind, even when an object of that name is
// already there.
TEST_F(MiniGameCommandsTest, StartWordsMakeTheirSceneObjectsEachTime)
{
    struct Case {
        const char* statement;
        const char* name;
        // The value expected in mSpecialKind. Both jigsaw words share 6, as they share the name
        // MG_PUZZLE.
        int kind;
    };
    // The two jigsaw cases must stay in the list together: the second makes another MG_PUZZLE
    // beside the first, which is what gives the name lookup below two objects to choose between.
    for (const Case& c : {Case{"start_mg_memento", "MG_MEMENTO", 4}, Case{"start_mg_match3", "MG_MATCH3", 5},
                          Case{"start_mg_puzzle", "MG_PUZZLE", 6}, Case{"start_mg_puzzle_rot", "MG_PUZZLE", 6}}) {
        // New objects are added at the end, so the count before the statement is also the index of
        // the object it makes.
        const int before = mQuest->mObjectCount;
        Exec(c.statement);
        // Has to stop the test on failure, because the next line takes the object at that index.
        ASSERT_EQ(mQuest->mObjectCount, before + 1) << c.statement;
        const QuestObject& made = mQuest->mObjects[before];
        EXPECT_EQ(made.mName, c.name);
        EXPECT_EQ(made.mSpecialKind, c.kind);
        // The start word makes the object without a picture.
        EXPECT_EQ(made.mImage, nullptr);
        // In the last case the older MG_PUZZLE sits at before - 1 and the new one at before; the
        // lookup must return before.
        EXPECT_EQ(mQuest->FindObjSilent(c.name), before) << "the name finds the newer object";
    }
    // The jigsaw's object comes after its start: a second start sees the first one's.
    EXPECT_EQ(Calls("start_mg_puzzle").back(), "puzzle.Start(MG_PUZZLE)");
    // Covers the four starts in the loop and the extra one, so repeating a name draws no
    // complaint.
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Follows one quest through a chain of logics. Every step depends on the logic the step before
// left behind, which is why names of earlier logics turn up in later logs as Deleted lines.
TEST_F(MiniGameCommandsTest, LogicWordsMakeUpdateAndReplaceTheLogic)
{
    // A value unlike the default, so that Update(2.5) below can only come from the quest's frame
    // time.
    mQuest->mFrameTime = 2.5f;
    EXPECT_EQ(Calls("mg_logic_init buttons"), Texts{"buttons.Init(0,0)"});
    // The first number logged by Init goes with this flag: 0 here, and 1 once
    // auto_update_before_transforms is given.
    EXPECT_FALSE(mQuest->mMgLogic->mAutoUpdate);
    EXPECT_EQ(mQuest->mMgLogic->mQuest, mQuest);
    EXPECT_EQ(mQuest->mMgLogic->mApp, mApp);
    // One mg_logic word gives one update. The recording logic logs both the beginning and the end
    // of it, so that anything happening in between shows up between the two lines.
    EXPECT_EQ(Calls("mg_logic"), (Texts{"buttons.Update(2.5)", "buttons.UpdateEnd()"}));
    // Replacing: the old one goes before the new one is made.
    EXPECT_EQ(Calls("mg_logic_init road auto_update_before_transforms"),
              (Texts{"buttons.Deleted()", "road.Init(1,0)"}));
    // The flag belongs to the new logic; the buttons logic it replaced had it off.
    EXPECT_TRUE(mQuest->mMgLogic->mAutoUpdate);
    // An unknown third word is reported but does not stop the change: the road logic goes, and
    // sign is made with auto update off, as Init(0,0) shows.
    EXPECT_EQ(Calls("mg_logic_init sign auto_update"), (Texts{"road.Deleted()", "sign.Init(0,0)"}));
    EXPECT_EQ(TakeErrors(),
              Texts{"Unknown parameter 'auto_update' in command 'mg_logic_init sign auto_update'."});
    // Counts.
    EXPECT_EQ(Calls("mg_logic_init"), Texts{});
    // Four words, counting the command itself, are one too many. The empty log also shows that a
    // wrong count leaves the current logic alone: sign is deleted only by the next valid command.
    EXPECT_EQ(Calls("mg_logic_init buttons auto_update_before_transforms x"), Texts{});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting from 2 to 3 params. Found 1",
                                   "Syntax error: expecting from 2 to 3 params. Found 4"}));
    // An unknown type (the words are exact) leaves no logic.
    EXPECT_EQ(Calls("mg_logic_init Buttons"), Texts{"sign.Deleted()"});
    // The old logic is gone and nothing took its place, so the pointer has to be null; mg_logic
    // then reports this and calls nothing.
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(Calls("mg_logic"), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{"Logic was not initialized"});
    // No factory registered: no logic either, without a report.
    mQuest->mMiniGames = nullptr;
    // Differs from the game start words, which report a missing registry.
    EXPECT_EQ(Calls("mg_logic_init buttons"), Texts{});
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Three start words that each make a logic, the first two shown by name as buttons. The second and
// third also leave a note that a condition can test afterwards.
TEST_F(MiniGameCommandsTest, ButtonBoardStartsLeaveTheirNoteBeforeTheLogic)
{
    EXPECT_EQ(Calls("start_mg_chess"), Texts{"buttons.Init(1,0)"});
    // The chess logic is replaced in the usual order outside an update, old one deleted first. The
    // second number of Init is 1 here, where chess gave 0.
    EXPECT_EQ(Calls("start_mg_pairs"), (Texts{"buttons.Deleted()", "buttons.Init(1,1)"}));
    // The note is still set after the start has finished, so scripts can test it.
    EXPECT_TRUE(mQuest->CheckCondition("PREPARE_PAIRS_to_cpp"));
    Calls("start_mg_invert");
    EXPECT_TRUE(mQuest->CheckCondition("PREPARE_INVERT_to_cpp"));
    // These start words switch auto update on by themselves, without
    // auto_update_before_transforms: Init logged 1 for chess and pairs, and the flag shows it for
    // invert.
    EXPECT_TRUE(mQuest->mMgLogic->mAutoUpdate);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// A logic replaced from its own update is deleted once that update returns,
// and asking for its update from inside it is refused.
TEST_F(MiniGameCommandsTest, ALogicReplacedDuringItsUpdateGoesWhenTheUpdateReturns)
{
    // Made without auto update, so its updates come from the mg_logic word alone.
    Exec("mg_logic_init pursuit");
    // The recording logic runs this statement from inside its own Update. Here it asks for the
    // very update that is running.
    CurrentLogic()->mOnUpdate = "mg_logic";
    // One Update line, not two: the inner request was turned away. Since every update runs
    // mOnUpdate again, letting it through would recurse without end.
    EXPECT_EQ(Calls("mg_logic"), (Texts{"pursuit.Update(0)", "pursuit.UpdateEnd()"}));
    EXPECT_EQ(TakeErrors(), Texts{"Logic update asked for during its own update"});

    // The refused request left the same pursuit logic in place, so its statement can simply be
    // changed.
    CurrentLogic()->mOnUpdate = "mg_logic_init firefly";
    // The order differs from a replacement outside an update, where Deleted comes before Init.
    // Here pursuit is still running its Update when firefly is made, and deleting it at once would
    // let the rest of that Update run on freed memory. So it goes after UpdateEnd.
    EXPECT_EQ(Calls("mg_logic"),
              (Texts{"pursuit.Update(0)", "firefly.Init(0,0)", "pursuit.UpdateEnd()", "pursuit.Deleted()"}));
    // Stops the test if no logic is left, because the next line reads through the pointer.
    ASSERT_NE(CurrentLogic(), nullptr);
    // The quest points at the new logic, not at the one whose deletion was put off.
    EXPECT_EQ(CurrentLogic()->mType, "firefly");

    // Replacing the logic from its own update is allowed and silent; only asking for another
    // update is refused.
    EXPECT_EQ(TakeErrors(), Texts{});
}

// The same late deletion, this time with the update started by the frame and not by the mg_logic
// word.
TEST_F(MiniGameCommandsTest, ALogicReplacedDuringTheFramesUpdateGoesWhenTheUpdateReturns)
{
    // Both scripts are empty, so the frames run without any statement adding to the log.
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    // Auto update is needed here: no script calls mg_logic, so the frame itself has to update the
    // logic.
    Exec("mg_logic_init sudoku auto_update_before_transforms");
    CurrentLogic()->mOnUpdate = "mg_logic_init tank3";
    // Step does not go through Calls, so the log is cleared by hand; otherwise the sudoku Init
    // line would come first.
    mGames.mLog.clear();
    Step();
    // The frame's time is 1. The tank3 logic is made without auto update and must not be updated
    // in the frame that made it, so its Init is its one line.
    EXPECT_EQ(mGames.mLog, (Texts{"sudoku.Update(1)", "tank3.Init(0,0)", "sudoku.UpdateEnd()", "sudoku.Deleted()"}));
    // Replaced by no logic from inside its update: the same.
    Exec("mg_logic_init road auto_update_before_transforms");
    // No logic has this type, so the quest is left with none; the running road logic must still
    // last until its update returns.
    CurrentLogic()->mOnUpdate = "mg_logic_init Unknown";
    // Drops what the change to road has just logged: the deletion of tank3 and road's own Init.
    mGames.mLog.clear();
    Step();
    EXPECT_EQ(mGames.mLog, (Texts{"road.Update(1)", "road.UpdateEnd()", "road.Deleted()"}));
    // The pointer must not go on naming the deleted road logic.
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    // An unknown type gives no report, even when it is asked for during an update.
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Nodes on the corners of a square, 1 to 4 around it.
class SpidersTest : public MiniGameCommandsTest {
protected:
    // Makes an object through the script word and then places it by writing its record. The check
    // finds nodes by a prefix and a two-digit number, so names have to look like "peg01".
    void Node(const std::string& name, double x, double y)
    {
        Exec("make " + name);
        QuestObject* o = mQuest->GetObjectRecord(name);
        o->mX = x;
        o->mY = y;
    }
    // Numbered around the square: 1-3 and 2-4 are the diagonals, while 1-2, 2-3, 3-4 and 4-1 are
    // the sides.
    void Square()
    {
        Node("peg01", 0, 0);
        Node("peg02", 100, 0);
        Node("peg03", 100, 100);
        Node("peg04", 0, 100);
    }
    // Runs one check and returns what it posted. The first word after the command is the prefix of
    // the node names, the second the prefix of the notes that name the edges.
    Texts Check(const std::string& statement = "mg_spiders_check_intersection peg string_")
    {
        // Drops anything posted earlier, so that the result comes from this statement alone.
        TakePosted();
        Exec(statement);
        return TakePosted();
    }
};

TEST_F(SpidersTest, TheSquaresDiagonalsCrossOncePerOrder)
{
    Square();
    mQuest->AddNote("string_01_03");
    // Written with a hyphen between the numbers on purpose: it is still read as 02 and 04, and the
    // posted names use an underscore all the same.
    mQuest->AddNote("string_02-04");
    // The diagonals meet at (50,50). The pair is found twice, once from either edge, and each time
    // posts three names: the general one, the edge in hand and the edge it crosses. That makes six
    // posts for one crossing.
    EXPECT_EQ(Check(), (Texts{"intersects", "intersected_01_03", "intersected_02_04", "intersects",
                              "intersected_02_04", "intersected_01_03"}));
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(SpidersTest, SidesTouchingAndParallelEdgesDoNotCross)
{
    Square();
    // The sides give both harmless cases. 1-2 and 2-3 share the corner (100,0), while 1-2 and 3-4
    // are parallel and never meet.
    for (const char* note : {"string_01_02", "string_02_03", "string_03_04", "string_04_01", "other_01_03"})
        mQuest->AddNote(note);
    EXPECT_EQ(Check(), Texts{});
    // Without the prefix of the notes the word reports and posts nothing.
    EXPECT_EQ(Check("mg_spiders_check_intersection peg"), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{"Not enough data for checking intersection"});
}

// The nodes end at the first missing name; notes whose numbers are not both
// 0 to 99, or too short to hold them, are skipped.
TEST_F(SpidersTest, NodesEndAtAGapAndOddNotesAreSkipped)
{
    Square();
    // There is no peg05, so the nodes end at 4 and this one is not seen yet.
    Node("peg06", 10, 90);
    // The notes 01_03 and 02_06 are well formed; the others must be passed over. 99_98 is within
    // the number range but names no node, so it has to be skipped for that reason.
    for (const char* note : {"string_01_03", "string_02_06", "string_-1_03", "string_01_-1", "string_01_9",
                             "string_02", "string_", "string_99_98", "string_{1_03"})
        mQuest->AddNote(note);
    // 2-6 crosses 1-3, but node 6 stands after the gap.
    EXPECT_EQ(Check(), Texts{});
    // Fills the gap, so nodes 5 and 6 both count. It stands far away and no edge uses it, so it
    // adds no crossing itself.
    Node("peg05", 500, 500);
    // The edge 2-6 runs from (100,0) to (10,90) and meets 1-3 at (50,50). The notes have not
    // changed since the empty result above; the node filling the gap makes the difference.
    EXPECT_EQ(Check(), (Texts{"intersects", "intersected_01_03", "intersected_02_06", "intersects",
                              "intersected_02_06", "intersected_01_03"}));
    // Skipped notes are passed over silently.
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Uses numbers well above ten, so that both digits of a node's number have to be right.
TEST_F(SpidersTest, FortyNodesUseTheirOwnNumbers)
{
    // Odd nodes lie on y = 0 and even ones on y = 100, ten apart in x: n33 is at (330,0) and n34
    // at (340,100).
    for (int i = 1; i <= 40; i++)
        Node(FormatString("n%02d", i), i * 10, i % 2 ? 0 : 100);
    // 33 (330, 0) to 36 (360, 100) and 34 (340, 100) to 35 (350, 0) cross.
    mQuest->AddNote("e33_36");
    // Meets the edge 33-36 at (345,50): that one follows x = 330 + 0.3y, this one x = 350 - 0.1y,
    // and they agree at y = 50.
    mQuest->AddNote("e34_35");
    // The prefixes carry their own separator, if there is one: "string_" ends in an underscore,
    // while "e" is followed by the digits directly.
    const Texts posted = Check("mg_spiders_check_intersection n e");
    EXPECT_EQ(posted, (Texts{"intersects", "intersected_33_36", "intersected_34_35", "intersects",
                             "intersected_34_35", "intersected_33_36"}));
}

} // namespace
