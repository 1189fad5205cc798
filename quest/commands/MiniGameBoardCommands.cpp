// The words that start, tune and stop match-three, sliding lines, the sliced
// picture, breakout, the bat-and-ball duel, the towers and the two sequence
// games. A setting is written as given (the sliced picture's type and the
// breakout's next type made 0-based); what it means is the game's.
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/MiniGameWords.h"

namespace Lumo {

namespace {

using namespace MgWords;

// Match-three: the scene object comes before the start.
bool StartMatch3(Quest& q, int)
{
    // Without a registered game nothing happens at all: no scene object is made for a game that
    // could not start.
    if (auto* game = Registered(q, &Games::mMatch3)) {
        MakeGameObject(q, "MG_MATCH3", kMatch3Place);
        game->Start();
    }
    return true;
}

bool Match3DXY(Quest& q, int n)
{
    // The setters for this game come from MatchBoardSettings, which the sliding lines below use
    // too. The two sets of words differ only in the game member and the error text, so a change to
    // one of those setters reaches both games.
    return SetIntPair(q, n, &Games::mMatch3, &MatchBoardSettings::SetTokenOffset,
                      "Match3 dXY is the offset of tokens in a net frame");
}

bool Match3RetSpeed(Quest& q, int n)
{
    // The helper gets the game, the setter and the error text, and n for checking that a value was
    // given. These handlers hold no state of their own; the setting lives in the game.
    return SetReal(q, n, &Games::mMatch3, &MatchBoardSettings::SetReturnSpeed,
                   "Not enough data to setting match3 mini-game return speed");
}

bool Match3TanimTime(Quest& q, int n)
{
    // The "tanim" word sets how long a token takes to appear, while "fanim" below sets the fall
    // time. Both are durations, unlike the "canim" word, which sets a speed.
    return SetReal(q, n, &Games::mMatch3, &MatchBoardSettings::SetAppearTime,
                   "Not enough data to setting match3 mini-game token animation time");
}

bool Match3FanimTime(Quest& q, int n)
{
    return SetReal(q, n, &Games::mMatch3, &MatchBoardSettings::SetFallTime,
                   "Not enough data to setting match3 mini-game falling animation time");
}

bool Match3CanimSpeed(Quest& q, int n)
{
    // This one is a speed, so a larger number makes the chosen token's animation quicker, where a
    // larger number in the two words above makes theirs longer.
    return SetReal(q, n, &Games::mMatch3, &MatchBoardSettings::SetSelectionSpeed,
                   "Not enough data to setting match3 mini-game chosen token animation speed");
}

bool Match3WinCond(Quest& q, int n)
{
    // The value is a share from 0 to 1, as the error text says, so three quarters is written 0.75
    // and not 75. No range check is made in this handler.
    return SetReal(q, n, &Games::mMatch3, &MatchBoardSettings::SetWinFraction,
                   "Match3 mini-game winning condition is the 0 -- 1 number");
}

// Sliding lines.
bool SquidgeDXY(Quest& q, int n)
{
    // Same setter as the match-three word, applied to mSquidge. Both numbers of the pair are
    // needed.
    return SetIntPair(q, n, &Games::mSquidge, &MatchBoardSettings::SetTokenOffset,
                      "Squidge dXY is the offset of tokens in a net frame");
}

bool SquidgeRetSpeed(Quest& q, int n)
{
    return SetReal(q, n, &Games::mSquidge, &MatchBoardSettings::SetReturnSpeed,
                   "Not enough data to setting squidge mini-game return speed");
}

bool SquidgeTanimTime(Quest& q, int n)
{
    // Appearing and falling have separate times here as well, so tuning one leaves the other as it
    // was.
    return SetReal(q, n, &Games::mSquidge, &MatchBoardSettings::SetAppearTime,
                   "Not enough data to setting squidge mini-game token animation time");
}

bool SquidgeFanimTime(Quest& q, int n)
{
    return SetReal(q, n, &Games::mSquidge, &MatchBoardSettings::SetFallTime,
                   "Not enough data to setting squidge mini-game falling animation time");
}

bool SquidgeCanimSpeed(Quest& q, int n)
{
    return SetReal(q, n, &Games::mSquidge, &MatchBoardSettings::SetSelectionSpeed,
                   "Not enough data to setting squidge mini-game chosen token animation speed");
}

bool SquidgeWinCond(Quest& q, int n)
{
    // The win share is held by each game for itself: setting it here does not touch the one of
    // match-three.
    return SetReal(q, n, &Games::mSquidge, &MatchBoardSettings::SetWinFraction,
                   "Squidge mini-game winning condition is the 0 -- 1 number");
}

// Sliced picture: the scene object comes before the start.
bool StartMemento(Quest& q, int)
{
    // The object and the start share one check, so an unregistered game leaves the scene
    // unchanged.
    if (auto* game = Registered(q, &Games::mMemento)) {
        MakeGameObject(q, "MG_MEMENTO", kMementoPlace);
        game->Start();
    }
    return true;
}

bool PauseMemento(Quest& q, int)
{
    // Pause and unpause set a plain state rather than toggling it, so repeating either word has no
    // further effect on the value passed. Without a registered game both do nothing.
    if (auto* game = Registered(q, &Games::mMemento))
        game->SetPaused(true);
    return true;
}

bool UnpauseMemento(Quest& q, int)
{
    if (auto* game = Registered(q, &Games::mMemento))
        game->SetPaused(false);
    return true;
}

bool MementoType(Quest& q, int n)
{
    // The minimum count of 2 is the command word and one value. Scripts number the types from 1
    // and the game from 0, so type 1 is passed as 0 and type 3 as 2.
    if (auto* game = GameFor(q, &Games::mMemento, n, 2, "Memento mini-game type should be set"))
        game->SetType(IntWord(q, 1) - 1);
    return true;
}

bool MementoSlice(Quest& q, int n)
{
    // Rows come first and columns second, in the order the error text names them.
    return SetIntPair(q, n, &Games::mMemento, &MGMementoApi::SetSlice, "Memento slice needs rows and cols count");
}

bool MementoDxy(Quest& q, int n)
{
    // This pair places the whole game, unlike the dXY words of the two token games, which shift
    // tokens inside their net frames.
    return SetIntPair(
        q, n, &Games::mMemento, &MGMementoApi::SetOffset,
        "Memento 'dxy' is for a position of the game itself therefore demanding pair of coordinates");
}

bool MementoMirrorSpeed(Quest& q, int n)
{
    return SetReal(q, n, &Games::mMemento, &MGMementoApi::SetMirrorSpeed, "Memento mirror speed should be set");
}

bool MementoMoveSpeed(Quest& q, int n)
{
    return SetReal(q, n, &Games::mMemento, &MGMementoApi::SetMoveSpeed, "Memento move speed should be set");
}

bool MementoSelectAnim(Quest& q, int n)
{
    // Only the speed and the maximum opacity are required, hence 3. The third value named in the
    // error text is optional.
    auto* game = GameFor(q, &Games::mMemento, n, 3,
                         "Memento select animation is animation speed, maximum opacity of white rect and a medium "
                         "opacity of white rect to cover overgoing tiles");
    if (!game)
        return true;
    // The speed is read into a variable first because C++ leaves the order of evaluating call
    // arguments open; this way word 1 is always converted before word 2.
    const double speed = DoubleWord(q, 1);
    game->SetSelectAnimation(speed, IntWord(q, 2));
    // With "set_mg_memento_select_anim 0.5 200 90" the count is 4 and 90 becomes the hover pulse.
    // With the last number left out the count is 3 and the earlier pulse setting stays.
    if (n >= 4)
        game->SetHoverPulse(IntWord(q, 3));
    return true;
}

bool MementoLayAnim(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mMemento, n, 3, "Memento lay animation is animation length and maximum scale")) {
        // Words 1 and 2 are read as real numbers, length first and scale second, so a scale such
        // as 1.2 keeps its fraction.
        const auto v = Reals<2>(q, 1);
        game->SetLayAnimation(v[0], v[1]);
    }
    return true;
}

