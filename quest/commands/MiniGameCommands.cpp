// The words that start, tune and stop the magnifier, the flashlight, the wire
// tiles, the letter keyboard, the gears, the jigsaw and the comparison. A
// setting is written as given (row, column and gear numbers made 0-based);
// what it means is the game's.
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/MiniGameWords.h"

namespace Lumo {

namespace {

using namespace MgWords;

// Loupe.
bool LoupeWidth(Quest& q, int n)
{
    // The count n includes the command word itself, so SetInt asks for 2 words: with only the word
    // given, its error text is shown and the game is left as it was. The number goes to the setter
    // without a range check here.
    return SetInt(q, n, &Games::mLoupe, &MGLoupeApi::SetContentWidth, "Not data set for loupe width");
}

bool LoupeHeight(Quest& q, int n)
{
    return SetInt(q, n, &Games::mLoupe, &MGLoupeApi::SetContentHeight, "Not data set for loupe height");
}

bool LoupeScale(Quest& q, int n)
{
    // The scale and the two spiral parameters A and B go through SetReal, which reads the word as
    // a double; width, height and spiral N go through SetInt.
    return SetReal(q, n, &Games::mLoupe, &MGLoupeApi::SetScale, "Not data set for loupe scale");
}

bool LoupeSpiralA(Quest& q, int n)
{
    return SetReal(q, n, &Games::mLoupe, &MGLoupeApi::SetSpiralA, "Not data set for spiral A param");
}

bool LoupeSpiralB(Quest& q, int n)
{
    return SetReal(q, n, &Games::mLoupe, &MGLoupeApi::SetSpiralB, "Not data set for spiral B param");
}

bool LoupeSpiralN(Quest& q, int n)
{
    return SetInt(q, n, &Games::mLoupe, &MGLoupeApi::SetSpiralN, "Not data set for spiral N param");
}

// Flashlight.
bool ReloadFlashlightCover(Quest& q, int n)
{
    // The cover is passed on as the text of word 1, so none of the number setters fits; GameFor
    // still does the count check first and the look-up of the game second.
    if (auto* game = GameFor(q, &Games::mFlashlight, n, 2, "No object set for reloading cover in a flashlight game"))
        game->ReloadCover(q.mWords[1]);
    // The result is true after an error as well: a handler here reports through ScriptError and
    // not through its return value.
    return true;
}

bool FlashlightAnim(Quest& q, int n)
{
    return SetReal(q, n, &Games::mFlashlight, &MGFlashlightApi::SetCoverSpeed,
                   "No animation speed set in a flashlight game");
}

// Electrics.
bool ElectricsInRow(Quest& q, int n)
{
    // Scripts count rows from 1 and the game from 0, so an input row of 1 arrives as 0.
    if (auto* game = GameFor(q, &Games::mElectrics, n, 2, "Not data set for electrics mini-game input row"))
        game->SetInputRow(IntWord(q, 1) - 1);
    return true;
}

bool ElectricsInCol(Quest& q, int n)
{
    // Only the column is required. The third word, the state of the lower input, is optional and
    // is checked further down.
    auto* game = GameFor(q, &Games::mElectrics, n, 2, "Not data set for electrics mini-game input collumn");
    if (!game)
        return true;
    // The column is set before the third word is looked at, so a misspelt state is reported but
    // the new column stays.
    game->SetOutputColumn(IntWord(q, 1) - 1);
    // Without a third word the lower input keeps the state it had.
    if (n < 3)
        return true;
    // The comparison is exact, case included; with a word other than these two SetLowInput is not
    // called.
    if (q.mWords[2] == "is_on")
        game->SetLowInput(true);
    else if (q.mWords[2] == "is_off")
        game->SetLowInput(false);
    else
        q.ScriptError("Lower input shoud be either 'is_on' or 'is_off'");
    return true;
}

bool ElectricsRot(Quest& q, int n)
{
    return SetReal(q, n, &Games::mElectrics, &MGElectricsApi::SetTurnSpeed,
                   "Not data set for electrics mini-game rotation speed");
}

bool ElectricsParams(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mElectrics, n, 5, "Not enough data for electric mini-game parameters")) {
        // The four values are words 1 to 4, hence the 5 words asked for above. They are read into
        // an array first because C++ does not fix the order in which the arguments of one call are
        // evaluated.
        const auto v = Ints<4>(q, 1);
        game->SetBoard(v[0], v[1], v[2], v[3]);
    }
    return true;
}

