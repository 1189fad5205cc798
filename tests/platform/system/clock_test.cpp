#include "platform/system/clock.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(Clock, RealClockStartsAboveZeroAndAllSourcesShareOneEpoch)
{
    ASSERT_FALSE(ClockIsManual());
    DWORD tick = GetTickCount();
    DWORD time = timeGetTime();
    LARGE_INTEGER counter, frequency;
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GE(tick, kClockStartMs);
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    // Read in sequence, so each can only be equal or later, by far less than
    // the start's offset (which a source of its own epoch would be off by).
    EXPECT_LE(time - tick, 5000u);
    EXPECT_LE(DWORD(counter.QuadPart / 1000000) - time, 5000u);
    EXPECT_EQ(timeBeginPeriod(1), UINT(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), UINT(TIMERR_NOERROR));
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, ManualClockMovesOnlyWhenTold)
{
    ScopedManualClock clock(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(timeGetTime(), 5000u);
    ClockAdvance(16);
    EXPECT_EQ(timeGetTime(), 5016u);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    EXPECT_EQ(counter.QuadPart, 5016LL * 1000000);
    ClockSet(42);
    EXPECT_EQ(GetTickCount(), 42u);
}

TEST(Clock, ManualSleepOnMainThreadAdvancesWithoutWaiting)
{
    ASSERT_TRUE(ClockIsMainThread());
    ScopedManualClock clock(1000);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i)
        Sleep(1000); // 100 s of clock time
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(timeGetTime(), 101000u);
    EXPECT_LT(spent, std::chrono::seconds(50)); // half the sleeps' time: none was slept
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 101000u);
}

// A busy machine: each sleep of the main thread ends late by the overshoot;
// Sleep(0) still only yields, and a new manual clock is exact again.
TEST(Clock, ManualSleepsOvershootWhenTold)
{
    ScopedManualClock clock(1000);
    ClockSetSleepOvershoot(3);
    Sleep(10);
    EXPECT_EQ(timeGetTime(), 1013u);
    Sleep(1);
    EXPECT_EQ(timeGetTime(), 1017u);
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 1017u);
    ClockAdvance(5); // the test's own moves are exact
    EXPECT_EQ(timeGetTime(), 1022u);
    ClockUseManual(2000);
    Sleep(10);
    EXPECT_EQ(timeGetTime(), 2010u);
}

TEST(Clock, ManualSleepOnAnotherThreadLeavesTheClock)
{
    ScopedManualClock clock(1000);
    std::atomic<bool> done{false};
    std::atomic<bool> wasMain{true};
    auto worker = [](void* arg) {
        auto* flags = static_cast<std::pair<std::atomic<bool>*, std::atomic<bool>*>*>(arg);
        flags->second->store(ClockIsMainThread());
        Sleep(60000);
        flags->first->store(true);
    };
    std::pair<std::atomic<bool>*, std::atomic<bool>*> flags(&done, &wasMain);
    ASSERT_NE(_beginthread(worker, 0, &flags), uintptr_t(-1));
    while (!done.load())
        std::this_thread::yield();
    EXPECT_FALSE(wasMain.load());
    EXPECT_EQ(timeGetTime(), 1000u);
}

TEST(Clock, UnsignedDifferencesHoldAcrossTheWrap)
{
    struct Case {
        uint64_t startMs;
        uint64_t advanceMs;
        DWORD expectedTick;
    };
    const Case cases[] = {
        {0xFFFFFFF0ull, 0x10, 0},            // lands exactly on the wrap
        {0xFFFFFFF0ull, 0x20, 0x10},         // past it
        {0xFFFFFFFFull, 1, 0},               // last value before it
        {0x1FFFFFFFFull, 2, 1},              // second wrap
        {0xFFFFFF00ull, 100000, 100000 - 0x100},
    };
    for (const Case& c : cases) {
        ScopedManualClock clock(c.startMs);
        DWORD before = GetTickCount();
        DWORD beforeTime = timeGetTime();
        Sleep(DWORD(c.advanceMs));
        DWORD after = GetTickCount();
        EXPECT_EQ(after, c.expectedTick) << c.startMs;
        EXPECT_EQ(after - before, DWORD(c.advanceMs)) << c.startMs;
        EXPECT_EQ(timeGetTime() - beforeTime, DWORD(c.advanceMs)) << c.startMs;
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        EXPECT_EQ(uint64_t(counter.QuadPart), (c.startMs + c.advanceMs) * 1000000) << "the counter does not wrap";
    }
}

TEST(Clock, ReturningToRealTimeNeverJumpsBack)
{
    ClockUseManual(kClockStartMs + 3600 * 1000);
    ClockUseReal();
    EXPECT_GE(ClockNowMs(), kClockStartMs + 3600 * 1000);
    ClockSet(1); // ignored in real mode
    EXPECT_GE(ClockNowMs(), kClockStartMs + 3600 * 1000);
}
