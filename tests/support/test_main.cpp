#include "app/CrashCatcher.h"
#include "base/Paths.h"
#include "support/TempDir.h"
#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
const char kPrintCommandLineOption[] = "--lumo-print-command-line";
const char kScratchHomePrefix[] = "lumo-test-home-";
std::string gScratchHome;
pid_t gScratchOwner = 0;

// Also when a test ends the program with exit(); a forked death-test child leaves
// its parent's folder alone.
void RemoveScratchHome()
{
    if (getpid() != gScratchOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(gScratchHome, ignored);
}

// Points HOME and the XDG folders at an empty folder.
void UseHome(const std::string& home)
{
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
}

// Many tests share one process: each starts with a home of its own, so settings,
// saves and the registry one test wrote never reach the next.
class FreshHomePerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        mHome = gScratchHome + "/t" + std::to_string(++mCount);
        UseHome(mHome);
        // The application-data folder a test before set (its own folders, gone
        // now) is not this test's: what this test writes there stays in its home.
        Lumo::SetAppDataFolder(mHome + "/.local/share/");
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }

private:
    std::string mHome;
    int mCount = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // A test that faults with the crash catcher installed has this program run
    // again as its crash window.
    if (argc > 1 && std::string(argv[1]) == Lumo::kCrashWindowOption)
        return Lumo::CrashCatcher::RunCrashWindowProcess();
    // A child a test starts with chosen arguments prints the command line it sees.
    if (argc > 1 && std::string(argv[1]) == kPrintCommandLineOption) {
        fputs(GetCommandLineA(), stdout);
        return 0;
    }
    // Tests never need a display or a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Where the tests find their data, the sources and the built programs.
    setenv("LUMO_TEST_DATA", LUMO_TEST_DATA_DEFAULT, 0);
    setenv("LUMO_SOURCE_DIR", LUMO_SOURCE_DIR_DEFAULT, 0);
    setenv("LUMO_BINARY_DIR", LUMO_BINARY_DIR_DEFAULT, 0);
    // Settings, saves and the registry go to a scratch home, never the user's.
    // A death test's child, run as a fresh process, keeps its parent's (a child
    // that dies of a signal could not remove one of its own). The folders of
    // test programs that crashed or were stopped before they could remove
    // them go first.
    if (std::getenv("LUMO_TEST_SCRATCH_HOME") == nullptr) {
        TempDir::RemoveOrphans(kScratchHomePrefix);
        TempDir::RemoveOrphans("lumo-test-");
        gScratchHome = TempDir::MakeUnique(kScratchHomePrefix);
    }
    if (!gScratchHome.empty()) {
        setenv("LUMO_TEST_SCRATCH_HOME", gScratchHome.c_str(), 1);
        gScratchOwner = getpid();
        std::atexit(RemoveScratchHome);
        UseHome(gScratchHome);
    }
    testing::InitGoogleTest(&argc, argv);
    if (gScratchOwner == getpid())
        testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
