// A write of a player file cut by a kill at any of its steps: the next start
// finds the last whole progress and options, and no file the cut left behind.
#include "PlayerFilesFixture.h"

#include "base/Paths.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <csignal>

using namespace Lumo;

namespace {

AtomicWriteStep gKillStep = ATOMIC_WRITE_CREATED;
std::string gKillFile;

void KillAtStep(AtomicWriteStep step, const std::string& target, const std::string&)
{
    if (step == gKillStep && GetFileName(target) == gKillFile)
        raise(SIGKILL);
}

class LeftoverFilesTest : public PlayerFilesTest {
protected:
    void SetUp() override
    {
        PlayerFilesTest::SetUp();
        mApp->mPlayersList = "0|Anna|";
    }
    std::vector<std::string> SortedFiles()
    {
        std::vector<std::string> files = AppDataFiles();
        std::sort(files.begin(), files.end());
        return files;
    }
};

} // namespace

// Only the names the atomic writer gives its temporary files, and only beside
// the player files, are removed.
TEST_F(LeftoverFilesTest, TheNextStartRemovesWhatCutWritesLeft)
{
    mApp->LoadGame();
    const char* leftovers[] = {
        "options.bin.0123456789abcdef",        "players.lst.00000000deadbeef",
        "players.lst.bad.bbbbbbbbbbbbbbbb",    "options.bin.bad.aaaaaaaaaaaaaaaa",
        "players/ANNA/save.dat.fedcba9876543210", "players/ANNA/save.dat.bad.0011223344556677",
        "players/BOB/save.dat.1111111111111111",
    };
    const char* others[] = {
        "players.lst.0123",                       // too short
        "notes.txt.0123456789abcdef",             // not a player file
        "players/ANNA/save.dat.0123456789ABCDEF", // not the writer's digits
        "players/ANNA/save.dat.0123456789abcdeg",
        "players/ANNA/save.dat.0123456789abcdef0",
        "players/ANNA/other.dat.0123456789abcdef",
        "players/save.dat.0123456789abcdef",
    };
    for (const char* name : leftovers)
        mAppData.WriteFile(name, "cut");
    for (const char* name : others)
        mAppData.WriteFile(name, "kept");
    mAppData.MakeDir("players/ANNA/save.dat.2222222222222222"); // a folder is no leftover
    Restart();
    mApp->LoadConfig();
    for (const char* name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(mAppData.Join(name))) << name;
    for (const char* name : others)
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join(name)), "kept") << name;
    EXPECT_TRUE(std::filesystem::is_directory(mAppData.Join("players/ANNA/save.dat.2222222222222222")));
    EXPECT_TRUE(mBoxes.mCalls.empty());
}

// A child saves new progress and options and is killed at one step of one
// file's write; the next start then reads the old whole file before the
// rename, the new one after it, and finds nothing else.
TEST_F(LeftoverFilesTest, AKillAtAnyStepOfAWriteLeavesTheLastWholeFileAndNoStrayOne)
{
    mApp->LoadGame();
    mApp->mMusicVolume = 0.25;
    mApp->SaveSettings();
    std::vector<std::pair<std::string, std::string>> oldFiles;
    for (const std::string& name : SortedFiles())
        oldFiles.push_back({name, TempDir::ReadFile(mAppData.Join(name))});
    auto nextStart = [&] {
        mBoxes.mCalls.clear();
        Restart();
        mApp->LoadSettings();
        mApp->LoadConfig();
    };
    auto makeProgress = [&] {
        mApp->mSaveCount = 1;
        mApp->mSaves[0] = "checkpoint";
        mApp->mMusicVolume = 0.75;
    };
    nextStart();
    const std::string oldProgress = Describe(*mApp);
    makeProgress();
    const std::string newProgress = Describe(*mApp);
    ASSERT_NE(newProgress, oldProgress);
    const std::vector<std::string> wholeFiles = SortedFiles();

    for (const char* file : {"players.lst", "save.dat", "options.bin"}) {
        for (AtomicWriteStep step : {ATOMIC_WRITE_CREATED, ATOMIC_WRITE_WRITTEN, ATOMIC_WRITE_SYNCED,
                                     ATOMIC_WRITE_CLOSED, ATOMIC_WRITE_RENAMED}) {
            SCOPED_TRACE(std::string(file) + " step " + std::to_string(step));
            gKillFile = file;
            gKillStep = step;
            std::string report = ReportFromChild(
                [&] {
                    SetAtomicWriteObserver(KillAtStep);
                    mApp->SaveGame();
                    mApp->SaveSettings();
                    return std::string("not killed");
                },
                false);
            EXPECT_EQ(report, "[child ended by signal 9]");
            if (step != ATOMIC_WRITE_RENAMED) {
                EXPECT_NE(SortedFiles(), wholeFiles) << "the cut leaves its temporary file";
            }

            nextStart();
            const bool saveRenamed = std::string(file) == "options.bin" ||
                                     (std::string(file) == "save.dat" && step == ATOMIC_WRITE_RENAMED);
            const bool optionsRenamed = std::string(file) == "options.bin" && step == ATOMIC_WRITE_RENAMED;
            EXPECT_EQ(Describe(*mApp), saveRenamed ? newProgress : oldProgress);
            EXPECT_EQ(mApp->mMusicVolume, optionsRenamed ? 0.75 : 0.25);
            EXPECT_EQ(SortedFiles(), wholeFiles);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{});

            // Back to the old files, and the new progress in the game.
            for (const auto& old : oldFiles)
                mAppData.WriteFile(old.first, old.second);
            nextStart();
            makeProgress();
        }
    }
}
