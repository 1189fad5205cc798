/*
 * Turns two readings of the performance counter into milliseconds: Start keeps the first, while
 * Stop or a running GetDuration takes the second.
 */
#include "base/PerfTimer.h"

#include "platform/system/win32.h"

namespace Lumo {

PerfTimer gPerfTimer;

void PerfTimer::Start()
{
    mRunning = true;
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    mStartCount = count.QuadPart;
}

void PerfTimer::Stop()
{
    if (!mRunning)
        return;
    UpdateDuration();
    mRunning = false;
}

double PerfTimer::GetDuration()
{
    if (mRunning)
        UpdateDuration();
    return mDurationMs;
}

void PerfTimer::UpdateDuration()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return;
    // At 10,000,000 counts per second, 5,000 counts give 5,000,000 / 10,000,000 = 0.5 ms.
    mDurationMs = (double)((count.QuadPart - mStartCount) * 1000) / (double)frequency.QuadPart;
}

} // namespace Lumo
