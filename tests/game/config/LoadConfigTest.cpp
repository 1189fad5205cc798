// Loading the configuration: plain and scrambled files, failures, the player list.
#include "ConfigAppFixture.h"

#include "base/Buffer.h"

using namespace Lumo;

namespace {

// LoadConfig runs against files laid out in the game's folder and the application data folder, and
// the tests check how the start ends: values read, boxes shown, files left behind. The two data
// files come first, a plain one before its scrambled twin, which is read through a scratch copy.
// The player list then decides between a first start, the last player's save and a stop. Tests
// that need several starts replace the fixture's game object, so that nothing carries over.
const char kConfig[] = "<Common><BoardX>16</BoardX></Common>"
                       "<Pages><Story1 face=\"missing1\" open=\"true\"/><Story2 face=\"missing2\"/></Pages>";
const char kLoadLocal[] = "<Common><default_name>Player</default_name></Common>"
                      "<Interface><skip>Skip?</skip></Interface>";

// players.lst: the check, the last player and the players list.
std::string PlayersList(const std::string& last, const std::string& players, int checkOffset = 0)
{
    int32_t check = checkOffset;
    // Bytes are summed as signed values, so 0xE0 counts as -32 whatever the platform's char is.
    // For "Al" and "0|Al|" the check is 173 + 469 = 642.
    for (char c : last + players)
        check += (int8_t)c;
    Buffer data;
    // The order is part of the format: the check first, then the two strings it covers.
    data.WriteLong(check);
    data.WriteString(last);
    data.WriteString(players);
    return std::string(data.mBytes.begin(), data.mBytes.begin() + data.GetDataLen());
}

} // namespace

TEST_F(ConfigAppTest, PlainFilesArePreferredAndNoScratchCopyIsMade)
{
    WriteData(kConfig, kLoadLocal);
    // The scrambled pair holds other values, so the checks below tell which pair was read.
    WriteData("<Common><BoardX>99</BoardX></Common>", "<Interface><skip>x</skip></Interface>", true);
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mConfig.BoardX, 16);
    EXPECT_EQ(mApp->mLocalTexts.skip, "Skip?");
    EXPECT_TRUE(AppDataFiles().empty());
}

TEST_F(ConfigAppTest, ScrambledOnlyFilesAreReadFromScratchCopiesThatGoAfterwards)
{
    WriteData(kConfig, kLoadLocal, true);
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mConfig.BoardX, 16);
    EXPECT_EQ(mApp->mLocalTexts.skip, "Skip?");
    EXPECT_EQ(mApp->mPageCount, 2);
    EXPECT_TRUE(AppDataFiles().empty());
    EXPECT_FALSE(mApp->mShutdownRequested);
}

TEST_F(ConfigAppTest, MissingFilesGiveTheReadBoxAndEmptyCopies)
{
    // A preset value parts "no key read" from "key read as 0".
    mApp->mConfig.BoardX = 5;
    mApp->LoadConfig();
    // Both files are reported: the load goes on to the second after the first could not be read.
    std::vector<std::string> expected = {
        "FATAL ERROR: Can't read file \"properties/config.xmx\"",
        "FATAL ERROR: Can't read file \"properties/local.xmx\"",
    };
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(mApp->mConfig.BoardX, 5); // an empty file gives no key
    EXPECT_TRUE(AppDataFiles().empty());
}

