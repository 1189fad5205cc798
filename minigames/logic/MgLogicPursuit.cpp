/*
 * Runs a board game in which two cars drive over blocks laid on a grid: the player tries to join
 * the cars by road, the computer to end its turn far away. Init reads the script's lists, checks
 * the board and only then makes the cell objects. DoUpdateF then steps one side per update through
 * its stages: lay a block, wait for the script's note that the placement was shown, drive the car.
 * Both sides use the same mQueue, so a turn must end before the other side fills it. The computer
 * plans its whole turn at once, by trial moves on the live mCells.
 */
#include "minigames/logic/MgLogicPursuit.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "base/Profiler.h"
#include "game/seams/QuestObject.h"
#include "quest/Quest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lumo {

namespace {

// Indexed by the reason CanPlace returns and by kTrashNotReady, so the order must stay in step
// with those constants.
const char* const kReasonWords[] = {"REASON_OUT_OF_FIELD_cpp",      "REASON_NON_NEIGHBOUR_cpp",
                                    "REASON_NOT_FREE_ELEM_cpp",     "REASON_BLOCKS_DO_NOT_FIT_cpp",
                                    "REASON_BLOCKING_MOVE_cpp",     "REASON_TRASH_IS_NOT_READY_cpp"};

// The two horizontal steps must stay first: CanPlace takes an index below 2 as horizontal.
const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}; // right, left, below, above

// A line runs up and down at 0 and 180 degrees, left and right at 90 and 270.
bool Vertical(int rotation)
{
    return QuarterTurns(rotation) % 2 == 0;
}

// Any word but the exact "LINE" gives a cross.
int BlockType(const std::string& word)
{
    return word == "LINE" ? c_MgLogicPursuit::kLine : c_MgLogicPursuit::kCross;
}

} // namespace

// Returns null outside the grid, which callers use as their bounds test. The pointers lead into
// mCells and hold until ReadConfig assigns it anew.
c_MgLogicPursuit::Cell* c_MgLogicPursuit::GetCell(int column, int row)
{
    if (column < 0 || column >= mWidth || row < 0 || row >= mHeight)
        return nullptr;
    // Row by row: on a grid 5 wide, column 2 of row 1 is index 7.
    return &mCells[size_t(row * mWidth + column)];
}

void c_MgLogicPursuit::Init()
{
    mBlockPictures[kLine] = NeedObject("BLOCK_LINE");
    mBlockPictures[kCross] = NeedObject("BLOCK_CROSS");
    mCursorPictures[kLine] = NeedObject("CURSOR_LINE");
    mCursorPictures[kCross] = NeedObject("CURSOR_CROSS");
    mHousePictures = NumberedObjects("BLOCK_BLOCKED_%.2d");
    mPlayer.object = NeedObject("CAR_PL");
    mComp.object = NeedObject("CAR_EV");
    // One check serves all the lookups above and must come before BLOCK_LINE is read for the cell
    // size.
    if (IsRefused())
        return;
    mCellWidth = mBlockPictures[kLine]->mWidth;
    mCellHeight = mBlockPictures[kLine]->mHeight;
    // No click could reach a grid of cells of no size.
    if (mCellWidth < 1.0 || mCellHeight < 1.0) {
        Refuse("The cell size, the size of BLOCK_LINE, must be above 0");
        return;
    }
    if (!ReadConfig())
        return;
    mQueue.assign(size_t(mQueueLength), Slot());
    for (int i = 0; i < mQueueLength; i++)
        if (!(mQueue[size_t(i)].object = NeedObject(FormatString("Q_%d", i))))
            return;

    std::vector<std::pair<int, int>> houses;
    // The script counts cells from 1, the code from 0. A house outside the grid is reported and
    // left out, and the game still starts.
    for (const std::vector<double>& item : ReadItems("$BLOCKED_ELEMS", 2, 2, false)) {
        const int column = int(item[0]) - 1, row = int(item[1]) - 1;
        if (!GetCell(column, row))
            mQuest->ScriptError(FormatString("List $BLOCKED_ELEMS: the cell %d,%d lies outside the %d x %d grid",
                                             column + 1, row + 1, mWidth, mHeight));
        else
            houses.push_back({column, row});
    }
    // SetBlock draws a random index into mHousePictures, which needs at least one entry.
    if (!houses.empty() && mHousePictures.empty()) {
        Refuse("Houses are listed in $BLOCKED_ELEMS but there is no picture BLOCK_BLOCKED_01");
        return;
    }
    // The board is laid out in the cells' records first, so a board the
    // player could never win is refused before the scene gets a cell object.
    struct Laid {
        Cell* cell;
        int type, rotation;
    };
    // Order matters where entries share a cell, as the last one wins: the trash replaces a house,
    // and a car's block replaces either. Both loops over this list run in the same order, so the
    // checked board and the shown one agree.
    std::vector<Laid> laid;
    for (const auto& house : houses)
        laid.push_back({GetCell(house.first, house.second), kHouse, 0});
    laid.push_back({GetCell(mTrashColumn, mTrashRow), kTrash, 0});
    // The cars' cells and the cells they came from get their blocks.
    for (const char* name : {"$PLAYER_INIT", "$COMP_INIT"}) {
        // ReadCar has already made sure of nine values and of a car cell on the grid, so neither
        // the indexes nor that cell need a test here.
        const std::vector<std::string> values = ListValues(GetString(name));
        Car& car = name[1] == 'P' ? mPlayer : mComp;
        laid.push_back({GetCell(car.column, car.row), BlockType(values[2]), ParseInt(values[3])});
        // A car may have come from outside the grid; then there is no earlier block to lay.
        if (Cell* previous = GetCell(car.prevColumn, car.prevRow))
            laid.push_back({previous, BlockType(values[7]), ParseInt(values[8])});
    }
    for (const Laid& l : laid) {
        l.cell->type = l.type;
        l.cell->rotation = l.type == kHouse ? 0 : l.rotation;
    }
    if (!CheckBoard())
        return;
    for (int i = 0; i < mWidth * mHeight; i++) {
        Cell& cell = mCells[size_t(i)];
        const double x = mFieldLeft + cell.column * mCellWidth;
        const double y = mFieldTop + cell.row * mCellHeight;
        // Each cell gets two objects at the same spot: ELEM_OLD takes over the picture ELEM had
        // when a block changes, so the script can animate the old one.
        if (!(cell.oldObject = CellObject(FormatString("ELEM_OLD_%d", i), x, y)) ||
            !(cell.object = CellObject(FormatString("ELEM_%d", i), x, y)))
            return;
    }
    for (const Laid& l : laid)
        SetBlock(*l.cell, l.type, l.rotation, false);
    // The first three blocks the player is given are crosses, counted across fills: with a queue
    // of 2, the first fill uses two and the second starts with the third.
    mPresetCrosses = 3;
    mCompTurn = false;
    mPlayerStage = 0;
    // Starting as inside means that a mouse outside the field at the first update sends the "out"
    // message.
    mMouseInField = true;
    mGoalReached = false;
    mTrashReady = true;
    mPlan.clear();
}

