// Ends the test program with a message naming the rule when a test runs far
// longer than it ever does, instead of leaving ctest's time-out to end it
// without a word. For the tests whose fault is a loop that no longer ends
// (a bound on the work of a script run, a button that acts on its own): the
// bound is minutes, which no load on a shared machine reaches for a test of a
// second or two, and the message says which rule to look at.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace LumoTest {

class Watchdog {
public:
    Watchdog(int seconds, std::string rule) : mSeconds(seconds), mRule(std::move(rule))
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        mTest = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
        mThread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mMutex);
            if (mCondition.wait_for(lock, std::chrono::seconds(mSeconds), [this] { return mDone; }))
                return;
            std::fprintf(stderr, "%s did not end within %d s: %s\n", mTest.c_str(), mSeconds, mRule.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mCondition.notify_one();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    int mSeconds;
    std::string mRule;
    std::string mTest;
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mDone = false;
    std::thread mThread;
};

} // namespace LumoTest