// A copy that cannot be written leaves nothing to open.
TEST_F(ConfigAppTest, AFileThatCannotBeOpenedEndsTheStart)
{
    struct Case {
        bool configReadable;
        const char* box;
    } cases[] = {
        {false, "Error: Couldn't open properties/config.xml. Error returned:\n\"Unable to open file "},
        {true, "Error: Couldn't open properties/local.xml. Error returned:\n\"Unable to open file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configReadable);
        // Files of the previous case would make a later one readable.
        std::filesystem::remove_all(mWork.Join("properties"));
        if (c.configReadable)
            WriteData(kConfig, nullptr);
        mWork.WriteFile("blocked", "a file, not a folder");
        // The data folder now names a plain file, so no folder or scratch copy can be made beneath
        // it.
        SetAppDataFolder(mWork.Join("blocked"));
        mBoxes.mCalls.clear();
        delete mApp;
        mApp = new ConfigApp();
        mApp->LoadConfig();
        // The counts fit one read box for each missing scrambled file and one open box at the end:
        // 2 + 1 without the configuration, 1 + 1 with it.
        ASSERT_EQ(mBoxes.mCalls.size(), c.configReadable ? 2u : 3u);
        // rfind from position 0 is a prefix test; the rest of the message is left open.
        EXPECT_EQ(BoxTexts().back().rfind(c.box, 0), 0u) << BoxTexts().back();
        EXPECT_EQ(mBoxes.mCalls.back().flags, 0u);
        EXPECT_TRUE(mApp->mShutdownRequested);
        // The configuration is taken in before the texts fail to open, so its value is there in
        // the second case.
        EXPECT_EQ(mApp->mConfig.BoardX, c.configReadable ? 16 : 0);
        // There is no player list here, so the flag would be set, as in the next test, had the
        // load got that far.
        EXPECT_FALSE(mApp->mNoPlayerYet);
    }
}

TEST_F(ConfigAppTest, FirstStartWithoutAPlayerList)
{
    WriteData(kConfig, kLoadLocal);
    mApp->LoadConfig();
    EXPECT_TRUE(mApp->mNoPlayerYet);
    EXPECT_EQ(mApp->mPlayerName, "Player");
    EXPECT_EQ(mApp->mPageCount, 2);
    // The middle field depends on the machine's 3D support, so the expected string is built at run
    // time.
    EXPECT_EQ(mApp->mScreenModes, std::vector<std::string>{"0 " + std::to_string(mApp->Is3DEnabled()) + " 0"});
    std::vector<std::string> expected = {"Pages error: missing1 not found", "Pages error: missing2 not found"};
    EXPECT_EQ(BoxTexts(), expected);
}

TEST_F(ConfigAppTest, PlayerListChoosesFirstStartOrLastPlayer)
{
    // An empty last player means a first start even when the list holds names; the default name is
    // used and the list is kept.
    struct Case {
        const char* last;
        const char* players;
        bool firstStart;
        const char* name;
    } cases[] = {
        {"Al", "0|Al|", false, "Al"},
        {"", "1|Al|Bo|", true, "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        WriteData(kConfig, kLoadLocal);
        mAppData.WriteFile("players.lst", PlayersList(c.last, c.players));
        delete mApp;
        mApp = new ConfigApp();
        mBoxes.mCalls.clear();
        mApp->LoadConfig();
        EXPECT_EQ(mApp->mNoPlayerYet, c.firstStart);
        EXPECT_EQ(mApp->mPlayerName, c.name);
        EXPECT_EQ(mApp->mPlayersList, c.players);
        // The screen mode is set by the load on a first start only.
        EXPECT_EQ(mApp->mScreenModes.size(), c.firstStart ? 1u : 0u);
        EXPECT_EQ(mApp->mPageCount, 2); // the save's loading reads the pages too
        EXPECT_FALSE(mApp->mShutdownRequested);
    }
}

// The list is kept as players.lst.bad and nothing is loaded or written back.
TEST_F(ConfigAppTest, DamagedPlayerListStopsTheGame)
{
    WriteData(kConfig, kLoadLocal);
    // An offset of 1 stores 643 where the bytes add up to 642.
    std::string damaged = PlayersList("Al", "0|Al|", 1);
    mAppData.WriteFile("players.lst", damaged);
    mApp->mWindowed = false;
    mApp->mDesktopWidth = 1024;
    mApp->mDesktopHeight = 768;
    mApp->LoadConfig();
    std::vector<std::string> expected = {"Error: Players list corrupted. Restart game to start it from scratch."};
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(mBoxes.mCalls[0].flags, (UINT)MB_OK);
    EXPECT_EQ(mApp->mScreenModes, std::vector<std::string>{"1 1 0"});
    EXPECT_FALSE(std::filesystem::exists(mAppData.Join("players.lst")));
    EXPECT_EQ(TempDir::ReadFile(mAppData.Join("players.lst.bad")), damaged);
    EXPECT_TRUE(mApp->mShutdown);
    // No page was read: the load stopped at the list.
    EXPECT_EQ(mApp->mPageCount, 0);
    EXPECT_EQ(AppDataFiles(), std::vector<std::string>{"players.lst.bad"});
}
