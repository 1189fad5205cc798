// The players list and the save file: their bytes, round trips, the scene
// state, the progress reset and damaged saves.
#include "PlayerFilesFixture.h"

#include "game/player/SaveFile.h"
#include "game/seams/InertQuest.h"

#include <map>

using namespace Lumo;

namespace {

// The box of a save that could not be read, whose bytes are kept as copy.
std::string DamagedSaveBox(const std::string& copy)
{
    return "Error: The save data for your profile could not be read; a copy is kept as " + copy +
           ". You will need to start over again.";
}

// The example progress: pages 1 to 3 open, page 3 done, a few further flags.
void SetExampleProgress(GameApp& app)
{
    const char* flags[5] = {"10000", "10100", "11001", "00000", "00010"};
    for (int i = 0; i < 5; i++) {
        PageRecord& page = app.mPages[i];
        page.mOpen = flags[i][0] == '1';
        page.mDone = flags[i][1] == '1';
        page.mProgress2 = flags[i][2] == '1';
        page.mProgress3 = flags[i][3] == '1';
        page.mProgress4 = flags[i][4] == '1';
    }
    app.mProfileFlag1 = false;
    app.mProfileFlag2 = true;
    app.mSaves[0] = "s1";
    app.mSaves[1] = "s2";
    app.mSaveCount = 2;
    app.mCounters[1] = {"gold", 7, 7.0};
    app.mCounters[2] = {"keys", -2, -2.0};
    app.mCounterCount = 3;
    app.mCounterMap = {{"gold", 1}, {"keys", 2}};
    app.mTutorialState = {2, 5, false};
    app.mSceneState.mQuestChain = {"quests\\a\\", "quests\\b\\"};
    app.mSceneState.mNotes = {"met_anna"};
    app.mSceneState.mScriptPaths[0] = "quests\\a\\main.scr";
    app.mSceneState.mHintMatrices[0] = {{"find", {true, false}, {{3, 4}, {}}, {false}}};
    app.mSceneState.mScriptPaths[5] = "quests\\b\\x.scr";
}

// The example's save.dat laid out here field by field, independently of the
// game's writer; mEnds lists where each field ends (of the empty matrices,
// only a few).
struct SaveLayout {
    Buffer mData;
    std::map<std::string, int> mAt;
    std::vector<int> mEnds;

