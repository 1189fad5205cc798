// The words that give a scene object a motion path of timed points and start,
// pause, move along or clear it. They store points, flags and the segment
// list; the motion step moves the object.
#include "quest/Quest.h"

#include "quest/QuestPaths.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <algorithm>

namespace Lumo {

namespace {

// Returns true after a script error too, as do the other handlers in this table.
bool AddPathDot(Quest& q, int count)
{
    if (count < 5) {
        q.ScriptError("Not enough data for adding path step");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    double time = DoubleWord(q, 2);
    // The word "current" stands for the object's rotation centre at this moment, so path points
    // are places for that centre, not for the corner. With mX 100 and mRotCenterX 20 it gives 120.
    // The two axes are tested apart, so "current" may be mixed with a number.
    double x = q.mWords[3] == "current" ? object->mX + object->mRotCenterX : DoubleWord(q, 3);
    double y = q.mWords[4] == "current" ? object->mY + object->mRotCenterY : DoubleWord(q, 4);
    // The three lists grow together: one index names the same point in all of them.
    object->mPathTimes.push_back(time);
    object->mPathPointsX.push_back(x);
    object->mPathPointsY.push_back(y);
    return true;
}

bool StartPath(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'start_path' requiers at least an object name");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Checked before anything is changed, so a refused start leaves the flags, clock and segments
    // as they were.
    if (PathPointCount(*object) < 2) {
        q.ScriptError("Not enough path points");
        return true;
    }
    bool looped = false, onRails = false, sharp = false;
    // Words 0 and 1 are the command and the object, so modes are read from words 2 to 4 and later
    // words are ignored.
    const int last = std::min(count, 5);
    for (int k = 2; k < last; k++) {
        const std::string& mode = q.mWords[k];
        if (mode == "looped")
            looped = true;
        else if (mode == "on_rails")
            onRails = true;
        else if (mode == "sharp")
            sharp = true;
    }
    object->mCrawling = true;
    // Both flags are written on every start, so a mode left out is switched off.
    object->mPathLooped = looped;
    object->mOnRails = onRails;
    // An unknown mode is only a warning: the path still starts.
    for (int k = 2; k < last; k++) {
        const std::string& mode = q.mWords[k];
        if (mode != "looped" && mode != "on_rails" && mode != "sharp")
            q.ScriptError("Two modes allowed for 'start_path': 'looped' and 'on_rails'");
    }
    object->mPathClock = 0.0;
    // Segments are built from the points present now; add_path_dot itself does not touch them.
    BuildPathSegments(*object, sharp);
    return true;
}

bool PausePath(Quest& q, int count)
{
    // The count includes the command word. Clock and segments are kept, so resume_path goes on
    // from the same time.
    if (q.CheckParamCount(count, 2, 2))
        q.FindObjRecord(q.mWords[1])->mCrawling = false;
    return true;
}

bool ResumePath(Quest& q, int count)
{
    if (q.CheckParamCount(count, 2, 2))
        q.FindObjRecord(q.mWords[1])->mCrawling = true;
    return true;
}

bool SetPathTime(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Setting path time requires an object name and a time");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Leaves mCrawling alone, so a paused path stays paused. Use it after start_path, which sets
    // the clock back to 0.
    object->mPathClock = DoubleWord(q, 2);
    return true;
}

bool ClearPath(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mCrawling = false;
    object->mPathTimes.clear();
    object->mPathPointsX.clear();
    object->mPathPointsY.clear();
    // The segments go with the points they were built from. A new start_path then needs at least
    // two new points.
    object->mPathSegments.clear();
    return true;
}

const CommandWord kWords[] = {
    {"add_path_dot", 78, AddPathDot},
    {"start_path", 79, StartPath},
    {"pause_path", 80, PausePath},
    {"resume_path", 81, ResumePath},
    {"set_path_time", 82, SetPathTime},
    {"clear_path", 83, ClearPath},
};

} // namespace

CommandFamily PathCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
