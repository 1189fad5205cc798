/*
 * Runs a match game in which whole rows or columns are shifted, using MatchBoard for the rules and
 * the drawing of nets and tokens. Start builds and checks the board and makes the widget visible
 * only when each check has passed. MouseDown picks a token, MouseDrag settles the direction and
 * the drag offset, and MouseUp shifts the line and takes the shift back if no line of three
 * results. UpdateF slides the tokens and, once they are settled, calls CheckMatches, which may set
 * off further matches by dealing new kinds. Presses on tokens are accepted only while the board is
 * settled.
 */
#include "minigames/MGSquidge.h"

#include <cmath>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "minigames/MatchBoardScene.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"

namespace Lumo {

namespace {

constexpr int kSide = 256; // nets "MG_net_a_b" for a and b up to 256
constexpr double kJump = 0.001;     // a shifted token jumps to its cell
constexpr double kSnapBack = 0.01;  // a shift undone before the direction was fixed

// The smallest and largest column (or row) among the tokens of a row (or
// column).
void Span(const MatchBoard& board, bool row, int line, int& low, int& high)
{
    // A line without tokens would leave low above high. Callers pass the line of an existing
    // token, so the length high - low + 1 is at least 1.
    low = 1 << 30;
    high = -1;
    for (int i = 0; i < board.mTokenCount; i++) {
        const MatchToken& t = board.mTokens[i];
        if ((row ? t.mRow : t.mColumn) != line)
            continue;
        const int at = row ? t.mColumn : t.mRow;
        if (at < low)
            low = at;
        if (at > high)
            high = at;
    }
}

} // namespace

MGSquidge::MGSquidge(GameApp* app) : MiniGameWidget(app) {}

void MGSquidge::SetTokenOffset(int x, int y)
{
    // A visible game keeps its old offset if the new one is refused. Before the game is shown any
    // offset is stored, and Start tests it. Tokens already placed move to a new offset through the
    // targets that Slide reads.
    if (mVisible && !TokenOffsetPlays(mApp, "squidge", mBoard, x, y, mWidth, mHeight))
        return;
    mBoard.mOffsetX = x;
    mBoard.mOffsetY = y;
}

void MGSquidge::Start()
{
    mApp->Log("Squidge started");
    mSelectionClock = 0.0;
    mDone = false;
    mRowVotes = mColumnVotes = 0;
    mPressed = mDragged = -1;
    mDirection = 'n';
    mSettled = true;
    mShuffleErrorShown = false;
    // Clear empties the cells and tokens but leaves the settings, so values given before Start
    // still hold.
    mBoard.Clear();
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    if (!BoardSettingsPlay(mApp, "squidge", mBoard, mSelectionSpeed))
        return;
    mBoard.mFallOnMatch = true;
    mBoard.mWidgetWidth = mWidth;

    bool reported = false;
    // Names count from 1 and grid places from 0, so MG_net_1_1 goes to place 0, 0. The search runs
    // on after the board is full, and reported keeps the message to a single one.
    for (int a = 1; a <= kSide; a++)
        for (int b = 1; b <= kSide; b++) {
            bool full = false;
            if (AddNetCell(quest, FormatString("MG_net_%d_%d", a, b), mBoard, a - 1, b - 1, full) && full &&
                !reported) {
                reported = true;
                MGRefuse(mApp, FormatString("Squidge mini-game takes %d nets; MG_net_%d_%d and those after it are left out",
                                            MatchBoard::kMaxCells, a, b));
            }
        }
    ReadTokenPictures(mApp, quest, mBoard, "Squidge");

    Image* mask = nullptr;
    Image* highlight = nullptr;
    // Both pictures are fetched into locals first, so the members change only when both were
    // found.
    if (!MGRequiredPicture(mApp, "MG_mask", mask) || !MGRequiredPicture(mApp, "MG_HL", highlight)) {
        mBoard.Clear();
        return;
    }
    mMask = mask;
    mHighlight = highlight;
    if (mBoard.mCellCount == 0) {
        MGRefuse(mApp, "No net MG_net_1_1 in a squidge game");
        return;
    }
    // With a single kind, any three tokens in a line would match and a board with such a line
    // could not be dealt without one.
    if (mBoard.mTokenPictureCount < 2) {
        MGRefuse(mApp, "Squidge mini-game needs two token pictures at least (MG_token_1, MG_token_2)");
        mBoard.Clear();
        return;
    }
    if (!TokenOffsetPlays(mApp, "squidge", mBoard, mBoard.mOffsetX, mBoard.mOffsetY, mWidth, mHeight)) {
        mBoard.Clear();
        return;
    }
    // The order matters: PlaceTokens needs the finished cells, and the dealing needs both the
    // tokens and the number of pictures. The false argument accepts a dealing without testing
    // whether a neighbour swap would make a line.
    mBoard.PlaceTokens();
    if (!mBoard.DealUntilPlayable(false)) {
        MGRefuse(mApp, "Squidge mini-game finds no dealing without a line");
        mBoard.Clear();
        return;
    }
    if (!WinFractionReachable(mApp, "squidge", mBoard, mBoard.mWinFraction)) {
        mBoard.Clear();
        return;
    }
    mVisible = true;
    quest->AddNote("mg_squidge_shown");
}

void MGSquidge::Stop()
{
    mApp->Log("Squidge stopped");
    MGStopShape(this, "mg_squidge_shown", false, true);
}

void MGSquidge::UpdateF(float step)
{
    MGHideWithQuest(this);
    if (!mVisible)
        return;
    if (!(mApp->mPage && mApp->mPage->mDialogShown))
        mApp->SetCursor(CURSOR_HAND);
    mSelectionClock += step * mSelectionSpeed;
    // MouseDown reads this flag too, so no new drag starts while tokens are still on their way.
    mSettled = mBoard.Slide(step);
    if (mSettled)
        CheckMatches();
}

void MGSquidge::CheckMatches()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (mDone || !quest)
        return;
    MatchCheck check;
    // A column move refills along columns and a row move along rows. The new kinds are dealt only
    // after RemoveMatched has counted the old ones. If they form another line, the next settled
    // update takes it.
    mBoard.RemoveMatched(mLastMove == 'l', check);
    for (int t : check.mRemoved)
        mBoard.mTokens[t].mKind = Rand(mBoard.mTokenPictureCount);
    mBoard.FinishCheck();
    PostMatchesAndPercents(quest, mBoard, check, "mg_squidge_match%d", "mg_squidge_%d_percent");
    if (mBoard.Won(check.mBrokenTokens)) {
        quest->AddMessage("mg_squidge_done");
        mDone = true;
    }
}

