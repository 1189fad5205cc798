/*
 * Cuts a picture into tiles, scrambles them and lets the player restore it by flipping tiles,
 * swapping two of them or sliding them into a hole. Start checks the settings, copies them for the
 * running game, cuts and then scrambles. A click only sets a flip direction or new targets;
 * UpdateF carries out the motion, and a tile coming to rest leads to the solved test. A tile keeps
 * its slot in the array for the whole game while its position changes, so row and column indices
 * name a piece, not a place on the screen.
 */
#include "minigames/MGMemento.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/seams/QuestObject.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "game/scenes/UCD.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

// Strictly inside the box.
bool Inside(int x, int y, int bx, int by, double w, double h)
{
    // A point on the border between two tiles belongs to neither: with tiles at 0 and 100, each
    // 100 wide, x = 100 hits none.
    return x > bx && x < bx + w && y > by && y < by + h;
}

} // namespace

MGMemento::MGMemento(GameApp* app) : MiniGameWidget(app) {}

MGMemento::~MGMemento() = default;

void MGMemento::SetOverColor(int r, int g, int b, int a)
{
    mOverColor[0] = r, mOverColor[1] = g, mOverColor[2] = b, mOverColor[3] = a;
}

void MGMemento::SetSelectColor(int r, int g, int b, int a)
{
    mSelectColor[0] = r, mSelectColor[1] = g, mSelectColor[2] = b, mSelectColor[3] = a;
}

void MGMemento::FreeTiles()
{
    // Goes over the whole array, not just the current rows and columns, since an earlier game may
    // have had more of them.
    for (auto& row : mTiles)
        for (Tile& t : row)
            t.mPicture.reset();
}

// In the slide game the selected indices name the hole, which is the piece left undrawn, not a
// choice of the player.
bool MGMemento::IsHole(int row, int column) const
{
    return mGameType == SLIDE && row == mSelectedRow && column == mSelectedColumn;
}

// Returns an empty string when the settings can be played. The order matters: the side counts are
// proved to be at least 1 before they serve as divisors below.
std::string MGMemento::Refusal(Image* source) const
{
    if (mRows < 1 || mRows > kMaxSide || mColumns < 1 || mColumns > kMaxSide)
        return FormatString("Memento slice of %d rows and %d columns, each must be 1 to %d", mRows, mColumns,
                            kMaxSide);
    if (mRows * mColumns == 1)
        return "Memento slice of a single tile can not be scrambled";
    // The message counts the types from 1, the stored value from 0.
    if (mType < MIRROR || mType > SLIDE)
        return FormatString("Memento mini-game type %d is not 1, 2 or 3", mType + 1);
    // Every tile needs at least one pixel each way.
    if (source->mWidth < mColumns || source->mHeight < mRows)
        return FormatString("Memento picture of %d x %d is too small for %d x %d tiles", source->mWidth,
                            source->mHeight, mColumns, mRows);
    // Swap and slide find a tile's home by comparing its whole-pixel position with column *
    // mTileWidth. A width of 100 in 3 columns gives 33.33, which position 33 never equals, so the
    // game could not be solved. The mirror game compares only the flip scale and takes any size.
    if (mType != MIRROR && (source->mWidth % mColumns != 0 || source->mHeight % mRows != 0))
        return FormatString("Memento picture of %d x %d can not be cut into %d x %d whole tiles", source->mWidth,
                            source->mHeight, mColumns, mRows);
    return SpeedRefusal(mType, mMoveSpeed, mMirrorSpeedSetting, source->mWidth, source->mHeight, mRows, mColumns);
}

