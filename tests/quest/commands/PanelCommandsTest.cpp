// The words with which a scene drives the heads-up panel, the tip, the page's
// menu, the script's pause and the input locks.
#include "PanelWordsFixture.h"
#include "QuestSoundFixture.h"

#include "game/book/Page.h"
#include "game/panel/TutorialDialog.h"
#include "graphics/DDImage.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Expected from both task and say when the board has not been made.
const char* const kNoMainBoard = "Main panel is not created. Use \"make_main_board\" command.";

// Plays a small scene with two strings, $goal and $hello, and looks at the panel, the quest and
// the application after each word. Obj and Str return the quest's own records, so tests can
// compare addresses to see that a word kept the record itself.
class PanelCommandsTest : public PanelWordsFixture {
protected:
    void SetUp() override
    {
        PanelWordsFixture::SetUp();
        // An unusual default, so that a bare pause giving 150 must have taken it from here.
        mApp->mConfig.def_pause = 150;
        // Every test starts with these two strings. Names such as $none and lamp are left
        // undefined for the failure cases.
        StartScene("[$goal \"Find the key\"] [$hello \"Hello\"]");
    }
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        // A missing object has already failed the test above; the placeholder keeps the returned
        // reference valid so that the test can run on.
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    // The name must be a string the scene defines, because the record is used without a check for
    // null.
    QuestString& Str(const std::string& name) { return *mQuest->GetStringRecord(name); }
};

// Follows one queued task through the two request words, a string, an object and several refusals;
// later steps rely on what earlier ones left in the queue.
TEST_F(PanelCommandsTest, TaskSetsTheRequestBytesOrGivesTheBoardAStringOrAnObject)
{
    // The pictures have to be in place before load key can find its file.
    CopyGreenhousePictures();
    Exec("load key");
    // While the board is down a new task waits, which shows what it was given.
    mPanel->mTaskDown = true;
    Exec("task _show_");
    EXPECT_TRUE(mPanel->mTaskShowRequested);
    EXPECT_FALSE(mPanel->mTaskHideRequested);
    Exec("task _hide_");
    EXPECT_TRUE(mPanel->mTaskHideRequested);
    // The two request words set their flags and queue nothing.
    EXPECT_FALSE(mPanel->mTaskPending);

    Exec("task $goal");
    EXPECT_TRUE(mPanel->mTaskPending);
    // The panel holds the quest's own string record, not a copy.
    EXPECT_EQ(mPanel->mPendingString, &Str("$goal"));
    // String and object exclude each other: queuing one clears the other, which is why both are
    // checked after each task.
    EXPECT_EQ(mPanel->mPendingObject, nullptr);
    Exec("task key");
    EXPECT_EQ(mPanel->mPendingString, nullptr);
    EXPECT_EQ(mPanel->mPendingObject, &Obj("key"));
    EXPECT_TRUE(TakeErrors().empty());

    // Names that name nothing are reported and leave the queued task alone.
    Run({"task $none", "task lamp", "task", "task key now"});
    EXPECT_EQ(mPanel->mPendingObject, &Obj("key"));
    EXPECT_EQ(TakeErrors(), (Texts{"No such string \"$none\"", "No such object or reference\"lamp\"",
                                   "Syntax error: expecting 2 params. Found 1",
                                   "Syntax error: expecting 2 params. Found 3"}));
    // Refused statements count too: four good ones and the four above make 8.
    EXPECT_EQ(mQuest->mCommandCounts[22], 8);

    // A board that stands still takes the task at once and blinks it.
    mPanel->mTaskDown = false;
    // Cleared by hand, because the key is still queued from before. If it is false after the next
    // task, that task was taken at once.
    mPanel->mTaskPending = false;
    Exec("task key");
    EXPECT_FALSE(mPanel->mTaskPending);
    EXPECT_EQ(mPanel->mTaskAnim, 1);
    // The board's text image has taken the width of the key's picture.
    EXPECT_EQ(mPanel->mTaskTextImage->mWidth, Obj("key").mWidth);
}

TEST_F(PanelCommandsTest, WithoutAMainBoardTaskAndSayReportItAndChangeNothing)
{
    mQuest->mMainBoardMade = false;
    // With the board down, a task that got through would stay queued, so the checks below would
    // notice it.
    mPanel->mTaskDown = true;
    Run({"task _show_", "task $goal", "say $hello"});
    // All three statements are refused with the same text, including _show_, which names no string
    // or object.
    EXPECT_EQ(TakeErrors(), (Texts{kNoMainBoard, kNoMainBoard, kNoMainBoard}));
    EXPECT_FALSE(mPanel->mTaskShowRequested);
    EXPECT_FALSE(mPanel->mTaskPending);
    EXPECT_EQ(mPanel->mSayId, "");
}