// Shared by the two colour words, which differ only in the setter passed as a member pointer and
// in the error text. Five words are needed: the command and the R, G, B and A integers, in that
// order.
bool MementoColor(Quest& q, int n, void (MGMementoApi::*set)(int, int, int, int), const char* error)
{
    if (auto* game = GameFor(q, &Games::mMemento, n, 5, error)) {
        const auto v = Ints<4>(q, 1);
        (game->*set)(v[0], v[1], v[2], v[3]);
    }
    return true;
}

bool MementoOverColor(Quest& q, int n)
{
    return MementoColor(q, n, &MGMementoApi::SetOverColor, "Memento over color is R, G, B and A");
}

bool MementoSelectColor(Quest& q, int n)
{
    return MementoColor(q, n, &MGMementoApi::SetSelectColor, "Memento select color is R, G, B and A");
}

// Breakout: the type goes as written, the next type 0-based.
bool ArcanoidBrickTypes(Quest& q, int n)
{
    // This is a count of types, not a type number, so nothing is subtracted from it.
    return SetInt(q, n, &Games::mArcanoid, &MGArcanoidApi::SetBrickTypes,
                  "Arcanoid brick types - is the number of types used in game");
}

bool ArcanoidBrickParams(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mArcanoid, n, 5,
                             "Arcanoid brick parameters are: type number, new type after hit (-1 if it "
                             "disappears), score price and a number of instances")) {
        const auto v = Ints<4>(q, 1);
        // Only the second number is shifted: "set_mg_arcanoid_brick_params 2 1 50 10" calls
        // SetBrickParams(2, 0, 50, 10). The -1 for a brick that disappears therefore arrives as
        // -2, which matters to anyone changing how SetBrickParams tests for it.
        game->SetBrickParams(v[0], v[1] - 1, v[2], v[3]);
    }
    return true;
}