std::string MGMemento::SpeedRefusal(int type, double moveSpeed, double mirrorSpeed, int width, int height, int rows,
                                    int columns) const
{
    // A flip or a tile's move must end within a minute: a flip goes from -1
    // to 1; a swap may take a tile across the picture, a slide one place on.
    if (type == MIRROR) {
        // With 60 seconds to a minute this is 2 / 60, about 0.033. The small tolerance admits a
        // speed set to the limit itself despite rounding, and isfinite keeps out NaN and infinity.
        const double least = 2.0 / kMGLongestMove;
        if (std::isfinite(mirrorSpeed) && mirrorSpeed >= least * (1.0 - 1e-9))
            return "";
        return FormatString("Memento mirror speed %g must be a finite number of %g or more (a flip within a minute)",
                            mirrorSpeed, least);
    }
    const double tileWidth = (double)width / columns, tileHeight = (double)height / rows;
    // For 600 x 400 pixels in 4 x 4 tiles a slide goes 150 pixels at most and a swap hypot(450,
    // 300), about 541, so the least speeds are 2.5 and about 9 pixels a second.
    const double longest =
        type == SLIDE ? std::max(tileWidth, tileHeight) : std::hypot(width - tileWidth, height - tileHeight);
    const double least = longest / kMGLongestMove;
    if (std::isfinite(moveSpeed) && moveSpeed >= least * (1.0 - 1e-9) && moveSpeed > 0.0)
        return "";
    return FormatString("Memento move speed %g of the %s type must be a finite number of %g or more (a move of %g "
                        "pixels within a minute)",
                        moveSpeed, type == SLIDE ? "slide" : "swap", least, longest);
}

bool MGMemento::SpeedsAllowed(double moveSpeed, double mirrorSpeed)
{
    // A running game is judged by its own type and size, not by settings meant for the next start.
    // With no game running any speed is taken, and Refusal judges it at Start. Only the speed that
    // the type uses is tested.
    const std::string refusal =
        mVisible && mSource ? SpeedRefusal(mGameType, moveSpeed, mirrorSpeed, mSource->mWidth, mSource->mHeight,
                                           mGameRows, mGameColumns)
                            : "";
    if (!refusal.empty())
        MGRefuse(mApp, refusal);
    return refusal.empty();
}

void MGMemento::SetMirrorSpeed(double speed)
{
    if (SpeedsAllowed(mMoveSpeed, speed))
        mMirrorSpeedSetting = speed;
}

void MGMemento::SetMoveSpeed(double speed)
{
    if (SpeedsAllowed(speed, mMirrorSpeedSetting))
        mMoveSpeed = speed;
}

void MGMemento::Start()
{
    // A refused start leaves a running game as it was.
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    Image* source = nullptr;
    if (!MGRequiredPicture(mApp, "MG_image", source))
        return;
    const std::string refusal = Refusal(source);
    if (!refusal.empty()) {
        MGRefuse(mApp, refusal);
        return;
    }
    // Tiles of an earlier start go first.
    FreeTiles();
    mPaused = false;
    mDone = false;
    mHoverRow = mHoverColumn = mSelectedRow = mSelectedColumn = -1;
    // The game runs on these copies, so a later change to the settings waits for the next Start.
    // The type needs its own copy also because TileSettled changes it when a slide game is solved.
    mGameType = mType;
    mGameRows = mRows;
    mGameColumns = mColumns;
    mSource = source;
    // These objects are optional. Slot 0 and slots from kPlaceholderSlot on count as not found and
    // give -1.
    auto silent = [quest](const char* name) {
        const int slot = quest->FindObjSilent(name);
        return slot > 0 && slot < kPlaceholderSlot ? slot : -1;
    };
    const int back = silent("MG_back");
    const int frame = silent("MG_square");
    mBack = back >= 0 ? quest->mObjects[back].mImage : nullptr;
    mFrame = frame >= 0 ? quest->mObjects[frame].mImage : nullptr;
    if (mFrame) {
        // DrawFrame takes the frame picture as 3 x 3 cels: four corners, four edges and a middle.
        mFrame->mRows = 3;
        mFrame->mCols = 3;
    }
    mHint = silent("MG_hint");
    mTileWidth = (double)source->mWidth / mGameColumns;
    mTileHeight = (double)source->mHeight / mGameRows;

    // The tiles must be cut first: cutting lays each at its home, and the scramble moves them from
    // there.
    CutTiles();
    if (!Scramble()) {
        // The earlier game's tiles are gone: its widget goes too.
        FreeTiles();
        // A restart may come while an earlier game is showing, so the widget and its note are
        // taken back as well.
        mVisible = false;
        quest->RemoveNote("mg_memento_shown");
        MGRefuse(mApp, FormatString("Memento scramble left the picture whole after %d rounds", kMaxScrambleRounds));
        return;
    }
    mAnimTime = 0.0;
    mVisible = true;
    quest->AddNote("mg_memento_shown");
    mDrawNow = false;
}