// Letter keyboard.
bool StartComp(Quest& q, int n)
{
    // The bare word is a complete statement, so there is no word count to check and the game is
    // looked up directly.
    auto* game = Registered(q, &Games::mComp);
    if (!game)
        return true;
    // The mode is written on a plain start too, so a type_word start from earlier does not carry
    // over into this one.
    if (n < 2)
        game->SetTypeWordMode(0);
    else if (q.mWords[1] == "type_word")
        game->SetTypeWordMode(1);
    else
        q.ScriptError("The only 'start_mg_comp' parameter is 'type_word'");
    // The mode has to be set before the start. A wrong parameter does not stop the start: the
    // error is shown and the game runs in the mode it last had.
    game->Start();
    return true;
}

bool CompWordXY(Quest& q, int n)
{
    // SetIntPair asks for 3 words, the command and two integers, and hands both over unchanged;
    // the four position words of this game differ only in setter and error text.
    return SetIntPair(q, n, &Games::mComp, &MGCompApi::SetWordPosition,
                      "Not enough data given for seting word position");
}

bool CompGallowXY(Quest& q, int n)
{
    return SetIntPair(q, n, &Games::mComp, &MGCompApi::SetGallowsPosition,
                      "Not enough data given for seting gallow position");
}

bool CompLettersXY(Quest& q, int n)
{
    return SetIntPair(q, n, &Games::mComp, &MGCompApi::SetUsedLettersPosition,
                      "Not enough data given for seting used leteers position");
}

bool CompXY(Quest& q, int n)
{
    return SetIntPair(q, n, &Games::mComp, &MGCompApi::SetGamePosition,
                      "Not enough data given for seting comp mini-game position");
}

// Gears: the gear number is 1-based in scripts.
bool GearSetting(Quest& q, int n, void (MGGearsApi::*set)(int, int), const char* error)
{
    // Shared by the words that set one value of one gear; the setter comes in as a member pointer.
    // Only the gear number is shifted: "mg_gears_teeth 3 12" ends in SetTeeth(2, 12).
    if (auto* game = GameFor(q, &Games::mGears, n, 3, error)) {
        const auto v = Ints<2>(q, 1);
        (game->*set)(v[0] - 1, v[1]);
    }
    return true;
}

bool GearsInnerR(Quest& q, int n)
{
    return GearSetting(q, n, &MGGearsApi::SetInnerRadius, "Not enough data given for setting gear inner radius");
}

bool GearsTeeth(Quest& q, int n)
{
    return GearSetting(q, n, &MGGearsApi::SetTeeth, "Not enough data given for setting gear teeth count");
}

bool GearsInnerTeeth(Quest& q, int n)
{
    return GearSetting(q, n, &MGGearsApi::SetInnerTeeth,
                       "Not enough data given for setting gear inner teeth count");
}

bool GearsXY(Quest& q, int n)
{
    // No gear number is involved here, so the pair goes through SetIntPair and neither value is
    // lowered by 1.
    return SetIntPair(q, n, &Games::mGears, &MGGearsApi::SetOffset, "Not enough data given for gears mini-game position");
}

bool GearsClickDrag(Quest& q, int n)
{
    return SetIntPair(q, n, &Games::mGears, &MGGearsApi::SetThresholds,
                      "Setting gears mini-game click and drag treshold needs two integers");
}

bool GearsSpeed(Quest& q, int n)
{
    return SetInt(q, n, &Games::mGears, &MGGearsApi::SetStartSpeed, "Gears minigame speed not given");
}

bool GearsDr(Quest& q, int n)
{
    return SetInt(q, n, &Games::mGears, &MGGearsApi::SetRadiusDelta, "Gears minigame radius delta not given");
}