// Boards the player can never win: the cars on one cell, or no way between
// them but over houses or the trash, which never take a block. The computer's
// blocks come and go; houses and the trash stay.
bool c_MgLogicPursuit::CheckBoard()
{
    if (mPlayer.column == mComp.column && mPlayer.row == mComp.row) {
        Refuse(FormatString("$PLAYER_INIT and $COMP_INIT put both cars on the cell %d,%d", mPlayer.column + 1,
                            mPlayer.row + 1));
        return false;
    }
    // GoalReached uses the same marks, so each search clears them before it starts.
    for (Cell& cell : mCells)
        cell.visited = false;
    Cell* start = GetCell(mPlayer.column, mPlayer.row);
    std::vector<Cell*> queue = {start};
    start->visited = true;
    // Breadth first, with the vector as the queue. It is read by index because push_back may move
    // its storage; the Cell pointers in it stay good, as mCells does not change size.
    for (size_t next = 0; next < queue.size(); next++)
        for (const auto& step : kSteps) {
            Cell* cell = GetCell(queue[next]->column + step[0], queue[next]->row + step[1]);
            // How blocks are turned plays no part here: only houses and the trash close a cell.
            if (!cell || cell->visited || cell->type == kHouse || cell->type == kTrash)
                continue;
            cell->visited = true;
            queue.push_back(cell);
        }
    // Not null: ReadCar refused a car off the grid.
    if (GetCell(mComp.column, mComp.row)->visited)
        return true;
    Refuse(FormatString("No way of cells without a house or the trash joins the player's car at %d,%d to the "
                        "computer's at %d,%d",
                        mPlayer.column + 1, mPlayer.row + 1, mComp.column + 1, mComp.row + 1));
    return false;
}

// Reads the car's cell and the one it came from, turning script numbers from 1 into indexes from
// 0. Only the car's own cell must be on the grid. The block types and rotations in the same list
// are read by Init, once the grid is known to be good.
bool c_MgLogicPursuit::ReadCar(const char* name, Car& car)
{
    const std::vector<std::string> values = ListValues(GetString(name));
    if (values.size() < 9) {
        Refuse(FormatString("%s needs 9 values. Found: %d", name, int(values.size())));
        return false;
    }
    car.column = ParseInt(values[0]) - 1;
    car.row = ParseInt(values[1]) - 1;
    car.prevColumn = ParseInt(values[5]) - 1;
    car.prevRow = ParseInt(values[6]) - 1;
    if (!GetCell(car.column, car.row)) {
        Refuse(FormatString("%s: the car's cell %d,%d lies outside the %d x %d grid", name, car.column + 1,
                            car.row + 1, mWidth, mHeight));
        return false;
    }
    return true;
}