void MGMemento::CutTiles()
{
    // Sizes and positions are cut down to whole pixels. In a mirror game 100 pixels in 3 columns
    // give tiles 33 wide at 0, 33 and 66, so the copy below stays inside the source.
    const int w = (int)mTileWidth, h = (int)mTileHeight;
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mSource);
    const uint32_t* bits = memory ? memory->GetBits() : nullptr;
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            Tile& t = mTiles[r][c];
            t.mPicture.reset(mApp->mDDInterface ? new DDImage(mApp->mDDInterface) : new DDImage());
            t.mPicture->Create(w, h);
            t.mHomeRow = r;
            t.mHomeColumn = c;
            t.mX = t.mTargetX = (int)(c * mTileWidth);
            t.mY = t.mTargetY = (int)(mTileHeight * r);
            // A scale of 1 is the piece as cut and -1 its mirror image; the speed holds just the
            // direction of a flip, 0 for none.
            t.mMirrorScale = 1.0;
            t.mMirrorSpeed = 0.0;
            t.mSettled = false;
            t.mLayTime = 0.0f;
            t.mMoving = false;
            t.mRestX = t.mRestY = 0.0;
            // The piece copied as it is, alpha included.
            if (bits) {
                uint32_t* out = t.mPicture->GetBits();
                // Source rows are the whole picture's width apart, tile rows only w. For the tile
                // at (150, 100) of a 600-wide picture the first row starts at pixel 100 * 600 +
                // 150 = 60150.
                for (int y = 0; y < h; y++)
                    std::memcpy(out + (size_t)y * w, bits + (size_t)(t.mY + y) * mSource->mWidth + t.mX,
                                (size_t)w * sizeof(uint32_t));
                t.mPicture->BitsChanged();
            } else {
                // Without pixels to read directly, the same part of the source is drawn into the
                // tile.
                Graphics g(t.mPicture.get());
                g.DrawImage(mSource, 0, 0, Rect(t.mX, t.mY, w, h));
            }
        }
}

// Returns false if no round leaves a playable scramble, which makes Start give up. Tiles trade
// places but keep their pictures and homes.
bool MGMemento::Scramble()
{
    const int rows = mGameRows, columns = mGameColumns;
    auto anyHome = [this, rows, columns]() {
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < columns; c++) {
                const Tile& t = mTiles[r][c];
                if (t.mX == t.mHomeColumn * mTileWidth && t.mY == t.mHomeRow * mTileHeight)
                    return true;
            }
        return false;
    };
    // Position and target are exchanged together, so the tiles are at rest when the game opens and
    // nothing glides.
    auto exchange = [](Tile& a, Tile& b) {
        std::swap(a.mX, b.mX);
        std::swap(a.mY, b.mY);
        std::swap(a.mTargetX, b.mTargetX);
        std::swap(a.mTargetY, b.mTargetY);
    };
    if (mGameType == SLIDE) {
        // The bottom right piece becomes the hole. It stays a full tile with a position of its
        // own, which marks where the gap is.
        mSelectedRow = rows - 1;
        mSelectedColumn = columns - 1;
    }
    for (int round = 0; round < kMaxScrambleRounds; round++) {
        if (mGameType == MIRROR) {
            // Half of the tiles are flipped, rounded down: 8 of 16, 4 of 9. The inner loop draws
            // again until it meets an unflipped tile, and there are always enough of those. Since
            // a game has two tiles or more, at least one flip is made.
            for (int n = rows * columns / 2; n > 0; n--) {
                int r, c;
                do {
                    r = Rand(rows);
                    c = Rand(columns);
                } while (!(mTiles[r][c].mMirrorScale > 0.0));
                mTiles[r][c].mMirrorScale = -1.0;
            }
            if (!IsSolved())
                return true;
        } else if (mGameType == SWAP) {
            // One exchange with piece (0, 0) per round, until no piece at all is at home. A piece
            // left at home would be locked by UpdateF as soon as the game began.
            const int r = Rand(rows), c = Rand(columns);
            exchange(mTiles[r][c], mTiles[0][0]);
            if (!IsSolved() && !anyHome())
                return true;
        } else {
            Tile& hole = mTiles[mSelectedRow][mSelectedColumn];
            // The hole is walked by moves the player could make too, so the way back exists; a
            // free shuffle could give an order that no slides can solve. Picks that are not beside
            // the hole, diagonal ones included, do nothing.
            for (int n = 0; n < kSlideMovesPerRound; n++) {
                Tile& t = mTiles[Rand(rows)][Rand(columns)];
                const int dx = std::abs(t.mX - hole.mX), dy = std::abs(t.mY - hole.mY);
                if ((dx == (int)mTileWidth && dy == 0) || (dx == 0 && dy == (int)mTileHeight))
                    exchange(t, hole);
            }
            // A walk may end where it began, so another round follows in that case.
            if (!IsSolved())
                return true;
        }
    }
    return false;
}