    void Field(const char* name) { mAt[name] = mData.GetDataLen(); }
    void End() { mEnds.push_back(mData.GetDataLen()); }
    void SetLong(const char* field, int32_t value)
    {
        for (int i = 0; i < 4; i++)
            mData.mBytes[mAt.at(field) + i] = (uint8_t)((uint32_t)value >> (8 * i));
    }
};

SaveLayout ExampleSave()
{
    SaveLayout s;
    Buffer& d = s.mData;
    const uint8_t header[4] = {'T', 'M' ^ 3, 'H' ^ 1, 'L'}; // three pages open, one done
    d.WriteBytes(header, 4);
    s.End();
    for (const char* page : {"10000", "10100", "11001", "00000", "00010"})
        for (int i = 0; i < 5; i++)
            d.WriteBoolean(page[i] == '1');
    s.End();
    d.WriteBoolean(false);
    d.WriteBoolean(true);
    s.End();
    s.Field("saveCount");
    d.WriteLong(2);
    s.End();
    d.WriteString("s1");
    d.WriteString("s2");
    s.End();
    s.Field("counterCount");
    d.WriteLong(3);
    s.End();
    d.WriteString("gold");
    d.WriteLong(7);
    d.WriteString("keys");
    d.WriteLong(-2);
    s.End();
    s.Field("tutorial");
    d.WriteLong(2);
    d.WriteLong(5);
    d.WriteBoolean(false);
    d.WriteByte(0);
    d.WriteByte(0);
    d.WriteByte(0);
    s.End();
    s.Field("chainCount");
    d.WriteLong(2);
    s.End();
    d.WriteString("quests\\a\\");
    d.WriteString("quests\\b\\");
    s.End();
    s.Field("noteCount");
    d.WriteLong(1);
    s.End();
    s.Field("notes");
    d.WriteString("met_anna");
    s.End();
    s.Field("matrix0");
    d.WriteLong(1);
    d.WriteString("quests\\a\\main.scr");
    d.WriteLong(2); // the first bit list
    d.WriteBoolean(true);
    d.WriteBoolean(false);
    d.WriteLong(2); // two cells
    d.WriteLong(2);
    d.WriteLong(3);
    d.WriteLong(4);
    d.WriteLong(0);
    d.WriteLong(1); // the second bit list
    d.WriteBoolean(false);
    d.WriteString("find");
    s.End();
    for (int slot = 1; slot < kQuestCapacity; slot++) {
        d.WriteLong(0);
        d.WriteString(slot == 5 ? "quests\\b\\x.scr" : "");
        if (slot == 1 || slot == 5 || slot == kQuestCapacity - 1)
            s.End();
    }
    return s;
}

class SaveGameTest : public PlayerFilesTest {
protected:
    void WriteSave(const Buffer& data) { mAppData.WriteFile("players/ANNA/save.dat", Bytes(data)); }
    // The save on disk, then the next start loading it.
    void LoadOnNextStart(const Buffer& data)
    {
        mBoxes.mCalls.clear();
        WriteSave(data);
        Restart();
        mApp->LoadGame();
    }
    bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

} // namespace

TEST_F(SaveGameTest, PlayersListHoldsTheCheckTheLastPlayerAndTheList)
{
    mApp->mPlayerName = "Al";
    mApp->mPlayersList = "0|Al|";
    mApp->SaveGame();
    const std::string expected("\x82\x02\x00\x00\x02\x00" "Al" "\x05\x00" "0|Al|", 15);
    EXPECT_EQ(TempDir::ReadFile(mAppData.Join("players.lst")), expected);
    EXPECT_TRUE(Exists(mAppData.Join("players/AL/save.dat")));
}

TEST_F(SaveGameTest, SignedBytesCountNegativeInTheCheck)
{
    mApp->mPlayerName = "\xE9";        // -23
    mApp->mPlayersList = "0|\xE9|";    // 48 + 124 - 23 + 124, 250 in all
    mApp->SaveGame();
    std::string bytes = TempDir::ReadFile(mAppData.Join("players.lst"));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes, 0, 4), std::string("\xFA\x00\x00\x00", 4));
}

TEST_F(SaveGameTest, TheExampleProgressIsWrittenFieldByField)
{
    mApp->ReadPageRecords();
    SetExampleProgress(*mApp);
    mApp->SaveGame();
    EXPECT_EQ(TempDir::ReadFile(SavePath()), Bytes(ExampleSave().mData));
}

TEST_F(SaveGameTest, TheExampleSaveIsReadBack)
{
    mApp->ReadPageRecords();
    SetExampleProgress(*mApp);
    const std::string expected = Describe(*mApp);
    Restart();
    WriteSave(ExampleSave().mData);
    mApp->mLiveSceneState = true; // another player's quest page was started
    mApp->LoadGame();
    EXPECT_EQ(Describe(*mApp), expected);
    EXPECT_FALSE(mApp->mLiveSceneState);
    EXPECT_FALSE(mApp->mNoGameLoaded);
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_FALSE(Exists(SavePath() + ".bad"));
}

