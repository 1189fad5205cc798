// Player files that are there but cannot be read, and players lists too short
// for what they claim: never taken for a first start, never written over.
#include "PlayerFilesFixture.h"

#include "game/player/PlayersList.h"
#include "support/Unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace {

const char kListCorrupted[] = "Error: Players list corrupted. Restart game to start it from scratch.";

class UnreadablePlayerFilesTest : public PlayerFilesTest {
protected:
    std::string ListPath() const { return mAppData.Join("players.lst"); }
    std::string OptionsPath() const { return mAppData.Join("options.bin"); }

    // The next start, run in a child (as an ordinary user when asked): what
    // the body notes after the boxes shown.
    std::string NextStartInChild(bool unprivileged, const std::function<std::string()>& body)
    {
        HandTreeToUnprivileged(mAppData.Path());
        HandTreeToUnprivileged(mWork.Path());
        Restart();
        mBoxes.mCalls.clear();
        return ReportFromChild(
            [&] {
                std::string notes = body();
                std::string text;
                for (const std::string& box : BoxTexts())
                    text += box + "\n";
                return text + notes;
            },
            unprivileged);
    }

    static std::string ListBytes(const std::string& last, const std::string& players)
    {
        Buffer data;
        WritePlayersList(data, last, players);
        return Bytes(data);
    }
};

enum UnreadableKind { NO_RIGHTS, A_FOLDER, A_LINK_TO_ITSELF, A_FIFO, A_DEVICE, TOO_LARGE };

struct UnreadableCase {
    const char* name;
    UnreadableKind kind;
    const char* reason;
    bool Unprivileged() const { return kind == NO_RIGHTS; } // root reads every file
};

const UnreadableCase kUnreadable[] = {
    {"no rights to read it", NO_RIGHTS, "Permission denied"},
    {"a folder in its place", A_FOLDER, "Is a directory"},
    {"a link to itself", A_LINK_TO_ITSELF, "Too many levels of symbolic links"},
    {"a FIFO in its place", A_FIFO, "Not a regular file"},
    {"a device in its place (a link to one)", A_DEVICE, "Not a regular file"},
    {"larger than a player file can be", TOO_LARGE, "File too large (314572800 bytes)"},
};

// What is at path: the bytes of a file, or what stands in a file's place.
std::string Contents(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return "(nothing)";
    if (S_ISDIR(info.st_mode))
        return "(a folder)";
    if (S_ISLNK(info.st_mode))
        return "(a link)";
    if (S_ISFIFO(info.st_mode))
        return "(a FIFO)";
    if (info.st_size > (1 << 20))
        return "(" + std::to_string((long long)info.st_size) + " bytes)";
    chmod(path.c_str(), 0600);
    return TempDir::ReadFile(path);
}

// Makes the file at path unreadable the case's way; what is there then (see Contents).
std::string MakeUnreadable(const UnreadableCase& c, const std::string& path, const std::string& bytes)
{
    std::filesystem::remove_all(path);
    switch (c.kind) {
    case A_FOLDER:
        std::filesystem::create_directories(path);
        return "(a folder)";
    case A_LINK_TO_ITSELF:
        EXPECT_EQ(symlink(std::filesystem::path(path).filename().c_str(), path.c_str()), 0);
        return "(a link)";
    case A_FIFO:
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return "(a FIFO)";
    case A_DEVICE:
        // Reads as no bytes at all: never an empty, damaged file.
        EXPECT_EQ(symlink("/dev/null", path.c_str()), 0);
        return "(a link)";
    case NO_RIGHTS:
    case TOO_LARGE:
        break;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    if (c.kind == TOO_LARGE) {
        EXPECT_EQ(truncate(path.c_str(), 300 << 20), 0); // sparse: takes no room
        return "(314572800 bytes)";
    }
    chmod(path.c_str(), 0);
    return bytes;
}

} // namespace

// The player is told, plays on from a fresh start, and the save stays as it
// is through every later save of the run; no copy is made of what could not
// be read.
TEST_F(UnreadablePlayerFilesTest, AnUnreadableSaveIsToldAndNeverWrittenOver)
{
    for (const UnreadableCase& c : kUnreadable) {
        SCOPED_TRACE(c.name);
        mApp->mPlayersList = "0|Anna|";
        mApp->LoadGame();
        mApp->mPages[3].mOpen = mApp->mPages[3].mDone = true;
        mApp->mSaveCount = 1;
        mApp->mSaves[0] = "precious";
        mApp->SaveGame();
        const std::string kept = MakeUnreadable(c, SavePath(), TempDir::ReadFile(SavePath()));

        std::string report = NextStartInChild(c.Unprivileged(), [&] {
            mApp->LoadGame();
            std::string notes = mApp->mNoGameLoaded ? "not loaded" : "loaded";
            notes += mApp->mPages[3].mDone ? ", page 3 done" : ", fresh";
            // Checkpoints later in the run.
            mApp->mSaves[0] = "later";
            mApp->SaveGame();
            mApp->SaveGame();
            return notes;
        });
        EXPECT_EQ(report, "Error: Your saved game could not be read: " + SavePath() + ": " + c.reason +
                              ". It stays as it is; nothing will be saved for this player until the game is "
                              "started again.\nloaded, fresh");
        EXPECT_EQ(Contents(SavePath()), kept);
        EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bad"));
        std::filesystem::remove_all(mAppData.Join("players"));
    }
}

