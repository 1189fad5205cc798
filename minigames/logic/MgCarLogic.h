// What the two car games share (road laying and the pursuit): the script's
// value lists ("|" items of "," values), the grid's cell objects and their
// pictures, block sides turned by a rotation, and a car driven through a block
// along a path of points with composed "rotate" and "move" statements.
#pragma once

#include "quest/MgLogicBase.h"

#include <string>
#include <vector>

namespace Lumo {

// Block sides as bits.
enum CarSide { kSideTop = 1, kSideRight = 2, kSideBottom = 4, kSideLeft = 8 };

// One point of a car path through an unrotated block: position from the
// block's top-left corner and the car's angle there.
struct CarPoint {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

// The items of a "|" list (an item after the last "|" counts; a final empty
// one does not) and the "," values of one item.
std::vector<std::string> ListItems(const std::string& text);
std::vector<std::string> ItemValues(const std::string& item);
// Every value of every item, in order.
std::vector<std::string> ListValues(const std::string& text);

// Quarter turns of a rotation in degrees, 0 to 3 (rounded to the nearest
// quarter).
int QuarterTurns(double degrees);
// The sides after a rotation by the degrees: 90 carries the top to the left.
int TurnSides(int sides, double degrees);
// The side of the new cell the car comes in by, from the cell it leaves: a
// smaller column is the left, a larger the right, else a smaller row the top,
// a larger the bottom; the same cell counts as the top.
int EntrySide(int fromColumn, int fromRow, int column, int row);
// The neighbour beyond the side.
void StepToSide(int side, int& column, int& row);

// Point k of the path driven through a block: reversed it is point
// count - 1 - k, turned half round; the block's rotation turns the point about
// the block's centre (w x h) and adds to its angle.
CarPoint PathPoint(const std::vector<CarPoint>& path, int k, bool reverse, int rotation, double w, double h);

class c_MgCarLogic : public c_MgLogicBase {
public:
    // A value list's items, each read as numbers (reals or whole numbers
    // through the quest's parsers). An item with fewer than `least` values is
    // skipped with a script error; values past `most` are ignored.
    std::vector<std::vector<double>> ReadItems(const std::string& name, size_t least, size_t most, bool real);
    double ReadReal(const std::string& word);
    // The car path of the list; an empty one refuses the game.
    std::vector<CarPoint> ReadPath(const std::string& name);

    // The pictures named by the pattern from 1 on, up to the first missing one.
    std::vector<QuestObject*> NumberedObjects(const char* pattern);
    // The cell object of the name, made when the scene has none yet (a game
    // started again reuses its cells), at the place, shown, unturned, bare.
    QuestObject* CellObject(const std::string& name, double x, double y);

    // The object shows the source's picture (null: none).
    static void SetPicture(QuestObject& object, const QuestObject* source);
    // A rotation the logic sets marks the object turned.
    static void SetRotation(QuestObject& object, double degrees);
    static bool IsMoving(const QuestObject& object);

    // "rotate" the car to the point's angle and "move" it there at the speed,
    // the point taken from the origin, the car centred on it.
    void DriveTo(const QuestObject& car, double originX, double originY, const CarPoint& point, double speed);
};

} // namespace Lumo