void MGSquidge::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGSquidge::MouseDown(int x, int y, int button, int clickCount)
{
    if (mDone)
        return;
    Quest* quest = MGCurrentQuest(mApp);
    if (quest && quest->TutorialTipActive()) {
        MGQuestMouseDown(mApp, x, y, button, clickCount);
        return;
    }
    MGPanelMouseDown(mApp, x, y, button, clickCount);
    // Ignoring presses on a moving board keeps the token's grid place and its place on the screen
    // in agreement.
    if (!mSettled || !quest)
        return;
    const int t = mBoard.TokenUnderPoint(x, y);
    if (t < 0) {
        if (!(mApp->mMainPanel && mApp->mMainPanel->IsOverHud(x, y)))
            quest->AddMessage("mg_squidge_click");
        return;
    }
    quest->AddMessage("mg_squidge_ball");
    // A second press during a drag leaves the start point and the dragged token as they were.
    if (mPressed >= 0)
        return;
    mDragStartX = mDragX = x;
    mDragStartY = mDragY = y;
    mSelectionClock = 0.0;
    mPressed = mDragged = t;
    int low, high;
    // Draw needs these lengths to set the repeated copies of the line one full line apart.
    Span(mBoard, false, mBoard.mTokens[t].mColumn, low, high);
    mColumnLength = high - low + 1;
    Span(mBoard, true, mBoard.mTokens[t].mRow, low, high);
    mRowLength = high - low + 1;
}

