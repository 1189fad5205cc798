// A book file that does not read whole (one '>' missing, a tag left open) is
// named with its line before anything is judged from it: the game ends, and a
// returning player's save stays as it is, to be found again once the file is
// mended.
#include "PlayerFilesFixture.h"

#include "app/LumoAppBase.h"

using namespace Lumo;

namespace {

// Checks how the game starts and loads a player when config.xml or local.xml has a broken tag.
// MakeReturningPlayer writes both files whole, saves Anna's progress against them and keeps the
// bytes of her files; the tests then break one file with Replaced and either start a new app with
// StartAgain or call LoadGame on the running one. Each expects a single error box naming file and
// line, a shutdown request and untouched player files. The numbers beside the text lines here are
// the ones the messages must name, so adding or moving a line changes the expected texts.
const char kConfigLines[] = "<Common>\n"                             // 1
                            "  <BoardX>17</BoardX>\n"                // 2
                            "  <BoardY>6</BoardY>\n"                 // 3
                            "  <ClickTreshold>8</ClickTreshold>\n"   // 4
                            "</Common>\n"                            // 5
                            "<Pages>\n"                              // 6
                            "  <Story1 face=\"p\" open=\"true\"/>\n" // 7
                            "  <Story2 face=\"p\" open=\"true\"/>\n" // 8
                            "  <Story3 face=\"p\" open=\"true\"/>\n" // 9
                            "  <Story4 face=\"p\"/>\n"               // 10
                            "  <Story5 face=\"p\"/>\n"               // 11
                            "</Pages>\n";                            // 12

const char kLocalLines[] = "<Interface>\n"                   // 1
                           "  <skip>Skip?</skip>\n"          // 2
                           "</Interface>\n"                  // 3
                           "<Titles>\n"                      // 4
                           "  <Title3>The Room</Title3>\n"   // 5
                           "  <Title4>The Attic</Title4>\n"  // 6
                           "  <Title5>The End</Title5>\n"    // 7
                           "</Titles>\n";                    // 8

// Changes the first match only. When from does not occur, the test is marked failed and the text
// comes back unchanged, so a case cannot pass on a file that was left whole by mistake.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class BookFileSlipTest : public PlayerFilesTest {
protected:
    void SetUp() override
    {
        PlayerFilesTest::SetUp();
        mWork.WriteFile("log.txt", "");
    }

    // Anna, the last player, with progress saved against the whole book.
    void MakeReturningPlayer()
    {
        mWork.WriteFile("properties/config.xml", kConfigLines);
        mWork.WriteFile("properties/local.xml", kLocalLines);
        mApp->mPlayersList = "0|Anna|";
        // The page records come from the config.xml just written, and the flags set next go on top
        // of them. These flags differ from what the file gives, so finding them after a restart
        // shows that they came from the save.
        mApp->ReadPageRecords();
        mApp->mPages[3].mOpen = true;
        mApp->mPages[2].mDone = true;
        mApp->mPages[2].mProgress4 = true;
        mApp->mSaves[0] = "AT_HOOK";
        mApp->mSaveCount = 1;
        // The counter stands in slot 1, with the map pointing its name there and the count at 2,
        // one past the last used slot. The three must agree.
        mApp->mCounters[1] = {"found", 2, 2.0};
        mApp->mCounterMap["found"] = 1;
        mApp->mCounterCount = 2;
        mApp->SaveGame();
        // Taken after SaveGame: the description is compared once the file is mended, the raw bytes
        // while it is broken.
        mProgress = Describe(*mApp);
        mSave = TempDir::ReadFile(SavePath());
        mList = TempDir::ReadFile(mAppData.Join("players.lst"));
    }

    // The next start of the game, as far as its configuration goes.
    void StartAgain()
    {
        // Boxes of the earlier start are dropped, so a count of one afterwards means one box from
        // this start.
        mBoxes.mCalls.clear();
        // The old app is gone before the new one exists, so whatever the new one knows about Anna
        // was read from disk.
        delete mApp;
        mApp = new ConfigApp();
        mApp->LoadConfig();
    }

    std::string mProgress;
    std::string mSave;
    std::string mList;
};

} // namespace

