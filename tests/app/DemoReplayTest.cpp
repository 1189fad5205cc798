// End to end through the demo stream: a scripted input session is recorded
// headless, replayed, and compared update for update: widget calls, random
// numbers, routed reads and the files written.
#include "support/DemoHarness.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "platform/system/crt_rand.h"
#include "platform/system/files.h"
#include "platform/user/input_inject.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Lumo;

namespace {

bool WriteRouted(LumoAppBase* app, const std::string& path, const std::string& bytes)
{
    return app->WriteBytesToFile(path, (const uint8_t*)bytes.data(), (int32_t)bytes.size());
}

bool ReadRouted(LumoAppBase* app, const std::string& path, std::string* bytes)
{
    Buffer out;
    if (!app->ReadBufferFromFile(path, &out, false))
        return false;
    bytes->assign(out.mBytes.begin(), out.mBytes.end());
    return true;
}

// Covers the window and logs everything it receives, with the update count.
class LogWidget : public Widget {
public:
    LumoAppBase* mApp;
    std::string mFolder;
    std::string mTyped;
    int mSaves = 0;

    LogWidget(LumoAppBase* app, std::string folder) : mApp(app), mFolder(std::move(folder))
    {
        Resize(0, 0, 800, 600);
    }
    void Update() override
    {
        Widget::Update();
        // Both random generators come from the demo's seed.
        if (mApp->mUpdateCount % 40 == 0)
            DemoHarness::Log(FormatString("random %d %d", Rand(100000), crt_rand()));
    }
    void MouseMove(int x, int y) override { DemoHarness::Log(FormatString("move %d,%d", x, y)); }
    void MouseDrag(int x, int y) override { DemoHarness::Log(FormatString("drag %d,%d", x, y)); }
    void MouseDown(int x, int y, int button, int count) override
    {
        DemoHarness::Log(FormatString("down %d,%d b%d c%d", x, y, button, count));
    }
    void MouseUp(int x, int y, int button, int count) override
    {
        DemoHarness::Log(FormatString("up %d,%d b%d c%d", x, y, button, count));
    }
    void MouseWheel(int delta) override { DemoHarness::Log(FormatString("wheel %d", delta)); }
    void KeyUp(int key) override { DemoHarness::Log(FormatString("keyup %d", key)); }
    void KeyDown(int key) override
    {
        DemoHarness::Log(FormatString("keydown %d", key));
        if (key == VK_F5) { // save what was typed
            std::string path = mFolder + FormatString("/save%d.txt", ++mSaves);
            bool ok = WriteRouted(mApp, path, mTyped);
            DemoHarness::Log(std::string("saved ") + (ok ? "yes" : "no"));
        } else if (key == VK_F6) { // paste
            std::string text = mApp->GetClipboard();
            DemoHarness::Log("pasted " + text);
        }
    }
    void KeyChar(char ch) override
    {
        mTyped += ch;
        DemoHarness::Log(FormatString("char %d", (unsigned char)ch));
    }
};

class ScriptedApp : public LumoAppBase {
public:
    std::string mFolder;
    LogWidget* mWidget = nullptr;

    explicit ScriptedApp(std::string folder) : mFolder(std::move(folder))
    {
        mWidth = 800;
        mHeight = 600;
    }
    ~ScriptedApp() override
    {
        if (mWidget) {
            mWidgetManager->RemoveWidget(mWidget);
            delete mWidget;
        }
    }
    bool HandleChangeDir(const char*) override { return true; }
    void InitFinished() override
    {
        mWidget = new LogWidget(this, mFolder);
        mWidgetManager->AddWidget(mWidget);
        mWidgetManager->SetFocus(mWidget);
    }
    void LoadingFinished() override
    {
        std::string bytes;
        bool read = ReadRouted(this, mFolder + "/config.txt", &bytes);
        DemoHarness::Log("loading finished, config " + (read ? bytes : std::string("missing")));
        // Copy something that a later paste takes (and the replay takes from the stream).
        CopyToClipboard("clip " + bytes);
    }
};

DemoScript Session()
{
    DemoScript script;
    script.Move(5, 100, 100)
        .Move(6, 120, 90)
        .Click(20, 400, 300)
        .Click(21, 400, 300, SDL_BUTTON_RIGHT)
        .Text(30, "hi")
        .Key(31, SDLK_F5)
        .Wheel(40, -1)
        .At(50, [](HWND w) {
            InjectMouseButton(w, SDL_BUTTON_LEFT, true, 10, 10);
            InjectMouseMove(w, 60, 70);
            InjectMouseButton(w, SDL_BUTTON_LEFT, false, 60, 70);
        })
        .Key(75, SDLK_F6)
        .Text(90, "!")
        .Key(91, SDLK_F5)
        .Close(130);
    return script;
}

// Rewrites the command of one record of the harness's demo file.
void RetypeRecord(DemoHarness& harness, const TempDir& scratch, const DemoRecordInfo& record, int command)
{
    std::string bytes = TempDir::ReadFile(harness.DemoPath());
    size_t bit = record.mFileBit + 5; // the command field
    for (int i = 0; i < 5; i++, bit++) {
        uint8_t mask = (uint8_t)(1 << (bit % 8));
        if ((command >> i) & 1)
            bytes[bit / 8] = (char)(bytes[bit / 8] | mask);
        else
            bytes[bit / 8] = (char)(bytes[bit / 8] & ~mask);
    }
    scratch.WriteFile("damaged.dmo", bytes);
    std::rename(scratch.Join("damaged.dmo").c_str(), harness.DemoPath().c_str());
}

class DemoReplayTest : public ::testing::Test {
protected:
    TempDir mFiles;
    DemoHarness mHarness{[this]() { return new ScriptedApp(mFiles.Path()); }};
    void SetUp() override { mFiles.WriteFile("config.txt", "cfg-1"); }
};

} // namespace

