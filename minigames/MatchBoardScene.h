// What the two token-matching games take from the scene and give back to it
// alike: the token pictures, a net object as a cell, the match and percent
// messages of a check, the settings they can play with, and the tutorial tip
// drawn over the board.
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
// The board settings a game plays with, each named by its script word
// ("set_mg_match3_ret_speed" for the game "match3"): the return speed above 0
// and fast enough to bring a token across the game within a minute, the appear
// and fall times not below 0 and at most a minute, the selection speed above 0
// with one tremble of the chosen token within a minute (match-three; finite
// for the sliding lines, which draw none), the win fraction finite, above 0
// and at most 1.
enum BoardSetting { BOARD_RETURN_SPEED, BOARD_APPEAR_TIME, BOARD_FALL_TIME, BOARD_SELECTION_SPEED, BOARD_WIN_FRACTION };
// Whether the game can play with the value; false after one script error
// naming the setting.
bool BoardSettingPlays(GameApp* app, const char* game, BoardSetting setting, double value);
// Every board setting, as Start checks them; false after the first one's error.
bool BoardSettingsPlay(GameApp* app, const char* game, const MatchBoard& board, double selectionSpeed);
// A setter's write: refused, the old value kept, while the game runs and
// cannot play with the value.
void SetBoardSetting(GameApp* app, const char* game, bool running, BoardSetting setting, double value,
                     MatchBoard& board, double& selectionSpeed);
// Whether the nets that can ever break reach the win fraction; false after
// one script error naming the setting and the first net that never breaks.
bool WinFractionReachable(GameApp* app, const char* game, const MatchBoard& board, double fraction);
// Whether the token offset (dx, dy) keeps a part of every token on the game
// (width x height): a token off it is never pressed nor seen. False after one
// script error naming the offset and the first net whose token would be off.
bool TokenOffsetPlays(GameApp* app, const char* game, const MatchBoard& board, int dx, int dy, int width,
                      int height);
// The quest's tutorial tip at its anchor, while it is up.
void DrawTutorialTip(GameApp* app, Graphics* g);

} // namespace Lumo
