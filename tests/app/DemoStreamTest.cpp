// The demo record stream: headers and padding, input records and their replay,
// routed results, and what a damaged or mismatched stream does.
#include "AppTestSupport.h"

#include "app/HTTPTransfer.h"
#include "platform/system/registry.h"
#include "platform/user/input_inject.h"
#include "widgets/RecordingWidget.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Two applications share one demo format: mRec writes records into its own stream, StartPlaying
// copies those bytes to mPlay, and mPlay plays them to mWidget, which logs into mLog. No loop
// advances time here unless a test runs one, so a test sets mUpdateCount by hand on either side to
// say when a record is written or due.
class DemoStreamTest : public ::testing::Test {
protected:
    // Declared before the applications, so the manual clock exists when they are constructed and
    // outlives them.
    ScopedManualClock mClock{100000};
    CountingApp mRec;  // records
    CountingApp mPlay; // plays
    std::vector<std::string> mLog;
    RecordingWidget* mWidget = nullptr;
    std::vector<std::string> mBoxes;
    // A made-up handle. Both applications and the recorded messages carry the same value.
    HWND mWindow = (HWND)(intptr_t)0x1234;

    void SetUp() override
    {
        ResetUserStateForTests();
        // Answers every message box with OK and keeps its text, so a test can check what was
        // reported and how often.
        SetMessageBoxAnswerer([this](const std::string& text, const std::string&, UINT) {
            mBoxes.push_back(text);
            return IDOK;
        });
        mRec.PrepareLoop();
        mRec.mHWnd = mWindow;
        // Switched on after PrepareLoop, so the stream begins with the first record a test makes.
        mRec.mDemoRecording = true;
        mPlay.PrepareLoop();
        mPlay.mHWnd = mWindow;
        mWidget = new RecordingWidget(&mLog, "w", 0, 0, 800, 600);
        mPlay.mWidgetManager->SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        mPlay.mWidgetManager->AddWidget(mWidget);
        mPlay.mWidgetManager->SetFocus(mWidget);
        // Drops whatever adding and focusing the widget logged; the tests compare the whole log.
        mLog.clear();
    }
    void TearDown() override
    {
        // mPlay is a member and outlives this method, so its manager must let go of the widget
        // before the widget is deleted.
        mPlay.mWidgetManager->RemoveWidget(mWidget);
        delete mWidget;
        ResetUserStateForTests();
    }
    // Hands the recorded stream to the player, as reading the file does.
    void StartPlaying()
    {
        mPlay.mDemoStream.Clear();
        mPlay.mDemoStream.WriteBytes(mRec.mDemoStream.GetDataPtr(), mRec.mDemoStream.GetDataLen());
        mPlay.mDemoStream.RewindRead();
        mPlay.mDemoPlaying = true;
        // Headers hold the distance from the previous record's update, so the player has to count
        // from 0 as the recorder did.
        mPlay.mDemoRecordUpdate = 0;
        // Says that the next header is still to be read from the stream.
        mPlay.mDemoHeaderPending = true;
    }
    // Passes a window message to the recorder as if the window had received it. The record is
    // stamped with mRec.mUpdateCount, so set that first.
    void Record(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        DeferredMessage msg = {};
        msg.hwnd = mWindow;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        mRec.RecordDemoInput(msg);
    }
    // Packs a position as mouse messages do, x in the low word and y in the high word: (131, 69)
    // gives 0x00450083. The 16-bit casts keep a negative x from spilling into y; -60 becomes
    // 0xFFC4.
    static LPARAM Pos(int x, int y) { return (LPARAM)(uint32_t)(((uint16_t)y << 16) | (uint16_t)x); }
    // Reads the next header of the recorded stream: "delta kind command".
    std::string NextHeader(Buffer& in)
    {
        // Four bits of update distance and one bit of kind come first. Kind 1 has a one-bit
        // command (6 bits in all), kind 0 a five-bit command (10 bits in all). The payload is not
        // read here, so the caller must read it before asking for the next header.
        int delta = in.ReadNumBits(4, false);
        int kind = in.ReadNumBits(1, false);
        int command = in.ReadNumBits(kind ? 1 : 5, false);
        return std::to_string(delta) + " " + std::to_string(kind) + " " + std::to_string(command);
    }
};

} // namespace

