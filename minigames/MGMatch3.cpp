/*
 * Plays a swap-and-match board inside a quest. Start reads the nets and token pictures from the
 * quest's objects, deals the tokens and shows the game once its checks have passed. While it is
 * visible, an update slides the tokens, and when they rest the match check removes lines, posts
 * the quest's messages and gives the removed tokens new kinds. Clicks and drags reach the tokens
 * only on a settled board. The selected token's index is shared by input, hint and drawing, and
 * its clock drives the tremble.
 */
#include "minigames/MGMatch3.h"

#include <cmath>

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "minigames/MatchBoardScene.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr int kBoardSide = 16; // nets "MG_net_a_b" for a and b up to 16
// Kinds dealt to the removed tokens before the whole board is dealt afresh:
// each try searches the board for a move, so they are few.
constexpr int kRemovedDealings = 100;

} // namespace

MGMatch3::MGMatch3(GameApp* app) : MiniGameWidget(app)
{
    mBoard.mMovesBySwaps = true;
}

void MGMatch3::SetTokenOffset(int x, int y)
{
    // A hidden game takes the offset untested, because there may be no board yet to test it
    // against; Start runs the same test once the nets are read.
    if (mVisible && !TokenOffsetPlays(mApp, "match3", mBoard, x, y, mWidth, mHeight))
        return;
    mBoard.mOffsetX = x;
    mBoard.mOffsetY = y;
}

void MGMatch3::Start()
{
    mSelectionClock = 0.0;
    mSelected = -1;
    mSettled = true;
    mDealErrorShown = false;
    mBoard.Clear();
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    if (!BoardSettingsPlay(mApp, "match3", mBoard, mSelectionSpeed))
        return;
    mBoard.mFallOnMatch = false;
    mBoard.mWidgetWidth = mWidth;

    // Level names may pad either number with a zero. For a = 3 and b = 12 the tries are
    // MG_net_3_12, MG_net_03_12, MG_net_03_012 and MG_net_3_012; the first one accepted ends the
    // search, so a cell is not added twice.
    static const char* const kNetNames[4] = {"MG_net_%d_%d", "MG_net_0%d_%d", "MG_net_0%d_0%d", "MG_net_%d_0%d"};
    for (int a = 1; a <= kBoardSide; a++)
        for (int b = 1; b <= kBoardSide; b++)
            for (const char* format : kNetNames) {
                bool full = false; // 16 x 16 nets fill the table exactly
                if (AddNetCell(quest, FormatString(format, a, b), mBoard, a - 1, b - 1, full))
                    break;
            }
    ReadTokenPictures(mApp, quest, mBoard, "Match3");

    if (mBoard.mCellCount == 0) {
        MGRefuse(mApp, "No net MG_net_1_1 in a match3 game");
        return;
    }
    if (mBoard.mTokenPictureCount < 2) {
        MGRefuse(mApp, "Match3 mini-game needs two token pictures at least (MG_token_1, MG_token_2)");
        return;
    }
    // This test needs the cells, so it comes after the nets are read.
    if (!TokenOffsetPlays(mApp, "match3", mBoard, mBoard.mOffsetX, mBoard.mOffsetY, mWidth, mHeight)) {
        mBoard.Clear();
        return;
    }
    mBoard.PlaceTokens();
    if (!mBoard.DealUntilPlayable(true)) {
        MGRefuse(mApp, "Match3 mini-game finds no dealing without a line that leaves a move");
        mBoard.Clear();
        return;
    }
    if (!WinFractionReachable(mApp, "match3", mBoard, mBoard.mWinFraction)) {
        mBoard.Clear();
        return;
    }
    // Set only after the last check; UpdateF does nothing while this is false.
    mVisible = true;
    quest->AddNote("mg_match3_shown");
}

void MGMatch3::Stop()
{
    MGStopShape(this, "mg_match3_shown", false, true);
}

void MGMatch3::UpdateF(float step)
{
    // This may hide the game, so mVisible is read after it.
    MGHideWithQuest(this);
    if (!mVisible)
        return;
    mSelectionClock += step * mSelectionSpeed;
    // The result gates both the match check here and the token clicks in MouseDown.
    mSettled = mBoard.Slide(step);
    if (mSettled)
        CheckMatches();
}

void MGMatch3::CheckMatches()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    MatchCheck check;
    // This runs on each settled update, not just after a swap, so a line formed by refilled tokens
    // is removed as well once they rest.
    mBoard.RemoveMatched(true, check);
    for (int k = 1; k <= MatchBoard::kMaxKinds; k++) {
        const int n = check.mKindCounts[k - 1];
        if (n <= 0)
            continue;
        // Both numbers are padded to two digits: four tokens of kind 3 give
        // "mg_match3_tokens03_04", ten of kind 12 give "mg_match3_tokens12_10".
        const char* format = k <= 9 ? (n <= 9 ? "mg_match3_tokens0%d_0%d" : "mg_match3_tokens0%d_%d")
                                    : (n <= 9 ? "mg_match3_tokens%d_0%d" : "mg_match3_tokens%d_%d");
        quest->AddMessage(FormatString(format, k, n));
    }
    if (!check.mRemoved.empty())
        DealRemoved(check.mRemoved);
    mBoard.FinishCheck();
    PostMatchesAndPercents(quest, mBoard, check, "mg_match3_match%d", "mg_match3_%d_percent");
    // Held while the window is away, not while the player muted the sound.
    if (mBoard.Won(check.mBrokenTokens) && mApp->mAutoMuteCount <= 0)
        quest->AddMessage("mg_match3_done");
}