TEST_F(DemoReplayTest, AReplayDoesWhatTheRecordingDid)
{
    DemoRun recorded = mHarness.Record(Session());
    ASSERT_EQ(recorded.mQuitCode, -1) << (recorded.mBoxes.empty() ? "" : recorded.mBoxes[0]);
    ASSERT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mDesyncText.empty());
    // The session did what the script asked.
    std::string log;
    for (const std::string& line : recorded.mLog)
        log += line + "\n";
    EXPECT_NE(log.find("loading finished, config cfg-1"), std::string::npos) << log;
    EXPECT_NE(log.find("down 400,300 b1 c1"), std::string::npos) << log;
    EXPECT_NE(log.find("down 400,300 b1 c1"), std::string::npos) << log;
    EXPECT_NE(log.find("char 104"), std::string::npos) << log;
    EXPECT_NE(log.find("wheel -1"), std::string::npos) << log;
    EXPECT_NE(log.find("drag 60,70"), std::string::npos) << log;
    EXPECT_NE(log.find("pasted clip cfg-1"), std::string::npos) << log;
    EXPECT_NE(log.find("random "), std::string::npos) << log;
    ASSERT_EQ(recorded.mWrites.size(), 2u);
    EXPECT_EQ(TempDir::ReadFile(mFiles.Join("save1.txt")), "hi");
    EXPECT_EQ(TempDir::ReadFile(mFiles.Join("save2.txt")), "hi!");

    // The files the run read or would write change before the replay: it must
    // take everything from the demo, and write nothing.
    mFiles.WriteFile("config.txt", "changed");
    std::remove(mFiles.Join("save1.txt").c_str());
    std::remove(mFiles.Join("save2.txt").c_str());

    DemoRun replayed = mHarness.Replay();
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    EXPECT_TRUE(replayed.mShutDown);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    EXPECT_EQ(TempDir::ReadFile(mFiles.Join("save1.txt")), "");
    EXPECT_EQ(TempDir::ReadFile(mFiles.Join("save2.txt")), "");

    // And again: the same demo replays the same way every time.
    DemoRun again = mHarness.Replay();
    EXPECT_EQ(DemoHarness::Compare(replayed, again), "");
}

TEST_F(DemoReplayTest, ADamagedDemoReportsTheUpdateWhereItGoesOutOfSync)
{
    DemoRun recorded = mHarness.Record(Session());
    ASSERT_TRUE(recorded.mShutDown);
    // The second save wrote a file-write record: make it a file-existence record.
    std::vector<DemoRecordInfo> records = DemoHarness::ListRecords(mHarness.DemoPath());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().mCommand, DEMO_SCREEN_MODE); // every demo starts with the screen mode
    EXPECT_EQ(records.back().mUpdate, recorded.mUpdates);  // and reaches the last update
    const DemoRecordInfo* lastWrite = nullptr;
    for (const DemoRecordInfo& record : records)
        if (!record.mIsInput && record.mCommand == DEMO_FILE_WRITE)
            lastWrite = &record;
    ASSERT_NE(lastWrite, nullptr);
    RetypeRecord(mHarness, mFiles, *lastWrite, DEMO_FILE_EXISTS);

    DemoRun replayed = mHarness.Replay();
    EXPECT_EQ(replayed.mDesyncUpdate, lastWrite->mUpdate);
    EXPECT_EQ(replayed.mDesyncText,
              FormatString("Demo out of sync at update %d: expected a file write record, found a "
                           "file-existence test record",
                           lastWrite->mUpdate));
    ASSERT_FALSE(replayed.mBoxes.empty()); // the person watching is told
    EXPECT_EQ(replayed.mBoxes.back(), replayed.mDesyncText);
    // Before the damaged update the replay did what the recording did.
    std::string before = FormatString("%d: ", lastWrite->mUpdate);
    size_t i = 0;
    for (; i < recorded.mLog.size() && recorded.mLog[i].rfind(before, 0) != 0; i++) {
        ASSERT_LT(i, replayed.mLog.size());
        EXPECT_EQ(replayed.mLog[i], recorded.mLog[i]);
    }
    EXPECT_GT(i, 10u);
    EXPECT_LT(replayed.mLog.size(), recorded.mLog.size());
}