bool ArcanoidMaxHitCount(Quest& q, int n)
{
    return SetInt(q, n, &Games::mArcanoid, &MGArcanoidApi::SetMaxHitCount,
                  "Arcanoid hint count is the number of hits enough to break unbreakable");
}

bool ArcanoidField(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mArcanoid, n, 7,
                             "Arcanoid field parameters are: pair of coordinates, pair of cell width and height, "
                             "number of bricks in a row, number of bricks in a col")) {
        // Words 1 to 6 go on in the order of the error text: x, y, cell width, cell height, bricks
        // in a row, bricks in a column. All six are needed at once; no part of the field can be
        // set alone.
        const auto v = Ints<6>(q, 1);
        game->SetField(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return true;
}

// Bat-and-ball duel.
bool PongParams(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mPong, n, 3, "Pong params are opponent speed and ball speed")) {
        // The opponent's speed is the first number and the ball's the second. Swapped numbers
        // would be accepted without complaint, as both are plain reals.
        const auto v = Reals<2>(q, 1);
        game->SetSpeeds(v[0], v[1]);
    }
    return true;
}

// Towers.
bool HanoiParams(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mHanoi, n, 4,
                             "Hanoi params are hook offset, horizontal travel time and vertical travel time")) {
        // The travel times are read as integers here, as is the hook offset, so they are not given
        // as fractions like the real-valued settings of the token games.
        const auto v = Ints<3>(q, 1);
        game->SetParams(v[0], v[1], v[2]);
    }
    return true;
}

// Sequence games.
bool CashrAnims(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mCashr, n, 6,
                             "Cashr anims are: start anim, tab in anim, tab seen time, tab out anim and a round "
                             "multipier")) {
        // The first four values are integers, but the round multiplier in word 5 is read apart as
        // a real, so that a value like 0.9 keeps its fraction. Reading all five with Ints would
        // lose it.
        const auto v = Ints<4>(q, 1);
        game->SetAnimations(v[0], v[1], v[2], v[3], DoubleWord(q, 5));
    }
    return true;
}

bool CashrPause(Quest& q, int n)
{
    return SetInt(q, n, &Games::mCashr, &MGCashrApi::SetPause, "Cashr pause is the waiting time for loosing or winning");
}

bool CashrButParams(Quest& q, int n)
{
    // The pair mixes units: a vertical distance first, then a time.
    return SetIntPair(q, n, &Games::mCashr, &MGCashrApi::SetButtonParams,
                      "Cashr but params are button dY and a time of its full animation");
}

bool CashrTabParams(Quest& q, int n)
{
    if (auto* game = GameFor(q, &Games::mCashr, n, 4, "Cashr tab params are tab dY and dX-dY pare for an icon on a tab")) {
        // Word 1 is the tab's dY; words 2 and 3 are the icon's dX and dY on the tab.
        const auto v = Ints<3>(q, 1);
        game->SetTabParams(v[0], v[1], v[2]);
    }
    return true;
}

