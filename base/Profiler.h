// Named timing sections for profiling runs. While a run is active every
// opening and closing is stamped; the stamps are folded into per-label totals
// when the outermost section closes and when the run stops. Outside a run a
// section costs one flag test. Main thread only: sections opened on other
// threads are ignored.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

struct ProfileEvent {
    const char* name; // static lifetime, never copied
    int64_t ticks;
    bool isBegin;
};

struct ProfileSectionStats {
    const char* name;
    int64_t startTicks;
    int64_t totalTicks;
    double totalMs;
    double longest; // ticks while the run is active, ms after it stops
    int openCount;
    int calls;
};

void ProfilerBeginSection(const char* name);
void ProfilerEndSection(const char* name);

// Closes the section opened just before it was built, on every way out of the scope:
//   ProfilerBeginSection("Quest::Execute");
//   PerfSectionGuard guard("Quest::Execute");
class PerfSectionGuard {
public:
    explicit PerfSectionGuard(const char* name) : mName(name), mOpen(true) {}
    ~PerfSectionGuard() { End(); }
    void End();

    PerfSectionGuard(const PerfSectionGuard&) = delete;
    PerfSectionGuard& operator=(const PerfSectionGuard&) = delete;

private:
    const char* mName;
    bool mOpen;
};

void StartProfiling();
void StopProfiling();
bool IsProfiling();
// "Total Time: ..." and one line per label; meaningful after StopProfiling.
std::string GetProfileReport();

// Time-stamp counter ticks per second (cached; 1 when it cannot be measured).
int64_t GetCpuTicksPerSecond();
// 0 when there is no high-resolution counter.
int64_t MeasureCpuTicksPerSecond();

} // namespace Lumo