bool c_MgLogicPursuit::ReadConfig()
{
    const std::vector<std::string> game = ListValues(GetString("$GAME_INIT"));
    if (game.size() < 7) {
        Refuse(FormatString("$GAME_INIT needs 7 values. Found: %d", int(game.size())));
        return false;
    }
    int values[7];
    for (int i = 0; i < 7; i++)
        values[i] = ParseInt(game[size_t(i)]);
    mWidth = values[0];
    mHeight = values[1];
    mFieldLeft = values[2];
    mFieldTop = values[3];
    mTrashColumn = values[4] - 1;
    mTrashRow = values[5] - 1;
    mQueueLength = values[6];
    if (mWidth < 1 || mHeight < 1) {
        Refuse(FormatString("The grid of $GAME_INIT must be at least 1 x 1. Found: %d x %d", mWidth, mHeight));
        return false;
    }
    // Two objects per cell, ELEM and ELEM_OLD. The product is taken in 64 bits because large
    // script values would overflow an int before the test.
    if (int64_t(mWidth) * mHeight * 2 > kQuestObjectCapacity) {
        Refuse(FormatString("The grid %d x %d has more cells than the scene has objects", mWidth, mHeight));
        return false;
    }
    if (mTrashColumn < 0 || mTrashColumn >= mWidth || mTrashRow < 0 || mTrashRow >= mHeight) {
        Refuse(FormatString("$GAME_INIT: the trash %d,%d lies outside the %d x %d grid", mTrashColumn + 1,
                            mTrashRow + 1, mWidth, mHeight));
        return false;
    }
    if (mQueueLength < 1 || mQueueLength > kMaxQueue) {
        Refuse(FormatString("$GAME_INIT: the queue length must be from 1 to %d. Found: %d", kMaxQueue, mQueueLength));
        return false;
    }
    // The same numbering as GetCell: with a width of 5, index 7 gives column 2, row 1. ReadCar
    // below needs the grid size set and mCells filled.
    mCells.assign(size_t(mWidth * mHeight), Cell());
    for (int i = 0; i < mWidth * mHeight; i++) {
        mCells[size_t(i)].column = i % mWidth;
        mCells[size_t(i)].row = i / mWidth;
    }
    // The index is a car's pathType: 0 drives straight, 1 round a corner.
    mPaths[0] = ReadPath("$CAR_PATH_LINE");
    mPaths[1] = ReadPath("$CAR_PATH_CORNER");
    if (IsRefused() || !ReadCar("$PLAYER_INIT", mPlayer) || !ReadCar("$COMP_INIT", mComp))
        return false;
    mSpeed = GetCounterReal("CAR_MOVE_SPEED");
    const int stop = GetCounter("CAR_STOP_POINT");
    // With paths of 5 and 7 points the stop may be 1 to 4. A stop of 4 is kept as index 3, and a
    // starting car heads for index 4, the last point of the shorter path. An empty path leaves no
    // valid stop and is refused too.
    const int shorter = int(std::min(mPaths[0].size(), mPaths[1].size()));
    // The car drives on to the point after the stop point: it must be on both paths.
    if (stop < 1 || stop > shorter - 1) {
        Refuse(FormatString("CAR_STOP_POINT must be from 1 to %d. Found: %d", shorter - 1, stop));
        return false;
    }
    mStopPoint = stop - 1;
    mCursorDX = GetCounter("Q_0_AS_CURSOR_DELTA_X");
    mCursorDY = GetCounter("Q_0_AS_CURSOR_DELTA_Y");
    return true;
}

// Changes a cell's block in both the record and the scene. With animate set, it also hands the old
// picture to ELEM_OLD and tells the script what to animate. The trash has no branch: its cell
// keeps the picture it has and only the record changes.
void c_MgLogicPursuit::SetBlock(Cell& cell, int type, int rotation, bool animate)
{
    QuestObject& object = *cell.object;
    // Must come before the new picture is set, or the old one would be lost. An empty cell has
    // nothing to hand over.
    if (animate && object.mImage) {
        SetPicture(*cell.oldObject, &object);
        SetRotation(*cell.oldObject, object.mRotation);
    }
    if (type == kEmpty) {
        SetPicture(object, nullptr);
        SetRotation(object, 0);
        rotation = 0;
    } else if (type == kHouse) {
        SetPicture(object, mHousePictures[size_t(Rand(int32_t(mHousePictures.size())))]);
        SetRotation(object, 0);
        rotation = 0;
    } else if (type == kLine || type == kCross) {
        SetPicture(object, mBlockPictures[type]);
        SetRotation(object, rotation);
    }
    cell.type = type;
    cell.rotation = rotation;
    if (!animate)
        return;
    if (type == kEmpty) {
        mQuest->AddMessage("BLOCK_REMOVE_ANIM_NEEDED_cpp");
        SetReference("*BLOCK_ELEM_OLD", *cell.oldObject);
    } else {
        // Both turns wait for the note PLACEMENT_ANIM_END_to_cpp before their car drives; nothing
        // waits for a removal.
        mQuest->AddMessage("BLOCK_PLACEMENT_ANIM_NEEDED_cpp");
        SetReference("*BLOCK_ELEM_NEW", object);
    }
}

