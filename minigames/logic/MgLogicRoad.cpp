/*
 * Runs a road-building game on a grid: the player lays queued line and corner blocks, and a car
 * drives along them from start to finish. Init reads the scene objects, then the settings, and
 * builds the cells from both, so it has to succeed before DoUpdateF runs. Every frame then
 * advances a running clearing, follows the mouse, handles a click, tests the road and steps the
 * car. The cells' types and rotations are the shared state: clicks write them, while the search
 * and the car read them. Outcomes go to the quest as messages and notes.
 */
#include "minigames/logic/MgLogicRoad.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "base/Profiler.h"
#include "game/seams/QuestObject.h"
#include "quest/Quest.h"

#include <cmath>
#include <utility>

namespace Lumo {

namespace {

// Indexed by mReason, so the order has to match the values PlaceBlock stores there for road, car
// and house.
const char* const kReasonWords[] = {"REASON_OCCUPIED_BY_ROAD_cpp", "REASON_OCCUPIED_BY_CAR_cpp",
                                    "REASON_OCCUPIED_BY_HOUSE_cpp"};

// Rounds to the nearest integer instead of cutting off, so a scene rotation of 89.9999 becomes 90
// and still counts as a quarter turn.
int Round(double value)
{
    return int(std::lround(value));
}

} // namespace

// The order matters: the cell size comes from an object, the grid check in ReadConfig needs that
// size, and the cells need both. Each refusal ends the setup at once, because later steps use what
// the earlier ones made.
void c_MgLogicRoad::Init()
{
    // Missing objects say so once, before the settings are read.
    ReadObjects();
    if (IsRefused())
        return;
    ReadConfig();
    if (IsRefused())
        return;
    mTrashReady = true;
    mClearing = false;
    mRoadReadyReported = false;
    mCheckPossible = true;
    // The searches of the layout check need the car's cells.
    ResetCar();
    BuildCells();
    if (IsRefused())
        return;
    PlaceEnds();
    for (int i = 0; i < kQueueLength; i++) {
        mQueue[i].object = NeedObject(FormatString("Q_%d", i));
        if (!mQueue[i].object)
            return;
        FillQueue(i);
    }
    mMouseInField = false;
}

// Asks for every object without stopping at a missing one, so pointers may still be null here;
// Init checks IsRefused before anything else uses them.
void c_MgLogicRoad::ReadObjects()
{
    mCursorPictures[kLine] = NeedObject("CURSOR_LINE");
    mCursorPictures[kCorner] = NeedObject("CURSOR_CORNER");
    mBlockPictures[kLine] = NeedObject("BLOCK_LINE");
    mBlockPictures[kCorner] = NeedObject("BLOCK_CORNER");
    mHousePictures = NumberedObjects("BLOCK_BLOCKED_%.2d");
    mStart.object = NeedObject("START_BLOCK");
    mFinish.object = NeedObject("FIN_BLOCK");
    mCar = NeedObject("CAR");
    if (mBlockPictures[kLine]) {
        mCellWidth = mBlockPictures[kLine]->mWidth;
        mCellHeight = mBlockPictures[kLine]->mHeight;
    }
}

void c_MgLogicRoad::ReadConfig()
{
    mWidth = GetCounter("FIELD_W");
    mHeight = GetCounter("FIELD_H");
    mStartColumn = GetCounter("START_ELEM_X");
    mStartRow = GetCounter("START_EMEM_Y");
    mFinishColumn = GetCounter("FIN_ELEM_X");
    mFinishRow = GetCounter("FIN_ELEM_Y");
    mFieldLeft = GetCounter("FIELD_LEFT");
    mFieldTop = GetCounter("FIELD_TOP");
    mQueueSpeed = GetCounter("Q_0_TO_FIED_MOVE_SPEED");
    mCarColumn = GetCounter("CAR_ELEM_X");
    mCarRow = GetCounter("CAR_ELEM_Y");
    mReleasePoint = GetCounter("CAR_PATH_RELEASE_DOT");
    mFailMode = GetCounter("ON_FAIL_SCENARIO") != 0;
    mTrashColumn = GetCounter("TRASH_X");
    mTrashRow = GetCounter("TRASH_Y");
    mHoverSpeeds = ReadItems("$Q_0_IN_FIELD_SPEED", 2, 2, true);

    // Exactly four values: missing ones are 0, extra ones are left alone.
    int found = 0;
    // The counter runs past four so that the error can give the real number: six values store the
    // first four and report 6. The first two are the car's normal and fast speed, the third the
    // base delay of a clearing and the fourth the extra delay per column or row.
    for (const std::vector<double>& item : ReadItems("$DOUBLE_VALS", 1, 1000, true))
        for (double value : item)
            if (found++ < 4)
                mValues[found - 1] = value;
    for (int i = found; i < 4; i++)
        mValues[i] = 0.0;
    if (found != 4)
        mQuest->ScriptError(FormatString("Size of vector %s must be %d elements. Found: %d", "$DOUBLE_VALS", 4, found));

    // Any text other than LINE, an absent one included, gives a corner.
    mStart.type = GetString("$START_ELEM") == "LINE" ? kLine : kCorner;
    mFinish.type = GetString("$FIN_ELEM") == "LINE" ? kLine : kCorner;
    mPaths[kLine] = ReadPath("$CAR_PATH_LINE");
    mPaths[kCorner] = ReadPath("$CAR_PATH_CORNER");
    mCursorMode = GetString("$Q_0_AS_CURSOR") == "TRUE";
    mCursorDX = GetCounter("Q_0_AS_CURSOR_DELTA_X");
    mCursorDY = GetCounter("Q_0_AS_CURSOR_DELTA_Y");

    // A cell takes two scene objects, one for its block and one for the old picture, hence the
    // factor 2: a 20 x 15 grid needs 600. The product is formed in 64 bits so that huge settings
    // cannot overflow before the comparison.
    if (mWidth < 1 || mHeight < 1)
        Refuse(FormatString("The grid FIELD_W x FIELD_H must be at least 1 x 1. Found: %d x %d", mWidth, mHeight));
    else if (int64_t(mWidth) * mHeight * 2 > kQuestObjectCapacity)
        Refuse(FormatString("The grid %d x %d has more cells than the scene has objects", mWidth, mHeight));
    // Hover and PlaceBlock divide by the cell size to turn a mouse position into a cell.
    if (mCellWidth < 1.0 || mCellHeight < 1.0)
        Refuse("The cell size, the size of BLOCK_LINE, must be above 0");
}

// The two end records are excluded by address, so an end outside the grid is not taken for the
// trash when the trash settings hold the same coordinates.
bool c_MgLogicRoad::IsTrash(const Cell* cell) const
{
    return cell->column == mTrashColumn && cell->row == mTrashRow && cell != &mStart && cell != &mFinish;
}

// Columns and rows are 1-based and stored row by row: in a grid 5 wide, column 2 of row 3 is index
// 11. The grid is tried first, so an end with coordinates inside it yields the ordinary cell, and
// mStart or mFinish is returned only for an end outside. Any other position gives null.
c_MgLogicRoad::Cell* c_MgLogicRoad::GetCell(int column, int row)
{
    if (column >= 1 && column <= mWidth && row >= 1 && row <= mHeight)
        return &mCells[size_t((row - 1) * mWidth + column - 1)];
    if (column == mStartColumn && row == mStartRow)
        return &mStart;
    if (column == mFinishColumn && row == mFinishRow)
        return &mFinish;
    return nullptr;
}

// The cells' records first, so a layout that can never be won is refused
// before the scene gets any cell object.
void c_MgLogicRoad::BuildCells()
{
    mCells.assign(size_t(mWidth * mHeight), Cell());
    for (int i = 0; i < mWidth * mHeight; i++) {
        mCells[size_t(i)].column = i % mWidth + 1;
        mCells[size_t(i)].row = i / mWidth + 1;
    }
    mStart.column = mStartColumn;
    mStart.row = mStartRow;
    // The type of an end comes from the settings, but its rotation is the one its object has in
    // the scene.
    mStart.rotation = Round(mStart.object->mRotation);
    mFinish.column = mFinishColumn;
    mFinish.row = mFinishRow;
    mFinish.rotation = Round(mFinish.object->mRotation);

    auto inside = [this](const std::vector<double>& item, const char* list) {
        const int column = int(item[0]), row = int(item[1]);
        if (column >= 1 && column <= mWidth && row >= 1 && row <= mHeight)
            return true;
        mQuest->ScriptError(
            FormatString("List %s: the cell %d,%d lies outside the %d x %d grid", list, column, row, mWidth, mHeight));
        return false;
    };
    // Both lists hold pointers into mCells, so the vector must not be resized before the pictures
    // are set at the end.
    std::vector<Cell*> houses;
    for (const std::vector<double>& item : ReadItems("$BLOCKED_ELEMS", 2, 2, false))
        if (inside(item, "$BLOCKED_ELEMS")) {
            Cell* cell = GetCell(int(item[0]), int(item[1]));
            cell->house = true;
            houses.push_back(cell);
        }
    // Without this check the random choice of a house picture below would index an empty list.
    if (!houses.empty() && mHousePictures.empty()) {
        Refuse("Houses are listed in $BLOCKED_ELEMS but there is no picture BLOCK_BLOCKED_01");
        return;
    }
    std::vector<Cell*> fixed;
    for (const std::vector<double>& item : ReadItems("$ROAD_ELEMS", 4, 4, false)) {
        if (!inside(item, "$ROAD_ELEMS"))
            continue;
        const int type = int(item[2]);
        if (type != kLine && type != kCorner) {
            mQuest->ScriptError(FormatString("List $ROAD_ELEMS: the block type %d is neither 1 (line) nor 2 (corner)",
                                             type));
            continue;
        }
        Cell* cell = GetCell(int(item[0]), int(item[1]));
        cell->type = type;
        cell->rotation = int(item[3]);
        cell->fixed = true;
        fixed.push_back(cell);
    }
    if (!RoadPossible()) {
        Refuse("No road can be made from the start to the finish");
        return;
    }

    for (int i = 0; i < mWidth * mHeight; i++) {
        Cell& cell = mCells[size_t(i)];
        const double x = mFieldLeft + (cell.column - 1) * mCellWidth;
        const double y = mFieldTop + (cell.row - 1) * mCellHeight;
        cell.oldObject = CellObject(FormatString("ELEM_OLD_%d", i), x, y);
        cell.object = CellObject(FormatString("ELEM_%d", i), x, y);
        if (!cell.object || !cell.oldObject)
            return;
    }
    for (Cell* cell : houses)
        SetPicture(*cell->object, mHousePictures[size_t(Rand(int32_t(mHousePictures.size())))]);
    for (Cell* cell : fixed) {
        SetPicture(*cell->object, mBlockPictures[cell->type]);
        SetRotation(*cell->object, cell->rotation);
    }
}

// An end outside the grid is put against the edge whatever its distance in cells. With the field
// at 100, five columns of 60 and an object 60 wide, column 6 lands at 100 + 240 + 60 = 400, the
// right edge, and so does column 9.
void c_MgLogicRoad::PlaceEnds()
{
    for (Cell* end : {&mStart, &mFinish}) {
        QuestObject& object = *end->object;
        const int column = end->column, row = end->row;
        if (column >= 1 && column <= mWidth)
            object.mX = mFieldLeft + (column - 1) * mCellWidth;
        else if (column < 1)
            object.mX = mFieldLeft - object.mWidth;
        else
            object.mX = mFieldLeft + (mWidth - 1) * mCellWidth + object.mWidth;
        if (row >= 1 && row <= mHeight)
            object.mY = mFieldTop + (row - 1) * mCellHeight;
        else if (row < 1)
            object.mY = mFieldTop - object.mHeight;
        else
            object.mY = mFieldTop + (mHeight - 1) * mCellHeight + object.mHeight;
    }
}

// The random type is 1 or 2, matching line and corner, and the rotation is 0, 90, 180 or 270.
void c_MgLogicRoad::FillQueue(int slot)
{
    Slot& s = mQueue[slot];
    s.type = Rand(2) + 1;
    SetPicture(*s.object, mCursorPictures[s.type]);
    SetRotation(*s.object, Rand(4) * 90);
}

// Resets only the record of where the car is. Current and previous cell are made equal, so the
// first EnterCell sees the car coming from its configured cell.
void c_MgLogicRoad::ResetCar()
{
    mCurColumn = mPrevColumn = mCarColumn;
    mCurRow = mPrevRow = mCarRow;
    mCarStarted = false;
}

// Unturned, a line opens to top and bottom and a corner to top and right. Turned by 180, the
// corner opens to bottom and left. An empty cell has no openings.
int c_MgLogicRoad::Openings(int type, int rotation)
{
    if (type == kLine)
        return TurnSides(kSideTop | kSideBottom, rotation);
    if (type == kCorner)
        return TurnSides(kSideTop | kSideRight, rotation);
    return 0;
}

// Meant for direct neighbours only, as it compares just the relative order of the two cells. After
// the swap b is to the right of a or below it, which leaves two cases: right side against left
// side, or bottom against top.
bool c_MgLogicRoad::Connected(Cell* a, Cell* b)
{
    if (!a || !b || a->type == kEmpty || b->type == kEmpty)
        return false;
    if (b->row < a->row || (b->row == a->row && b->column < a->column))
        std::swap(a, b);
    if (b->column > a->column)
        return (Openings(a->type, a->rotation) & kSideRight) && (Openings(b->type, b->rotation) & kSideLeft);
    return (Openings(a->type, a->rotation) & kSideBottom) && (Openings(b->type, b->rotation) & kSideTop);
}

// Covers the previous cell too, because the car still holds it until it reaches the release point
// of the next one.
bool c_MgLogicRoad::HeldEmpty(const Cell* cell) const
{
    return cell->type == kEmpty && ((cell->column == mCurColumn && cell->row == mCurRow) ||
                                    (cell->column == mPrevColumn && cell->row == mPrevRow));
}

// Tells whether two neighbours are joined or still could be by blocks to come. Blocks already laid
// are final, so two that do not meet now never will.
bool c_MgLogicRoad::CouldConnect(Cell* a, Cell* b)
{
    if (Connected(a, b))
        return true;
    if (!a || !b)
        return false;
    if (a->type != kEmpty && b->type != kEmpty)
        return false;
    // A cell the car holds takes no block while it stands there.
    if (a->house || b->house || IsTrash(a) || IsTrash(b) || HeldEmpty(a) || HeldEmpty(b))
        return false;
    // Two free cells always count as joinable: a line or a corner in a suitable rotation links any
    // two different sides of a cell.
    if (a->type == kEmpty && b->type == kEmpty)
        return true;
    Cell* block = a->type != kEmpty ? a : b;
    Cell* other = block == a ? b : a;
    // With one block laid, only that block's opening towards the free cell matters, since the free
    // cell can still get a fitting block.
    return (Openings(block->type, block->rotation) & EntrySide(other->column, other->row, block->column, block->row)) !=
           0;
}

// Depth first from the start over the neighbours right, left, below, above.
bool c_MgLogicRoad::Search(bool possible)
{
    for (Cell& cell : mCells)
        cell.visits = 0;
    mStart.visits = mFinish.visits = 0;
    Cell* start = GetCell(mStartColumn, mStartRow);
    Cell* finish = GetCell(mFinishColumn, mFinishRow);
    if (!start || !finish)
        return false;
    static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // An explicit stack of (cell, next direction) keeps the recursive order
    // without the recursion's depth.
    std::vector<std::pair<Cell*, int>> stack;
    start->visits++;
    stack.push_back({start, 0});
    while (!stack.empty()) {
        Cell* cell = stack.back().first;
        int& direction = stack.back().second;
        if (direction == 4) {
            stack.pop_back();
            continue;
        }
        Cell* next = GetCell(cell->column + kSteps[direction][0], cell->row + kSteps[direction][1]);
        // The reference points into the stack, so it is advanced before the push below, which may
        // reallocate the vector and leave it dangling.
        direction++;
        // Cells already visited are skipped, so each is pushed at most once and the loop ends even
        // on a ring road. Stepping off the grid gives null except where an end lies.
        if (!next || next->visits > 0 || !(possible ? CouldConnect(cell, next) : Connected(cell, next)))
            continue;
        next->visits++;
        stack.push_back({next, 0});
    }
    return finish->visits > 0;
}

void c_MgLogicRoad::DoUpdateF(float frameTime)
{
    ProfilerBeginSection("c_MgLogicRoad::DoUpdateF");
    PerfSectionGuard guard("c_MgLogicRoad::DoUpdateF");
    if (mClearing)
        UpdateClearing(frameTime);
    // Has to come before the click test, which relies on mMouseInField being current: a click
    // outside the field would give PlaceBlock a position without a grid cell.
    Hover();
    if (mQuest->mButtonWentDown[0] && mMouseInField && !PlaceBlock(mQuest->mMouseX, mQuest->mMouseY))
        mQuest->AddMessage(kReasonWords[mReason]);
    // Switching the check off makes the message appear once rather than every frame; ClearRoad
    // switches it on again. The car stops as well.
    if (mCheckPossible && !RoadPossible()) {
        mQuest->AddMessage("REASON_ROAD_CANT_BE_MADE_cpp");
        mCheckPossible = false;
        mCarStarted = false;
    }
    if (TakeNote("RESTART_GAME_to_cpp"))
        Restart();
    if (!mRoadReadyReported && RoadComplete()) {
        mRoadReadyReported = true;
        mQuest->AddNote("ROAD_IS_READY_cpp_note");
    }
    if (!mCarStarted) {
        // The car can only set off from a start that holds a block.
        Cell* start = GetCell(mStartColumn, mStartRow);
        // A start outside the grid has its block from the settings, while one inside may be empty
        // until the player fills it. The request to start is removed only when acted on, so one
        // that comes too early waits.
        const bool ready = start && start->type != kEmpty;
        bool go = false;
        if (ready && mQuest->CheckCondition("START_CAR")) {
            mQuest->RemoveNote("START_CAR");
            mSpeed = mValues[0];
            go = true;
        } else if (ready && mQuest->CheckCondition("START_CAR_FAST")) {
            mQuest->RemoveNote("START_CAR_FAST");
            mSpeed = mValues[1];
            go = true;
        }
        if (go) {
            mCarStarted = true;
            EnterCell(mStartColumn, mStartRow);
        }
    } else {
        CarStep();
        // Once the car is fast the note is no longer taken and the road is not searched here
        // again. The new speed is passed on with the next MoveToPoint.
        if (mSpeed != mValues[1] && (TakeNote("MOVE_CAR_FAST_to_cpp") || RoadComplete()))
            mSpeed = mValues[1];
    }
    if (mQuest->CheckCondition("TRASH_READY")) {
        mQuest->RemoveNote("TRASH_READY");
        mTrashReady = true;
    }
}

void c_MgLogicRoad::Hover()
{
    const int x = mQuest->mMouseX, y = mQuest->mMouseY;
    // The right and bottom edges are excluded, so the column and row worked out below stay within
    // the grid and GetCell cannot return null. With the field at 100 and cells of 60, x = 159 is
    // column 1 and x = 160 is column 2.
    const bool inside = x >= mFieldLeft && x < mFieldLeft + mWidth * mCellWidth && y >= mFieldTop &&
                        y < mFieldTop + mHeight * mCellHeight;
    if (inside) {
        QuestObject& piece = *mQueue[0].object;
        if (mCursorMode) {
            piece.mX = x + mCursorDX;
            piece.mY = y + mCursorDY;
        } else {
            const int column = int((x - mFieldLeft) / mCellWidth) + 1;
            const int row = int((y - mFieldTop) / mCellHeight) + 1;
            const QuestObject& target = *GetCell(column, row)->object;
            const int dx = Round(target.mX - piece.mX), dy = Round(target.mY - piece.mY);
            const int distance = int(std::sqrt(double(dx) * dx + double(dy) * dy));
            double speed = 0.0;
            if (mHoverSpeeds.empty()) {
                if (!mNoSpeedReported)
                    mQuest->ScriptError("List $Q_0_IN_FIELD_SPEED has no speed for the current piece");
                mNoSpeedReported = true;
            } else {
                // The first entry whose distance is not above the current one wins, so entries
                // must run from far to near. With 200:8, 100:5 and 0:2, a distance of 150 gives
                // speed 5. If none applies, the last entry's speed is used.
                speed = mHoverSpeeds.back()[1];
                for (const std::vector<double>& item : mHoverSpeeds)
                    if (item[0] <= distance) {
                        speed = item[1];
                        break;
                    }
            }
            mQuest->Execute(FormatString("move %s %d %d %.8f", piece.mName.c_str(), Round(target.mX),
                                         Round(target.mY), speed));
        }
        if (!mMouseInField)
            mQuest->AddMessage("CURSOR_IS_GET_IN_THE_FIELD_cpp");
    } else if (mMouseInField) {
        mQuest->AddMessage("CURSOR_IS_GET_OUT_OF_THE_FIELD_cpp");
    }
    mMouseInField = inside;
}

// Returns false only when mReason has been set, as the caller then sends that reason. Clicks that
// are simply ignored, and the trash that is not ready, which sends its own message, return true.
bool c_MgLogicRoad::PlaceBlock(int x, int y)
{
    // The end of a clearing wipes the picture of every cell that is neither house nor fixed, so a
    // block laid now would stay in the record but vanish from view.
    if (mClearing)
        return true;
    const int column = int((x - mFieldLeft) / mCellWidth) + 1;
    const int row = int((y - mFieldTop) / mCellHeight) + 1;
    Cell* cell = GetCell(column, row);
    if (!cell || cell == &mStart || cell == &mFinish)
        return true;
    if ((column == mCurColumn && row == mCurRow) || (column == mPrevColumn && row == mPrevRow)) {
        mReason = kByCar;
        return false;
    }
    if (cell->house) {
        mReason = kByHouse;
        return false;
    }
    if (cell->type != kEmpty) {
        mReason = kByRoad;
        return false;
    }
    // The trash consumes the current piece without changing the cell, then stays shut until the
    // TRASH_READY condition is met.
    if (IsTrash(cell)) {
        if (!mTrashReady) {
            mQuest->AddMessage("REASON_TRASH_IS_NOT_READY_cpp");
            return true;
        }
        mQuest->AddMessage("TRASH_USED_cpp");
        mTrashReady = false;
    } else {
        QuestObject& object = *cell->object;
        // The picture shown so far must be copied to oldObject before the new block replaces it.
        if (object.mImage) {
            SetPicture(*cell->oldObject, &object);
            SetRotation(*cell->oldObject, object.mRotation);
        }
        const Slot& current = mQueue[0];
        cell->type = current.type;
        cell->rotation = Round(current.object->mRotation);
        SetPicture(object, mBlockPictures[cell->type]);
        SetRotation(object, cell->rotation);
        mQuest->AddMessage("BLOCK_PLACEMENT_ANIM_NEEDED_cpp");
        mQuest->Execute(FormatString("reference *BLOCK_ELEM %s", object.mName.c_str()));
    }
    AdvanceQueue();
    return true;
}

// The objects keep their slots; type, picture, rotation and position move one slot forward. Going
// from front to back lets each slot read its successor before that one is overwritten, and the
// last slot gets a new random block.
void c_MgLogicRoad::AdvanceQueue()
{
    for (int i = 0; i < kQueueLength - 1; i++) {
        QuestObject& to = *mQueue[i].object;
        const QuestObject& from = *mQueue[i + 1].object;
        const int oldX = Round(to.mX), oldY = Round(to.mY);
        to.mX = from.mX;
        to.mY = from.mY;
        SetPicture(to, &from);
        SetRotation(to, from.mRotation);
        mQueue[i].type = mQueue[i + 1].type;
        // Outside cursor mode the front piece now stands where the second one was and travels to
        // where the used piece lay. In cursor mode Hover positions it instead.
        if (i == 0 && !mCursorMode)
            mQuest->Execute(FormatString("move %s %d %d %d", to.mName.c_str(), oldX, oldY, mQueueSpeed));
    }
    FillQueue(kQueueLength - 1);
    mQuest->AddMessage("QUEUE_MOVEMENT_ANIM_NEEDED_cpp");
}

// The cell must hold a block, because its type selects the path; callers make sure of that.
// Shifting the current cell to the previous one also frees the cell held before.
void c_MgLogicRoad::EnterCell(int column, int row)
{
    Cell* cell = GetCell(column, row);
    mOriginX = Round(cell->object->mX);
    mOriginY = Round(cell->object->mY);
    mPrevColumn = mCurColumn;
    mPrevRow = mCurRow;
    mCurColumn = column;
    mCurRow = row;
    mPathType = cell->type;
    mBlockRotation = cell->rotation;
    mPointCount = int(mPaths[mPathType].size());
    // A path is stored from the block's top side onwards, turned with the block. Entering by the
    // other opening means driving it backwards: an unturned line entered from below has entry side
    // bottom, not top, so mReverse is set.
    const int forward = TurnSides(kSideTop, mBlockRotation);
    mReverse = EntrySide(mPrevColumn, mPrevRow, column, row) != forward;
    MoveToPoint(0);
}

// The index counts up in driving order in both directions; mReverse is passed along so that
// PathPoint picks the matching point.
void c_MgLogicRoad::MoveToPoint(int k)
{
    mPointIndex = k;
    DriveTo(*mCar, mOriginX, mOriginY,
            PathPoint(mPaths[mPathType], k, mReverse, mBlockRotation, mCellWidth, mCellHeight), mSpeed);
}

void c_MgLogicRoad::CarStep()
{
    if (IsMoving(*mCar))
        return;
    if (mPointIndex < mPointCount - 1) {
        // From this point on the car no longer holds the cell it came from. If the path ends
        // before the release point is passed, the next EnterCell lets go of it.
        if (mPointIndex == mReleasePoint) {
            mPrevColumn = mCurColumn;
            mPrevRow = mCurRow;
        }
        MoveToPoint(mPointIndex + 1);
        return;
    }
    // The car leaves through the opening it did not come in by. In an unturned corner entered from
    // the right, mReverse is set, so it leaves through the top, one row up.
    const int forwardEntry = TurnSides(kSideTop, mBlockRotation);
    const int forwardExit = TurnSides(mPathType == kLine ? kSideBottom : kSideRight, mBlockRotation);
    int column = mCurColumn, row = mCurRow;
    StepToSide(mReverse ? forwardEntry : forwardExit, column, row);
    Cell* next = GetCell(column, row);
    if (!Connected(GetCell(mCurColumn, mCurRow), next)) {
        if (mFailMode) {
            mQuest->AddMessage("REASON_CAR_BLOCKED_WHILE_MOVING_cpp");
            mCarStarted = false;
        } else {
            // The car already stands at what becomes point 0 of the turned path, so it heads for
            // point 1. A path of one point has only point 0.
            mReverse = !mReverse;
            MoveToPoint(mPointCount > 1 ? 1 : 0);
        }
        return;
    }
    EnterCell(column, row);
    // Sent on entering the finish, while the car still has that block's path to drive.
    if (column == mFinishColumn && row == mFinishRow)
        mQuest->AddMessage("CAR_MOVED_OVER_FINISH_cpp");
}

// Only the record of the car is reset here; its object is not moved, and the message tells the
// quest that a restart is due.
void c_MgLogicRoad::Restart()
{
    mQuest->AddMessage("CAR_RESTART_NEEDED_cpp");
    ResetCar();
    ClearRoad();
}

// Empties the records at once but lets the pictures go in a wave from a randomly chosen side.
// Houses and fixed road stay.
void c_MgLogicRoad::ClearRoad()
{
    mClearing = true;
    const int sweep = Rand(4);
    for (Cell& cell : mCells) {
        cell.clearDelay = 0.0f;
        if (cell.house || cell.fixed || cell.type == kEmpty)
            continue;
        int k = 0;
        if (sweep == 1)
            k = cell.column - 1;
        else if (sweep == 0)
            k = mWidth - cell.column;
        else if (sweep == 3)
            k = cell.row - 1;
        else
            k = mHeight - cell.row;
        // The delay grows with the distance from the side where the wave starts. With values 0.1
        // and 0.05, a sweep from the left reaches column 5 after 0.1 + 0.05 * 4 = 0.3.
        cell.clearDelay = float(mValues[2] + mValues[3] * k);
        cell.type = kEmpty;
        SetPicture(*cell.oldObject, nullptr);
    }
    mCheckPossible = true;
    // A new road is announced again when it is complete.
    mRoadReadyReported = false;
}

void c_MgLogicRoad::UpdateClearing(float frameTime)
{
    bool done = true;
    for (Cell& cell : mCells) {
        // The fade is ordered once, in the frame where the delay runs out. A cell whose delay was
        // 0 from the start gets no fade, and its picture goes when the clearing ends.
        if (cell.clearDelay > 0.0f) {
            cell.clearDelay -= frameTime;
            if (cell.clearDelay <= 0.0f)
                mQuest->Execute(FormatString("fade_out %s %.5f", cell.object->mName.c_str(), 0.02));
        }
        if (cell.clearDelay > 0.0f || cell.object->mFadeSpeed != 0.0)
            done = false;
    }
    if (!done)
        return;
    for (Cell& cell : mCells) {
        if (cell.house || cell.fixed)
            continue;
        // Opacity is restored because the same object shows the next block laid here, which would
        // otherwise be left faded.
        cell.object->mOpacity = 1.0;
        cell.object->mFadeSpeed = 0.0;
        SetPicture(*cell.object, nullptr);
    }
    mClearing = false;
}

} // namespace Lumo
