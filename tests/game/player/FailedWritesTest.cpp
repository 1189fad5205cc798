// Writes of the player's files that fail: told once per run with the file and
// the reason, tried again at the next save; the damage box's words; the
// screen mode a box leaves stored; what is kept when the display goes away.
#include "PlayerFilesFixture.h"

#include "game/seams/InertQuest.h"
#include "game/player/OptionsFile.h"
#include "game/player/PlayerFiles.h"
#include "game/player/SaveFile.h"
#include "platform/system/session.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace {

// The box of a save that could not be read: where its bytes are kept, or,
// when they could not be kept, that the file stays as it is.
std::string KeptBox(const std::string& copy)
{
    return "Error: The save data for your profile could not be read; a copy is kept as " + copy +
           ". You will need to start over again.";
}
std::string NotKeptBox(const std::string& save)
{
    return "Error: The save data for your profile could not be read, and no copy of it could be kept: " + save +
           " stays as it is, and nothing is saved for this player until the game is started again. You will need "
           "to start over again.";
}

// A file-size limit in this process, as a session may set one; SIGXFSZ is
// ignored as the program's start-up has it.
void LimitFileSize(rlim_t bytes)
{
    InstallTerminationSignals();
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A full disk in this process only: a small memory file system of this
// process's own over folder, holding its files as they were and filled up by
// filler. "" when it stands, else why it could not be made.
std::string FillFolderOnAFullDisk(const std::string& folder, const std::string& filler)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back({entry.path().filename().string(), TempDir::ReadFile(entry.path().string())});
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("no memory file system of its own: ") + std::strerror(errno);
    for (const auto& file : files) {
        FILE* copy = fopen((folder + "/" + file.first).c_str(), "wb");
        if (!copy || fwrite(file.second.data(), 1, file.second.size(), copy) != file.second.size())
            return "its files could not be put back";
        fclose(copy);
    }
    int fd = open((folder + "/" + filler).c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    const int full = errno;
    if (fd >= 0)
        close(fd);
    return full == ENOSPC ? "" : std::string("the disk would not fill: ") + std::strerror(full);
}

class FailedWritesTest : public PlayerFilesTest {
protected:
    std::string OptionsPath() const { return mAppData.Join("options.bin"); }

    std::string Boxes()
    {
        std::string text;
        for (const std::string& box : BoxTexts())
            text += box + "\n";
        return text;
    }

    // A damaged save: its header off, and shorter than a fresh save.
    std::string DamagedSave()
    {
        mApp->ReadPageRecords();
        mApp->mSaveCount = 1;
        mApp->mSaves[0] = "old";
        Buffer data;
        WriteSaveData(*mApp, data);
        std::string bytes = Bytes(data);
        bytes[1] ^= 1;
        return bytes.substr(0, 64);
    }

    bool StoredFullScreen()
    {
        Buffer data;
        data.SetData(reinterpret_cast<const uint8_t*>(TempDir::ReadFile(OptionsPath()).data()), 36);
        ConfigApp reader;
        ReadOptions(reader, data);
        return !reader.mWindowed;
    }
};

} // namespace