TEST_F(SaveGameTest, FullTablesComeBackWhole)
{
    mApp->ReadPageRecords();
    for (int i = 0; i < kSaveCapacity; i++)
        mApp->mSaves[i] = "save" + std::to_string(i);
    mApp->mSaveCount = kSaveCapacity;
    for (int i = 1; i < kCounterCapacity; i++) {
        mApp->mCounters[i] = {"c" + std::to_string(i), i * 1000 - 7, i * 1000 - 7.0};
        mApp->mCounterMap[mApp->mCounters[i].mName] = i;
    }
    mApp->mCounterCount = kCounterCapacity;
    for (int slot = 0; slot < kQuestCapacity; slot++) {
        mApp->mSceneState.mScriptPaths[slot] = "quests\\q" + std::to_string(slot) + "\\s.scr";
        for (int r = 0; r < slot % 3; r++)
            mApp->mSceneState.mHintMatrices[slot].push_back(
                {"row" + std::to_string(r), {r == 0, true}, {{slot, -r}, {}, {1 << 30}}, {slot % 2 == 0}});
    }
    mApp->mSceneState.mQuestChain = {"quests\\q0\\"};
    const std::string expected = Describe(*mApp);
    mApp->SaveGame();
    Restart();
    mApp->LoadGame();
    EXPECT_EQ(Describe(*mApp), expected);
    EXPECT_TRUE(mBoxes.mCalls.empty());
}

TEST_F(SaveGameTest, TheLiveChainIsWrittenOutermostFirst)
{
    mApp->ReadPageRecords();
    InertQuest outer(mApp, 1), middle(mApp, 2), current(mApp, 3);
    outer.mScriptPath = "quests\\a\\start.scr";
    middle.mScriptPath = "quests/b/main.scr";
    current.mScriptPath = "script.scr"; // no folder
    middle.mPrevQuest = &outer;
    current.mPrevQuest = &middle;
    current.mReady = 1;
    mApp->mQuest = &current;
    mApp->mLiveSceneState = true;
    mApp->mNotesCopy = {"n1", "n2"};
    mApp->mSlotScriptPaths[2] = "quests/b/main.scr";
    mApp->mSlotHintMatrices[2] = {{"task", {true}, {{9}}, {true}}};
    mApp->mSceneState.mQuestChain = {"stored\\"}; // not written: the live state is
    mApp->SaveGame();
    mApp->mQuest = nullptr;

    Restart();
    mApp->LoadGame();
    const SceneState& scene = mApp->mSceneState;
    EXPECT_EQ(scene.mQuestChain, (std::vector<std::string>{"quests\\a\\", "quests/b/", ""}));
    EXPECT_EQ(scene.mNotes, (std::vector<std::string>{"n1", "n2"}));
    EXPECT_EQ(scene.mScriptPaths[2], "quests/b/main.scr");
    ASSERT_EQ(scene.mHintMatrices[2].size(), 1u);
    EXPECT_EQ(scene.mHintMatrices[2].front().mName, "task");
    EXPECT_EQ(scene.mHintMatrices[2].front().mCells, (std::vector<std::vector<int>>{{9}}));
}

TEST_F(SaveGameTest, AQuestNotReadyEndsTheFileAfterAChainCountOfZero)
{
    mApp->ReadPageRecords();
    SetExampleProgress(*mApp);
    SaveLayout layout = ExampleSave();
    const std::string head = Bytes(layout.mData).substr(0, layout.mAt.at("chainCount"));
    InertQuest loading(mApp, 1);
    for (QuestBase* quest : {(QuestBase*)nullptr, (QuestBase*)&loading}) {
        mApp->mQuest = quest;
        mApp->mLiveSceneState = true;
        mApp->SaveGame();
        EXPECT_EQ(TempDir::ReadFile(SavePath()), head + std::string(4, '\0'));
    }
    mApp->mQuest = nullptr;

    // Read back, such a save leaves the stored matrices as they were.
    Restart();
    mApp->mSceneState.mScriptPaths[5] = "kept";
    mApp->LoadGame();
    EXPECT_TRUE(mApp->mSceneState.mQuestChain.empty());
    EXPECT_EQ(mApp->mSceneState.mScriptPaths[5], "kept");
    EXPECT_EQ(mApp->mSaveCount, 2);
    EXPECT_FALSE(Exists(SavePath() + ".bad"));
}