// A word that takes no values and only calls one method of its game is bound through Call, naming
// the game member and the method. Match-three and the sliced picture have start functions of their
// own because a scene object must be made first. A new handler is reachable from scripts only once
// it has a row here.
const CommandWord kWords[] = {
    {"start_mg_match3", kNoCounterSlot, StartMatch3},
    {"set_mg_match3_dXY", kNoCounterSlot, Match3DXY},
    {"set_mg_match3_ret_speed", kNoCounterSlot, Match3RetSpeed},
    {"set_mg_match3_tanim_time", kNoCounterSlot, Match3TanimTime},
    {"set_mg_match3_fanim_time", kNoCounterSlot, Match3FanimTime},
    {"set_mg_match3_canim_speed", kNoCounterSlot, Match3CanimSpeed},
    {"set_mg_match3_win_cond", kNoCounterSlot, Match3WinCond},
    {"stop_mg_match3", kNoCounterSlot, Call<&Games::mMatch3, &MGMatch3Api::Stop>},
    {"start_mg_squidge", kNoCounterSlot, Call<&Games::mSquidge, &MGSquidgeApi::Start>},
    {"stop_mg_squidge", kNoCounterSlot, Call<&Games::mSquidge, &MGSquidgeApi::Stop>},
    {"set_mg_squidge_dXY", kNoCounterSlot, SquidgeDXY},
    {"set_mg_squidge_ret_speed", kNoCounterSlot, SquidgeRetSpeed},
    {"set_mg_squidge_tanim_time", kNoCounterSlot, SquidgeTanimTime},
    {"set_mg_squidge_fanim_time", kNoCounterSlot, SquidgeFanimTime},
    {"set_mg_squidge_canim_speed", kNoCounterSlot, SquidgeCanimSpeed},
    {"set_mg_squidge_win_cond", kNoCounterSlot, SquidgeWinCond},
    {"start_mg_memento", kNoCounterSlot, StartMemento},
    {"pause_mg_memento", kNoCounterSlot, PauseMemento},
    {"unpause_mg_memento", kNoCounterSlot, UnpauseMemento},
    {"set_mg_memento_type", kNoCounterSlot, MementoType},
    {"set_mg_memento_slice", kNoCounterSlot, MementoSlice},
    {"set_mg_memento_dxy", kNoCounterSlot, MementoDxy},
    {"set_mg_memento_mirror_speed", kNoCounterSlot, MementoMirrorSpeed},
    {"set_mg_memento_move_speed", kNoCounterSlot, MementoMoveSpeed},
    {"set_mg_memento_select_anim", kNoCounterSlot, MementoSelectAnim},
    {"set_mg_memento_lay_anim", kNoCounterSlot, MementoLayAnim},
    {"set_mg_memento_over_color", kNoCounterSlot, MementoOverColor},
    {"set_mg_memento_select_color", kNoCounterSlot, MementoSelectColor},
    {"stop_mg_memento", kNoCounterSlot, Call<&Games::mMemento, &MGMementoApi::Stop>},
    {"start_mg_arcanoid", kNoCounterSlot, Call<&Games::mArcanoid, &MGArcanoidApi::Start>},
    {"restart_mg_arcanoid", kNoCounterSlot, Call<&Games::mArcanoid, &MGArcanoidApi::Restart>},
    {"reload_mg_arcanoid", kNoCounterSlot, Call<&Games::mArcanoid, &MGArcanoidApi::Reload>},
    {"stop_mg_arcanoid", kNoCounterSlot, Call<&Games::mArcanoid, &MGArcanoidApi::Stop>},
    {"set_mg_arcanoid_brick_types", kNoCounterSlot, ArcanoidBrickTypes},
    {"set_mg_arcanoid_brick_params", kNoCounterSlot, ArcanoidBrickParams},
    {"set_mg_arcanoid_max_hit_count", kNoCounterSlot, ArcanoidMaxHitCount},
    {"set_mg_arcanoid_field", kNoCounterSlot, ArcanoidField},
    {"start_mg_pong", kNoCounterSlot, Call<&Games::mPong, &MGPongApi::Start>},
    {"restart_mg_pong", kNoCounterSlot, Call<&Games::mPong, &MGPongApi::Restart>},
    {"stop_mg_pong", kNoCounterSlot, Call<&Games::mPong, &MGPongApi::Stop>},
    {"set_mg_pong_params", kNoCounterSlot, PongParams},
    {"start_mg_hanoi", kNoCounterSlot, Call<&Games::mHanoi, &MGHanoiApi::Start>},
    {"stop_mg_hanoi", kNoCounterSlot, Call<&Games::mHanoi, &MGHanoiApi::Stop>},
    {"set_mg_hanoi_params", kNoCounterSlot, HanoiParams},
    {"start_mg_cashr", kNoCounterSlot, Call<&Games::mCashr, &MGCashrApi::Start>},
    {"stop_mg_cashr", kNoCounterSlot, Call<&Games::mCashr, &MGCashrApi::Stop>},
    {"set_mg_cashr_anims", kNoCounterSlot, CashrAnims},
    {"set_mg_cashr_pause", kNoCounterSlot, CashrPause},
    {"set_mg_cashr_but_params", kNoCounterSlot, CashrButParams},
    {"set_mg_cashr_tab_params", kNoCounterSlot, CashrTabParams},
    {"start_mg_balance", kNoCounterSlot, Call<&Games::mBalance, &MGBalanceApi::Start>},
    {"stop_mg_balance", kNoCounterSlot, Call<&Games::mBalance, &MGBalanceApi::Stop>},
};

} // namespace

// The handlers and the table are local to this source, so this function is the one way to reach
// them. The table has static storage and outlives the call.
CommandFamily MiniGameBoardCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
