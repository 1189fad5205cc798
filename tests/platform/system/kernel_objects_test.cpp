/*
 * Checks named mutexes, file times and calendar conversion of the Win32 layer against the entries
 * on disk and the results of the C library. The mutex tests build a RuntimeDir first, so their
 * lock files land in a temporary folder and the tests see only their own locks. The file time
 * tests use a plain TempDir, or no folder for pure conversions. GetLastError is read straight
 * after the call it belongs to, because a later call may replace the value.
 */
#include "platform/system/win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Points XDG_RUNTIME_DIR at a temporary folder for one test.
class RuntimeDir {
public:
    // The members are set up before this body runs, so mDir already has its path when the variable
    // is pointed at it.
    RuntimeDir()
    {
        const char* saved = getenv("XDG_RUNTIME_DIR");
        mHadValue = saved != nullptr;
        // Copied, because the pointer from getenv may no longer hold the old text after setenv.
        if (saved)
            mSaved = saved;
        setenv("XDG_RUNTIME_DIR", mDir.Path().c_str(), 1);
    }
    ~RuntimeDir()
    {
        // An unset variable and an empty one both leave mSaved empty; mHadValue tells them apart.
        if (mHadValue)
            setenv("XDG_RUNTIME_DIR", mSaved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    const TempDir& Dir() const { return mDir; }

private:
    TempDir mDir;
    std::string mSaved;
    bool mHadValue = false;
};

} // namespace

TEST(NamedMutex, SecondCreateOfANameReportsAlreadyExistsUntilTheFirstCloses)
{
    RuntimeDir runtime;
    SetLastError(ERROR_ALREADY_EXISTS); // a stale value must not leak through
    HANDLE first = CreateMutexA(nullptr, TRUE, "Lumo Game\\Mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    struct stat info;
    // The backslash becomes an underscore, so the lock is one file directly in the runtime folder.
    // lstat looks at the entry itself and not at what a link leads to.
    ASSERT_EQ(lstat(runtime.Dir().Join("Lumo Game_Mutex.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    HANDLE second = CreateMutexA(nullptr, TRUE, "Lumo Game\\Mutex");
    ASSERT_NE(second, nullptr);
    // The second create still gives a handle; only the last error tells the caller that the name
    // was taken.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    HANDLE other = CreateMutexA(nullptr, TRUE, "Other Mutex");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    // Both handles to the name are closed by now, so it counts as new again.
    HANDLE again = CreateMutexA(nullptr, TRUE, "Lumo Game\\Mutex");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(other));
    EXPECT_FALSE(CloseHandle(first)) << "closed twice";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(NamedMutex, ALinkPlantedAtTheLockNameIsNotFollowed)
{
    RuntimeDir runtime;
    std::string target = runtime.Dir().WriteFile("victim.txt", "keep");
    ASSERT_EQ(symlink(target.c_str(), runtime.Dir().Join("Game.lock").c_str()), 0);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "Game"), nullptr);
    // The old text shows that the refused create did not empty the file behind the link.
    EXPECT_EQ(TempDir::ReadFile(target), "keep");
}

TEST(FileTimes, CreateFileGivesTheLastWriteTime)
{
    TempDir dir;
    std::string path = dir.WriteFile("Music/Theme.ogg", "x");
    struct utimbuf times = {1262304000, 1262304000}; // 2010-01-01 00:00:00 UTC
    ASSERT_EQ(utime(path.c_str(), &times), 0);

    // Backslashes and wrong case must still lead to Music/Theme.ogg on a file system that tells
    // case apart.
    HANDLE file = CreateFileA((dir.Path() + "\\music\\theme.OGG").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME write;
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &write));
    SYSTEMTIME calendar;
    ASSERT_TRUE(FileTimeToSystemTime(&write, &calendar));
    EXPECT_EQ(calendar.wYear, 2010);
    EXPECT_EQ(calendar.wMonth, 1);
    EXPECT_EQ(calendar.wDay, 1);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(GetFileTime(file, nullptr, nullptr, &write));

    EXPECT_EQ(CreateFileA(dir.Join("none.ogg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A folder exists but is no file to open, hence access denied and not "not found".
    EXPECT_EQ(CreateFileA(dir.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(FileTimes, CalendarConversionAgreesWithTheCLibrary)
{
    // 951868799 is the last second of the leap day, 951782400 + 86399. The 1601 value is where
    // FILETIME counting starts.
    const int64_t unixTimes[] = {0, 951782400 /* 2000-02-29 */, 951868799, 1234567890, 4102444800 /* 2100 */,
                                 -11644473600LL /* 1601-01-01 */, 253402300799LL /* 9999-12-31 23:59:59 */};
    for (int64_t t : unixTimes) {
        FILETIME file = UnixTimeToFileTime(t, 0);
        SYSTEMTIME calendar;
        ASSERT_TRUE(FileTimeToSystemTime(&file, &calendar)) << t;
        time_t seconds = time_t(t);
        struct tm expected;
        ASSERT_NE(gmtime_r(&seconds, &expected), nullptr);
        // tm_year counts from 1900 and tm_mon from 0, so January 2000 is 100 and 0 there but 2000
        // and 1 in SYSTEMTIME.
        EXPECT_EQ(calendar.wYear, expected.tm_year + 1900) << t;
        EXPECT_EQ(calendar.wMonth, expected.tm_mon + 1) << t;
        EXPECT_EQ(calendar.wDay, expected.tm_mday) << t;
        EXPECT_EQ(calendar.wDayOfWeek, expected.tm_wday) << t;
        EXPECT_EQ(calendar.wHour, expected.tm_hour) << t;
        EXPECT_EQ(calendar.wMinute, expected.tm_min) << t;
        EXPECT_EQ(calendar.wSecond, expected.tm_sec) << t;
    }
    // As a 64-bit count this has the top bit set, which the conversion must refuse.
    FILETIME tooLate = {0xFFFFFFFFu, 0xFFFFFFFFu};
    SYSTEMTIME calendar;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &calendar));
    char folder[MAX_PATH];
    EXPECT_EQ(GetSystemDirectoryA(folder, sizeof folder), 0u);
}