TEST_F(SaveGameTest, AResetWritesFreshProgressKeepingTheSlotPaths)
{
    mApp->ReadPageRecords();
    SetExampleProgress(*mApp);
    mApp->mLiveSceneState = true;
    mApp->mNotesCopy = {"x"};
    mApp->mSlotHintMatrices[4] = {{"live", {}, {}, {}}};
    mApp->mSlotScriptPaths[4] = "live path";
    mApp->ResetProgress();

    EXPECT_FALSE(mApp->mLiveSceneState);
    EXPECT_TRUE(mApp->mNotesCopy.empty() && mApp->mSlotHintMatrices[4].empty());
    EXPECT_EQ(mApp->mSlotScriptPaths[4], "live path");
    EXPECT_FALSE(mApp->mNoGameLoaded);

    Buffer expected;
    const uint8_t header[4] = {'T', 'M' ^ 3, 'H', 'L'};
    expected.WriteBytes(header, 4);
    for (const char* page : {"1", "1", "1", "0", "0"}) {
        expected.WriteBoolean(page[0] == '1');
        for (int i = 0; i < 4; i++)
            expected.WriteBoolean(false);
    }
    expected.WriteBoolean(true);
    expected.WriteBoolean(true);
    expected.WriteLong(0); // saves
    expected.WriteLong(1); // no counters
    expected.WriteLong(mApp->mConfig.Say_mouse_ani_show_number_per_level);
    expected.WriteLong(3);
    expected.WriteBoolean(true);
    for (int i = 0; i < 3; i++)
        expected.WriteByte(0);
    expected.WriteLong(0); // chain
    expected.WriteLong(0); // notes
    for (int slot = 0; slot < kQuestCapacity; slot++) {
        expected.WriteLong(0);
        expected.WriteString(mApp->mSceneState.mScriptPaths[slot]);
    }
    EXPECT_EQ(mApp->mSceneState.mScriptPaths[5], "quests\\b\\x.scr");
    EXPECT_EQ(TempDir::ReadFile(SavePath()), Bytes(expected));
}

TEST_F(SaveGameTest, ANoSaveNoteCutsTheChainToItsFirstQuest)
{
    mApp->ReadPageRecords();
    mApp->mSceneState.mQuestChain = {"quests\\a\\", "quests\\b\\", "quests\\c\\"};
    mApp->mSceneState.mNotes = {"x", "__NO_SAVE"};
    mApp->SaveGame();
    Restart();
    mApp->LoadGame();
    EXPECT_EQ(mApp->mSceneState.mQuestChain, (std::vector<std::string>{"quests\\a\\"}));
    EXPECT_EQ(mApp->mSceneState.mNotes, (std::vector<std::string>{"x", "__NO_SAVE"}));
}

TEST_F(SaveGameTest, APlayerWithoutASaveStartsFreshAndIsSavedAtOnce)
{
    mApp->mPlayersList = "0|Anna|";
    mApp->mTutorialState = {9, 0, false};
    mApp->LoadGame();
    EXPECT_TRUE(Exists(SavePath()));
    EXPECT_TRUE(Exists(mAppData.Join("players.lst")));
    EXPECT_EQ(mApp->mTutorialState.mStoredHints, 3);
    EXPECT_TRUE(mApp->mPages[0].mOpen && !mApp->mPages[3].mOpen);
    EXPECT_FALSE(mApp->mNoGameLoaded);
    EXPECT_TRUE(mBoxes.mCalls.empty());
}