// Whether a road crosses the border of two neighbouring cells. A cross is open on all sides and a
// line only at its ends: side by side in a row, a line at 0 shuts the border and one at 90 leaves
// it open. Neither adjacency nor houses, trash and empty cells are tested, so callers must do
// that.
bool c_MgLogicPursuit::Connected(const Cell& a, int ta, int ra, const Cell& b, int tb, int rb)
{
    if (a.row == b.row)
        return !(ta == kLine && Vertical(ra)) && !(tb == kLine && Vertical(rb));
    return !(ta == kLine && !Vertical(ra)) && !(tb == kLine && !Vertical(rb));
}

// Tests whether a block may be laid next to the car; the order of the tests decides which reason
// the player is told. Nothing is changed, so the planner can use it for trial moves too.
int c_MgLogicPursuit::CanPlace(const Car& car, int column, int row, int type, int rotation)
{
    Cell* from = GetCell(car.column, car.row);
    Cell* to = GetCell(column, row);
    if (!from || !to)
        return kOutOfField;
    if (std::abs(column - car.column) + std::abs(row - car.row) != 1)
        return kNonNeighbour;
    if (to->type != kEmpty)
        return kNotFree;
    if (!Connected(*from, from->type, from->rotation, *to, type, rotation))
        return kDoNotFit;
    // The new block must leave a way on: some side other than the one toward the car has to lead
    // to an empty cell or a block that connects. The edge of the grid is no way on.
    for (int d = 0; d < 4; d++) {
        const bool horizontal = d < 2;
        // A line counts only at its two ends: for a vertical one the left and right steps are
        // skipped.
        if (type == kLine && horizontal == Vertical(rotation))
            continue;
        const int c = column + kSteps[d][0], r = row + kSteps[d][1];
        // The trash, like a house, is neither empty nor a block: no way on.
        const Cell* next = GetCell(c, r);
        if (!next || (c == car.column && r == car.row))
            continue;
        if (next->type == kEmpty ||
            ((next->type == kLine || next->type == kCross) &&
             Connected(*to, type, rotation, *next, next->type, next->rotation)))
            return kAllowed;
    }
    return kBlockingMove;
}

// Follows connected blocks from the player's car and tells whether they lead to the computer's.
// Unlike CheckBoard it respects how lines are turned, and empty cells break the road.
bool c_MgLogicPursuit::GoalReached()
{
    for (Cell& cell : mCells)
        cell.visited = false;
    Cell* start = GetCell(mPlayer.column, mPlayer.row);
    Cell* goal = GetCell(mComp.column, mComp.row);
    if (!start || !goal)
        return false;
    std::vector<Cell*> stack = {start};
    start->visited = true;
    auto road = [](const Cell* c) { return c->type == kLine || c->type == kCross; };
    while (!stack.empty()) {
        Cell* cell = stack.back();
        stack.pop_back();
        for (const auto& step : kSteps) {
            Cell* next = GetCell(cell->column + step[0], cell->row + step[1]);
            if (!next || next->visited || !road(cell) || !road(next) ||
                !Connected(*cell, cell->type, cell->rotation, *next, next->type, next->rotation))
                continue;
            next->visited = true;
            stack.push_back(next);
        }
    }
    return goal->visited;
}

void c_MgLogicPursuit::DoUpdateF(float)
{
    if (mCompTurn)
        CompTurn();
    else
        PlayerTurn();
    // Read after the turn, whichever side is playing: a click on the trash in the same update
    // still finds it not ready.
    if (TakeNote("TRASH_READY"))
        mTrashReady = true;
}