bool MGMemento::IsSolved() const
{
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            const Tile& t = mTiles[r][c];
            if (mGameType == MIRROR) {
                // An exact comparison works because UpdateF sets a finished flip to exactly 1.0; a
                // tile still turning is below that.
                if (t.mMirrorScale != 1.0)
                    return false;
            } else if (!t.AtRest() || t.mX != t.mHomeColumn * mTileWidth || t.mY != t.mHomeRow * mTileHeight) {
                return false;
            }
        }
    return true;
}

void MGMemento::Stop()
{
    FreeTiles();
    MGStopShape(this, "mg_memento_shown", false, true);
}

// A tile came to rest: the solved test, and the hover again while no scene
// player covers the game.
void MGMemento::TileSettled()
{
    // mDone lets the message out once per game. It matters in the mirror game, where tiles can
    // still be flipped after the picture is whole.
    if (IsSolved() && !mDone) {
        mDone = true;
        if (Quest* quest = MGCurrentQuest(mApp))
            quest->AddMessage("mg_memento_done");
        if (mGameType == SLIDE) {
            // The last piece shows, and every piece gets its landing pulse.
            mGameType = SWAP;
            mSelectedRow = mSelectedColumn = -1;
        }
    }
    // A tile may have moved under a pointer that stands still, so the last pointer place is tried
    // again.
    if (!mApp->mUCD || !mApp->mUCD->mVisible)
        MouseMove(mPointerX, mPointerY);
}

void MGMemento::UpdateF(float step)
{
    MGHideWithQuest(this);
    if (!mVisible)
        return;
    mAnimTime += step * mPulseSpeed;
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            Tile& t = mTiles[r][c];
            if (mGameType == MIRROR) {
                if (t.mMirrorSpeed == 0.0)
                    continue;
                // The way from one side to the other is 2, so a speed setting of 2 turns a tile in
                // one second.
                t.mMirrorScale += t.mMirrorSpeed * mMirrorSpeedSetting * step;
                if (t.mMirrorScale >= 1.0) {
                    t.mMirrorScale = 1.0;
                    t.mMirrorSpeed = 0.0;
                    TileSettled();
                } else if (t.mMirrorScale <= -1.0) {
                    // A tile that ends mirrored can not complete the picture, so there is no
                    // solved test here.
                    t.mMirrorScale = -1.0;
                    t.mMirrorSpeed = 0.0;
                }
                continue;
            }
            if (!t.mMoving)
                continue;
            // The distance left is measured from the exact position, whole pixels plus the
            // fraction kept from earlier steps.
            const double dx = t.mTargetX - t.mX - t.mRestX, dy = t.mTargetY - t.mY - t.mRestY;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double travel = mMoveSpeed * step;
            // The last step lands on the target itself, as the home tests need equal positions. In
            // a slide the tile and the hole both travel, and the solved test passes only after the
            // second has arrived.
            if (d < travel) {
                t.mX = t.mTargetX;
                t.mY = t.mTargetY;
                t.mRestX = t.mRestY = 0.0;
                t.mMoving = false;
                TileSettled();
            } else {
                // Whole pixels; the part of a pixel cut off goes with the
                // next frame's step, so a slow or slanted move keeps its
                // speed at any frame rate.
                const double x = t.mRestX + dx * travel / d, y = t.mRestY + dy * travel / d;
                // With 10 pixels to go and 2.5 a step, x is 2.5, so the tile moves 2 and keeps
                // 0.5; the next step gives 3.0, so it moves 3 and keeps nothing. The cut is
                // towards zero, so moves left or up keep a negative fraction.
                t.mX += (int)x;
                t.mY += (int)y;
                t.mRestX = x - (int)x;
                t.mRestY = y - (int)y;
            }
        }
    // Pieces of a slide game must stay free to move through their homes, so only the swap type
    // locks them.
    if (mGameType != SWAP)
        return;
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            Tile& t = mTiles[r][c];
            if (!t.mSettled && t.AtRest() && t.mX == t.mHomeColumn * mTileWidth && t.mY == t.mHomeRow * mTileHeight) {
                // Marked once, so the landing pulse runs a single time; from here on the tile can
                // not be selected.
                t.mSettled = true;
                t.mLayTime = (float)mLayLength;
            }
            if (t.mLayTime > 0.0f)
                t.mLayTime = std::max(0.0f, t.mLayTime - step);
        }
}