void MGMatch3::DealRemoved(const std::vector<int>& removed)
{
    // Only the removed tokens change in these tries, so the player's board stays familiar. A
    // dealing is tested for a move, not for a ready line; such a line goes at a later match check.
    for (int n = 0; n < kRemovedDealings; n++) {
        for (int t : removed)
            mBoard.mTokens[t].mKind = Rand(mBoard.mTokenPictureCount);
        if (mBoard.FindMove() >= 0)
            return;
    }
    // No move comes of these tokens: the whole board is dealt afresh, or, when
    // that finds none either, stays as it is.
    int kinds[MatchBoard::kMaxCells];
    // The full dealing overwrites the kinds even when it fails, so they are kept here to be put
    // back.
    for (int i = 0; i < mBoard.mTokenCount; i++)
        kinds[i] = mBoard.mTokens[i].mKind;
    if (mBoard.DealUntilPlayable(true)) {
        // All tokens were dealt anew, so all of them appear again, not just the removed ones.
        for (int i = 0; i < mBoard.mTokenCount; i++)
            mBoard.mTokens[i].mAppearTimer = mBoard.mAppearTime;
        return;
    }
    for (int i = 0; i < mBoard.mTokenCount; i++)
        mBoard.mTokens[i].mKind = kinds[i];
    // Reported once per Start; otherwise a stuck board could repeat the message at match after
    // match.
    if (!mDealErrorShown) {
        mDealErrorShown = true;
        MGRefuse(mApp, "Match3 mini-game finds no dealing that leaves a move");
    }
}

float MGMatch3::TrembleX(double clock) const
{
    // The sine is 0 at clock 0, so a token just selected starts from its own place; TREMXT sets
    // the pace and TREMX the reach in x.
    return std::sin((float)clock * (float)mApp->mConfig.TREMXT) * (float)mApp->mConfig.TREMX;
}

float MGMatch3::TrembleY(double clock) const
{
    return std::sin((float)clock * (float)mApp->mConfig.TREMYT) * (float)mApp->mConfig.TREMY;
}

void MGMatch3::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    float dx = 0.0f, dy = 0.0f;
    if (mSelected >= 0) {
        dx = TrembleX(mSelectionClock);
        dy = TrembleY(mSelectionClock);
    }
    mBoard.Draw(g, mSelected, dx, dy);
    DrawTutorialTip(mApp, g);
}

void MGMatch3::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGMatch3::Select(int token)
{
    mSelected = token;
    mSelectionClock = 0.0;
}

void MGMatch3::MouseDown(int x, int y, int button, int clickCount)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (quest && quest->TutorialTipActive()) {
        MGQuestMouseDown(mApp, x, y, button, clickCount);
        return;
    }
    MGPanelMouseDown(mApp, x, y, button, clickCount);
    if (!mSettled)
        return;
    const int t = mBoard.TokenUnderPoint(x, y);
    if (t < 0)
        return;
    // A first click, or one on a token that is not a neighbour, only moves the selection. The
    // range test comes before AreNeighbours uses the index.
    if (mSelected < 0 || mSelected >= mBoard.mTokenCount || !mBoard.AreNeighbours(mSelected, t)) {
        Select(t);
        return;
    }
    mLastMove = 'l';
    // The swap is made on the board first, because HasMatch judges the board as it stands. Without
    // a match a second swap of the same pair undoes it, and the clicked token becomes the
    // selection.
    mBoard.SwapCells(mSelected, t);
    if (mBoard.HasMatch()) {
        mSelected = -1;
        return;
    }
    mBoard.SwapCells(mSelected, t);
    Select(t);
}

void MGMatch3::MouseUp(int x, int y, int button, int clickCount)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (quest && quest->TutorialTipActive())
        return;
    MGPanelMouseUp(mApp, x, y, button, clickCount);
}

void MGMatch3::MouseDrag(int x, int y)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (quest && quest->TutorialTipActive())
        return;
    MGPanelMouseDrag(mApp, x, y);
    // A drag over a token counts as a click there, so pulling from the selected token onto its
    // neighbour swaps them without a second press. The panel gets that press too.
    if (mSelected >= 0 && mBoard.TokenUnderPoint(x, y) >= 0)
        MouseDown(x, y, 0, 0);
}

void MGMatch3::ShowHint(int objectIndex)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || objectIndex <= 0 || objectIndex >= quest->mObjectCount)
        return;
    int t = mBoard.FindHintMove();
    if (t < 0)
        t = mBoard.FindAnyHintMove();
    if (t < 0)
        return;
    const MatchToken& token = mBoard.mTokens[t];
    const double x = (int)token.mX + mBoard.TokenWidth(t) / 2, y = (int)token.mY + mBoard.TokenHeight(t) / 2;
    QuestObject& o = quest->mObjects[objectIndex];
    o.mX = x;
    o.mY = y;
    // The shift is taken before the loop, which changes corner 0 itself. With corner 0 at (100,
    // 50) and the token's middle at (300, 200), all corners move by (200, 150), so the object
    // keeps its shape and corner 0 lands on the middle.
    const double dx = x - o.mCorners[0].x, dy = y - o.mCorners[0].y;
    for (QuadCorner& c : o.mCorners) {
        c.x += dx;
        c.y += dy;
    }
    mSelected = t;
}

} // namespace Lumo
