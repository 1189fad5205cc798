// One row of a quest's hint matrix: a task name, a done bit and a separated bit
// per cell, and the cells (each a list of object indices). The quest engine gives
// the rows their meaning; the shell copies them and keeps them in the save file.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

struct HintMatrixRow {
    std::string mName;
    std::vector<bool> mDone;      // the first bit list
    std::vector<std::vector<int>> mCells;
    std::vector<bool> mSeparated; // the second bit list
};

} // namespace Lumo
