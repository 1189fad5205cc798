#include "base/Debug.h"
#include "base/PerfTimer.h"
#include "base/Profiler.h"

#include "platform/system/clock.h"
#include "platform/system/debug_output.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Lumo;

namespace {

// Opens a section and keeps it open for ms of the manual clock.
void Section(const char* name, uint64_t ms)
{
    ProfilerBeginSection(name);
    PerfSectionGuard guard(name);
    ClockAdvance(ms);
}

} // namespace

TEST(Profiler, RecursionCountsEveryCallButOnlyTheOuterSpan)
{
    ScopedManualClock clock;
    StartProfiling();
    EXPECT_TRUE(IsProfiling());
    ClockAdvance(4);
    ProfilerBeginSection("Quest::Execute");
    ClockAdvance(2);
    Section("Quest::Execute", 3);
    ClockAdvance(1);
    ProfilerEndSection("Quest::Execute");
    ClockAdvance(4);
    Section("Quest::Execute", 2);
    ClockAdvance(4);
    StopProfiling();
    EXPECT_FALSE(IsProfiling());

    EXPECT_EQ(GetProfileReport(), "Total Time: 20.00\n"
                                  "Quest::Execute (3 calls, %40.00 time): 8.00 (2.67 avg, 6.00 longest)\n");
    // The totals stay frozen until the next run.
    ClockAdvance(100);
    EXPECT_EQ(GetProfileReport(), "Total Time: 20.00\n"
                                  "Quest::Execute (3 calls, %40.00 time): 8.00 (2.67 avg, 6.00 longest)\n");
}

TEST(Profiler, LabelsAreKeyedWithoutCaseInCaseInsensitiveOrder)
{
    ScopedManualClock clock;
    StartProfiling();
    Section("ResourceManager:GetImage", 1);
    Section("ResourceManager::GetImage", 2);
    Section("zeta", 1);
    Section("Alpha", 1);
    Section("ALPHA", 3);
    StopProfiling();

    EXPECT_EQ(GetProfileReport(), "Total Time: 8.00\n"
                                  "Alpha (2 calls, %50.00 time): 4.00 (2.00 avg, 3.00 longest)\n"
                                  "ResourceManager::GetImage (1 calls, %25.00 time): 2.00 (2.00 avg, 2.00 longest)\n"
                                  "ResourceManager:GetImage (1 calls, %12.50 time): 1.00 (1.00 avg, 1.00 longest)\n"
                                  "zeta (1 calls, %12.50 time): 1.00 (1.00 avg, 1.00 longest)\n");
}

TEST(Profiler, RunsOnlyCollectWhatTheyShould)
{
    ScopedManualClock clock;
    // Outside a run nothing is recorded.
    Section("Outside", 5);
    StartProfiling();
    ClockAdvance(3);
    // A closing never opened in the run is ignored, and sections that were
    // open when the run began do not stop later ones from being counted.
    ProfilerEndSection("NeverOpened");
    Section("Inside", 2);
    // Sections on other threads are ignored.
    std::thread other([] { Section("OtherThread", 0); });
    other.join();
    // A section still open at the stop counts its opening only.
    ProfilerBeginSection("Open");
    ClockAdvance(5);
    StopProfiling();
    ProfilerEndSection("Open");

    EXPECT_EQ(GetProfileReport(), "Total Time: 10.00\n"
                                  "Inside (1 calls, %20.00 time): 2.00 (2.00 avg, 2.00 longest)\n"
                                  "Open (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");

    // A new run discards the previous totals; with no sections only the total remains.
    StartProfiling();
    ClockAdvance(7);
    StopProfiling();
    EXPECT_EQ(GetProfileReport(), "Total Time: 7.00\n");

    // A run with no measurable time still gives a report without dividing by zero.
    StartProfiling();
    Section("Instant", 0);
    StopProfiling();
    EXPECT_EQ(GetProfileReport(), "Total Time: 0.00\n"
                                  "Instant (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

TEST(Profiler, GuardClosesOnceOnEveryWayOut)
{
    ScopedManualClock clock;
    StartProfiling();
    try {
        ProfilerBeginSection("Throws");
        PerfSectionGuard guard("Throws");
        ClockAdvance(3);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    {
        ProfilerBeginSection("Early");
        PerfSectionGuard guard("Early");
        ClockAdvance(1);
        guard.End();
        ClockAdvance(5);
        guard.End();
    }
    StopProfiling();
    EXPECT_EQ(GetProfileReport(), "Total Time: 9.00\n"
                                  "Early (1 calls, %11.11 time): 1.00 (1.00 avg, 1.00 longest)\n"
                                  "Throws (1 calls, %33.33 time): 3.00 (3.00 avg, 3.00 longest)\n");
}

TEST(Profiler, ReportBeforeAnyRun)
{
    // Checked in a fresh process, so no earlier run has left its totals.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string report = GetProfileReport();
            exit(report == "Total Time: 0.00\n" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Profiler, TickRate)
{
    // The stamps are performance-counter ticks: the rate is its frequency.
    EXPECT_EQ(MeasureCpuTicksPerSecond(), 1000000000);
    EXPECT_EQ(GetCpuTicksPerSecond(), 1000000000);
}

TEST(PerfTimer, Durations)
{
    ScopedManualClock clock;
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Stop();
    EXPECT_EQ(timer.GetDuration(), 0.0);

    timer.Start();
    ClockAdvance(5);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 5.0);
    ClockAdvance(2);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 7.0); // still running
    timer.Stop();
    ClockAdvance(10);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 7.0);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 7.0);

    timer.Start();
    ClockAdvance(3);
    timer.Start(); // restarts
    ClockAdvance(1);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 1.0);
}

TEST(OutputDebug, FormatsWithoutAddingALineEnd)
{
    std::string seen;
    SetDebugOutputHandler([](const char* text, void* context) { *(std::string*)context += text; }, &seen);
    OutputDebug("mode %dx%d %s", 800, 600, "ok");
    OutputDebug("%s", std::string(300, 'w').c_str());
    SetDebugOutputHandler(nullptr, nullptr);
    EXPECT_EQ(seen, "mode 800x600 ok" + std::string(300, 'w'));
}
