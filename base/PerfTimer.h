// A stopwatch over the performance counter, in milliseconds.
#pragma once

#include <cstdint>

namespace Lumo {

class PerfTimer {
public:
    PerfTimer() : mStartCount(0), mDurationMs(0.0), mRunning(false) {}

    // Starts, or restarts a running timer.
    void Start();
    // Fixes the duration; nothing when not running.
    void Stop();
    // The time since Start while running; the last duration once stopped;
    // 0 for a timer never started.
    double GetDuration();

private:
    void UpdateDuration();

    int64_t mStartCount;
    double mDurationMs;
    bool mRunning;
};

// The process-wide stopwatch.
extern PerfTimer gPerfTimer;

} // namespace Lumo