// Hands out the current quest even when it returns false; MouseDown goes on to use it. True means
// that the game is paused under a tutorial tip, which then gets the pointer instead of the tiles.
bool MGMemento::TutorialForwarding(Quest*& quest) const
{
    quest = MGCurrentQuest(mApp);
    const bool paused = mPaused || (mApp->mPage && mApp->mPage->mPauseOpen);
    return paused && quest && quest->TutorialTipActive();
}

void MGMemento::MouseMove(int x, int y)
{
    // Stored before any early return, so that TileSettled and MouseDown can repeat the move with
    // the latest place.
    mPointerX = x;
    mPointerY = y;
    MGPanelMouseMove(mApp, x, y);
    Quest* quest = nullptr;
    if (TutorialForwarding(quest)) {
        const QuestObject* anchor = quest->mTutorialAnchor;
        const int ax = (int)anchor->mCorners[0].x, ay = (int)anchor->mCorners[0].y;
        // A dialog whose anchor is on the screen takes coordinates relative to it: anchor (200,
        // 150) and pointer (230, 170) give (30, 20). Otherwise the quest gets the pointer as it
        // is.
        if (mApp->mTutorialDialog && ax >= 0 && ax < kGameWidth && ay >= 0 && ay < kGameHeight)
            mApp->mTutorialDialog->MouseMove(x - ax, y - ay);
        else
            quest->MouseMove(x, y);
        return;
    }
    // Cleared first, so leaving the tiles drops the highlight. The loop does not stop at a hit:
    // where moving tiles overlap, the last one in array order wins.
    mHoverRow = mHoverColumn = -1;
    // The offset places the whole game: its tiles are found where they are drawn.
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++)
            if (Inside(x - mOffsetX, y - mOffsetY, mTiles[r][c].mX, mTiles[r][c].mY, mTileWidth, mTileHeight))
                mHoverRow = r, mHoverColumn = c;
}

