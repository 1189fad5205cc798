// The curve and a scene object's motion path: reading the path into the
// curve, writing the curve back as the path, and copying it to the clipboard
// as the script lines that make it.
#include "minigames/QICurve.h"

#include <algorithm>
#include <cstring>

#include "base/Common.h"
#include "game/seams/QuestObject.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandHelpers.h"

namespace Lumo {

void QICurve::ReadObjectPath(QuestObject* object)
{
    // Clear leaves the closed flag as it was, so both branches below set it themselves.
    Clear();
    // The three lists are walked by one index, so the shortest one sets the number of entries; a
    // null object counts as having none.
    const size_t entries = object == nullptr ? 0
                                             : std::min({object->mPathTimes.size(), object->mPathPointsX.size(),
                                                         object->mPathPointsY.size()});
    if (entries < 2) {
        mClosed = false;
        AddPoint(40, 40, 0);
        AddPoint(500, 400, 100);
        return;
    }
    const std::vector<double>& times = object->mPathTimes;
    const std::vector<double>& xs = object->mPathPointsX;
    const std::vector<double>& ys = object->mPathPointsY;
    mClosed = false;
    size_t n = entries;
    // The comparison is exact, before any rounding. The repeated last entry does not become a
    // point; only its time is used, for the closing time.
    if (xs[0] == xs[n - 1] && ys[0] == ys[n - 1]) {
        mClosed = true;
        n--;
    }
    int previous = 0;
    for (size_t i = 0; i < n; i++) {
        // Subtracting the truncated time already used keeps fractions from piling up. Rising times
        // 0, 100.7 and 250.2 give 0, 100 and 150, which add up to 250, the last time truncated.
        AddPoint(RoundToInt(xs[i]), RoundToInt(ys[i]), TruncateToInt(times[i] - previous));
        previous = TruncateToInt(times[i]);
    }
    if (mClosed)
        mClosingTime = TruncateToInt(times[entries - 1] - previous);
}

void QICurve::WriteObjectPath(QuestObject* object)
{
    if (object == nullptr)
        return;
    object->mPathTimes.clear();
    object->mPathPointsX.clear();
    object->mPathPointsY.clear();
    object->mPathSegments.clear();
    // The clock restarts together with the lists, since its old value belonged to the path just
    // removed.
    object->mPathClock = 0.0;
    // Summed wide: times typed into the editor may add up beyond an int.
    long long time = 0;
    for (size_t i = 0; i < mPoints.size(); i++) {
        // The first point's own time is counted too, so point times 50, 100, 100 are written as
        // 50, 150, 250.
        time += mTimes[i];
        object->mPathPointsX.push_back(mPoints[i].x);
        object->mPathPointsY.push_back(mPoints[i].y);
        object->mPathTimes.push_back((double)time);
    }
    if (mClosed && !mPoints.empty()) {
        object->mPathPointsX.push_back(mPoints[0].x);
        object->mPathPointsY.push_back(mPoints[0].y);
        object->mPathTimes.push_back((double)(time + mClosingTime));
    }
}

std::string QICurve::PathScriptText(const std::string& name, bool useIt) const
{
    std::string text;
    long long time = 0;
    auto line = [&](const Point& p) {
        // The text is still empty only while the first line is being made, so that line carries
        // the real name for the later "it" to refer to.
        const char* who = useIt && !text.empty() ? "it" : name.c_str();
        text += FormatString("[add_path_dot %s %lld|%d,%d]\r\n", who, time, p.x, p.y);
    };
    for (size_t i = 0; i < mPoints.size(); i++) {
        time += mTimes[i];
        line(mPoints[i]);
    }
    if (mClosed && !mPoints.empty()) {
        time += mClosingTime;
        line(mPoints[0]);
    }
    return text;
}

bool QICurve::CopyPathToClipboard(const std::string& name, bool useIt)
{
    // The text is built before the clipboard is opened, so other programs are shut out only for
    // the copying.
    const std::string text = PathScriptText(name, useIt);
    if (!OpenClipboard(nullptr))
        return false;
    // Any step that fails leaves the clipboard closed again.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    // One byte more than the text, for the terminating zero that marks the end of CF_TEXT data.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, text.size() + 1);
    if (block == nullptr) {
        CloseClipboard();
        return false;
    }
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        CloseClipboard();
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once this succeeds the system owns the block and it must not be freed here; only after a
    // failure is it still ours to free.
    if (SetClipboardData(CF_TEXT, block) == nullptr) {
        GlobalFree(block);
        CloseClipboard();
        return false;
    }
    CloseClipboard();
    return true;
}

} // namespace Lumo