// mPlayerStage goes from 0, fill the queue, to 1, wait for a click, 2, wait for the placement to
// be shown, and 3, drive. MoveEnded sets it back to 1 for the next block.
void c_MgLogicPursuit::PlayerTurn()
{
    if (mPlayerStage == 0) {
        FillPlayerQueue();
        mPlayerStage = 1;
    }
    const int x = mQuest->mMouseX, y = mQuest->mMouseY;
    // The right and bottom borders are left out, so the division below cannot give a column equal
    // to mWidth or a row equal to mHeight.
    const bool inside = x >= mFieldLeft && x < mFieldLeft + mWidth * mCellWidth && y >= mFieldTop &&
                        y < mFieldTop + mHeight * mCellHeight;
    if (inside) {
        mQueue[0].object->mX = x + mCursorDX;
        mQueue[0].object->mY = y + mCursorDY;
        if (!mMouseInField)
            mQuest->AddMessage("CURSOR_IS_GET_IN_THE_FIELD_cpp");
    } else if (mMouseInField) {
        mQuest->AddMessage("CURSOR_IS_GET_OUT_OF_THE_FIELD_cpp");
    }
    mMouseInField = inside;

    // With the queue used up (after the goal) a click lays nothing.
    if (mPlayerStage == 1 && inside && mQuest->mButtonWentDown[0] && mQueue[0].type != kEmpty) {
        // With the field at 100 and cells 64 wide, a mouse x of 240 gives 140 / 64, so column 2.
        const int column = int((x - mFieldLeft) / mCellWidth), row = int((y - mFieldTop) / mCellHeight);
        bool advance = false;
        bool trashed = false;
        if (column == mTrashColumn && row == mTrashRow) {
            if (!mTrashReady) {
                mQuest->AddMessage(kReasonWords[kTrashNotReady]);
            } else {
                mQuest->AddMessage("TRASH_USED_cpp");
                mTrashReady = false;
                advance = trashed = true;
            }
        } else {
            const Slot& front = mQueue[0];
            mReason = CanPlace(mPlayer, column, row, front.type, front.rotation);
            if (mReason != kAllowed) {
                mQuest->AddMessage(kReasonWords[mReason]);
            } else {
                // front refers to the queue's first slot, so the block must be laid before
                // AdvanceQueue overwrites that slot.
                SetBlock(*GetCell(column, row), front.type, front.rotation, true);
                mTargetColumn = column;
                mTargetRow = row;
                mPlayerStage = 2;
                advance = true;
            }
        }
        if (advance) {
            AdvanceQueue();
            // Trashing starts no drive, so MoveEnded will not run to pass the turn on; when the
            // last block is trashed it has to happen here.
            if (trashed && mQueue[0].type == kEmpty)
                GiveTurnToComp();
        }
    }
    if (mCompTurn)
        return;
    if (mPlayerStage == 3)
        CarStep(mPlayer);
    // Taken at every update; only a placement shown sets the car off, as a
    // stray request would drive it toward the cell it stands on.
    if (TakeNote("PLACEMENT_ANIM_END_to_cpp") && mPlayerStage == 2) {
        mPlayerStage = 3;
        StartCarMove(mPlayer, mTargetColumn, mTargetRow);
    }
}

void c_MgLogicPursuit::FillPlayerQueue()
{
    for (Slot& slot : mQueue) {
        if (mPresetCrosses > 0) {
            mPresetCrosses--;
            slot.type = kCross;
            slot.rotation = 0;
        } else {
            // The random number is used directly as the type and as a picture index, so kLine and
            // kCross must stay 0 and 1.
            slot.type = Rand(2);
            slot.rotation = slot.type == kLine ? Rand(4) * 90 : 0;
        }
        SetPicture(*slot.object, mCursorPictures[slot.type]);
        SetRotation(*slot.object, slot.rotation);
        // PrepareCompTurn hides these same objects, so they are made visible again here.
        slot.object->mOpacity = 1.0;
    }
}

// Moves every block one slot forward, front to back so that each is read before it is overwritten.
// Each object also takes the position of the one behind it, so the picture stays where it was
// until the script moves it. An empty first slot therefore means that the whole queue is used up.
void c_MgLogicPursuit::AdvanceQueue()
{
    for (size_t i = 0; i + 1 < mQueue.size(); i++) {
        QuestObject& to = *mQueue[i].object;
        const QuestObject& from = *mQueue[i + 1].object;
        to.mX = from.mX;
        to.mY = from.mY;
        SetPicture(to, &from);
        SetRotation(to, from.mRotation);
        mQueue[i].type = mQueue[i + 1].type;
        mQueue[i].rotation = mQueue[i + 1].rotation;
    }
    Slot& last = mQueue.back();
    last.type = kEmpty;
    last.rotation = 0;
    SetPicture(*last.object, nullptr);
    SetRotation(*last.object, 0);
    mQuest->AddMessage("QUEUE_MOVEMENT_ANIM_NEEDED_cpp");
}

void c_MgLogicPursuit::GiveTurnToComp()
{
    mCompTurn = true;
    mCompStage = 0;
    mQuest->AddMessage("PREPARE_FOR_COMP_TURN_cpp");
}