// Each damaged save: the message, the progress reset and saved over it, the
// damaged bytes kept beside it.
TEST_F(SaveGameTest, ADamagedSaveIsKeptAsideAndTheProgressStartsOver)
{
    mApp->ReadPageRecords();
    mApp->ResetProgress();
    const std::string fresh = TempDir::ReadFile(SavePath());
    const std::string freshProgress = Describe(*mApp);

    struct Case {
        const char* name;
        void (*damage)(SaveLayout&);
    } cases[] = {
        {"129 saves", [](SaveLayout& s) { s.SetLong("saveCount", 129); }},
        {"save count -1", [](SaveLayout& s) { s.SetLong("saveCount", -1); }},
        {"header off", [](SaveLayout& s) { s.mData.mBytes[1] ^= 1; }},
        {"one more page done", [](SaveLayout& s) { s.mData.mBytes[4 + 5 * 4 + 1] = 1; }},
        {"counter count 2000", [](SaveLayout& s) { s.SetLong("counterCount", 2000); }},
        {"counter count -5", [](SaveLayout& s) { s.SetLong("counterCount", -5); }},
        {"counter count 0", [](SaveLayout& s) { s.SetLong("counterCount", 0); }},
        {"note count 1025", [](SaveLayout& s) { s.SetLong("noteCount", 1025); }},
        {"note count 0x7fffffff", [](SaveLayout& s) { s.SetLong("noteCount", 0x7fffffff); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SavePath() + ".bad"); // the copy of the case before
        SaveLayout damaged = ExampleSave();
        c.damage(damaged);
        LoadOnNextStart(damaged.mData);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{DamagedSaveBox(SavePath() + ".bad")});
        EXPECT_EQ(TempDir::ReadFile(SavePath() + ".bad"), Bytes(damaged.mData));
        EXPECT_EQ(TempDir::ReadFile(SavePath()), fresh);
        EXPECT_EQ(Describe(*mApp), freshProgress);
        EXPECT_FALSE(mApp->mNoGameLoaded);
    }
}

// A negative save count is damage on its own, also when no save follows that
// could make the rest of the file read wrong.
TEST_F(SaveGameTest, ASaveCountOfMinusOneIsDamagedWithNoSavesAfterIt)
{
    mApp->ReadPageRecords();
    mApp->ResetProgress();
    const std::string fresh = TempDir::ReadFile(SavePath());
    const SaveLayout example = ExampleSave();
    Buffer damaged;
    damaged.WriteBytes(example.mData.GetDataPtr(), example.mAt.at("saveCount"));
    damaged.WriteLong(-1);
    const int rest = example.mAt.at("counterCount");
    damaged.WriteBytes(example.mData.GetDataPtr() + rest, example.mData.GetDataLen() - rest);
    LoadOnNextStart(damaged);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{DamagedSaveBox(SavePath() + ".bad")});
    EXPECT_EQ(mApp->mSaveCount, 0);
    EXPECT_EQ(TempDir::ReadFile(SavePath()), fresh);
}

// Counts the rest of the data cannot hold, and a matrix of more than 100
// rows, end the reading where they stand: what came before stays, the file
// stays as it is, with a copy aside that the next save will not touch.
TEST_F(SaveGameTest, ReadingStopsAtACountTheSaveCannotHold)
{
    struct Case {
        const char* name;
        void (*damage)(SaveLayout&);
        const char* box;
        size_t chainLength;
    } cases[] = {
        {"101 rows", [](SaveLayout& s) { s.SetLong("matrix0", 101); },
         "Warning: Hint matrices were loaded incorrectly", 2},
        {"chain count 0x7fffffff", [](SaveLayout& s) { s.SetLong("chainCount", 0x7fffffff); }, nullptr, 0},
        {"note count 1000", [](SaveLayout& s) { s.SetLong("noteCount", 1000); }, nullptr, 2},
        {"a note longer than the file",
         [](SaveLayout& s) {
             s.mData.mBytes[s.mAt.at("notes")] = 0xFF;
             s.mData.mBytes[s.mAt.at("notes") + 1] = 0x7F;
         },
         nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SavePath() + ".bad"); // the copy of the case before
        SaveLayout damaged = ExampleSave();
        c.damage(damaged);
        LoadOnNextStart(damaged.mData);
        EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(TempDir::ReadFile(SavePath()), Bytes(damaged.mData));
        EXPECT_EQ(TempDir::ReadFile(SavePath() + ".bad"), Bytes(damaged.mData));
        EXPECT_EQ(mApp->mSaveCount, 2);
        EXPECT_EQ(mApp->mCounterCount, 3);
        EXPECT_EQ(mApp->mSceneState.mQuestChain.size(), c.chainLength);
        EXPECT_TRUE(mApp->mSceneState.mHintMatrices[0].empty());
        EXPECT_EQ(mApp->mSceneState.mScriptPaths[5], "");
        EXPECT_FALSE(mApp->mNoGameLoaded);
    }
}