void MGSquidge::MouseDrag(int x, int y)
{
    if (mApp->mMainPanel)
        mApp->mMainPanel->MouseDrag(x, y);
    Quest* quest = MGCurrentQuest(mApp);
    if ((quest && quest->TutorialTipActive()) || !mIsOver || mDragged < 0)
        return;
    const int dx = x - mDragStartX, dy = y - mDragStartY;
    // The direction is fixed after five votes in a row for the same one. Four column votes
    // followed by one row vote leave 0 and 1, so the count starts again. A product of exactly 0,
    // as in a purely level or upright drag, votes for the row.
    if (mRowVotes < kVotesToFix && mColumnVotes < kVotesToFix) {
        if ((double)dx * dy > 0) {
            mDirection = 'c';
            mColumnVotes++;
            mRowVotes = 0;
        } else {
            mDirection = 'r';
            mRowVotes++;
            mColumnVotes = 0;
        }
    }
    if (mDirection == 'n')
        return;
    const MatchToken& d = mBoard.mTokens[mDragged];
    const bool column = mDirection == 'c';
    // The step from one cell to the next is measured between the dragged token and the one before
    // it, or the one after it at the start of the line. With neither present, f and g are the same
    // token, the step is 0 and the line stays put.
    int f = column ? mBoard.TokenAt(d.mColumn, d.mRow - 1) : mBoard.TokenAt(d.mColumn - 1, d.mRow);
    int g = mDragged;
    if (f < 0) {
        f = mDragged;
        g = column ? mBoard.TokenAt(d.mColumn, d.mRow + 1) : mBoard.TokenAt(d.mColumn + 1, d.mRow);
    }
    if (g < 0)
        g = f;
    mStepX = mBoard.mTokens[g].mX - mBoard.mTokens[f].mX;
    mStepY = mBoard.mTokens[g].mY - mBoard.mTokens[f].mY;
    const double length = std::sqrt(mStepX * mStepX + mStepY * mStepY);
    const double pointer = std::sqrt((double)dx * dx + (double)dy * dy);
    if (length > 0.0001 && pointer > 0.0001) {
        // The pointer's movement is projected onto the line. With a step of (30, 40), length 50,
        // and a pointer movement of (50, 0), p is 30 and the tokens are drawn (18, 24) away from
        // rest.
        const double p = (mStepX * dx + mStepY * dy) / length;
        mDragX = (int)(mDragStartX + mStepX * p / length);
        mDragY = (int)(mDragStartY + mStepY * p / length);
    } else {
        mDragX = mDragStartX;
        mDragY = mDragStartY;
    }
}

bool MGSquidge::ShiftLine(bool row, int line, int n, int low, int high, double appear)
{
    const int span = high - low + 1;
    bool onNets = true;
    for (int i = 0; i < mBoard.mTokenCount; i++) {
        MatchToken& t = mBoard.mTokens[i];
        if ((row ? t.mRow : t.mColumn) != line)
            continue;
        int& at = row ? t.mColumn : t.mRow;
        // A single wrap is enough because n is smaller than the span. With low 2, high 6 and n 3,
        // column 5 becomes 8 and then 3. Shifting by -n with the same ends restores the line
        // exactly.
        at += n;
        if (at > high)
            at -= span;
        else if (at < low)
            at += span;
        // A timer other than 0 makes Slide put the token straight on its cell instead of moving it
        // across the board.
        t.mAppearTimer = appear;
        if (mBoard.CellAt(t.mColumn, t.mRow) < 0)
            onNets = false;
    }
    // HasMatch looks tokens up through the grid, which is out of date until this call.
    mBoard.Reindex();
    return onNets;
}