bool GearsRs(Quest& q, int n)
{
    return SetInt(q, n, &Games::mGears, &MGGearsApi::SetReturnSpeed, "Gears minigame return speed not given");
}

// Jigsaw: overlap when the statement has exactly two words; the scene object
// that places the game in the drawing order comes after the start.
bool StartPuzzleWith(Quest& q, int n, bool rotate)
{
    // The game is looked up before anything else, so without it neither the parameter is checked
    // nor the scene object made.
    auto* game = Registered(q, &Games::mPuzzle);
    if (!game)
        return true;
    // The report does not end the statement; the game is still started below.
    if (n == 2 && q.mWords[1] != "overlap")
        q.ScriptError("Parameter for 'start_mg_puzzle' may be 'overlap' only");
    game->SetOverlap(n == 2);
    // Both flags are written on each start, which keeps a rotating or overlapping game from
    // passing its setting to the next one.
    game->SetRotate(rotate);
    game->Start();
    // Reached only when the game is registered. MakeGameObject gives the new object the special
    // kind kPuzzlePlace.
    MakeGameObject(q, "MG_PUZZLE", kPuzzlePlace);
    return true;
}

bool StartPuzzle(Quest& q, int n)
{
    // A handler in the table takes just the quest and the word count, so the rotation flag is
    // fixed by a small function for each of the two start words.
    return StartPuzzleWith(q, n, false);
}

bool StartPuzzleRot(Quest& q, int n)
{
    return StartPuzzleWith(q, n, true);
}

bool PuzzleTolerance(Quest& q, int n)
{
    return SetReal(q, n, &Games::mPuzzle, &MGPuzzleApi::SetTolerance, "Tolerance for a puzzle mini-game is a number");
}

bool PuzzleMargin(Quest& q, int n)
{
    return SetInt(q, n, &Games::mPuzzle, &MGPuzzleApi::SetMargin, "Margin for a puzzle mini-game is a number");
}

bool PuzzleMinDrag(Quest& q, int n)
{
    return SetInt(q, n, &Games::mPuzzle, &MGPuzzleApi::SetMinDrag, "Minimun drag length is a number");
}

bool PuzzleAnim(Quest& q, int n)
{
    // Four words are needed: the command and three numbers.
    if (auto* game = GameFor(q, &Games::mPuzzle, n, 4,
                             "Animation for a puzzle mini-game is: velocity, change of size, change of position")) {
        // Words 1, 2 and 3 are read left to right as doubles and keep that order in the call:
        // velocity, change of size, change of position, as the error text names them.
        const auto v = Reals<3>(q, 1);
        game->SetAnimation(v[0], v[1], v[2]);
    }
    return true;
}

bool PuzzleRotation(Quest& q, int n)
{
    return SetReal(q, n, &Games::mPuzzle, &MGPuzzleApi::SetRotationSpeed,
                   "Rotation for a puzzle mini-game is a spinign speed");
}

// Comparison.
bool CompareMargin(Quest& q, int n)
{
    return SetInt(q, n, &Games::mCompare, &MGCompareApi::SetMargin, "Margin for a compare mini-game is a number");
}