// mCompStage 0 draws blocks and plans, 1 lays the next block or ends the turn, 2 waits for the
// script's note, 3 drives. Stage 1 follows 0 in the same update; MoveEnded returns to 1 while the
// plan has moves left.
void c_MgLogicPursuit::CompTurn()
{
    if (mCompStage == 0) {
        PrepareCompTurn();
        mCompStage = 1;
    }
    if (mCompStage == 1) {
        CompPlaceNext();
    } else if (mCompStage == 2) {
        if (TakeNote("PLACEMENT_ANIM_END_to_cpp")) {
            StartCarMove(mComp, mTargetColumn, mTargetRow);
            mCompStage = 3;
        }
    } else if (mCompStage == 3) {
        CarStep(mComp);
    }
}

void c_MgLogicPursuit::PrepareCompTurn()
{
    for (Slot& slot : mQueue) {
        slot.type = Rand(2);
        slot.rotation = slot.type == kLine ? Rand(4) * 90 : 0;
        SetPicture(*slot.object, mCursorPictures[slot.type]);
        SetRotation(*slot.object, slot.rotation);
        slot.object->mOpacity = 0.0;
    }
    mQueue[0].object->mX = 0.0;
    mQueue[0].object->mY = 0.0;
    // The plan depends on the blocks just drawn, so it must come after the loop. The queue is not
    // advanced in this turn, which keeps the slot numbers in the plan valid.
    mPlan = ChoosePlan();
}

void c_MgLogicPursuit::CompPlaceNext()
{
    // Reached when the search found no plan at all: the turn ends without a move, and stage 0
    // gives the player a new queue.
    if (mPlan.empty()) {
        mQuest->AddMessage("COMP_TURN_ENDED_cpp");
        mCompTurn = false;
        mPlayerStage = 0;
        return;
    }
    const Record record = mPlan.front();
    mPlan.erase(mPlan.begin());
    // Passed blocks are missing from the plan, so its slots may skip, such as 0 and then 2; the
    // record's own slot must be used, not a running count.
    const Slot& slot = mQueue[size_t(record.slot)];
    SetBlock(*GetCell(record.column, record.row), slot.type, slot.rotation, true);
    mTargetColumn = record.column;
    mTargetRow = record.row;
    mCompStage = 2;
}

// Starts the drive out of the current cell toward a neighbour that already has its block. The
// block behind the car is removed first. The path through the current cell can be chosen only now,
// because the exit side depends on the target.
void c_MgLogicPursuit::StartCarMove(Car& car, int column, int row)
{
    if (Cell* previous = GetCell(car.prevColumn, car.prevRow))
        SetBlock(*previous, kEmpty, 0, true);
    const Cell& current = *GetCell(car.column, car.row);
    const int entry = EntrySide(car.prevColumn, car.prevRow, car.column, car.row);
    const int exit = EntrySide(column, row, car.column, car.row); // the side toward the target
    if (current.type == kLine) {
        car.pathType = 0;
        car.rotation = current.rotation;
        car.nextRotation = current.rotation;
    } else {
        // A cross: straight on, or the corner that turns from the entry to the exit.
        struct Turn {
            int entry, exit, path, rotation;
        };
        // One row for each ordered pair of different sides. The corner path at rotation 0 joins
        // top and right, at 90 left and top, at 180 bottom and left, at 270 right and bottom.
        static const Turn kTurns[] = {
            {kSideTop, kSideBottom, 0, 0},      {kSideTop, kSideRight, 1, 0},     {kSideTop, kSideLeft, 1, 90},
            {kSideBottom, kSideTop, 0, 0},      {kSideBottom, kSideLeft, 1, 180}, {kSideBottom, kSideRight, 1, 270},
            {kSideLeft, kSideRight, 0, 90},     {kSideLeft, kSideTop, 1, 90},     {kSideLeft, kSideBottom, 1, 180},
            {kSideRight, kSideLeft, 0, 90},     {kSideRight, kSideTop, 1, 0},     {kSideRight, kSideBottom, 1, 270},
        };
        // These values stay only if no row matches, as when entry and exit are the same side:
        // straight along the axis of the exit.
        car.pathType = 0;
        car.rotation = exit == kSideTop || exit == kSideBottom ? 0 : 90;
        for (const Turn& turn : kTurns)
            if (turn.entry == entry && turn.exit == exit) {
                car.pathType = turn.path;
                car.rotation = turn.rotation;
            }
        car.nextRotation = exit == kSideTop || exit == kSideBottom ? 0 : 90;
    }
    // The next cell is entered on the straight path and only as far as the stop point; its turn,
    // if any, is chosen when the following move starts.
    car.nextPathType = 0;
    car.originX = std::lround(current.object->mX);
    car.originY = std::lround(current.object->mY);
    car.pointCount = int(mPaths[car.pathType].size());
    // A path is stored starting from its turned top side. At rotation 0, a car coming from the
    // right and leaving by the top runs the corner backwards.
    car.reverse = entry != TurnSides(kSideTop, car.rotation);
    // The car rests at the stop point from its last move, so it goes on with the point after it.
    MoveToPoint(car, mStopPoint + 1);
    // Must follow the choice of path and origin, which need the old cells. From here on the car
    // counts as standing on the target, which EnterNext relies on.
    car.prevColumn = car.column;
    car.prevRow = car.row;
    car.column = column;
    car.row = row;
    car.stage = 1;
}

