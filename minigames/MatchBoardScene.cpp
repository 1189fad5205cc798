/*
 * Connects a MatchBoard to the quest's scene and the game's script: named scene objects become
 * token pictures and cells, and a match check's results go back as quest messages. The rest mostly
 * decides whether a setting can be played with. Those tests return false once a value is refused,
 * and callers chain them with && so that a refusal stops the later tests. The board holds all
 * settings but the selection speed, which callers pass separately. Limits that depend on the nets,
 * such as the reachable win fraction and the token offset, are tested apart from the plain ranges
 * because they need the cells in place.
 */
#include "minigames/MatchBoardScene.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/panel/TutorialDialog.h"
#include "minigames/MatchBoard.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;

// Folds every unusable result into -1, so callers need only test for a negative slot. Slot 0 and
// slots from kPlaceholderSlot up count as not found.
int FoundSlot(Quest* quest, const std::string& name)
{
    const int slot = quest->FindObjSilent(name);
    return slot <= 0 || slot >= kPlaceholderSlot ? -1 : slot;
}

// Match-three trembles the chosen token by sin(clock x TREMXT) and
// sin(clock x TREMYT), the clock going at the selection speed: a speed as
// the others are, above 0 and one tremble (of the slower shake) within a
// minute. The sliding lines draw no tremble: any finite value does.
bool SelectionSpeedPlays(GameApp* app, const char* game, const char* word, double value)
{
    if (std::strcmp(game, "match3") != 0)
        return MGFinite(app, word, value);
    if (!MGAboveZero(app, word, value))
        return false;
    // Zero means no usable factor yet. A factor of 0 never completes a shake and would divide by
    // zero below, so it is skipped along with non-finite ones. The sign only reverses the shake,
    // hence fabs. With factors 0.5 and 0.25 the slowest is 0.25, and the clock must cover 2 pi /
    // 0.25, about 25.1, within the minute. With no usable factor, being above 0 is enough.
    double slowest = 0.0;
    for (double factor : {app->mConfig.TREMXT, app->mConfig.TREMYT})
        if (std::isfinite(factor) && factor != 0.0 && (slowest == 0.0 || std::fabs(factor) < slowest))
            slowest = std::fabs(factor);
    return slowest == 0.0 ||
           MGMoveWithinAMinute(app, word, value, 2.0 * kPi / slowest, "one tremble of the chosen token");
}

} // namespace

void ReadTokenPictures(GameApp* app, Quest* quest, MatchBoard& board, const char* game)
{
    board.mTokenPictureCount = 0;
    for (int i = 1;; i++) {
        const int slot = FoundSlot(quest, FormatString("MG_token_%d", i));
        if (slot < 0)
            return;
        // Tested only after the object is found, so exactly kMaxKinds pictures raise no error; the
        // first one beyond them does, and ends the reading.
        if (i > MatchBoard::kMaxKinds) {
            MGRefuse(app, FormatString("%s mini-game takes %d token pictures; MG_token_%d and above are left out", game,
                                       MatchBoard::kMaxKinds, i));
            return;
        }
        // Kinds count from 0 and names from 1, so MG_token_1 lands at index 0. The pointer stays
        // the scene object's picture.
        board.mTokenPictures[board.mTokenPictureCount++] = quest->mObjects[slot].mImage;
    }
}

// A true return means the object exists, not that its cell was added: with the table full it
// returns true and sets full. When the object is missing, full keeps the value the caller gave it.
bool AddNetCell(Quest* quest, const std::string& name, MatchBoard& board, int column, int row, bool& full)
{
    const int slot = FoundSlot(quest, name);
    if (slot < 0)
        return false;
    const QuestObject& o = quest->mObjects[slot];
    full = !board.AddCell(o.mImage, column, row, (int)o.mCorners[0].x, (int)o.mCorners[0].y);
    return true;
}

void PostMatchesAndPercents(Quest* quest, MatchBoard& board, const MatchCheck& check, const char* matchFormat,
                            const char* percentFormat)
{
    // A match count c is posted as c + 2, so 1 gives 3 and 2 gives 4. Each count gives one message
    // however many tokens share it, and index 0, the unmatched tokens, is passed over.
    for (int c = MatchCheck::kCounts - 1; c >= 1; c--)
        if (check.mCountSeen[c] > 0)
            quest->AddMessage(FormatString(matchFormat, c + 2));
    for (int p : board.TakePercents(check.mBrokenTokens))
        quest->AddMessage(FormatString(percentFormat, p));
}

bool BoardSettingPlays(GameApp* app, const char* game, BoardSetting setting, double value)
{
    // Indexed by BoardSetting, so the words must stay in the enum's order.
    static const char* const kWords[] = {"ret_speed", "tanim_time", "fanim_time", "canim_speed", "win_cond"};
    const std::string word = FormatString("set_mg_%s_%s", game, kWords[setting]);
    // A token may have to come back across the whole game.
    const double across = std::hypot(kGameWidth, kGameHeight);
    switch (setting) {
    case BOARD_RETURN_SPEED:
        return MGAboveZero(app, word.c_str(), value) &&
               MGMoveWithinAMinute(app, word.c_str(), value, across, "a token's way back across the game");
    case BOARD_APPEAR_TIME:
        return MGNotBelowZero(app, word.c_str(), value) &&
               MGTimeWithinAMinute(app, word.c_str(), value, "a token's fade-in");
    case BOARD_FALL_TIME:
        return MGNotBelowZero(app, word.c_str(), value) &&
               MGTimeWithinAMinute(app, word.c_str(), value, "a net's fall");
    case BOARD_SELECTION_SPEED: return SelectionSpeedPlays(app, game, word.c_str(), value);
    // Leaves the switch for the win fraction's own tests below; the other settings have returned
    // by then.
    case BOARD_WIN_FRACTION: break;
    }
    // Must come before the range tests: a NaN fails both comparisons and would be accepted.
    if (!MGFinite(app, word.c_str(), value))
        return false;
    // Nothing broken already reaches a fraction of 0.
    if (value <= 0.0) {
        MGRefuse(app, FormatString("%s %g: the game would be won before any move; the value must be above 0 and at "
                                   "most 1",
                                   word.c_str(), value));
        return false;
    }
    if (value > 1.0) {
        std::string name = game;
        name[0] = (char)toupper((unsigned char)name[0]);
        MGRefuse(app, name + " mini-game winning condition above 1 can never be reached");
        return false;
    }
    return true;
}

