/*
 * Checks the Win32-style locking, thread and debug output calls against real threads. The tests
 * let their threads work on variables in the test's own stack frame, so each one joins or polls
 * before it reads the results or leaves that frame. The priority and debug output tests put their
 * settings back at the end, because tests run in one process share them.
 */
#include "platform/system/debug_output.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>

TEST(CriticalSection, OwnerMayEnterAgainAndOthersWaitForTheLastLeave)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section); // re-entry must not deadlock
    std::atomic<bool> otherEntered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        otherEntered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Gives the other thread 20 ms to reach the section, which is still held once after two enters
    // and one leave. A slow start cannot fail the test, it only makes this check weaker.
    usleep(20000);
    EXPECT_FALSE(otherEntered.load()) << "still held once";
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(otherEntered.load());
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, KeepsCountersConsistentUnderContention)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    auto work = [&] {
        // The counter is a plain long, so the section alone keeps increments from being lost: 3
        // threads of 20000 rounds give 60000.
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            EnterCriticalSection(&section);
            ++counter;
            LeaveCriticalSection(&section);
            LeaveCriticalSection(&section);
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 60000);
    DeleteCriticalSection(&section);
}

TEST(Threads, BeginThreadRunsTheFunctionWithItsArgumentOnANewThread)
{
    struct Shared {
        std::atomic<bool> done{false};
        DWORD threadId = 0;
        int value = 0;
    } shared;
    uintptr_t result = _beginthread(
        [](void* arg) {
            Shared* s = static_cast<Shared*>(arg);
            s->threadId = GetCurrentThreadId();
            s->value = 7;
            // Stored last: once the polling loop sees the flag, the plain fields written before it
            // are visible too.
            s->done.store(true);
        },
        64 * 1024, &shared);
    ASSERT_NE(result, uintptr_t(-1));
    while (!shared.done.load())
        std::this_thread::yield();
    EXPECT_EQ(shared.value, 7);
    EXPECT_NE(shared.threadId, GetCurrentThreadId());
    // On Linux the first thread's kernel id equals the process id.
    EXPECT_EQ(GetCurrentThreadId(), DWORD(getpid())) << "tests run on the first thread";
    EXPECT_EQ(_beginthread(nullptr, 0, nullptr), uintptr_t(-1));
}

TEST(Threads, PriorityIsRememberedPerThreadAndLastErrorIsThreadLocal)
{
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    SetLastError(ERROR_ALREADY_EXISTS);
    // Start values that neither call should return, so an unwritten result shows.
    int otherPriority = -99;
    DWORD otherError = 99;
    std::thread other([&] {
        otherPriority = GetThreadPriority(GetCurrentThread());
        otherError = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    });
    other.join();
    EXPECT_EQ(otherPriority, THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(otherError, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

TEST(Threads, InterlockedCountsAreExact)
{
    volatile LONG count = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            InterlockedIncrement(&count);
            InterlockedIncrement(&count);
            // Each round adds 2 and takes 1, so two threads of 10000 rounds end at 20000.
            InterlockedDecrement(&count);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(count, 20000);
    EXPECT_EQ(InterlockedDecrement(&count), 19999);
}

TEST(DebugOutput, ReachesTheHandlerAndStderrOnlyWhenAsked)
{
    std::string seen;
    SetDebugOutputHandler([](const char* text, void* context) { *static_cast<std::string*>(context) += text; },
                          &seen);
    SetDebugOutputToStderr(false);
    testing::internal::CaptureStderr();
    OutputDebugStringA("quiet\r\n");
    // Null adds nothing to stderr here or to `seen` below.
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetDebugOutputToStderr(true);
    testing::internal::CaptureStderr();
    OutputDebugStringA("Update Count  = 3\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Update Count  = 3\r\n");
    SetDebugOutputToStderr(false);
    // The handler holds the address of the local `seen`, so it is removed before the test returns;
    // the text sent afterwards must not show up there.
    SetDebugOutputHandler(nullptr, nullptr);
    OutputDebugStringA("after\r\n");
    EXPECT_EQ(seen, "quiet\r\nUpdate Count  = 3\r\n");
}