TEST_F(PanelCommandsTest, SayShowsTheStringInTheBubble)
{
    Exec("say $hello");
    EXPECT_EQ(mPanel->mSayId, "$hello");
    EXPECT_EQ(mQuest->mCommandCounts[23], 1);
    Run({"say", "say $none"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 2 params. Found 1", "No such string \"$none\""}));
    // Neither the missing word nor the unknown name clears the bubble that is showing.
    EXPECT_EQ(mPanel->mSayId, "$hello");
}

TEST_F(PanelCommandsTest, SetTaskBackDrawsTheObjectAndTakesItsSmallTwinSilently)
{
    CopyGreenhousePictures();
    // The twin is found by name, "small_" before the object's own. Loading the key under that name
    // gives the chest a twin of another size, while find01 gets none.
    Run({"load chest", "load key as small_chest", "load find01"});
    const QuestObject& chest = Obj("chest");
    const QuestObject& twin = Obj("small_chest");
    // Words after x and y are accepted and ignored.
    Exec("set_task_back chest 5 7 ignored");
    // The image is made large enough for the object at its offset: 5 more than the chest's width,
    // and 7 more than its picture's height.
    EXPECT_EQ(mPanel->mTaskPictureImage->mWidth, 5 + chest.mWidth);
    EXPECT_EQ(mPanel->mTaskPictureImage->mHeight, 7 + chest.mImage->mHeight);
    // The icon takes the twin's size without the offset.
    EXPECT_EQ(mPanel->mIconImage->mWidth, twin.mImage->mWidth);
    EXPECT_EQ(mPanel->mIconImage->mHeight, twin.mImage->mHeight);

    // No small twin: the background goes (no report); x and y default to 0.
    Exec("set_task_back find01");
    EXPECT_EQ(mPanel->mTaskPictureImage->mWidth, Obj("find01").mWidth);
    // The chest's icon must not stay behind, so a missing twin empties the image.
    EXPECT_EQ(mPanel->mIconImage->mWidth, 0);
    EXPECT_TRUE(TakeErrors().empty());

    Exec("set_task_back");
    EXPECT_EQ(TakeErrors(), (Texts{"No object to set task background given"}));
}

TEST_F(PanelCommandsTest, TutorialKeepsTheStringAndGivesItToTheTip)
{
    if (!mApp->mTutorialDialog)
        mApp->mTutorialDialog = new TutorialDialog(mApp);
    Exec("tutorial $hello");
    EXPECT_EQ(mQuest->mTutorialString, &Str("$hello"));
    // Stops the test if there is no tip, since the next line reads its text.
    ASSERT_NE(mApp->mTutorialDialog->mTip, nullptr);
    EXPECT_EQ(mApp->mTutorialDialog->mTip->mText, "Hello");
    Run({"tutorial", "tutorial $none"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 2 params. Found 1",
                                   "No such string \"$none\""}));
    // A refused statement keeps the string set before.
    EXPECT_EQ(mQuest->mTutorialString, &Str("$hello"));
}