TEST_F(DemoStreamTest, ARecordFortyUpdatesLaterFollowsTwoPaddingRecords)
{
    // The distance field holds at most 15, so 40 is split into 15 + 15 + 10: two padding records
    // (command 31) that only carry time, then the close (command 6).
    mRec.mUpdateCount = 40;
    mRec.WriteDemoResultHeader(DEMO_CLOSE);
    Buffer& in = mRec.mDemoStream;
    EXPECT_EQ(NextHeader(in), "15 0 31");
    EXPECT_EQ(NextHeader(in), "15 0 31");
    EXPECT_EQ(NextHeader(in), "10 0 6");
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(mRec.mDemoRecordUpdate, 40);
}

TEST_F(DemoStreamTest, SmallMovesAreRelativeLargeOnesAbsolute)
{
    // Sets the point the first relative move is measured from. 131,69 is +31,-31 away, and 31 is
    // the largest step a signed 6-bit field holds.
    mRec.mDemoMouseX = 100;
    mRec.mDemoMouseY = 100;
    Record(WM_MOUSEMOVE, 0, Pos(131, 69));
    Record(WM_MOUSEMOVE, 0, Pos(163, 69));
    Record(WM_LBUTTONDOWN, 0, Pos(163, 69));
    // Positions the 12 bits cannot hold are held to 0..4095, as live input is.
    Record(WM_MOUSEMOVE, 0, Pos(-60, 4200));
    Buffer& in = mRec.mDemoStream;
    EXPECT_EQ(NextHeader(in), "0 1 0");
    EXPECT_EQ(in.ReadNumBits(6, true), 31);
    EXPECT_EQ(in.ReadNumBits(6, true), -31);
    // From x 131 to 163 is a step of 32, one more than six signed bits hold, so the record
    // switches to the absolute form with 12 unsigned bits for each coordinate.
    EXPECT_EQ(NextHeader(in), "0 0 0");
    EXPECT_EQ(in.ReadNumBits(12, false), 163);
    EXPECT_EQ(in.ReadNumBits(12, false), 69);
    EXPECT_EQ(NextHeader(in), "0 1 0"); // a zero move: the widgets see every pointer message as a move
    // Reads both 6-bit steps of the zero move at once.
    EXPECT_EQ(in.ReadNumBits(12, false), 0);
    EXPECT_EQ(NextHeader(in), "0 1 1");
    // The button record's payload: one bit that is 1 for a press, then a signed 3-bit value, which
    // is 1 for this single left press. The position is not in it; the move before it supplies
    // that.
    EXPECT_EQ(in.ReadNumBits(1, false), 1);
    EXPECT_EQ(in.ReadNumBits(3, true), 1);
    EXPECT_EQ(NextHeader(in), "0 0 0");
    EXPECT_EQ(in.ReadNumBits(12, false), 0);
    EXPECT_EQ(in.ReadNumBits(12, false), 4095);
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(DemoStreamTest, InputRecordsReplayToTheWidgets)
{
    Record(WM_MOUSEMOVE, 0, Pos(10, 20));
    Record(WM_MOUSEMOVE, 0, Pos(15, 18));
    // Later records are due at update 3, so the first PlayDemoRecords call below, made at update
    // 0, must stop after the two moves.
    mRec.mUpdateCount = 3;
    Record(WM_RBUTTONDOWN, 0, Pos(15, 18));
    Record(WM_RBUTTONUP, 0, Pos(15, 18));
    Record(WM_KEYDOWN, 'Q');
    Record(WM_CHAR, 0xE9);
    Record(WM_KEYUP, 'Q');
    mRec.mUpdateCount = 20;
    // The wheel distance sits in the high word as a signed 16-bit number: -240 becomes 0xFF10. A
    // notch is 120, so the widget sees -2.
    Record(WM_MOUSEWHEEL, (WPARAM)((uint32_t)(uint16_t)(int16_t)-240 << 16));
    // A double click is replayed as a press with count 2. The pointer was at 15,18, so a move to
    // 700,500 comes before it.
    Record(WM_LBUTTONDBLCLK, 0, Pos(700, 500));
    StartPlaying();

    mPlay.PlayDemoRecords();
    EXPECT_EQ(mLog, (std::vector<std::string>{"w Enter", "w Move 10,20", "w Move 15,18"}));
    mLog.clear();
    // Steps through every update as a running loop would. The records at 3 and 20 lie 17 apart,
    // more than one header can hold, so this also plays across a padding record.
    for (int update = 1; update <= 20; update++) {
        mPlay.mUpdateCount = update;
        mPlay.PlayDemoRecords();
    }
    // The release at 15,18 is preceded by a drag to the same point, because the right button is
    // still held when that position is played.
    EXPECT_EQ(mLog, (std::vector<std::string>{"w Down 15,18 b1 c1", "w Drag 15,18", "w Up2 15,18",
                                              "w Up 15,18 b1 c1", "w KeyDown 81", "w Char \xE9", "w KeyUp 81",
                                              "w Wheel -2", "w Move 700,500", "w Down 700,500 b0 c2"}));
    // The player has to follow the pointer too, since the next relative move is added to this
    // position.
    EXPECT_EQ(mPlay.mDemoMouseX, 700);
    EXPECT_EQ(mPlay.mDemoMouseY, 500);
}

TEST_F(DemoStreamTest, PolledKeysAreTheReplayedOnes)
{
    Record(WM_KEYDOWN, VK_ESCAPE);
    StartPlaying();
    // From here GetKeyState answers from the replayed key records for as long as mDemoPlaying is
    // set. No key is really held, so Escape can read as down only because of its record.
    mPlay.UseReplayedInputState();
    mPlay.PlayDemoRecords();
    EXPECT_TRUE(GetKeyState(VK_ESCAPE) & 0x8000);
    EXPECT_FALSE(GetKeyState('W') & 0x8000);
    mPlay.mDemoPlaying = false; // live again
    EXPECT_FALSE(GetKeyState(VK_ESCAPE) & 0x8000);
}

TEST_F(DemoStreamTest, WindowRecordsReplay)
{
    Record(WM_SIZE, SIZE_MINIMIZED);
    mRec.mUpdateCount = 2;
    Record(WM_SIZE, SIZE_RESTORED);
    // Pointer enter, pointer leave and the end of loading have no payload, so a bare header is the
    // whole record.
    mRec.WriteDemoResultHeader(DEMO_MOUSE_ENTER);
    // A wParam of 0 means the application is being deactivated; its replay clears both mActive and
    // mHasFocus.
    Record(WM_ACTIVATEAPP, 0);
    mRec.WriteDemoResultHeader(DEMO_LOADING_DONE);
    mRec.mUpdateCount = 4;
    mRec.WriteDemoResultHeader(DEMO_MOUSE_LEAVE);
    Record(WM_CLOSE, 0);
    StartPlaying();

    mPlay.PlayDemoRecords();
    EXPECT_TRUE(mPlay.mMinimized);
    EXPECT_TRUE(mPlay.IsMuted());
    mPlay.mUpdateCount = 2;
    // Four records are due at update 2, and a single call has to play them all, in the order they
    // were written.
    mPlay.PlayDemoRecords();
    EXPECT_FALSE(mPlay.mMinimized);
    EXPECT_TRUE(mPlay.mMouseInWindow);
    EXPECT_FALSE(mPlay.mActive);
    EXPECT_FALSE(mPlay.mHasFocus);
    EXPECT_TRUE(mPlay.mDemoLoadingDone);
    mPlay.mUpdateCount = 4;
    mPlay.PlayDemoRecords();
    EXPECT_FALSE(mPlay.mMouseInWindow);
    EXPECT_TRUE(mPlay.mShutdown);
}

TEST_F(DemoStreamTest, RoutedValuesAreKeptWithoutADemoAndReplacedFromOne)
{
    // Neither records nor plays, so routing must leave the values as they are and write nothing to
    // the stream.
    LumoAppBase idle;
    bool flag = true;
    std::string text = "clip";
    idle.RouteBoolThroughDemo(flag);
    idle.RouteStringThroughDemo(text);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "clip");
    EXPECT_EQ(idle.mDemoStream.GetDataLen(), 0);

    bool recorded = false;
    std::string recordedText = "from the recording";
    mRec.RouteBoolThroughDemo(recorded);
    mRec.RouteStringThroughDemo(recordedText);
    StartPlaying();
    // The live values differ from the recorded ones, so the checks fail if routing leaves them in
    // place.
    flag = true;
    text = "live";
    mPlay.RouteBoolThroughDemo(flag);
    mPlay.RouteStringThroughDemo(text);
    EXPECT_FALSE(flag);
    EXPECT_EQ(text, "from the recording");
    EXPECT_TRUE(mPlay.mDemoDesyncText.empty());
}