namespace {

// Saves "auto<N>.txt" through the file writer every 40 updates, and keeps its
// settings in the registry.
class AutoSaveApp : public LumoAppBase {
public:
    class Saver : public Widget {
    public:
        AutoSaveApp* mApp;
        explicit Saver(AutoSaveApp* app) : mApp(app) {}
        void Update() override
        {
            Widget::Update();
            int32_t update = mApp->mUpdateCount;
            if (update % 40 == 0)
                WriteRouted(mApp, mApp->mFolder + FormatString("/auto%d.txt", update),
                            FormatString("state at %d", update));
        }
    };
    std::string mFolder;
    Saver mSaver{this};
    explicit AutoSaveApp(std::string folder) : mFolder(std::move(folder)) { mRegistryKey = "Lumo\\AutoSave"; }
    ~AutoSaveApp() override { mWidgetManager->RemoveWidget(&mSaver); }
    bool HandleChangeDir(const char*) override { return true; }
    void InitFinished() override { mWidgetManager->AddWidget(&mSaver); }
};

} // namespace

// A replay that goes out of sync never becomes a live run: nothing of the
// demo's state reaches the disk afterwards, neither saves nor settings.
TEST(DemoReplayOutOfSync, WritesNothingAfterTheReport)
{
    TempDir files;
    DemoHarness harness([&files]() { return new AutoSaveApp(files.Path()); });
    DemoRun recorded = harness.Record(DemoScript().Close(190));
    ASSERT_TRUE(recorded.mShutDown);
    ASSERT_EQ(recorded.mWriteOrder.size(), 4u); // updates 40, 80, 120 and 160
    // The first save's file-write record becomes a file-existence record.
    std::vector<DemoRecordInfo> records = DemoHarness::ListRecords(harness.DemoPath());
    auto write = std::find_if(records.begin(), records.end(), [](const DemoRecordInfo& record) {
        return !record.mIsInput && record.mCommand == DEMO_FILE_WRITE;
    });
    ASSERT_NE(write, records.end());
    EXPECT_EQ(write->mUpdate, 40);
    RetypeRecord(harness, files, *write, DEMO_FILE_EXISTS);
    for (int update : {40, 80, 120, 160})
        std::remove(files.Join(FormatString("auto%d.txt", update)).c_str());
    // The settings the recording saved, changed since: the replay must leave them.
    AutoSaveApp reader(files.Path());
    ASSERT_TRUE(reader.RegistryWriteInteger("MusicVolume", 12));

    DemoRun replayed = harness.Replay();
    EXPECT_EQ(replayed.mDesyncUpdate, 40);
    EXPECT_EQ(replayed.mUpdates, 40) << "the replay holds where it went out of sync";
    for (int update : {40, 80, 120, 160})
        EXPECT_EQ(TempDir::ReadFile(files.Join(FormatString("auto%d.txt", update))), "") << update;
    int32_t volume = 0;
    ASSERT_TRUE(reader.RegistryReadInteger("MusicVolume", &volume));
    EXPECT_EQ(volume, 12) << "the settings the replay saves at its end are not written";
}

