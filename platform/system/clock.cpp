// The shared clock: real (monotonic + offset) or manual.
#include "platform/system/clock.h"
#include "platform/system/win32.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uint64_t kNsPerMs = 1000000;

uint64_t MonotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

// Real time = monotonic + offset (unsigned arithmetic wraps harmlessly).
// The offset is set on first use so the clock starts at kClockStartMs.
std::atomic<uint64_t> gRealOffsetNs{0};
// Constant-initialised, so a static constructor that reads the clock before gRealClockStarter has
// run finds a valid false and starts the clock itself.
std::atomic<bool> gRealStarted{false};
std::atomic<bool> gManual{false};
std::atomic<uint64_t> gManualNs{0};
std::atomic<uint64_t> gSleepOvershootNs{0};

void StartRealClock()
{
    if (gRealStarted.load(std::memory_order_acquire))
        return;
    // With the monotonic source at 50 s the offset is 10 s - 50 s, wrapped; a read 3 s later adds
    // 53 s to it and gives 13 s.
    uint64_t offset = kClockStartMs * kNsPerMs - MonotonicNs();
    uint64_t expected = 0;
    // Threads racing here compute slightly different offsets; only the first replaces the 0, so
    // they all share one time line.
    gRealOffsetNs.compare_exchange_strong(expected, offset);
    gRealStarted.store(true, std::memory_order_release);
}

// Starts the real clock before main, so the start value is the process start.
struct RealClockStarter {
    RealClockStarter() { StartRealClock(); }
} gRealClockStarter;

} // namespace

void ClockUseManual(uint64_t startMs)
{
    StartRealClock();
    // The value goes in before the flag, so a reader that sees gManual set never gets the previous
    // manual time.
    gManualNs.store(startMs * kNsPerMs);
    gSleepOvershootNs.store(0);
    gManual.store(true);
}

void ClockUseReal()
{
    if (!gManual.load())
        return;
    // Manual time 25 s with the monotonic source at 90 s stores -65 s, wrapped, so the next real
    // read gives 25 s. It must be stored before gManual is cleared, or a reader could briefly use
    // the old offset.
    gRealOffsetNs.store(gManualNs.load() - MonotonicNs());
    gManual.store(false);
}

bool ClockIsManual()
{
    return gManual.load();
}

void ClockSet(uint64_t ms)
{
    if (gManual.load())
        gManualNs.store(ms * kNsPerMs);
}

void ClockAdvance(uint64_t ms)
{
    if (gManual.load())
        gManualNs.fetch_add(ms * kNsPerMs);
}

void ClockSetSleepOvershoot(uint64_t ms)
{
    gSleepOvershootNs.store(ms * kNsPerMs);
}

uint64_t ClockNowNs()
{
    if (gManual.load())
        return gManualNs.load();
    StartRealClock();
    return MonotonicNs() + gRealOffsetNs.load();
}

uint64_t ClockNowMs()
{
    return ClockNowNs() / kNsPerMs;
}

bool ClockIsMainThread()
{
    // On Linux the first thread's id equals the process id.
    return syscall(SYS_gettid) == getpid();
}

namespace {

uint64_t SystemTimeOfDayUs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

std::atomic<uint64_t (*)()> gTimeOfDay{SystemTimeOfDayUs};

} // namespace

uint32_t ClockRandomSeed()
{
    if (gManual.load())
        return uint32_t(ClockNowMs());
    uint64_t us = gTimeOfDay.load()();
    // Folds the high half into the low one: the low 32 bits of a microsecond count repeat about
    // every 71.6 minutes.
    return uint32_t(us ^ (us >> 32));
}

void ClockSetTimeOfDaySource(uint64_t (*microseconds)())
{
    gTimeOfDay.store(microseconds ? microseconds : SystemTimeOfDayUs);
}

DWORD WINAPI GetTickCount(void)
{
    return DWORD(ClockNowMs());
}

DWORD WINAPI timeGetTime(void)
{
    return DWORD(ClockNowMs());
}

UINT WINAPI timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

UINT WINAPI timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    count->QuadPart = LONGLONG(ClockNowNs());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void WINAPI Sleep(DWORD ms)
{
    if (gManual.load()) {
        if (ClockIsMainThread()) {
            // Sleep(5) with an overshoot of 3 ms adds 8 ms; Sleep(0) adds nothing.
            gManualNs.fetch_add(uint64_t(ms) * kNsPerMs + (ms ? gSleepOvershootNs.load() : 0));
            sched_yield(); // lets a thread the loop is waiting for get on
            return;
        }
        if (ms > 1)
            ms = 1;
    }
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec wait{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // When a signal interrupts the wait, nanosleep leaves the remaining time in wait, so the loop
    // finishes the sleep instead of restarting it.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