TEST_F(DemoStreamTest, ResultsAfterACloseLeaveTheStreamAlone)
{
    // The record holds the outcome and the bytes but no path, so the file named below does not
    // need to exist.
    mRec.RecordDemoFileRead(true, (const uint8_t*)"abc", 3);
    StartPlaying();
    // Once a close is requested, a read fails without consuming its record. With the flag cleared,
    // the same record still answers the same call, which shows that the read position never moved.
    mPlay.mCloseRequested = true;
    Buffer out;
    EXPECT_FALSE(mPlay.ReadBufferFromFile("levels/one.txt", &out, false));
    EXPECT_EQ(mPlay.mDemoStream.mReadBit, 0);
    mPlay.mCloseRequested = false;
    ASSERT_TRUE(mPlay.ReadBufferFromFile("levels/one.txt", &out, false));
    EXPECT_EQ(std::string(out.mBytes.begin(), out.mBytes.end()), "abc");
}

TEST_F(DemoStreamTest, ARecordOfAnotherKindIsReportedWithItsUpdate)
{
    mRec.mUpdateCount = 5;
    Record(WM_KEYDOWN, 'A');
    StartPlaying();
    mPlay.mUpdateCount = 5;
    // The call that meets the wrong record returns false itself. FileExists calls made after the
    // report return true, as checked below.
    EXPECT_FALSE(mPlay.FileExists("save.dat"));
    EXPECT_EQ(mPlay.mDemoDesyncUpdate, 5);
    EXPECT_EQ(mPlay.mDemoDesyncText,
              "Demo out of sync at update 5: expected a file-existence test record, found a key down record");
    EXPECT_EQ(mBoxes, (std::vector<std::string>{mPlay.mDemoDesyncText}));

    // The rest of the run stays a replay that holds and takes nothing more from
    // the stream: its writes succeed without touching the disk, reads fail,
    // files exist, as after a close; the report is made once.
    EXPECT_TRUE(mPlay.mDemoPlaying);
    // The read position at the report; it must be the same after every call that follows.
    int32_t stoppedAt = mPlay.mDemoStream.mReadBit;
    TempDir dir;
    std::string path = dir.Join("later.txt");
    EXPECT_TRUE(mPlay.WriteBytesToFile(path, (const uint8_t*)"x", 1));
    EXPECT_TRUE(mPlay.FileExists(path));
    mPlay.mRegistryKey = "Lumo\\Desync";
    EXPECT_TRUE(mPlay.RegistryWriteInteger("MusicVolume", 10));
    mPlay.SaveSettings();
    Buffer out;
    EXPECT_FALSE(mPlay.ReadBufferFromFile(path, &out, false));
    int32_t value = 0;
    EXPECT_FALSE(mPlay.RegistryReadInteger("MusicVolume", &value));
    EXPECT_TRUE(mPlay.EraseFile(path));
    mPlay.PlayDemoRecords();
    // The loop holds: no update is run, and the count stays at 5.
    EXPECT_FALSE(mPlay.DoUpdateFrames());
    EXPECT_EQ(mPlay.mUpdateCount, 5);
    EXPECT_EQ(mPlay.mDemoStream.mReadBit, stoppedAt);
    EXPECT_EQ(mBoxes.size(), 1u);
    // The recorded key press is never played to the widget. The streamed mLog[0] is evaluated only
    // if the check fails, which is when an entry exists.
    EXPECT_TRUE(mLog.empty()) << mLog[0];
    EXPECT_EQ(TempDir::ReadFile(path), "");
    HKEY key = nullptr;
    // Neither the direct registry write nor SaveSettings may have created the key, although the
    // write returned true.
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Lumo\\Desync", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(DemoStreamTest, AResultNoCallAskedForIsReported)
{
    mRec.mUpdateCount = 2;
    mRec.RecordDemoBit(DEMO_FILE_WRITE, true);
    StartPlaying();
    mPlay.PlayDemoRecords(); // reads the header ahead
    mPlay.mUpdateCount = 2;
    // The write result is due now and no call has asked for it. Skipping it would hide that the
    // run took another path, so it is reported.
    mPlay.PlayDemoRecords();
    EXPECT_EQ(mPlay.mDemoDesyncText, "Demo out of sync at update 2: a file write record was not asked for");
}

TEST_F(DemoStreamTest, AnHttpResultNoTransferTakesIsPassedOverWhole)
{
    mRec.WriteDemoResultHeader(DEMO_HTTP_RESULT);
    // An HTTP result holds the transfer's number, a result byte and the content. No transfer here
    // has number 99, so the player has to step over all three fields for the next header to line
    // up; unlike other unclaimed results, this is not reported as out of sync.
    mRec.mDemoStream.WriteLong(99);
    mRec.mDemoStream.WriteByte(0);
    mRec.mDemoStream.WriteString("body");
    Record(WM_KEYDOWN, 'Z');
    StartPlaying();
    mPlay.PlayDemoRecords();
    EXPECT_EQ(mLog, (std::vector<std::string>{"w KeyDown 90"}));
    EXPECT_TRUE(mPlay.mDemoDesyncText.empty());
}

TEST_F(DemoStreamTest, ARecordDueLaterIsReportedToAnEarlierReader)
{
    mRec.mUpdateCount = 9;
    mRec.RecordDemoBit(DEMO_REGISTRY_WRITE, true);
    StartPlaying();
    mPlay.mUpdateCount = 7;
    bool written = false;
    // The kind matches but the time does not: the record is due at update 9 and the call comes at
    // update 7, so it is refused and the message names the record's own update.
    EXPECT_FALSE(mPlay.ReplayDemoBit(DEMO_REGISTRY_WRITE, &written));
    EXPECT_EQ(mPlay.mDemoDesyncText,
              "Demo out of sync at update 7: expected a registry write record, found one for update 9");
}

// A record claiming more bytes than the stream holds, or a negative count,
// stops the replay at the reader that production uses; nothing is allocated
// for the claim and the caller's buffer is left as it was.
TEST_F(DemoStreamTest, HostileByteCountsAreRefused)
{
    // One bad record per row: its command, the byte count it claims, and the end of the expected
    // report. Only the two bytes "xy" follow the count, hence "holds 2" in each report.
    struct Row {
        int command;
        int32_t count;
        const char* report;
    } rows[] = {
        {DEMO_FILE_READ, 1000000000, "the file read record claims 1000000000 bytes, the stream holds 2"},
        {DEMO_FILE_READ, -1, "the file read record claims -1 bytes, the stream holds 2"},
        {DEMO_REGISTRY_READ, 1000000000, "the registry read record claims 1000000000 bytes, the stream holds 2"},
        {DEMO_REGISTRY_READ, -7, "the registry read record claims -7 bytes, the stream holds 2"},
        {DEMO_DATA, -5, "the data block record claims -5 bytes, the stream holds 2"},
    };
    for (const Row& row : rows) {
        // Each row needs a fresh application, because one that has gone out of sync takes nothing
        // more from its stream.
        CountingApp app;
        app.PrepareLoop();
        app.mRegistryKey = "Lumo\\Garden";
        app.mDemoRecording = true;
        // The fields are written by hand in the order the readers take them, since the normal
        // recording calls write the true length.
        app.WriteDemoResultHeader(row.command);
        if (row.command != DEMO_DATA)
            app.mDemoStream.WriteNumBits(1, 1); // read, found
        if (row.command == DEMO_REGISTRY_READ)
            app.mDemoStream.WriteLong(REG_BINARY);
        app.mDemoStream.WriteLong(row.count);
        app.mDemoStream.WriteBytes((const uint8_t*)"xy", 2);
        app.mDemoRecording = false;
        app.mDemoPlaying = true;
        app.mDemoStream.RewindRead();

        Buffer out;
        // One byte in the buffer and the values 1 to 4 act as markers: if a refused record changed
        // either target, the checks at the end would show it.
        out.WriteByte(7);
        uint8_t value[4] = {1, 2, 3, 4};
        uint32_t length = sizeof value, type = 0;
        if (row.command == DEMO_FILE_READ)
            EXPECT_FALSE(app.ReadBufferFromFile("a.txt", &out, false));
        else if (row.command == DEMO_REGISTRY_READ)
            EXPECT_FALSE(app.RegistryRead("Value", &type, value, &length));
        else
            app.RouteBufferThroughDemo(out);
        EXPECT_EQ(app.mDemoDesyncText, std::string("Demo out of sync at update 0: ") + row.report);
        EXPECT_EQ(out.GetDataLen(), 1);
        EXPECT_EQ(std::vector<uint8_t>(value, value + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    }
}

TEST_F(DemoStreamTest, ARegistryValueLargerThanTheCallersBufferNeverOverflows)
{
    const uint8_t value[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    mRec.RecordDemoRegistryRead(true, 3, value, 10);
    mRec.RecordDemoBit(DEMO_FILE_EXISTS, true);
    StartPlaying();
    mPlay.mRegistryKey = "Lumo\\Garden";
    // The caller declares 4 bytes through length; the two 0xEE bytes behind them show any write
    // past that limit.
    uint8_t target[6] = {0, 0, 0, 0, 0xEE, 0xEE};
    uint32_t length = 4;
    uint32_t type = 0;
    // As a live read of a value that does not fit: not found, nothing copied,
    // the size it needs.
    EXPECT_FALSE(mPlay.RegistryRead("Blob", &type, target, &length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(std::vector<uint8_t>(target, target + 6), (std::vector<uint8_t>{0, 0, 0, 0, 0xEE, 0xEE}));
    // The ten bytes have to be consumed even though none was copied, or this call would start
    // reading in the middle of the value.
    EXPECT_TRUE(mPlay.FileExists("any")); // the stream stayed in step: the recorded bit
    EXPECT_TRUE(mPlay.mDemoDesyncText.empty());
}

// The display runs at 60 to 100 Hz: a replayed screen mode (a damaged demo's
// rate of 0 included) is held to that range, at start-up and later, so the
// loop's periods stay finite and updates go on.
TEST_F(DemoStreamTest, AReplayedRefreshRateIsHeldToTheDisplaysRange)
{
    // The recorded rate and the rate it must become: one row at 0, one just below the lower limit,
    // one inside the range and one above the upper limit.
    struct Row {
        int recorded;
        int replayed;
    } rows[] = {{0, 60}, {59, 60}, {75, 75}, {255, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.recorded);
        CountingApp app;
        app.PrepareLoop();
        app.mDemoRecording = true;
        // Two screen mode records: ReadDemoScreenMode takes the one at update 0, as at start-up,
        // and the running loop plays the one at update 1.
        for (int update : {0, 1}) {
            app.mUpdateCount = update;
            app.WriteDemoResultHeader(DEMO_SCREEN_MODE);
            app.mDemoStream.WriteBoolean(true);
            app.mDemoStream.WriteByte((uint8_t)row.recorded);
        }
        app.WriteDemoResultHeader(DEMO_PADDING);
        app.mDemoRecording = false;
        // Recording left both counters at 1. They go back to 0 so that the first record is due at
        // update 0 again.
        app.mUpdateCount = 0;
        app.mDemoRecordUpdate = 0;
        app.mDemoStream.RewindRead();
        app.mDemoPlaying = true;
        app.mDemoLoadingDone = true;
        app.mVSyncUpdates = true;
        app.ReadDemoScreenMode();
        EXPECT_EQ(app.mRefreshRate, row.replayed);
        // 80 is within the range but is no row's expected rate, so the second check passes only if
        // the loop really played the second record.
        app.mRefreshRate = 80;
        app.RunFor(100);
        EXPECT_EQ(app.mRefreshRate, row.replayed);
        EXPECT_GE(app.mUpdateCount, 1);
    }
}

TEST_F(DemoStreamTest, ThePaddingBitsOfTheLastByteAreNotARecord)
{
    Record(WM_KEYDOWN, 'K'); // 18 bits: the last byte holds 6 padding bits
    StartPlaying();
    mPlay.PlayDemoRecords();
    // The first call uses up the key record; this one must find the end of the stream and not take
    // the leftover bits for a header.
    mPlay.PlayDemoRecords();
    EXPECT_EQ(mLog, (std::vector<std::string>{"w KeyDown 75"}));
    EXPECT_TRUE(mPlay.mDemoDesyncText.empty());
}

TEST_F(DemoStreamTest, ALastRecordWithoutPayloadIsStillReplayed)
{
    mRec.mUpdateCount = 3;
    Record(WM_CLOSE, 0); // 10 bits at update 3
    Record(WM_KEYDOWN, 'A');
    StartPlaying();
    mPlay.PlayDemoRecords(); // reads the close's header ahead
    mPlay.mUpdateCount = 3;
    // The close is nothing but its header, which the call at update 0 has already read. The player
    // must act on the header it kept, though there is no payload left to read for it.
    mPlay.PlayDemoRecords();
    EXPECT_TRUE(mPlay.mShutdown);
}

TEST_F(DemoStreamTest, LoadingWaitsForTheRecordAndItsHookReadsItsFiles)
{
    // Recording: loading completes at the first update; the hook reads a file.
    class Loader : public CountingApp {
    public:
        bool mSawFile = false;
        void LoadingFinished() override
        {
            CountingApp::LoadingFinished();
            // The hook writes its result when recording and takes it at the same point when
            // playing. That symmetry is what keeps the stream in step.
            if (mDemoPlaying) {
                bool exists = false;
                if (ReplayDemoBit(DEMO_FILE_EXISTS, &exists))
                    mSawFile = exists;
            } else {
                RecordDemoBit(DEMO_FILE_EXISTS, true);
            }
        }
    };
    Loader rec;
    rec.PrepareLoop();
    rec.mLoadingCompleted = false;
    rec.mLoadingThreadDone = true;
    rec.mDemoRecording = true;
    // Both counters start at 4, here and in the player, so the first record's distance is 0.
    rec.mUpdateCount = 4;
    rec.mDemoRecordUpdate = 4;
    rec.DoUpdateFrames();
    rec.DoUpdateFrames();
    EXPECT_EQ(rec.mUpdateCount, 6);
    // Written at update 6, so the stream reaches the last update that the player is to run.
    rec.WriteDemoResultHeader(DEMO_PADDING); // as writing the file closes the stream

    Loader play;
    play.PrepareLoop();
    play.mLoadingCompleted = false;
    play.mLoadingThreadDone = true;
    play.mDemoStream.WriteBytes(rec.mDemoStream.GetDataPtr(), rec.mDemoStream.GetDataLen());
    play.mDemoPlaying = true;
    play.mUpdateCount = 4;
    play.mDemoRecordUpdate = 4;
    // Until the stream reports it, loading does not complete and the update waits.
    EXPECT_FALSE(play.DoUpdateFrames());
    EXPECT_EQ(play.mLoadingFinishedCalls, 0);
    // Plays the loading record. The file result behind it stays in the stream for the hook, which
    // runs in a later DoUpdateFrames call.
    play.PlayDemoRecords();
    EXPECT_TRUE(play.mDemoLoadingDone);
    int guard = 0;
    // The guard ends the loop if the replay holds and the count never reaches 6, so a fault fails
    // the checks instead of hanging the test.
    while (play.mUpdateCount < 6 && guard++ < 10) {
        play.PlayDemoRecords();
        play.DoUpdateFrames();
    }
    EXPECT_EQ(play.mLoadingFinishedCalls, 1);
    EXPECT_TRUE(play.mSawFile);
    EXPECT_EQ(play.mUpdateCount, 6);
    EXPECT_TRUE(play.mDemoDesyncText.empty()) << play.mDemoDesyncText;
}

// Three results are recorded in the order own, other, own. Each transfer must take only records
// with its own number and leave the others waiting at the front of the stream.
TEST(DemoHttpTest, TransferResultsReplayForTheirOwnTransfer)
{
    Buffer stream;
    int ownId = 0;
    {
        CountingApp rec; // the application the transfers report to
        rec.PrepareLoop();
        rec.mDemoRecording = true;
        HTTPTransfer own;
        HTTPTransfer other;
        ownId = own.transferId;
        // Numbers are handed out in sequence; the replay below relies on this when it uses ownId +
        // 1 for the other transfer.
        ASSERT_EQ(other.transferId, ownId + 1);
        own.result = HTTP_RESULT_IN_PROGRESS;
        own.UpdateStatus();
        own.UpdateStatus(); // unchanged: nothing more recorded
        other.result = HTTP_RESULT_NOT_FOUND;
        other.UpdateStatus();
        own.content = "reply body";
        own.result = HTTP_RESULT_DONE;
        own.UpdateStatus();
        // The bytes are copied out because rec and its stream end with this block, before the
        // playing application is created.
        stream.WriteBytes(rec.mDemoStream.GetDataPtr(), rec.mDemoStream.GetDataLen());
    }
    CountingApp play;
    play.PrepareLoop();
    play.mDemoStream.WriteBytes(stream.GetDataPtr(), stream.GetDataLen());
    play.mDemoPlaying = true;
    HTTPTransfer replayed;
    // A new transfer gets a new number, so it is given the recorded one to match its records.
    replayed.transferId = ownId;
    replayed.running = true;
    replayed.UpdateStatus();
    EXPECT_EQ(replayed.result, HTTP_RESULT_IN_PROGRESS);
    EXPECT_TRUE(replayed.running);
    replayed.UpdateStatus(); // the other transfer's record stays where it is
    EXPECT_EQ(replayed.result, HTTP_RESULT_IN_PROGRESS);
    // The header has been read ahead and is kept, so the record is still there for the transfer it
    // belongs to.
    EXPECT_FALSE(play.mDemoHeaderPending);
    HTTPTransfer otherReplayed;
    otherReplayed.transferId = ownId + 1;
    otherReplayed.running = true;
    // Takes the waiting record, which clears the way for the first transfer's second result. A
    // final result also ends running, while the one in progress left it set.
    otherReplayed.UpdateStatus();
    EXPECT_EQ(otherReplayed.result, HTTP_RESULT_NOT_FOUND);
    EXPECT_FALSE(otherReplayed.running);
    replayed.UpdateStatus();
    EXPECT_EQ(replayed.result, HTTP_RESULT_DONE);
    EXPECT_EQ(replayed.content, "reply body");
    EXPECT_FALSE(replayed.running);
    EXPECT_TRUE(play.mDemoDesyncText.empty());
}