TEST_F(BookFileSlipTest, ASlipIsNamedAndTheSaveStaysUntilTheFileIsMended)
{
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        bool scrambled;
        const char* told;
    } cases[] = {
        {"'>' missing in config.xml", "config", Replaced(kConfigLines, "<BoardY>6</BoardY>", "<BoardY>6</BoardY"),
         false, "properties/config.xml, line 4: Unexpected '<' in the tag that begins on line 3"},
        {"a page's tag left open", "config", Replaced(kConfigLines, "<Story4 face=\"p\"/>", "<Story4 face=\"p\">"),
         false, "properties/config.xml, line 12: End 'Pages' Doesn't Match Start 'Story4': the tag Story4 of line 10 "
                "is not closed"},
        {"'>' missing in the scrambled config", "config",
         Replaced(kConfigLines, "<BoardY>6</BoardY>", "<BoardY>6</BoardY"), true,
         "properties/config.xmx, line 4: Unexpected '<' in the tag that begins on line 3"},
        {"'>' missing in local.xml", "local",
         Replaced(kLocalLines, "<Title4>The Attic</Title4>", "<Title4>The Attic</Title4"), false,
         "properties/local.xml, line 7: Unexpected '<' in the tag that begins on line 6"},
    };
    MakeReturningPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("properties/") + c.file;
        // The plain file goes first, so that the scrambled case leaves nothing but the .xmx to
        // read. Removing a file that does not exist is no error here.
        std::filesystem::remove(mWork.Join(name + ".xml"));
        mWork.WriteFile(c.scrambled ? name + ".xmx" : name + ".xml", c.scrambled ? Scrambled(c.text) : c.text);
        // Emptied for each case, so the message looked for below was logged by this start.
        mWork.WriteFile("log.txt", "");
        StartAgain();

        // An ASSERT, because the lines below index the first box.
        ASSERT_EQ(mBoxes.mCalls.size(), 1u) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(mBoxes.mCalls[0].caption, "Error");
        EXPECT_EQ(mBoxes.mCalls[0].flags, (UINT)(MB_OK | MB_ICONERROR));
        EXPECT_EQ(mBoxes.mCalls[0].text, std::string(c.told) + "\n\nThe book's file could not be read, so the game "
                                                               "ends. No player's progress was read or changed.");
        EXPECT_NE(TempDir::ReadFile(mWork.Join("log.txt")).find(c.told), std::string::npos);
        EXPECT_TRUE(mApp->mShutdownRequested);
        EXPECT_EQ(mApp->mExitCode, kFatalExitCode);
        EXPECT_TRUE(mApp->mNoGameLoaded); // the way out saves nothing
        EXPECT_EQ(TempDir::ReadFile(SavePath()), mSave);
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join("players.lst")), mList);
        // Two files are players.lst and Anna's save; a third would mean that the failed start had
        // set a copy aside or made something new.
        EXPECT_EQ(AppDataFiles().size(), 2u) << ::testing::PrintToString(AppDataFiles());

        // Mended, the file gives the player's progress back.
        std::filesystem::remove(mWork.Join(name + ".xmx"));
        // Compared as a std::string, since == on two char pointers would compare addresses.
        // Writing the whole text back also leaves both book files sound for the next case.
        mWork.WriteFile(name + ".xml", c.file == std::string("config") ? kConfigLines : kLocalLines);
        StartAgain();
        EXPECT_TRUE(mBoxes.mCalls.empty()) << ::testing::PrintToString(BoxTexts());
        EXPECT_FALSE(mApp->mShutdownRequested);
        // Equal descriptions show that the failed start in between cost no page flag, save mark or
        // counter.
        EXPECT_EQ(Describe(*mApp), mProgress);
        EXPECT_EQ(mApp->mTitles[1].mTitle, "The Attic");
    }
}

// A first start with the slip: the box, the end, and no player files made.
TEST_F(BookFileSlipTest, AFirstStartWithASlipWritesNothing)
{
    mWork.WriteFile("properties/config.xml", Replaced(kConfigLines, "<BoardY>6</BoardY>", "<BoardY>6</BoardY"));
    mWork.WriteFile("properties/local.xml", kLocalLines);
    StartAgain();
    ASSERT_EQ(mBoxes.mCalls.size(), 1u) << ::testing::PrintToString(BoxTexts());
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // the file and line.
    EXPECT_EQ(mBoxes.mCalls[0].text.rfind("properties/config.xml, line 4: ", 0), 0u);
    EXPECT_TRUE(mApp->mShutdownRequested);
    EXPECT_TRUE(mApp->mNoGameLoaded);
    EXPECT_TRUE(AppDataFiles().empty());
}

// Loading a player (the players panel's OK) from a book that no longer reads
// judges nothing: the save stays, and nothing writes over it in this run.
TEST_F(BookFileSlipTest, LoadingAPlayerFromABookThatDoesNotReadKeepsTheSave)
{
    MakeReturningPlayer();
    mWork.WriteFile("properties/config.xml", Replaced(kConfigLines, "<Story4 face=\"p\"/>", "<Story4 face=\"p\">"));
    // Cleared first, so that the true expected below must have been set by LoadGame.
    mApp->mNoGameLoaded = false; // another player was playing
    mApp->LoadGame();
    ASSERT_EQ(mBoxes.mCalls.size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(mBoxes.mCalls[0].text.rfind("properties/config.xml, line 12: End 'Pages'", 0), 0u);
    EXPECT_TRUE(mApp->mShutdownRequested);
    EXPECT_TRUE(mApp->mNoGameLoaded);
    // An explicit save after the failed load, with mNoGameLoaded set, must leave the bytes on disk
    // as they were.
    mApp->SaveGame();
    EXPECT_EQ(TempDir::ReadFile(SavePath()), mSave);
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bad"));
}
