// What the two token-matching games take from the scene and give back to it
// alike: the token pictures, a net object as a cell, the match and percent
// messages of a check, and the tutorial tip drawn over the board.
#pragma once

#include <string>

namespace Lumo {

class GameApp;
class Graphics;
class MatchBoard;
class Quest;
struct MatchCheck;

// "MG_token_1", "MG_token_2", ... up to the first gap; those beyond the
// board's table are left out with one script error naming the game.
void ReadTokenPictures(GameApp* app, Quest* quest, MatchBoard& board, const char* game);
// The net object named, when it exists, as a cell; false when it does not.
// A net beyond the board's table is left out (the caller reports it).
bool AddNetCell(Quest* quest, const std::string& name, MatchBoard& board, int column, int row, bool& full);
// The match messages, highest count first, then every percent reached.
void PostMatchesAndPercents(Quest* quest, MatchBoard& board, const MatchCheck& check, const char* matchFormat,
                            const char* percentFormat);
// The quest's tutorial tip at its anchor, while it is up.
void DrawTutorialTip(GameApp* app, Graphics* g);

} // namespace Lumo