void MGMemento::MouseDown(int x, int y, int button, int clickCount)
{
    Quest* quest = nullptr;
    if (TutorialForwarding(quest)) {
        const QuestObject* anchor = quest->mTutorialAnchor;
        const int ax = (int)anchor->mCorners[0].x, ay = (int)anchor->mCorners[0].y;
        if (mApp->mTutorialDialog && ax >= 0 && ax < kGameWidth && ay >= 0 && ay < kGameHeight)
            mApp->mTutorialDialog->MouseDown(x - ax, y - ay, button, clickCount);
        else
            quest->MouseDown(x, y, button, clickCount);
        MGPanelMouseDown(mApp, x, y, button, clickCount);
        return;
    }
    const bool overHud = mApp->mMainPanel && mApp->mMainPanel->IsOverHud(x, y);
    if (!overHud && quest)
        quest->MouseDown(x, y, button, clickCount);
    // A click on the hint object ends here, before the panel and the tiles would take it as a
    // move.
    if (quest && mHint >= 0 && quest->HitTestObject(mHint, x, y, -1))
        return;
    if (!overHud && quest)
        quest->AddMessage("mg_memento_click");
    MGPanelMouseDown(mApp, x, y, button, clickCount);
    // The quest and the panel have had the click by now; only the tiles need a visible game.
    if (!mVisible)
        return;

    // Needed for the slide type, where a new move must wait until both the last tile and the hole
    // have arrived. A swap asks only that the clicked tile rests, so other pairs may still be
    // moving.
    bool allAtRest = true;
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++)
            allAtRest = allAtRest && mTiles[r][c].AtRest();
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            Tile& t = mTiles[r][c];
            if (!Inside(x - mOffsetX, y - mOffsetY, t.mX, t.mY, mTileWidth, mTileHeight))
                continue;
            if (mGameType == MIRROR) {
                // The side now showing decides the direction, so a click during a flip can turn it
                // back: at 0.4 on the way up to 1 the tile goes to -1 again.
                t.mMirrorSpeed = t.mMirrorScale > 0.0 ? -1.0 : 1.0;
                continue;
            }
            if (mGameType == SWAP) {
                if (!t.AtRest() || t.mSettled)
                    return;
                if (mSelectedRow < 0) {
                    mSelectedRow = r, mSelectedColumn = c;
                    mAnimTime = 0.0;
                } else if (r == mSelectedRow && c == mSelectedColumn) {
                    mSelectedRow = mSelectedColumn = -1;
                } else {
                    Tile& s = mTiles[mSelectedRow][mSelectedColumn];
                    // Both tiles rest, so their positions are where they lie, and each becomes the
                    // other's target. The positions themselves change in UpdateF.
                    t.mTargetX = s.mX, t.mTargetY = s.mY;
                    s.mTargetX = t.mX, s.mTargetY = t.mY;
                    t.mMoving = s.mMoving = true;
                    mSelectedRow = mSelectedColumn = -1;
                    if (quest)
                        quest->AddMessage("mg_memento_swapped");
                    MouseMove(mPointerX, mPointerY);
                }
                return;
            }
            if (!allAtRest || mSelectedRow < 0)
                return;
            Tile& hole = mTiles[mSelectedRow][mSelectedColumn];
            const int dx = std::abs(t.mX - hole.mX), dy = std::abs(t.mY - hole.mY);
            // Only a tile sharing a whole side with the hole may move. With tiles of 150 x 100
            // that is (150, 0) or (0, 100); a diagonal one has (150, 100), and the hole itself (0,
            // 0).
            if ((dx == (int)mTileWidth && dy == 0) || (dx == 0 && dy == (int)mTileHeight)) {
                // The hole travels too, to the place the tile leaves, so that the next move finds
                // the gap there.
                std::swap(t.mTargetX, hole.mTargetX);
                std::swap(t.mTargetY, hole.mTargetY);
                t.mMoving = hole.mMoving = true;
                if (quest)
                    quest->AddMessage("mg_memento_swapped");
                MouseMove(mPointerX, mPointerY);
            }
            return;
        }
}

void MGMemento::MouseUp(int x, int y, int button, int clickCount)
{
    Quest* quest = nullptr;
    if (TutorialForwarding(quest))
        quest->AddMessage(std::string("_TUT_DLG") + "_next_clicked");
    MGPanelMouseUp(mApp, x, y, button, clickCount);
}

void MGMemento::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

// A triangle wave from 0 up to pulse and back. With pulse 10, time 7 gives 7, time 13 gives 20 -
// 13 = 7 and time 20 gives 0. The early return also keeps the remainder from dividing by zero.
int MGMemento::Wave(int pulse) const
{
    if (pulse <= 0)
        return 0;
    int p = (int)mAnimTime % (2 * pulse);
    if (p > pulse)
        p = 2 * pulse - p;
    return p;
}

void MGMemento::DrawTile(Graphics* g, const Tile& t)
{
    Transform transform;
    if (t.mMirrorScale != 1.0) // at 1 the plain copy draws the same
        transform.Scale((float)t.mMirrorScale, 1.0f);
    // The move to the tile's middle comes after the scale, so a flip narrows and widens the tile
    // about its own middle.
    transform.Translate((float)(mOffsetX + t.mX + mTileWidth * 0.5), (float)(mOffsetY + t.mY + mTileHeight * 0.5));
    g->DrawImageTransform(t.mPicture.get(), transform, 0.0f, 0.0f);
}

