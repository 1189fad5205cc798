/*
 * Turns script lists into numbers and car paths, does the quarter-turn arithmetic of grid blocks,
 * and moves the car by composed quest statements. Text goes through two splits, "|" then ",", and
 * ReadItems passes each word to the quest's parsers; ReadPath builds its points from that.
 * TurnSides and PathPoint both rely on QuarterTurns and turn the same way, so a block's open sides
 * and the path through it stay in agreement. The free functions keep no state, while the class
 * methods work on the quest's object table.
 */
#include "minigames/logic/MgCarLogic.h"

#include "base/Common.h"
#include "game/seams/QuestObject.h"
#include "quest/Quest.h"

#include <cmath>

namespace Lumo {

namespace {

// The pieces of the text between the separators; a piece after the last one
// counts unless it is empty.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        // A separator closes a piece even when it is empty: "a||b" gives "a", "" and "b", "a|"
        // gives just "a", and an empty text gives no pieces.
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace

std::vector<std::string> ListItems(const std::string& text)
{
    return SplitAt(text, '|');
}

std::vector<std::string> ItemValues(const std::string& item)
{
    return SplitAt(item, ',');
}

std::vector<std::string> ListValues(const std::string& text)
{
    // An empty item has no values, so it leaves no trace here: "1,2||3" gives 1, 2, 3. Callers
    // cannot tell from the result where an item ended.
    std::vector<std::string> values;
    for (const std::string& item : ListItems(text))
        for (const std::string& value : ItemValues(item))
            values.push_back(value);
    return values;
}

int QuarterTurns(double degrees)
{
    // Adding 0.5 before floor rounds halves upwards, so 45 gives 1 and -45 gives 0. fmod keeps the
    // sign, which is why negatives get 4 added: -90 becomes -1 and then 3, while 450 becomes 5 and
    // then 1.
    const double turns = std::fmod(std::floor(degrees / 90.0 + 0.5), 4.0);
    return turns < 0.0 ? int(turns) + 4 : int(turns);
}

int TurnSides(int sides, double degrees)
{
    // Each pass builds a fresh mask, so a side that has just been moved is not moved again within
    // the same turn. Top and right (3) turned by 90 become left and top (9).
    for (int t = QuarterTurns(degrees); t > 0; t--) {
        // A quarter turn: top to left, left to bottom, bottom to right, right to top.
        int turned = 0;
        if (sides & kSideTop)
            turned |= kSideLeft;
        if (sides & kSideLeft)
            turned |= kSideBottom;
        if (sides & kSideBottom)
            turned |= kSideRight;
        if (sides & kSideRight)
            turned |= kSideTop;
        sides = turned;
    }
    return sides;
}

int EntrySide(int fromColumn, int fromRow, int column, int row)
{
    // Columns are compared first, so a diagonal step counts as sideways.
    if (fromColumn < column)
        return kSideLeft;
    if (fromColumn > column)
        return kSideRight;
    if (fromRow > row)
        return kSideBottom;
    return kSideTop;
}

void StepToSide(int side, int& column, int& row)
{
    // The side must be a single bit; a combination or 0 matches nothing and leaves the cell
    // unchanged.
    if (side == kSideTop)
        row--;
    else if (side == kSideBottom)
        row++;
    else if (side == kSideLeft)
        column--;
    else if (side == kSideRight)
        column++;
}

CarPoint PathPoint(const std::vector<CarPoint>& path, int k, bool reverse, int rotation, double w, double h)
{
    // k must lie within 0 to the point count minus 1, as nothing checks it. The point is copied,
    // so the shared path stays unturned for the next block.
    CarPoint p = path[size_t(reverse ? int(path.size()) - 1 - k : k)];
    const int turns = QuarterTurns(rotation);
    // The sum is not brought back into 0 to 360: angle 90 in a block turned by 270 and driven in
    // reverse gives 540.
    p.angle += turns * 90.0 + (reverse ? 180.0 : 0.0);
    const double dx = p.x - w / 2.0;
    const double dy = p.y - h / 2.0;
    double tx = dx, ty = dy;
    // With y pointing down, one turn carries the top to the left, as in TurnSides. In a 100 by 100
    // block the point (50, 0) has offset (0, -50), which becomes (-50, 0), so the result is (0,
    // 50).
    if (turns == 1) {
        tx = dy;
        ty = -dx;
    } else if (turns == 2) {
        tx = -dx;
        ty = -dy;
    } else if (turns == 3) {
        tx = -dy;
        ty = dx;
    }
    p.x = w / 2.0 + tx;
    p.y = h / 2.0 + ty;
    return p;
}

std::vector<std::vector<double>> c_MgCarLogic::ReadItems(const std::string& name, size_t least, size_t most,
                                                         bool real)
{
    // A copy: a parse error's box may run frames that change the variable.
    const std::string text = GetListString(name);
    std::vector<std::vector<double>> items;
    for (const std::string& item : ListItems(text)) {
        std::vector<std::string> words = ItemValues(item);
        // A skipped item leaves no gap in the result, so after an error later items sit at lower
        // indexes than in the script's list.
        if (words.size() < least) {
            mQuest->ScriptError(FormatString("List %s: the item \"%s\" needs %d numbers. Found: %d", name.c_str(),
                                             item.c_str(), int(least), int(words.size())));
            continue;
        }
        // Surplus words are cut before parsing, so they cannot cause a parse error.
        if (words.size() > most)
            words.resize(most);
        std::vector<double> values;
        for (const std::string& word : words) {
            if (real) {
                values.push_back(ReadReal(word));
            } else {
                // Starts at 0 so that the value is defined even if the parser stores nothing.
                int value = 0;
                mQuest->GetIntParam(word, value);
                values.push_back(value);
            }
        }
        items.push_back(values);
    }
    return items;
}

double c_MgCarLogic::ReadReal(const std::string& word)
{
    double value = 0.0;
    mQuest->GetDoubleParam(word, value);
    return value;
}

std::vector<CarPoint> c_MgCarLogic::ReadPath(const std::string& name)
{
    std::vector<CarPoint> path;
    for (const std::vector<double>& item : ReadItems(name, 3, 3, true))
        path.push_back(CarPoint{item[0], item[1], item[2]});
    if (path.empty())
        Refuse(FormatString("The car path %s has no points", name.c_str()));
    return path;
}

std::vector<QuestObject*> c_MgCarLogic::NumberedObjects(const char* pattern)
{
    std::vector<QuestObject*> objects;
    // Numbering must have no gaps: with objects 1, 2 and 4 present, only 1 and 2 are returned.
    // Index 0 counts as not found. The pointers lead into the quest's own object table.
    for (int n = 1;; n++) {
        const int index = mQuest->FindObjSilent(FormatString(pattern, n));
        if (index <= 0 || index >= kQuestObjectCapacity)
            return objects;
        objects.push_back(&mQuest->mObjects[index]);
    }
}

QuestObject* c_MgCarLogic::CellObject(const std::string& name, double x, double y)
{
    int index = mQuest->FindObjSilent(name);
    if (index <= 0 || index >= kQuestObjectCapacity) {
        // The new object's index is found by a second lookup, which also shows whether the making
        // worked.
        mQuest->MakeObject(nullptr, name, false, false);
        index = mQuest->FindObjSilent(name);
        if (index <= 0 || index >= kQuestObjectCapacity) {
            // The table is full (the quest has said so).
            Refuse(FormatString("The grid's cell %s cannot be made", name.c_str()));
            return nullptr;
        }
    }
    // A reused cell may still carry movement, fading, rotation or a picture from the last game, so
    // these are reset for new and old cells alike.
    QuestObject& object = mQuest->mObjects[index];
    object.mX = x;
    object.mY = y;
    object.mVelX = object.mVelY = 0.0;
    object.mOpacity = 1.0;
    object.mFadeSpeed = 0.0;
    object.mVisible = true;
    object.mRotation = 0.0;
    SetPicture(object, nullptr);
    return &object;
}

void c_MgCarLogic::SetPicture(QuestObject& object, const QuestObject* source)
{
    object.mImage = source ? source->mImage : nullptr;
    object.mBitmap = source ? source->mBitmap : nullptr;
    // The size is taken only along with an image; without one the object keeps its former width
    // and height.
    if (source && source->mImage) {
        object.mWidth = source->mWidth;
        object.mHeight = source->mHeight;
    }
}

void c_MgCarLogic::SetRotation(QuestObject& object, double degrees)
{
    object.mRotation = degrees;
    object.mRotating = true;
}

bool c_MgCarLogic::IsMoving(const QuestObject& object)
{
    // Each axis is tested by itself against a small threshold, so tiny remainders of speed count
    // as standing still.
    return std::fabs(object.mVelX) > 0.0001 || std::fabs(object.mVelY) > 0.0001;
}

void c_MgCarLogic::DriveTo(const QuestObject& car, double originX, double originY, const CarPoint& point,
                           double speed)
{
    // The target is the car's top-left corner: origin 200, point 100 and car width 40 give x =
    // 280. The car's size is read at the time of the call, so its picture should be set before.
    mQuest->Execute(FormatString("rotate %s %.6f", car.mName.c_str(), point.angle));
    mQuest->Execute(FormatString("move %s %.6f %.6f %.6f", car.mName.c_str(), originX - car.mWidth / 2.0 + point.x,
                                 originY - car.mHeight / 2.0 + point.y, speed));
}

} // namespace Lumo