// A save cut after any field, or one byte before its end: cut before its
// last set open or done flag (page 3's done) it is damaged; later, what is
// there is read, the rest reads as 0 or empty, and the file is kept, with a
// copy aside.
TEST_F(SaveGameTest, ASaveCutShortIsReadAsFarAsItGoes)
{
    const SaveLayout full = ExampleSave();
    std::vector<int> cuts;
    for (int end : full.mEnds)
        for (int cut : {end - 1, end})
            if (cut >= 0 && cut < full.mData.GetDataLen())
                cuts.push_back(cut);
    for (int cut : cuts) {
        SCOPED_TRACE(cut);
        std::filesystem::remove(SavePath() + ".bad"); // the copy of the cut before
        Buffer data;
        data.WriteBytes(full.mData.GetDataPtr(), cut);
        LoadOnNextStart(data);
        EXPECT_EQ(TempDir::ReadFile(SavePath() + ".bad"), Bytes(data));
        const int lastCountedFlag = 4 + 2 * 5 + 1;
        if (cut <= lastCountedFlag) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{DamagedSaveBox(SavePath() + ".bad")});
            continue;
        }
        EXPECT_TRUE(mBoxes.mCalls.empty());
        EXPECT_EQ(TempDir::ReadFile(SavePath()), Bytes(data));
        if (cut < full.mAt.at("counterCount") + 4) {
            EXPECT_EQ(mApp->mCounterCount, 1);
        } else if (cut >= full.mAt.at("tutorial")) {
            EXPECT_EQ(mApp->mCounterCount, 3);
        }
        EXPECT_EQ(mApp->mTutorialState.mStoredHints, cut >= full.mAt.at("tutorial") + 8 ? 5 : 0);
    }
}

// A book of another size (a page added at the end, or the last ones taken
// away) reads a save of today's form for the pages both have: a page new to
// the book starts as a new page does, a page gone is dropped, and everything
// after the pages is read as it was saved. The save stays as it is until the
// next save, which has the book's pages.
TEST_F(SaveGameTest, ASaveOfAnotherBookSizeKeepsThePagesBothBooksHave)
{
    mApp->ReadPageRecords();
    SetExampleProgress(*mApp);
    const std::string example = Describe(*mApp);
    mApp->SaveGame();
    const std::string written = TempDir::ReadFile(SavePath());
    ASSERT_EQ(written, Bytes(ExampleSave().mData)); // the example is today's form

    const char* flags[5] = {"10000", "10100", "11001", "00000", "00010"};
    struct Book {
        const char* what;
        int pages;
    } books[] = {{"a page added", 6}, {"four pages added", 9}, {"the last page gone", 4}, {"one page left", 1}};
    for (const Book& book : books) {
        SCOPED_TRACE(book.what);
        std::string pages = "<Pages>";
        for (int n = 1; n <= book.pages; n++) // the new pages 6 and 8 open from the start
            pages += "<Story" + std::to_string(n) + " face=\"p\"" +
                     (n <= 3 || n == 6 || n == 8 ? " open=\"true\"" : "") + "/>";
        WriteBook((pages + "</Pages>").c_str());
        LoadOnNextStart(ExampleSave().mData);

        EXPECT_TRUE(mBoxes.mCalls.empty()) << ::testing::PrintToString(BoxTexts());
        EXPECT_FALSE(Exists(SavePath() + ".bad"));
        EXPECT_EQ(TempDir::ReadFile(SavePath()), written);
        ASSERT_EQ(mApp->mPageCount, book.pages);
        std::string expected;
        for (int i = 0; i < book.pages; i++)
            expected += "page " + std::to_string(i) + ": " +
                        (i < 5 ? flags[i] : i == 5 || i == 7 ? "10000" : "00000") + "\n";
        const size_t rest = example.find("flags ");
        EXPECT_EQ(Describe(*mApp), expected + example.substr(rest));

        // The next save has the book's pages, and reads back the same.
        mApp->SaveGame();
        EXPECT_EQ(TempDir::ReadFile(SavePath()).size(), written.size() + 5 * (book.pages - 5));
        Restart();
        mApp->LoadGame();
        EXPECT_EQ(Describe(*mApp), expected + example.substr(rest));
    }
}