// Each cause of a failed save: one box for the run, naming the file and the
// reason; the save there before stays; once the cause is gone the next save
// writes, with no further box.
TEST_F(FailedWritesTest, AFailedSaveIsToldOncePerRunAndTriedAgainAtTheNextSave)
{
    const std::string longName(130, '.'); // its folder name, 260 bytes, is too long
    const std::string longSave =
        mAppData.Join("players/" + GameApp::ProfileFolderName(longName) + "/save.dat");
    struct Case {
        const char* name;
        bool unprivileged;
        std::function<void()> block;   // before the run
        std::function<std::string()> inRun; // in the run, before its saves: "" or why the case can't be made
        std::function<void()> unblock; // in the run, after two saves
        std::string path;
        std::string reason;
        bool oldSave;
    } cases[] = {
        {"a file where the player's folder goes", false, [&] { mAppData.WriteFile("players/ANNA", "x"); }, [] { return ""; },
         [&] { std::filesystem::remove(mAppData.Join("players/ANNA")); }, SavePath(), "Not a directory", false},
        {"a folder where the save goes", false, [&] { std::filesystem::create_directories(SavePath()); }, [] { return ""; },
         [&] { std::filesystem::remove(SavePath()); }, SavePath(), "Is a directory", false},
        {"a folder the player cannot write to", true,
         [&] {
             mApp->SaveGame();
             chmod(mAppData.Join("players/ANNA").c_str(), 0555);
         },
         [] { return ""; }, [&] { chmod(mAppData.Join("players/ANNA").c_str(), 0755); }, SavePath(), "Permission denied", true},
        {"a players folder the player cannot write to", true,
         [&] {
             std::filesystem::create_directories(mAppData.Join("players"));
             chmod(mAppData.Join("players").c_str(), 0555);
         },
         [] { return ""; }, [&] { chmod(mAppData.Join("players").c_str(), 0755); }, SavePath(),
         "Permission denied (the folder " + mAppData.Join("players/ANNA") + " could not be made)", false},
        {"a file-size limit", false, [&] { mApp->SaveGame(); }, [] {
             LimitFileSize(64);
             return "";
         },
         [] { LimitFileSize(RLIM_INFINITY); }, SavePath(), "File too large", true},
        {"a name too long for a folder", false, [] {}, [&] {
             mApp->mPlayerName = longName;
             return "";
         },
         [&] { mApp->mPlayerName = "Anna"; }, longSave, "File name too long", false},
        {"a full disk", false, [&] { mApp->SaveGame(); },
         [&] { return FillFolderOnAFullDisk(mAppData.Join("players/ANNA"), "filler"); },
         [&] { std::filesystem::remove(mAppData.Join("players/ANNA/filler")); }, SavePath(),
         "No space left on device", true},
    };
    std::string skipped;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mAppData.Join("players"));
        mApp->mPlayersList = "0|Anna|";
        mApp->mSaveCount = 0;
        c.block();
        const std::string before = TempDir::ReadFile(SavePath());
        HandTreeToUnprivileged(mAppData.Path());
        HandTreeToUnprivileged(mWork.Path());
        mBoxes.mCalls.clear();
        std::string report = ReportFromChild(
            [&] {
                const std::string cannot = c.inRun();
                if (!cannot.empty())
                    return "[cannot] " + cannot;
                mApp->mSaveCount = 1;
                mApp->mSaves[0] = "new";
                mApp->SaveGame();
                mApp->SaveGame();
                std::string kept = TempDir::ReadFile(SavePath());
                c.unblock();
                mApp->SaveGame();
                return Boxes() + (kept == before ? "kept" : "changed") +
                       (TempDir::ReadFile(SavePath()).find("new") != std::string::npos ? ", then saved" : "");
            },
            c.unprivileged);
        if (report.rfind("[cannot] ", 0) == 0) {
            skipped += std::string(c.name) + ": " + report.substr(9) + "; ";
            continue;
        }
        EXPECT_EQ(report, "Error: Your progress could not be saved: " + c.path + ": " + c.reason + "\nkept, then saved");
        if (c.oldSave) {
            EXPECT_NE(before, "");
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// The options have a box of their own, also once per run.
TEST_F(FailedWritesTest, AFailedOptionsWriteIsToldOncePerRunAndTriedAgain)
{
    std::filesystem::create_directories(OptionsPath());
    mApp->SaveSettings();
    mApp->SaveSettings();
    mAppData.WriteFile("players/ANNA", "x");
    mApp->SaveGame();
    mApp->SaveGame();
    EXPECT_EQ(Boxes(), "Error: Your options could not be saved: " + OptionsPath() + ": Is a directory\n" +
                           "Error: Your progress could not be saved: " + SavePath() + ": Not a directory\n");
    std::filesystem::remove(OptionsPath());
    mApp->SaveSettings();
    EXPECT_EQ(TempDir::ReadFile(OptionsPath()).size(), 36u);
    EXPECT_EQ(mBoxes.mCalls.size(), 2u);
}

// A damaged save is replaced only once its bytes are kept aside; the box says
// where they are kept, or that the file stays as it is.
TEST_F(FailedWritesTest, TheDamageBoxSaysWhereTheSaveIsKept)
{
    const std::string damaged = DamagedSave();
    struct Case {
        const char* name;
        std::function<void()> block;
        std::string boxes;
        bool replaced;
        bool keptAside;
    } cases[] = {
        {"its bytes cannot be kept aside", [&] { LimitFileSize(damaged.size() - 1); },
         "Error: Your progress could not be saved: " + SavePath() + ".bad: File too large\n" + NotKeptBox(SavePath()) +
             "\n",
         false, false},
        {"the fresh save cannot be written", [&] { LimitFileSize(damaged.size() + 8); },
         "Error: Your progress could not be saved: " + SavePath() + ": File too large\n" +
             KeptBox(SavePath() + ".bad") + "\n",
         false, true},
        {"both written", [] {}, KeptBox(SavePath() + ".bad") + "\n", true, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mAppData.Join("players"));
        mAppData.WriteFile("players/ANNA/save.dat", damaged);
        Restart();
        mBoxes.mCalls.clear();
        std::string report = ReportFromChild(
            [&] {
                c.block();
                mApp->LoadGame();
                return Boxes();
            },
            false);
        EXPECT_EQ(report, c.boxes);
        EXPECT_EQ(TempDir::ReadFile(SavePath()) == damaged, !c.replaced);
        EXPECT_EQ(TempDir::ReadFile(SavePath() + ".bad") == damaged, c.keptAside);
    }
}

// Bytes that could not be kept aside are never written over in that run.
TEST_F(FailedWritesTest, ASaveWhoseBytesCouldNotBeKeptAsideIsNotWrittenLaterInTheRun)
{
    const std::string damaged = DamagedSave();
    mAppData.WriteFile("players/ANNA/save.dat", damaged);
    // Every name a kept copy may take is a folder.
    std::filesystem::create_directories(SavePath() + ".bad");
    for (int n = 1; n < 100; n++)
        std::filesystem::create_directories(SavePath() + ".bad." + std::to_string(n));
    Restart();
    mApp->LoadGame();
    std::filesystem::remove(SavePath() + ".bad");
    mApp->mSaveCount = 1;
    mApp->mSaves[0] = "later";
    mApp->SaveGame();
    EXPECT_EQ(TempDir::ReadFile(SavePath()), damaged);
    EXPECT_EQ(mBoxes.mCalls.size(), 2u);
}

// The game leaves full screen for a damage box, but the player's choice stays
// the stored one.
TEST_F(FailedWritesTest, ADamageBoxLeavesTheStoredScreenModeAsItWas)
{
    const std::string damaged = DamagedSave();
    for (const char* file : {"save", "players list"}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(mAppData.Join("players"));
        std::filesystem::remove(mAppData.Join("players.lst"));
        if (std::string(file) == "save")
            mAppData.WriteFile("players/ANNA/save.dat", damaged);
        else
            mAppData.WriteFile("players.lst", "damaged");
        Restart();
        mApp->mWindowed = false;
        mApp->mDesktopWidth = 1024;
        mApp->mDesktopHeight = 768;
        mBoxes.mCalls.clear();
        if (std::string(file) == "save")
            mApp->LoadGame();
        else
            mApp->LoadConfig();
        ASSERT_EQ(mBoxes.mCalls.size(), 1u);
        EXPECT_EQ(mApp->mScreenModes, std::vector<std::string>{"1 1 0"});
        EXPECT_TRUE(mApp->mWindowed);
        mApp->SaveSettings();
        EXPECT_TRUE(StoredFullScreen());
    }
}

// Only a desktop larger than the window both ways takes a window; on any
// other the game is minimised for the box.
TEST_F(FailedWritesTest, AMessageTakesAWindowOnlyOnADesktopLargerThanTheGame)
{
    const struct {
        int width, height;
        bool windowed;
    } cases[] = {{801, 601, true}, {1024, 600, false}, {800, 768, false}, {1024, 768, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Restart();
        mApp->mWindowed = false;
        mApp->mDesktopWidth = c.width;
        mApp->mDesktopHeight = c.height;
        LeaveFullScreenForMessage(*mApp);
        EXPECT_EQ(mApp->mScreenModes, c.windowed ? std::vector<std::string>{"1 1 0"} : std::vector<std::string>{});
        EXPECT_EQ(mApp->mWindowed, c.windowed);
    }
}

// When the display goes away in a scene, the progress and the options are
// written as at a quit; failures then go to the log and standard error only:
// no box can be shown any more.
TEST_F(FailedWritesTest, LosingTheDisplayKeepsTheProgressOfASceneAndTheOptions)
{
    mApp->ReadPageRecords();
    InertQuest scene(mApp, 1);
    mApp->mQuest = &scene;
    mApp->mPlayersList = "0|Anna|";
    mApp->mNoGameLoaded = false;
    mApp->mRunning = true;
    mApp->mSaveCount = 1;
    mApp->mMusicVolume = 0.5;
    for (bool sceneShown : {false, true}) {
        SCOPED_TRACE(sceneShown);
        std::filesystem::remove_all(mAppData.Join("players"));
        std::filesystem::remove(OptionsPath());
        scene.mVisible = sceneShown;
        mApp->mSaves[0] = sceneShown ? "in the scene" : "at the book";
        mApp->DisplayLost();
        EXPECT_EQ(TempDir::ReadFile(OptionsPath()).size(), 36u);
        EXPECT_EQ(TempDir::ReadFile(SavePath()).find("in the scene") != std::string::npos, sceneShown);
    }
    std::filesystem::remove(OptionsPath());
    std::filesystem::create_directories(OptionsPath());
    mApp->DisplayLost();
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_TRUE(mApp->mScreenModes.empty());
    mApp->mQuest = nullptr;
    mApp->mRunning = false;
}
