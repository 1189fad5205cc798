// What a test player of the road sees on the sample's road location: a grid
// of 4 x 3 cells of 64 pixels at (208, 200), the start left of row 2 (its
// block lying across), the trash at 4,1. Shared by the input tests and the
// recorded sessions.
#pragma once

#include "game/seams/QuestObject.h"
#include "minigames/logic/MgCarLogic.h"
#include "minigames/logic/MgLogicRoad.h"

namespace MiniGameTest {

constexpr int kRoadTrashColumn = 4, kRoadTrashRow = 1;

// The middle of a cell, 1-based.
inline int RoadCellX(int column)
{
    return 208 + (column - 1) * 64 + 32;
}
inline int RoadCellY(int row)
{
    return 200 + (row - 1) * 64 + 32;
}

// The current piece as the player sees it: a straight piece lying across,
// which carries the road along row 2.
inline bool HorizontalLine(const Lumo::c_MgLogicRoad& road)
{
    const int turns = Lumo::QuarterTurns(road.mQueue[0].object->mRotation);
    return road.mQueue[0].type == Lumo::c_MgLogicRoad::kLine && turns % 2 == 1;
}

// The current piece, laid at 1,2, would turn the road away from the start.
inline bool BlocksTheStart(const Lumo::c_MgLogicRoad& road)
{
    const int turns = Lumo::QuarterTurns(road.mQueue[0].object->mRotation);
    return road.mQueue[0].type == Lumo::c_MgLogicRoad::kLine ? turns % 2 == 0 : turns <= 1;
}

// The first empty cell of row 2 from the start on; 0 when the row is laid.
inline int NextRoadColumn(Lumo::c_MgLogicRoad& road)
{
    for (int column = 1; column <= road.mWidth; column++)
        if (road.GetCell(column, 2)->type == Lumo::c_MgLogicRoad::kEmpty)
            return column;
    return 0;
}

} // namespace MiniGameTest
