#include "base/Profiler.h"

#include "base/Common.h"
#include "platform/system/clock.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <atomic>
#include <map>
#include <vector>

namespace Lumo {

namespace {

struct LabelLess {
    bool operator()(const char* a, const char* b) const { return CompareIgnoringCase(a, b) < 0; }
};

std::atomic<bool> gProfiling(false);
int gDepth = 0;
int64_t gRunStartTicks = 0;
int64_t gOverheadTicks = 0;
double gRunTotalMs = 0.0;
int64_t gCpuTicksPerSecond = 0;
std::vector<ProfileEvent> gEvents;
size_t gUsedEvents = 0;
std::map<const char*, ProfileSectionStats, LabelLess> gStats;

// The time-stamp counter. Here it is the performance counter, which shares
// the one clock of the program (and so follows a test's manual clock).
int64_t ReadTimeStamp()
{
    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count))
        return 0;
    return count.QuadPart;
}

bool ProfilingHere()
{
    return gProfiling.load(std::memory_order_relaxed) && ClockIsMainThread();
}

void AddEvent(const char* name, bool isBegin)
{
    ProfileEvent event = {name, ReadTimeStamp(), isBegin};
    if (gUsedEvents == gEvents.size())
        gEvents.push_back(event);
    else
        gEvents[gUsedEvents] = event;
    gUsedEvents++;
}

void Fold()
{
    int64_t foldStart = ReadTimeStamp();
    for (size_t i = 0; i < gUsedEvents; i++) {
        const ProfileEvent& event = gEvents[i];
        if (event.isBegin) {
            auto it = gStats.find(event.name);
            if (it == gStats.end())
                it = gStats.emplace(event.name, ProfileSectionStats{event.name, 0, 0, 0.0, 0.0, 0, 0}).first;
            ProfileSectionStats& stats = it->second;
            stats.calls++;
            if (++stats.openCount == 1)
                stats.startTicks = event.ticks;
        } else {
            auto it = gStats.find(event.name);
            if (it == gStats.end())
                continue;
            ProfileSectionStats& stats = it->second;
            if (--stats.openCount == 0) {
                int64_t span = event.ticks - stats.startTicks;
                stats.totalTicks += span;
                if ((double)span > stats.longest)
                    stats.longest = (double)span;
            }
        }
    }
    gUsedEvents = 0;
    gOverheadTicks += ReadTimeStamp() - foldStart;
}

} // namespace

void ProfilerBeginSection(const char* name)
{
    if (!ProfilingHere())
        return;
    gDepth++;
    AddEvent(name, true);
}

void ProfilerEndSection(const char* name)
{
    if (!ProfilingHere())
        return;
    AddEvent(name, false);
    // A closing of a section opened before the run began must not leave the
    // depth below 0, or no later section would fold until the run stops.
    if (gDepth > 0)
        gDepth--;
    if (gDepth == 0)
        Fold();
}

void PerfSectionGuard::End()
{
    if (mOpen) {
        ProfilerEndSection(mName);
        mOpen = false;
    }
}

void StartProfiling()
{
    gStats.clear();
    gUsedEvents = 0;
    gDepth = 0;
    gOverheadTicks = 0;
    gProfiling = true;
    gRunStartTicks = ReadTimeStamp();
}

void StopProfiling()
{
    int64_t stopTicks = ReadTimeStamp();
    Fold();
    gProfiling = false;
    double rate = (double)GetCpuTicksPerSecond();
    gRunTotalMs = (double)(stopTicks - gOverheadTicks - gRunStartTicks) * 1000.0 / rate;
    for (auto& entry : gStats) {
        ProfileSectionStats& stats = entry.second;
        stats.totalMs = (double)stats.totalTicks * 1000.0 / rate;
        stats.longest = stats.longest * 1000.0 / rate;
    }
}

bool IsProfiling()
{
    return gProfiling;
}

std::string GetProfileReport()
{
    std::string report = FormatString("Total Time: %.2f\n", gRunTotalMs);
    for (const auto& entry : gStats) {
        const ProfileSectionStats& stats = entry.second;
        // A run too short to measure has no share to show.
        double percent = gRunTotalMs > 0.0 ? stats.totalMs / gRunTotalMs * 100.0 : 0.0;
        report += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", stats.name,
                               stats.calls, percent, stats.totalMs, stats.totalMs / stats.calls, stats.longest);
    }
    return report;
}

int64_t GetCpuTicksPerSecond()
{
    if (gCpuTicksPerSecond > 0)
        return gCpuTicksPerSecond;
    int64_t rate = MeasureCpuTicksPerSecond();
    gCpuTicksPerSecond = rate > 0 ? rate : 1;
    return gCpuTicksPerSecond;
}

int64_t MeasureCpuTicksPerSecond()
{
    // The stamps come from the performance counter itself, so its frequency is
    // the rate exactly; no timed busy wait is needed (which would also never
    // end under a test's manual clock).
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency))
        return 0;
    return frequency.QuadPart;
}

} // namespace Lumo