void MGMemento::DrawFrame(Graphics* g)
{
    if (!mFrame || mSelectedRow < 0)
        return;
    const Tile& t = mTiles[mSelectedRow][mSelectedColumn];
    // The corner cels keep their size outside the tile, and the edge cels are stretched along its
    // sides. A 30 x 30 frame has cels of 10, so around a tile at x = 100 the left ones start at
    // 90. The middle cel is not drawn, as it would cover the tile.
    const int W3 = mFrame->mWidth / 3, H3 = mFrame->mHeight / 3;
    const int x = mOffsetX + t.mX, y = mOffsetY + t.mY, w = (int)mTileWidth, h = (int)mTileHeight;
    g->DrawImageCel(mFrame, x - W3, y - H3, 0, 0);
    g->DrawImageCel(mFrame, x + w, y - H3, 2, 0);
    g->DrawImageCel(mFrame, x - W3, y + h, 0, 2);
    g->DrawImageCel(mFrame, x + w, y + h, 2, 2);
    g->DrawImageCel(mFrame, Rect(x, y - H3, w, H3), 1, 0);
    g->DrawImageCel(mFrame, Rect(x, y + h, w, H3), 1, 2);
    g->DrawImageCel(mFrame, Rect(x - W3, y, W3, h), 0, 1);
    g->DrawImageCel(mFrame, Rect(x + w, y, W3, h), 2, 1);
}

void MGMemento::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    if (mBack)
        g->DrawImage(mBack, 0, 0);
    // Resting tiles with their highlights.
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            const Tile& t = mTiles[r][c];
            if (!t.AtRest() || IsHole(r, c))
                continue;
            DrawTile(g, t);
            const int* colour = nullptr;
            int alpha = 0;
            // The selection goes before the hover, so a selected tile under the pointer keeps the
            // selection colour. Settled tiles get no hover, since they can not be picked.
            if (r == mSelectedRow && c == mSelectedColumn) {
                colour = mSelectColor;
                alpha = mSelectColor[3] + Wave(mSelectPulse);
            } else if (r == mHoverRow && c == mHoverColumn && !t.mSettled) {
                colour = mOverColor;
                alpha = mOverColor[3] + Wave(mHoverPulse);
            }
            if (!colour)
                continue;
            g->SetTintImages(true);
            g->SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
            // The wave is added to the base alpha and may pass 255, hence the limit.
            g->SetColor(Color(colour[0], colour[1], colour[2], std::min(alpha, 255)));
            g->FillRect(mOffsetX + t.mX, mOffsetY + t.mY, (int)mTileWidth, (int)mTileHeight);
            g->SetDrawMode(Graphics::DRAWMODE_NORMAL);
            g->SetTintImages(false);
        }
    // Landing pulses.
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++) {
            const Tile& t = mTiles[r][c];
            // A pulse length of zero would be a divisor below.
            if (!t.AtRest() || !(t.mLayTime > 0.0f) || !(mLayLength > 0.0))
                continue;
            // k goes from 0 to 1 as the timer runs out, while the copy grows to mLayScale and
            // fades. With length 0.5, timer 0.25 and mLayScale 1.5, k is 0.5, the scale 1.25 and
            // the alpha 127.
            const double k = (mLayLength - t.mLayTime) / mLayLength;
            const float scale = (float)(1.0 + k * (mLayScale - 1.0));
            Transform transform;
            transform.Scale(scale, scale);
            transform.Translate((float)(mOffsetX + t.mX + mTileWidth * 0.5),
                                (float)(mOffsetY + t.mY + mTileHeight * 0.5));
            g->SetTintImages(true);
            // The clamp matters if the pulse length is shortened during a pulse: k then falls
            // below 0 and the alpha would pass 255.
            g->SetColor(Color(255, 255, 255, std::clamp((int)((1.0 - k) * 255.0), 0, 255)));
            g->DrawImageTransformF(t.mPicture.get(), transform, 0.0f, 0.0f);
            g->SetTintImages(false);
        }
    // Moving tiles over the resting ones.
    for (int r = 0; r < mGameRows; r++)
        for (int c = 0; c < mGameColumns; c++)
            if (!mTiles[r][c].AtRest() && !IsHole(r, c))
                DrawTile(g, mTiles[r][c]);
    // Drawn last, so that moving tiles do not cover it. In a slide game it surrounds the hole and
    // travels with it.
    DrawFrame(g);
}

} // namespace Lumo