void MGSquidge::MouseUp(int x, int y, int button, int clickCount)
{
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    Quest* quest = MGCurrentQuest(mApp);
    if (quest && quest->TutorialTipActive())
        return;
    if (mDragged >= 0 && mDragged < mBoard.mTokenCount && mDirection != 'n') {
        const MatchToken& d = mBoard.mTokens[mDragged];
        // The place is copied because d refers to a token that ShiftLine is about to move.
        const int C = d.mColumn, R = d.mRow;
        const bool row = mDirection == 'r';
        // The tokens' resting places are compared, not the dragged ones, so the nearest token
        // marks the cell the dragged one should take. If that is column 4 and the drag began in
        // column 1, the line shifts by 3.
        const int nearest = row ? mBoard.NearestTokenInRow(x, y, R) : mBoard.NearestTokenInColumn(x, y, C);
        // Nothing near the pointer on the line: nothing moves.
        if (nearest >= 0) {
            int low, high;
            Span(mBoard, row, row ? R : C, low, high);
            const int n = row ? mBoard.mTokens[nearest].mColumn - C : mBoard.mTokens[nearest].mRow - R;
            mLastMove = row ? 'r' : 'l';
            const bool onNets = ShiftLine(row, row ? R : C, n, low, high, kJump);
            // The shift is tried on the real board and taken back if a token has no net or the
            // board shows no line. The timers of the second call replace those of the first.
            if (!onNets || !mBoard.HasMatch()) {
                const bool fixed = mRowVotes >= kVotesToFix || mColumnVotes >= kVotesToFix;
                ShiftLine(row, row ? R : C, -n, low, high, fixed ? mBoard.mAppearTime : kSnapBack);
            }
        }
    }
    mDragged = -1;
    mPressed = -1;
    mDirection = 'n';
    mRowVotes = mColumnVotes = 0;
}

void MGSquidge::Draw(Graphics* g)
{
    mBoard.DrawNets(g);
    const int offX = mDragX - mDragStartX, offY = mDragY - mDragStartY;
    const bool dragging = mDragged >= 0 && mDragged < mBoard.mTokenCount;
    const MatchToken* dragged = dragging ? &mBoard.mTokens[mDragged] : nullptr;
    const int n = mDirection == 'c' ? mColumnLength : mRowLength;
    for (int i = 0; i < mBoard.mTokenCount; i++) {
        const MatchToken& t = mBoard.mTokens[i];
        if (i == mDragged && mHighlight) {
            const double cx = t.mX + mBoard.TokenWidth(i) / 2.0 + offX, cy = t.mY + mBoard.TokenHeight(i) / 2.0 + offY;
            g->DrawImage(mHighlight, (int)(cx - mHighlight->mWidth / 2.0), (int)(cy - mHighlight->mHeight / 2.0));
        }
        const bool inLine = dragged && ((mDirection == 'c' && t.mColumn == dragged->mColumn) ||
                                        (mDirection == 'r' && t.mRow == dragged->mRow));
        if (!inLine) {
            mBoard.DrawToken(g, i, (int)t.mX, (int)t.mY);
            continue;
        }
        const double px = t.mX + offX, py = t.mY + offY;
        // Copies one line length apart fill the gap at either end: with 5 tokens and a step of 40
        // across, they stand 200 apart. The mask is drawn later, over whatever these copies cover.
        for (int k = -2; k <= 2; k++)
            mBoard.DrawToken(g, i, (int)(px + k * n * mStepX), (int)(py + k * n * mStepY));
    }
    if (mMask)
        g->DrawImage(mMask, 0, 0);
    DrawTutorialTip(mApp, g);
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
}

void MGSquidge::ShuffleBoard()
{
    mPressed = -1;
    Quest* quest = MGCurrentQuest(mApp);
    if (quest)
        quest->AddMessage("mg_squidge_reset");
    if (mBoard.mTokenCount == 0 || mBoard.mTokenPictureCount < 1)
        return;
    // When every try fails, the last dealing stays on the board, lines included. The message
    // appears once for each Start.
    const bool dealt = mBoard.DealUntilPlayable(false);
    for (int i = 0; i < mBoard.mTokenCount; i++)
        mBoard.mTokens[i].mAppearTimer = mBoard.mAppearTime;
    if (!dealt && !mShuffleErrorShown) {
        mShuffleErrorShown = true;
        MGRefuse(mApp, "Squidge mini-game finds no dealing without a line");
    }
}

} // namespace Lumo
