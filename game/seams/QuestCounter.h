// A named counter; the game object keeps 1024 of them, which outlive quests.
#pragma once

#include <string>

namespace Lumo {

struct QuestCounter {
    std::string mName;
    int mValue = 0;
    double mDoubleValue = 0.0; // a copy of the value kept as a double

    void Copy(const QuestCounter& source)
    {
        mName = source.mName;
        mValue = source.mValue;
        mDoubleValue = source.mDoubleValue;
    }
};

} // namespace Lumo