// Saves written by the game for books of 0 to 128 pages, each read by books
// of other sizes: the pages both have come back, whatever the counts.
TEST_F(SaveGameTest, EveryPageCountIsToldFromTheSaveItself)
{
    const int counts[] = {0, 1, 5, 127, 128};
    for (int saved : counts) {
        for (int book : {1, 6, 128}) {
            SCOPED_TRACE(std::to_string(saved) + " pages saved, " + std::to_string(book) + " in the book");
            // Written by the game object of this start, read by the next one's.
            GameApp& writer = *mApp;
            writer.mPageCount = saved;
            for (int i = 0; i < kPageCapacity; i++) {
                PageRecord& page = writer.mPages[i];
                page.mOpen = i % 3 != 2;
                page.mDone = i % 4 == 1;
                page.mProgress2 = i % 5 == 0;
                page.mProgress3 = false;
                page.mProgress4 = i % 7 == 3;
            }
            writer.mSaves[0] = "kept";
            writer.mSaveCount = 1;
            writer.mSceneState.mQuestChain = {"quests\\a\\"};
            writer.mSceneState.mHintMatrices[3] = {{"row", {true}, {{1, 0}}, {false, true}}};
            Buffer data;
            WriteSaveData(writer, data);
            std::vector<PageRecord> kept(writer.mPages, writer.mPages + kPageCapacity);

            std::string pages = "<Pages>";
            for (int n = 1; n <= book; n++)
                pages += "<Story" + std::to_string(n) + " face=\"p\"/>";
            WriteBook((pages + "</Pages>").c_str());
            LoadOnNextStart(data);
            EXPECT_TRUE(mBoxes.mCalls.empty()) << ::testing::PrintToString(BoxTexts());
            ASSERT_EQ(mApp->mPageCount, book);
            for (int i = 0; i < book; i++) {
                const PageRecord& read = mApp->mPages[i];
                const bool shared = i < saved;
                ASSERT_EQ(read.mOpen, shared && kept[i].mOpen) << i;
                ASSERT_EQ(read.mDone, shared && kept[i].mDone) << i;
                ASSERT_EQ(read.mProgress2, shared && kept[i].mProgress2) << i;
                ASSERT_EQ(read.mProgress4, shared && kept[i].mProgress4) << i;
            }
            EXPECT_EQ(mApp->mSaveCount, 1);
            EXPECT_EQ(mApp->mSaves[0], "kept");
            EXPECT_EQ(mApp->mSceneState.mQuestChain, std::vector<std::string>{"quests\\a\\"});
            ASSERT_EQ(mApp->mSceneState.mHintMatrices[3].size(), 1u);
            EXPECT_EQ(mApp->mSceneState.mHintMatrices[3].front().mSeparated, (std::vector<bool>{false, true}));
        }
    }
}