void c_MgLogicPursuit::MoveToPoint(Car& car, int k)
{
    car.pointIndex = k;
    DriveTo(*car.object, car.originX, car.originY,
            PathPoint(mPaths[car.pathType], k, car.reverse, car.rotation, mCellWidth, mCellHeight), mSpeed);
}

void c_MgLogicPursuit::EnterNext(Car& car)
{
    const Cell& current = *GetCell(car.column, car.row);
    car.pathType = car.nextPathType;
    car.rotation = car.nextRotation;
    car.originX = std::lround(current.object->mX);
    car.originY = std::lround(current.object->mY);
    car.pointCount = int(mPaths[car.pathType].size());
    car.reverse = EntrySide(car.prevColumn, car.prevRow, car.column, car.row) != TurnSides(kSideTop, car.rotation);
    car.stage = 2;
    MoveToPoint(car, 0);
}

// Gives the car its next point once it has reached the last. With 9 points and CAR_STOP_POINT 4,
// stage 1 drives indexes 4 to 8 in the old cell and stage 2 indexes 0 to 3 in the new one.
void c_MgLogicPursuit::CarStep(Car& car)
{
    if (IsMoving(*car.object))
        return;
    if (car.stage == 1) {
        if (car.pointIndex < car.pointCount - 1)
            MoveToPoint(car, car.pointIndex + 1);
        else
            EnterNext(car);
    } else if (car.stage == 2) {
        if (car.pointIndex < mStopPoint)
            MoveToPoint(car, car.pointIndex + 1);
        else
            MoveEnded();
    }
}

// Ends one drive of either car. Only the player's drives are tested for the goal, and the test
// comes before the turn can pass, so a winning last block does not start the computer's turn.
void c_MgLogicPursuit::MoveEnded()
{
    if (mCompTurn) {
        if (!mPlan.empty()) {
            mQuest->AddMessage("COMP_MADE_MOVE_cpp");
            mCompStage = 1;
        } else {
            mQuest->AddMessage("COMP_TURN_ENDED_cpp");
            mCompTurn = false;
            mPlayerStage = 0;
        }
        return;
    }
    mPlayerStage = 1;
    if (GoalReached()) {
        mGoalReached = true;
        mQuest->AddMessage("GOAL_REACHED_cpp");
    }
    if (!mGoalReached && mQueue[0].type == kEmpty)
        GiveTurnToComp();
}

// The search: every way to lay the queue's blocks in order, each next to the
// car where it stands, or to pass, on the live grid with every change undone.
std::vector<c_MgLogicPursuit::Record> c_MgLogicPursuit::ChoosePlan()
{
    ProfilerBeginSection("c_MgLogicPursuit::Comp_move__choose_best_moves");
    PerfSectionGuard guard("c_MgLogicPursuit::Comp_move__choose_best_moves");
    // Entry 0 is the starting cell and entry d + 1 is what was done with slot d, hence one more
    // than the queue. Slot -1 marks a cell whose block was there already.
    mWork.assign(size_t(mQueueLength + 1), Record());
    mWork[0] = Record{-1, mComp.column, mComp.row, false};
    mBestApart = Best();
    mBestAny = Best();
    SearchMoves(0);
    // Plans that end away from the starting cell come first; one that circles back to it is used
    // only when there is no other.
    const std::vector<Record>& chosen = !mBestApart.plan.empty() ? mBestApart.plan : mBestAny.plan;
    std::vector<Record> plan;
    for (size_t i = 1; i < chosen.size(); i++)
        if (!chosen[i].pass)
            plan.push_back(chosen[i]);
    return plan;
}

void c_MgLogicPursuit::SearchMoves(int depth)
{
    if (depth == mQueueLength) {
        Consider();
        return;
    }
    // For example, with 3 blocks, one of them used, and the car 2 cells from the player, the end
    // can be 4 away at most; a best score of 4 stops the branch.
    const Record& at = mWork[size_t(depth)];
    // Each block left moves the car one cell at most: when even that cannot
    // end further from the player than the best plan kept apart (whose score
    // the best of all plans is never below), no plan from here replaces either.
    if (std::abs(at.column - mPlayer.column) + std::abs(at.row - mPlayer.row) + (mQueueLength - depth) <=
        mBestApart.score)
        return;
    // Laying is tried before passing. As only a higher score replaces a plan, the first one found
    // wins a tie.
    for (const auto& step : kSteps)
        TryMove(depth, at.column + step[0], at.row + step[1]);
    mWork[size_t(depth + 1)] = Record{depth, at.column, at.row, true};
    SearchMoves(depth + 1);
}