bool BoardSettingsPlay(GameApp* app, const char* game, const MatchBoard& board, double selectionSpeed)
{
    return BoardSettingPlays(app, game, BOARD_WIN_FRACTION, board.mWinFraction) &&
           BoardSettingPlays(app, game, BOARD_RETURN_SPEED, board.mReturnSpeed) &&
           BoardSettingPlays(app, game, BOARD_APPEAR_TIME, board.mAppearTime) &&
           BoardSettingPlays(app, game, BOARD_FALL_TIME, board.mFallTime) &&
           BoardSettingPlays(app, game, BOARD_SELECTION_SPEED, selectionSpeed);
}

bool WinFractionReachable(GameApp* app, const char* game, const MatchBoard& board, double fraction)
{
    const NeverBreakingNets never = board.NeverBreaking();
    const int breakable = board.mCellCount - never.mCount;
    // The same sum the win test makes.
    if (never.mCount == 0 || (double)breakable / board.mCellCount >= fraction)
        return true;
    const MatchCell& cell = board.mCells[never.mFirst];
    std::string why = FormatString("the net at column %d, row %d lies on no line of three and at the board's edge",
                                   cell.mColumn + 1, cell.mRow + 1);
    // A strip has a different cause, so its wording replaces the single net's and names both ends.
    if (never.mStripFirst >= 0) {
        const MatchCell &first = board.mCells[never.mStripFirst], &last = board.mCells[never.mStripLast];
        why = FormatString("the nets at column %d, row %d to column %d, row %d are a line of three cut off by holes, "
                           "whose tokens no move can ever change",
                           first.mColumn + 1, first.mRow + 1, last.mColumn + 1, last.mRow + 1);
    }
    MGRefuse(app, FormatString("set_mg_%s_win_cond %g: only %d of the %d nets can ever break (%s); the value must be at "
                               "most %g",
                               game, fraction, breakable, board.mCellCount, why.c_str(),
                               (double)breakable / board.mCellCount));
    return false;
}

void SetBoardSetting(GameApp* app, const char* game, bool running, BoardSetting setting, double value,
                     MatchBoard& board, double& selectionSpeed)
{
    // While the game is not running, any value is stored unchecked; BoardSettingsPlay has to catch
    // a bad one before play.
    if (running && !BoardSettingPlays(app, game, setting, value))
        return;
    // Runs after the range test, so the fraction is already finite, above 0 and at most 1 here.
    if (running && setting == BOARD_WIN_FRACTION && !WinFractionReachable(app, game, board, value))
        return;
    switch (setting) {
    case BOARD_RETURN_SPEED: board.mReturnSpeed = value; break;
    case BOARD_APPEAR_TIME: board.mAppearTime = value; break;
    case BOARD_FALL_TIME: board.mFallTime = value; break;
    case BOARD_SELECTION_SPEED: selectionSpeed = value; break;
    case BOARD_WIN_FRACTION: board.mWinFraction = value; break;
    }
}

bool TokenOffsetPlays(GameApp* app, const char* game, const MatchBoard& board, int dx, int dy, int width,
                      int height)
{
    // The largest width and height over all pictures are taken, possibly from different ones,
    // since any kind may be dealt to a cell. The wide type keeps a huge script offset from
    // overflowing when added to a cell's position.
    long long tokenWidth = 0, tokenHeight = 0;
    for (int k = 0; k < board.mTokenPictureCount; k++) {
        tokenWidth = std::max<long long>(tokenWidth, MGWidth(board.mTokenPictures[k]));
        tokenHeight = std::max<long long>(tokenHeight, MGHeight(board.mTokenPictures[k]));
    }
    for (int i = 0; i < board.mCellCount; i++) {
        const MatchCell& cell = board.mCells[i];
        const long long x = (long long)cell.mX + dx, y = (long long)cell.mY + dy;
        // The comparisons are strict, so merely touching an edge counts as off. A token 40 wide at
        // x -40 is refused; at -39 one column still shows and it passes.
        if (x + tokenWidth > 0 && x < width && y + tokenHeight > 0 && y < height)
            continue;
        MGRefuse(app, FormatString("set_mg_%s_dXY %d %d: the token of net column %d, row %d would lie off the game",
                                   game, dx, dy, cell.mColumn + 1, cell.mRow + 1));
        return false;
    }
    return true;
}

void DrawTutorialTip(GameApp* app, Graphics* g)
{
    Quest* quest = MGCurrentQuest(app);
    if (quest && quest->TutorialTipActive() && quest->mTutorialAnchor && app->mTutorialDialog)
        app->mTutorialDialog->DrawTip(g, (int)quest->mTutorialAnchor->mEffX, (int)quest->mTutorialAnchor->mEffY);
}

} // namespace Lumo