// The stream holds pointer positions in 12 bits: a drag beyond the window's
// left or top edge reaches the widgets at the edge, when recorded and when
// replayed alike (never 4096 pixels away).
TEST_F(DemoReplayTest, ADragBeyondTheWindowEdgeReplaysWhereItWasRecorded)
{
    DemoScript script;
    script.At(10, [](HWND w) {
              InjectMouseMove(w, 100, 100);
              InjectMouseButton(w, SDL_BUTTON_LEFT, true, 100, 100);
              InjectMouseMove(w, -60, 100);
              InjectMouseMove(w, -50, -105);
              InjectMouseButton(w, SDL_BUTTON_LEFT, false, -50, -105);
          })
        .Close(20);
    DemoRun recorded = mHarness.Record(script);
    ASSERT_TRUE(recorded.mShutDown);
    std::string log;
    for (const std::string& line : recorded.mLog)
        log += line + "\n";
    EXPECT_NE(log.find("drag 0,100\n"), std::string::npos) << log;
    EXPECT_NE(log.find("drag 0,0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("up 0,0 b0"), std::string::npos) << log;
    DemoRun replayed = mHarness.Replay();
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

TEST_F(DemoReplayTest, ADemoOfAnotherVersionIsRefusedAtStartUp)
{
    DemoRun recorded = mHarness.Record(DemoScript().Close(3));
    ASSERT_TRUE(recorded.mShutDown);
    std::string bytes = TempDir::ReadFile(mHarness.DemoPath());
    ASSERT_GT(bytes.size(), 14u);
    size_t textLength = (uint8_t)bytes[12] | (uint8_t)bytes[13] << 8;
    bytes.replace(14, textLength, "other");
    bytes[12] = 5;
    bytes[13] = 0;
    mFiles.WriteFile("other.dmo", bytes);
    std::rename(mFiles.Join("other.dmo").c_str(), mHarness.DemoPath().c_str());
    DemoRun replayed = mHarness.Replay();
    EXPECT_EQ(replayed.mQuitCode, 1);
    EXPECT_EQ(replayed.mBoxes, (std::vector<std::string>{"This demo file appears to be for 'other'"}));
}

namespace {

// At update 10 waits in a loop of its own, as a modal question does, until
// Enter goes down; once the wait is over it asks whether a file exists.
class AskingApp : public LumoAppBase {
public:
    class Asker : public Widget {
    public:
        AskingApp* mApp;
        bool mAsked = false;
        bool mAnswered = false;
        explicit Asker(AskingApp* app) : mApp(app) { Resize(0, 0, 800, 600); }
        void Update() override
        {
            // The script's input reaches the window while the wait holds the loop.
            DemoHarness::FeedScript(mApp);
            if (mAsked || mApp->mUpdateCount < 10)
                return;
            mAsked = true;
            while (!mAnswered && !mApp->mShutdown && mApp->mUpdateCount < 100)
                mApp->RunAppStep(nullptr);
            if (!mApp->mAsks)
                return;
            const bool there = mApp->FileExists(mApp->mFolder + "/config.txt");
            DemoHarness::Log(std::string("answered, config ") + (there ? "there" : "missing"));
        }
        void KeyDown(int key) override
        {
            DemoHarness::Log(FormatString("keydown %d", key));
            mAnswered = mAnswered || key == VK_RETURN;
        }
        void KeyUp(int key) override { DemoHarness::Log(FormatString("keyup %d", key)); }
    };
    std::string mFolder;
    bool mAsks;
    Asker mAsker{this};
    AskingApp(std::string folder, bool asks) : mFolder(std::move(folder)), mAsks(asks) {}
    ~AskingApp() override { mWidgetManager->RemoveWidget(&mAsker); }
    bool HandleChangeDir(const char*) override { return true; }
    void InitFinished() override
    {
        mWidgetManager->AddWidget(&mAsker);
        mWidgetManager->SetFocus(&mAsker);
    }
};

} // namespace

// A key that ends a wait is pressed and released in one update; the code after
// the wait asks for a result before the release is dispatched. The replay
// plays the press, leaves the result for the question, then plays the release.
TEST(DemoReplayResults, AResultAskedForAfterAnInputOfTheSameUpdateWaitsForItsQuestion)
{
    TempDir files;
    files.WriteFile("config.txt", "cfg");
    bool asks = true;
    DemoHarness harness([&files, &asks]() { return new AskingApp(files.Path(), asks); });
    DemoRun recorded = harness.Record(DemoScript().Key(20, SDLK_RETURN).Close(40));
    ASSERT_TRUE(recorded.mShutDown);
    std::vector<std::string> texts;
    for (const std::string& line : recorded.mLog)
        texts.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(texts, (std::vector<std::string>{"keydown 13", "answered, config there", "keyup 13"}));
    // The result and the release share the press's update in the stream.
    std::vector<DemoRecordInfo> records = DemoHarness::ListRecords(harness.DemoPath());
    auto exists = std::find_if(records.begin(), records.end(), [](const DemoRecordInfo& record) {
        return !record.mIsInput && record.mCommand == DEMO_FILE_EXISTS;
    });
    ASSERT_NE(exists, records.end());
    auto release = std::find_if(exists, records.end(), [](const DemoRecordInfo& record) {
        return !record.mIsInput && record.mCommand == DEMO_KEY_UP;
    });
    ASSERT_NE(release, records.end());
    EXPECT_EQ(release->mUpdate, exists->mUpdate);

    std::remove(files.Join("config.txt").c_str());
    DemoRun replayed = harness.Replay();
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");

    // A build that no longer asks after the wait: the result left in the
    // stream is reported at the next step, not played over.
    asks = false;
    DemoRun unasked = harness.Replay();
    EXPECT_EQ(unasked.mDesyncUpdate, exists->mUpdate) << unasked.mDesyncText;
    EXPECT_NE(unasked.mDesyncText.find("a file-existence test record was not asked for"), std::string::npos)
        << unasked.mDesyncText;
}

namespace {

// A square that moves one step per update across a grey window: a screen that
// changes every frame.
class MovingSquare : public Widget {
public:
    LumoAppBase* mApp;
    explicit MovingSquare(LumoAppBase* app) : mApp(app)
    {
        Resize(0, 0, 800, 600);
        mHittable = false;
    }
    static int Left(int32_t update) { return (int)(update * 3 % 700); }
    void Update() override
    {
        Widget::Update();
        MarkDirty();
    }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(90, 90, 90));
        g->FillRect(0, 0, 800, 600);
        g->SetColor(Color(0, 200, 0));
        g->FillRect(Left(mApp->mUpdateCount), 100, 50, 50);
    }
};

// The scripted application with the square behind its logging widget; it logs
// what the screen shows when its loop has ended.
class DrawingApp : public ScriptedApp {
public:
    MovingSquare* mSquare = nullptr;
    using ScriptedApp::ScriptedApp;
    ~DrawingApp() override
    {
        if (mSquare) {
            mWidgetManager->RemoveWidget(mSquare);
            delete mSquare;
        }
    }
    void InitFinished() override
    {
        ScriptedApp::InitFinished();
        mSquare = new MovingSquare(this);
        mWidgetManager->AddWidget(mSquare);
        mWidgetManager->SendToBack(mSquare);
    }
    void MainLoopFinished() override
    {
        IDirectDrawSurface* screen = mDDInterface ? mDDInterface->mDrawSurface : nullptr;
        if (screen) {
            uint64_t hash = 1469598103934665603ull;
            for (int y = 0; y < screen->DebugHeight(); y++)
                for (int x = 0; x < screen->DebugWidth(); x++)
                    hash = (hash ^ screen->DebugGetPixel(x, y)) * 1099511628211ull;
            const int left = MovingSquare::Left(mUpdateCount);
            DemoHarness::Log(FormatString("end screen %016llx square %08x window %08x", (unsigned long long)hash,
                                          screen->DebugGetPixel(left + 25, 125), screen->DebugGetPixel(left + 25, 300)));
        }
        ScriptedApp::MainLoopFinished();
    }
};

} // namespace

// A replay that draws only its last frames logs, writes and ends as the
// recording (which drew every frame) and a replay that draws them all, on the
// same screen.
TEST(DemoReplayDrawing, AReplayWithoutDrawingLogsWritesAndEndsOnTheSameScreen)
{
    TempDir files;
    files.WriteFile("config.txt", "cfg-1");
    DemoHarness harness([&files]() { return new DrawingApp(files.Path()); });
    DemoRun recorded = harness.Record(Session());
    ASSERT_TRUE(recorded.mShutDown);
    ASSERT_EQ(recorded.mWrites.size(), 2u);
    EXPECT_GT(recorded.mDraws, 100);

    DemoRun undrawn = harness.Replay();
    EXPECT_LE(undrawn.mDraws, 5);
    harness.mReplayDraws = true;
    DemoRun drawn = harness.Replay();
    EXPECT_GT(drawn.mDraws, 100);

    EXPECT_EQ(DemoHarness::Compare(recorded, undrawn), "");
    EXPECT_EQ(DemoHarness::Compare(drawn, undrawn), "");
    // The end screen holds the square where the last update put it.
    ASSERT_FALSE(undrawn.mLog.empty());
    const std::string& end = undrawn.mLog.back();
    ASSERT_NE(end.find("end screen "), std::string::npos) << end;
    const std::string square = end.substr(end.find(" square ") + 8, 8);
    const std::string window = end.substr(end.find(" window ") + 8, 8);
    EXPECT_NE(square, window) << end;
}