// A plain file where the player's folder goes holds no save: the player
// starts afresh, and only the save that cannot be written is told.
TEST_F(UnreadablePlayerFilesTest, APlainFileWhereThePlayersFolderGoesHoldsNoSave)
{
    mAppData.WriteFile("players/ANNA", "a note of the player's");
    mApp->mPlayersList = "0|Anna|";
    mBoxes.mCalls.clear();
    mApp->LoadGame();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Error: Your progress could not be saved: " + SavePath() + ": Not a directory"});
    EXPECT_FALSE(mApp->mNoGameLoaded);
    EXPECT_EQ(TempDir::ReadFile(mAppData.Join("players/ANNA")), "a note of the player's");
}

// Nobody's list is taken for a first start: the start ends (code 1) and
// nothing is written, the list least of all.
TEST_F(UnreadablePlayerFilesTest, AnUnreadablePlayersListEndsTheStartAndIsLeftAsItIs)
{
    for (const UnreadableCase& c : kUnreadable) {
        SCOPED_TRACE(c.name);
        const std::string kept = MakeUnreadable(c, ListPath(), ListBytes("Anna", "0|Anna|Bob|"));
        std::string report = NextStartInChild(c.Unprivileged(), [&] {
            mApp->LoadConfig();
            return std::string(mApp->mShutdown ? "stopped" : "running") + ", code " +
                   std::to_string(mApp->mExitCode) + (mApp->mNoPlayerYet ? ", first start" : "");
        });
        EXPECT_EQ(report, "Error: Players list could not be read: " + ListPath() + ": " + c.reason +
                              ". It stays as it is; the game ends.\nstopped, code 1");
        EXPECT_EQ(Contents(ListPath()), kept);
        EXPECT_FALSE(std::filesystem::exists(mAppData.Join("players")));
        EXPECT_FALSE(std::filesystem::exists(ListPath() + ".bad"));
        std::filesystem::remove_all(ListPath());
    }
}

// The defaults serve this run, and the file is not written over when the run ends.
TEST_F(UnreadablePlayerFilesTest, AnUnreadableOptionsFileIsToldAndLeftAsItIs)
{
    for (const UnreadableCase& c : kUnreadable) {
        SCOPED_TRACE(c.name);
        mApp->mMusicVolume = 0.5;
        mApp->SaveSettings();
        const std::string kept = MakeUnreadable(c, OptionsPath(), TempDir::ReadFile(OptionsPath()));
        std::string report = NextStartInChild(c.Unprivileged(), [&] {
            mApp->LoadSettings();
            std::string notes = mApp->mShutdown ? "stopped" : "running";
            notes += mApp->mMusicVolume == 0.5 ? ", read" : ", defaults";
            mApp->SaveSettings();
            return notes;
        });
        EXPECT_EQ(report, "Error: Options file could not be read: " + OptionsPath() + ": " + c.reason +
                              ". It stays as it is; this run keeps the default options.\nrunning, defaults");
        EXPECT_EQ(Contents(OptionsPath()), kept);
        std::filesystem::remove_all(OptionsPath());
    }
}

// A list shorter than its check and two lengths, one whose lengths run past
// its end, or one with bytes after the list is damaged like a list whose
// check is off: the box, the bytes kept aside, the list deleted, the start
// ended with code 1.
TEST_F(UnreadablePlayerFilesTest, AListTooShortForWhatItHoldsIsDamaged)
{
    const std::string good = ListBytes("Al", "0|Al|");
    std::string lengthPastTheEnd = good;
    lengthPastTheEnd[4] = 9; // the name claims 9 bytes
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no bytes", ""},
        {"three bytes", std::string(3, '\0')},
        {"seven bytes", std::string(7, '\0')},
        {"a hundred zero bytes", std::string(100, '\0')},
        {"the list's length past the end", good.substr(0, good.size() - 1)},
        {"the name's length past the end", lengthPastTheEnd},
        {"a negative length", std::string("\0\0\0\0\xFF\xFF\0\0", 8)},
        {"a byte after the list", good + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ListPath() + ".bad"); // the copy of the case before
        mAppData.WriteFile("players.lst", c.bytes);
        Restart();
        mBoxes.mCalls.clear();
        mApp->LoadConfig();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kListCorrupted});
        EXPECT_EQ(TempDir::ReadFile(ListPath() + ".bad"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(ListPath()));
        EXPECT_TRUE(mApp->mShutdown);
        EXPECT_EQ(mApp->mExitCode, 1);
        EXPECT_FALSE(mApp->mNoPlayerYet);
        EXPECT_FALSE(std::filesystem::exists(mAppData.Join("players")));
    }
    // The list the game writes itself, with no player yet, is a first start.
    mAppData.WriteFile("players.lst", ListBytes("", ""));
    Restart();
    mBoxes.mCalls.clear();
    mApp->LoadConfig();
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_TRUE(mApp->mNoPlayerYet);
    EXPECT_EQ(mApp->mExitCode, 0);
}

// A damaged options file ends the start as the damaged list does: code 1.
TEST_F(UnreadablePlayerFilesTest, ADamagedOptionsFileEndsTheStartWithCode1)
{
    mAppData.WriteFile("options.bin", "damaged");
    mApp->LoadSettings();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Options file corrupted. Restart game to start it from scratch."});
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(mApp->mExitCode, 1);
}