// Tries one block, searches on from there and puts everything back. Only cell records and mComp
// change, never scene objects, so nothing of the trial shows. Every way out must restore what was
// changed, or later branches would search a wrong board.
void c_MgLogicPursuit::TryMove(int depth, int column, int row)
{
    const Slot& slot = mQueue[size_t(depth)];
    const Record from = mWork[size_t(depth)];
    const Car saved = mComp;
    mComp.column = from.column;
    mComp.row = from.row;
    if (CanPlace(mComp, column, row, slot.type, slot.rotation) != kAllowed) {
        mComp = saved;
        return;
    }
    Cell& laid = *GetCell(column, row);
    laid.type = slot.type;
    laid.rotation = slot.rotation;
    mComp.prevColumn = from.column;
    mComp.prevRow = from.row;
    mComp.column = column;
    mComp.row = row;
    // The block the car drove off disappears, as driving would.
    Cell* removed = nullptr;
    int removedType = kEmpty, removedRotation = 0;
    // Looks back past passes for the last different cell. With cells A, A (a pass), B and the car
    // leaving B, the block on A goes. This happens after CanPlace, as in a real move, so a block
    // cannot be laid on the cell just left.
    if (depth > 0)
        for (int i = depth - 1; i >= 0; i--)
            if (mWork[size_t(i)].column != from.column || mWork[size_t(i)].row != from.row) {
                removed = GetCell(mWork[size_t(i)].column, mWork[size_t(i)].row);
                break;
            }
    if (removed) {
        removedType = removed->type;
        removedRotation = removed->rotation;
        removed->type = kEmpty;
        removed->rotation = 0;
    }
    mWork[size_t(depth + 1)] = Record{depth, column, row, false};
    SearchMoves(depth + 1);
    if (removed) {
        removed->type = removedType;
        removed->rotation = removedRotation;
    }
    // CanPlace allowed only an empty cell, so empty is exactly its former state.
    laid.type = kEmpty;
    laid.rotation = 0;
    mComp = saved;
}

// One complete way: scored by the Manhattan distance of its last cell from
// the player's car, skipped when its end threatens the player.
void c_MgLogicPursuit::Consider()
{
    // A pass repeats the car's cell, so runs of the same cell become one entry. The first record
    // of a run is kept, whose slot is the block laid there.
    std::vector<const Record*> cells;
    for (const Record& record : mWork)
        if (cells.empty() || cells.back()->column != record.column || cells.back()->row != record.row)
            cells.push_back(&record);
    // All blocks were passed: the car never moved, so there is no plan to score.
    if (cells.size() < 2)
        return;
    const Record& last = *cells.back();
    const Record& before = *cells[cells.size() - 2];
    // Threatens looks up the cell it is given without a null test, so a previous cell outside the
    // grid must be left out.
    const bool previousInside = GetCell(mPlayer.prevColumn, mPlayer.prevRow) != nullptr;
    for (const Record* r : {&last, &before})
        if (Threatens(*r, mPlayer.column, mPlayer.row) ||
            (previousInside && Threatens(*r, mPlayer.prevColumn, mPlayer.prevRow)))
            return;
    // An end at column 5, row 1 with the player at 2, 3 scores 3 + 2 = 5.
    const int score = std::abs(last.column - mPlayer.column) + std::abs(last.row - mPlayer.row);
    const Record& first = *cells.front();
    if ((first.column != last.column || first.row != last.row) && score > mBestApart.score) {
        mBestApart.score = score;
        mBestApart.plan = mWork;
    }
    if (score > mBestAny.score) {
        mBestAny.score = score;
        mBestAny.plan = mWork;
    }
}

// Whether the block at the record's cell touches the given cell and has an open border with it.
// Both cells must be on the grid.
bool c_MgLogicPursuit::Threatens(const Record& record, int column, int row)
{
    if (std::abs(record.column - column) + std::abs(record.row - row) != 1)
        return false;
    const Cell& at = *GetCell(record.column, record.row);
    const Cell& other = *GetCell(column, row);
    int type = at.type, rotation = at.rotation;
    // A block laid by the plan is described by its queue slot; the starting cell, with slot -1, by
    // the grid.
    if (record.slot >= 0) {
        type = mQueue[size_t(record.slot)].type;
        rotation = mQueue[size_t(record.slot)].rotation;
    }
    return Connected(at, type, rotation, other, other.type, other.rotation);
}

} // namespace Lumo