TEST_F(PanelCommandsTest, TheSplitterIsPlacedOrMovedOverATime)
{
    Exec("tport_spliter 30");
    EXPECT_DOUBLE_EQ(mPanel->mSplitOffset, 30.0);
    Exec("move_spliter 70 4");
    EXPECT_DOUBLE_EQ(mPanel->mSplitTarget, 70.0);
    // The way is divided by the time: from 30 to 70 in 4 gives (70 - 30) / 4 = 10.
    EXPECT_DOUBLE_EQ(mPanel->mSplitSpeed, 10.0);
    // Four updates of 1 at speed 10 cover exactly the 40 to go, after which the speed falls back
    // to 0.
    for (int i = 0; i < 4; i++)
        mPanel->UpdateF(1.0f);
    EXPECT_DOUBLE_EQ(mPanel->mSplitOffset, 70.0);
    EXPECT_DOUBLE_EQ(mPanel->mSplitSpeed, 0.0);

    // A time of 0 (or less) lands in the next update instead of dividing by it.
    for (const char* statement : {"move_spliter 10 0", "move_spliter 70 -5"}) {
        // Picks the end the splitter is not at: the first statement takes it from 70 to 10, the
        // second back to 70. This matches the numbers in the two statements.
        const double target = mPanel->mSplitOffset == 70.0 ? 10.0 : 70.0;
        Exec(statement);
        mPanel->UpdateF(1.0f);
        EXPECT_DOUBLE_EQ(mPanel->mSplitOffset, target) << statement;
        EXPECT_DOUBLE_EQ(mPanel->mSplitSpeed, 0.0) << statement;
    }

    // Too many words are refused as well as too few.
    Run({"tport_spliter", "tport_spliter 1 2", "move_spliter 5", "move_spliter 5 6 7"});
    EXPECT_EQ(TakeErrors(), (Texts{"Spliter can be tported by x only", "Spliter can be tported by x only",
                                   "'move_spliter' requires a new x coordinate and a time",
                                   "'move_spliter' requires a new x coordinate and a time"}));
    // None of the refused statements moved the splitter.
    EXPECT_DOUBLE_EQ(mPanel->mSplitOffset, 70.0);
}

TEST_F(PanelCommandsTest, BoxesWithoutATextReportIt)
{
    Run({"warning", "message", "warning $none", "message $none"});
    EXPECT_EQ(TakeErrors(), (Texts{"'warning' requires a string", "'message' requires a string",
                                   "No such string \"$none\"", "No such string \"$none\""}));
    // A refused box posts nothing, and the line below shows it holds back no clicks either.
    EXPECT_TRUE(mQuest->mPosted.empty());
    EXPECT_EQ(mQuest->mClickSuppression, 0);
}

TEST_F(PanelCommandsTest, PauseHoldsTheRunnerForItsTimeOrTheDefault)
{
    struct Case {
        const char* statement;
        // A time of 0 or less becomes 0.01, since a countdown of 0 means that no pause is running.
        double countdown;
    } cases[] = {
        {"pause", 150.0}, {"pause 20", 20.0}, {"pause 2.5", 2.5}, {"pause 0", 0.01}, {"pause -1", 0.01},
    };
    for (const Case& c : cases) {
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(mQuest->mPauseCountdown, c.countdown) << c.statement;
    }
    // One for each of the five cases, with or without a time.
    EXPECT_EQ(mQuest->mCommandCounts[24], 5);

    // A pause of -1 ends in the next frame, whose runner runs again.
    LoadScript("[post tick]");
    Step();
    // The frame takes 1 off the 0.01 left by the last case; the countdown stops at 0 and does not
    // go negative.
    EXPECT_EQ(mQuest->mPauseCountdown, 0.0);
    EXPECT_EQ(TakePosted(), (Texts{"tick"}));
    Exec("pause 3");
    // Two frames leave 1 of the 3, so the script is still held. The third brings it to 0 and runs
    // the script in that same frame.
    Step(2);
    EXPECT_TRUE(TakePosted().empty());
    Step();
    EXPECT_EQ(TakePosted(), (Texts{"tick"}));
}

TEST_F(PanelCommandsTest, LockSetsTheCursorTheCountdownAndForgetsThePress)
{
    struct Case {
        const char* statement;
        char letter;
        int cursor;
        // The bare word gets a countdown so long that it practically never ends; times of 0 or
        // less become 0.01, as with pause.
        double countdown;
    } cases[] = {
        {"lock", 'l', 0, 1e10}, {"lock 30", 'f', 1, 30.0}, {"lock 0", ' ', 1, 0.01}, {"lock -4", 'n', 1, 0.01},
    };
    for (const Case& c : cases) {
        // This and the next lines set every field to something other than its expected result, so
        // a field that lock leaves alone fails the test.
        mQuest->mCursorLetter = c.letter;
        mQuest->mPressedObject = 4;
        mQuest->mHeldAtPress = 5;
        mQuest->mGrabX = mQuest->mGrabY = 7;
        // Neither of the two expected cursors, so the value below must have been set by the word.
        mApp->mCursorId = -1;
        Exec(c.statement);
        EXPECT_EQ(mApp->mCursorId, c.cursor) << c.statement;
        EXPECT_DOUBLE_EQ(mQuest->mLockCountdown, c.countdown) << c.statement;
        EXPECT_EQ(mQuest->mPressedObject, -1) << c.statement;
        EXPECT_EQ(mQuest->mHeldAtPress, -1) << c.statement;
        EXPECT_EQ(mQuest->mGrabX, 0) << c.statement;
        EXPECT_EQ(mQuest->mGrabY, 0) << c.statement;
    }
    EXPECT_EQ(mQuest->mCommandCounts[25], 4);

    Exec("lock 2");
    // One frame leaves 1 of the 2 and posts nothing; the next one ends the lock and posts
    // "unlocked".
    Step();
    EXPECT_TRUE(TakePosted().empty());
    Step();
    EXPECT_EQ(TakePosted(), (Texts{"unlocked"}));
}