// Each row ties a script word to its handler. Plain start, stop, prepare and reset words use Call,
// which needs no function of its own; a word with arguments needs one with the same signature. The
// spelling, such as the capitals in "set_mg_gears_XY", is what scripts have to match.
const CommandWord kWords[] = {
    {"start_mg_loupe", kNoCounterSlot, Call<&Games::mLoupe, &MGLoupeApi::Start>},
    {"stop_mg_loupe", kNoCounterSlot, Call<&Games::mLoupe, &MGLoupeApi::Stop>},
    {"set_mg_loupe_width", kNoCounterSlot, LoupeWidth},
    {"set_mg_loupe_height", kNoCounterSlot, LoupeHeight},
    {"set_mg_loupe_scale", kNoCounterSlot, LoupeScale},
    {"set_mg_loupe_spiral_a", kNoCounterSlot, LoupeSpiralA},
    {"set_mg_loupe_spiral_b", kNoCounterSlot, LoupeSpiralB},
    {"set_mg_loupe_spiral_n", kNoCounterSlot, LoupeSpiralN},
    {"start_mg_flashlight", kNoCounterSlot, Call<&Games::mFlashlight, &MGFlashlightApi::Start>},
    {"stop_mg_flashlight", kNoCounterSlot, Call<&Games::mFlashlight, &MGFlashlightApi::Stop>},
    {"reload_mg_flashlight_cover", kNoCounterSlot, ReloadFlashlightCover},
    {"set_mg_flashlight_anim", kNoCounterSlot, FlashlightAnim},
    {"start_mg_electrics", kNoCounterSlot, Call<&Games::mElectrics, &MGElectricsApi::Start>},
    {"stop_mg_electrics", kNoCounterSlot, Call<&Games::mElectrics, &MGElectricsApi::Stop>},
    {"set_mg_electrics_in_row", kNoCounterSlot, ElectricsInRow},
    {"set_mg_electrics_in_col", kNoCounterSlot, ElectricsInCol},
    {"set_mg_electrics_rot", kNoCounterSlot, ElectricsRot},
    {"set_mg_electrics_params", kNoCounterSlot, ElectricsParams},
    {"start_mg_comp", kNoCounterSlot, StartComp},
    {"set_mg_comp_wordXY", kNoCounterSlot, CompWordXY},
    {"set_mg_comp_gallowXY", kNoCounterSlot, CompGallowXY},
    {"set_mg_comp_lettersXY", kNoCounterSlot, CompLettersXY},
    {"set_mg_comp_XY", kNoCounterSlot, CompXY},
    {"stop_mg_comp", kNoCounterSlot, Call<&Games::mComp, &MGCompApi::Stop>},
    {"prepare_mg_gears", kNoCounterSlot, Call<&Games::mGears, &MGGearsApi::Prepare>},
    {"mg_gears_inner_r", kNoCounterSlot, GearsInnerR},
    {"mg_gears_teeth", kNoCounterSlot, GearsTeeth},
    {"mg_gears_inner_teeth", kNoCounterSlot, GearsInnerTeeth},
    {"start_mg_gears", kNoCounterSlot, Call<&Games::mGears, &MGGearsApi::Start>},
    {"reset_mg_gears", kNoCounterSlot, Call<&Games::mGears, &MGGearsApi::Reset>},
    {"stop_mg_gears", kNoCounterSlot, Call<&Games::mGears, &MGGearsApi::Stop>},
    {"set_mg_gears_XY", kNoCounterSlot, GearsXY},
    {"set_mg_gears_click_drag", kNoCounterSlot, GearsClickDrag},
    {"set_mg_gears_speed", kNoCounterSlot, GearsSpeed},
    {"set_mg_gears_dr", kNoCounterSlot, GearsDr},
    {"set_mg_gears_rs", kNoCounterSlot, GearsRs},
    {"start_mg_puzzle", kNoCounterSlot, StartPuzzle},
    {"start_mg_puzzle_rot", kNoCounterSlot, StartPuzzleRot},
    {"set_mg_puzzle_tolerance", kNoCounterSlot, PuzzleTolerance},
    {"set_mg_puzzle_margin", kNoCounterSlot, PuzzleMargin},
    {"set_mg_puzzle_min_drag", kNoCounterSlot, PuzzleMinDrag},
    {"set_mg_puzzle_anim", kNoCounterSlot, PuzzleAnim},
    {"set_mg_puzzle_rotation", kNoCounterSlot, PuzzleRotation},
    {"stop_mg_puzzle", kNoCounterSlot, Call<&Games::mPuzzle, &MGPuzzleApi::Stop>},
    {"start_mg_compare", kNoCounterSlot, Call<&Games::mCompare, &MGCompareApi::Start>},
    {"stop_mg_compare", kNoCounterSlot, Call<&Games::mCompare, &MGCompareApi::Stop>},
    {"set_mg_compare_margin", kNoCounterSlot, CompareMargin},
};

} // namespace

// The one name here visible outside; the handlers and the table stay in the unnamed namespace. The
// table has static storage, so it lives as long as the program.
CommandFamily MiniGameCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