TEST_F(PanelCommandsTest, UnlockEndsTheLockWithTheNextFrameAndOpensTheWholeScene)
{
    struct Case {
        double before;
        // The smaller of the old countdown and 0.01. A countdown of 0 stays 0, so unlocking when
        // nothing is locked does not start a short lock.
        double after;
    } cases[] = {{0.0, 0.0}, {0.005, 0.005}, {0.01, 0.01}, {50.0, 0.01}};
    for (const Case& c : cases) {
        mQuest->mLockCountdown = c.before;
        // Starts with the zone off, to show that unlock sets it to the whole scene even when no
        // zone was in force.
        mQuest->mLockZone = Rect(kLockZoneOff, 0, 0, 0);
        Exec("unlock");
        EXPECT_DOUBLE_EQ(mQuest->mLockCountdown, c.after) << c.before;
        EXPECT_EQ(mQuest->mLockZone, Rect(0, 0, mQuest->mWidth, mQuest->mHeight)) << c.before;
    }
    EXPECT_EQ(mQuest->mCommandCounts[26], 4);

    mQuest->mLockCountdown = 50.0;
    Exec("unlock now");
    // Drops earlier posts, so that "unlocked" must come from the frame below.
    TakePosted();
    // The 50 was cut to 0.01, so a single frame is enough to end the lock.
    Step();
    EXPECT_EQ(TakePosted(), (Texts{"unlocked"}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(PanelCommandsTest, ZonesKeepInputInsideThemUntilUnlocked)
{
    // The numbers are x, y, width and height.
    Exec("lock_zone 10 20 30 40");
    EXPECT_EQ(mQuest->mLockZone, Rect(10, 20, 30, 40));
    EXPECT_TRUE(mQuest->IsInputBlockedAt(5, 25));
    // The zone runs from 10 up to but not including 40 in x, and from 20 up to 60 in y. So (39,59)
    // is the last point inside and (40,59) the first one out.
    EXPECT_FALSE(mQuest->IsInputBlockedAt(39, 59));
    EXPECT_TRUE(mQuest->IsInputBlockedAt(40, 59));

    // The drawn quad's corners; the size is the difference truncated, not the
    // difference of the truncated corners.
    Exec("make box");
    QuestObject& box = Obj("box");
    box.mCorners[0] = {10.7, 20.2};
    box.mCorners[1] = {50.9, 20.2};
    box.mCorners[2] = {50.9, 60.1};
    box.mCorners[3] = {10.7, 60.1};
    Exec("lock_to_object box");
    // The width is 50.9 - 10.7 = 40.2, cut to 40, and the height 60.1 - 20.2 = 39.9, cut to 39.
    // Cutting the corners first would give a height of 60 - 20 = 40.
    EXPECT_EQ(mQuest->mLockZone, Rect(10, 20, 40, 39));

    // A name that names nothing leaves the zone as it was.
    Exec("lock_to_object lamp");
    EXPECT_EQ(TakeErrors(), (Texts{"No such object or reference\"lamp\""}));
    EXPECT_EQ(mQuest->mLockZone, Rect(10, 20, 40, 39));

    Exec("unlock_zone");
    // A switched-off zone is marked by this value in mX, and blocks nothing: the point tested next
    // was blocked by the first zone.
    EXPECT_EQ(mQuest->mLockZone.mX, kLockZoneOff);
    EXPECT_FALSE(mQuest->IsInputBlockedAt(5, 25));

    // Unlike unlock, unlock_zone refuses an extra word.
    Run({"lock_zone 1 2 3", "lock_to_object", "unlock_zone now"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 5 params. Found 4",
                                   "Syntax error: expecting 2 params. Found 1",
                                   "Syntax error: expecting 1 params. Found 2"}));
    EXPECT_EQ(mQuest->mLockZone.mX, kLockZoneOff);
}

TEST_F(PanelCommandsTest, ShowMenuSendsEscapeToThePage)
{
    Page* page = new Page(mApp);
    mApp->mPage = page;
    page->mCurPage = 3;
    page->mFadeCLDir = 0; // the page stands still
    Exec("show_menu now");
    // With the main board up the panel rolls its pause board down first.
    EXPECT_TRUE(mPanel->mPauseRequested);
    // One key press is posted under two names: by the character itself, \x1b, and by its number,
    // 27.
    EXPECT_EQ(TakePosted(), (Texts{"\x1b_pressed", "#27_pressed"}));
    EXPECT_EQ(mQuest->mCommandCounts[21], 1);
}

TEST_F(PanelCommandsTest, PrintCursorTakesEveryWidgetOutDeletingNone)
{
    Exec("print_cursor all of them");
    EXPECT_TRUE(mApp->mWidgetsDetached);
    // Reading the quest here relies on the word having detached it without deleting it.
    EXPECT_EQ(mQuest->mParent, nullptr);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(PanelCommandsTest, WithoutASoundDeviceAVoiceIsSilentlyMissing)
{
    ASSERT_EQ(mApp->mSoundManager, nullptr);
    // A made-up earlier id, so that the -1 below shows it was dropped.
    Str("$hello").mSoundId = 3;
    Exec("say_sound $hello hi");
    EXPECT_EQ(Str("$hello").mSoundId, -1);
    EXPECT_TRUE(TakeErrors().empty());
}

// say_sound with the real sound manager, whose groups the test records.
class GroupRecordingSounds : public DSoundManager {
public:
    // The last group set for each sound id.
    std::map<unsigned, int> mGroups;
    GroupRecordingSounds() : DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false) {}
    void SetSoundGroup(unsigned id, int group) override
    {
        mGroups[id] = group;
        // The call is passed on after it is noted, so the real manager still works as usual.
        DSoundManager::SetSoundGroup(id, group);
    }
};

// Swaps the fixture's sound manager for the recording one before the scripts are loaded, so $hi
// belongs to a quest that plays through it.
class SaySoundTest : public QuestSoundFixture {
protected:
    GroupRecordingSounds* mRecording = nullptr;

    void SetUp() override
    {
        QuestSoundFixture::SetUp();
        // The application's old manager is deleted before its pointer is overwritten.
        delete mApp->mSoundManager;
        // All three pointers are set together, because mSounds would otherwise still name the
        // deleted manager.
        mApp->mSoundManager = mSounds = mRecording = new GroupRecordingSounds();
        ASSERT_TRUE(LoadScripts({{"init.scr", "[$hi \"Hi there\"]"}, {"game.scr", ""}}));
    }
};

TEST_F(SaySoundTest, ABareNameIsLookedForInTheVoiceFolderAndAFolderIsKept)
{
    WriteSound("sounds/marlow/hi");
    WriteSound("voices/hey");
    QuestString& hi = *mQuest->GetStringRecord("$hi");

    Exec("say_sound $hi hi");
    // Stops the test on -1, which the next line would turn into a huge unsigned id.
    ASSERT_GE(hi.mSoundId, 0);
    EXPECT_EQ(mRecording->mGroups[unsigned(hi.mSoundId)], 0);
    // Asking for the full path returns the same id, which shows where the bare name was looked
    // for.
    EXPECT_EQ(mSounds->FindOrLoadSound("sounds\\marlow\\hi"), hi.mSoundId);

    // A name with a folder is used as it stands, without the voice folder in front.
    Exec("say_sound $hi voices/hey");
    ASSERT_GE(hi.mSoundId, 0);
    EXPECT_EQ(mSounds->FindOrLoadSound("voices/hey"), hi.mSoundId);
    EXPECT_TRUE(TakeErrors().empty());

    // Emptied so that the check below sees only the failing statements.
    mRecording->mGroups.clear();
    for (const char* statement : {"say_sound $hi hello", "say_sound $hi", "say_sound $none hi"})
        Exec(statement);
    // The missing file took away the voice set from voices/hey, and the two refused statements
    // brought nothing back.
    EXPECT_EQ(hi.mSoundId, -1);
    EXPECT_TRUE(mRecording->mGroups.empty());
    EXPECT_EQ(TakeErrors(), (Texts{"File was not loaded at 'sounds\\marlow\\hello'",
                                   "Syntax error: expecting 3 params. Found 2",
                                   "No such string \"$none\""}));
}

} // namespace
