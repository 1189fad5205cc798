// The say timer, the panel's hint request, the skip button's settings and the
// developers' words: halt!, and spy! and log!, which reach only the game's own
// windows.
#include "PanelWordsFixture.h"

#include "platform/user/win32_user.h"

#include <cstdint>
#include <sys/stat.h>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Adds a started scene and a way to make timers to the panel fixture. The window tests further
// down build on it too.
class DeveloperCommandsTest : public PanelWordsFixture {
protected:
    void SetUp() override
    {
        PanelWordsFixture::SetUp();
        StartScene("");
    }
    QuestTimer& AddTimer(const std::string& name)
    {
        // The timer takes the next free place in the quest's own array, and the count goes up with
        // it. The returned reference points into that array, so a test sees what a command writes
        // there.
        QuestTimer& timer = mQuest->mTimers[mQuest->mTimerCount++];
        timer.mName = name;
        timer.mValue = 0.0;
        return timer;
    }
};

TEST_F(DeveloperCommandsTest, FixSayTimerTimesTheBubbleByItsLengthOrItsOwnTime)
{
    GameConfig& c = mApp->mConfig;
    c.HUD__Anim_say_show_one_char_time = 3.0;
    c.HUD__Anim_say_show_min_time = 100;
    QuestTimer& timer = AddTimer("_S_TM");
    struct Case {
        // An own time of -1 means none is set. The length is then multiplied by 3 and raised to at
        // least 100: 20 characters give 60 and so 100, while 34 give 102. Any other own time is
        // taken as it is, even 40, which is below the minimum, and 0.
        int length;
        int ownTime;
        double expected;
    } cases[] = {{20, -1, 100.0}, {50, -1, 150.0}, {34, -1, 102.0}, {0, -1, 100.0}, {50, 40, 40.0}, {5, 0, 0.0}};
    for (const Case& k : cases) {
        Exec("$_SAY_STR \"" + std::string(k.length, 'a') + "\"");
        mQuest->GetStringRecord("$_SAY_STR")->mTime = k.ownTime;
        // No case expects 7, so a command that left the timer alone would fail.
        timer.mValue = 7.0;
        Exec("fix_say_timer");
        EXPECT_DOUBLE_EQ(timer.mValue, k.expected) << k.length << " " << k.ownTime;
    }

    // Ticks per character taken to the nearest integer, ties to even.
    c.HUD__Anim_say_show_min_time = 0;
    c.HUD__Anim_say_show_one_char_time = 2.5;
    // 41 x 2.5 = 102.5 goes down to 102 and 43 x 2.5 = 107.5 goes up to 108. Rounding halves
    // always up, or cutting them off, would get one of the two wrong. The minimum is 0 here so
    // that it cannot hide the result.
    for (auto [length, expected] : {std::pair{41, 102.0}, std::pair{43, 108.0}}) {
        Exec("$_SAY_STR \"" + std::string(length, 'a') + "\"");
        mQuest->GetStringRecord("$_SAY_STR")->mTime = -1;
        Exec("fix_say_timer");
        EXPECT_DOUBLE_EQ(timer.mValue, expected) << length;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DeveloperCommandsTest, FixSayTimerReportsAMissingTimerOrString)
{
    // Neither the timer nor the string exists yet, and only the timer is reported. Once it exists,
    // the missing string is reported and the timer keeps its value.
    Exec("fix_say_timer");
    EXPECT_EQ(TakeErrors(), (Texts{"No such timer\"_S_TM\""}));
    AddTimer("_S_TM").mValue = 7.0;
    Exec("fix_say_timer");
    EXPECT_EQ(TakeErrors(), (Texts{"No such string \"$_SAY_STR\""}));
    EXPECT_DOUBLE_EQ(mQuest->mTimers[0].mValue, 7.0);
}

TEST_F(DeveloperCommandsTest, ShowHintClickedSetsThePanelsHintRequest)
{
    EXPECT_FALSE(mPanel->mHintRequested);
    Exec("show_hint_clicked");
    EXPECT_TRUE(mPanel->mHintRequested);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DeveloperCommandsTest, HaltShowsItsWordAndCancelEndsTheScript)
{
    LoadScript("[post before]\n[halt! Checked_here]\n[post after]\n");
    // Sets the reply to the message box that halt! opens. Cancel drops the whole script, so the
    // last statement is never posted.
    Answer({IDCANCEL});
    mQuest->Process();
    EXPECT_EQ(TakeErrors(), (Texts{"Checked_here"}));
    EXPECT_EQ(TakePosted(), (Texts{"before"}));
    EXPECT_TRUE(mQuest->mScript.empty());

    // OK goes on with the next statement.
    LoadScript("[halt!]\n[post after]\n");
    // Without a word of its own, halt! shows a standard text.
    mQuest->Process();
    EXPECT_EQ(TakeErrors(), (Texts{"Stopped by halt!"}));
    EXPECT_EQ(TakePosted(), (Texts{"after"}));
}

TEST_F(DeveloperCommandsTest, SkipSceneSetsTheModeNumberAndResetFlagAndShowsOrHidesTheButton)
{
    // The words may be a mode, a number and reset_time. What is left out falls back to "off", -1
    // and no reset, and of two mode words the last one counts. The button is shown for each mode
    // but "off".
    struct Case {
        const char* statement;
        const char* mode;
        int number;
        bool reset;
        bool shown;
    } cases[] = {
        {"skip_scene auto 5", "auto", 5, false, true},
        {"skip_scene off", "off", -1, false, false},
        {"skip_scene manual 3000 reset_time", "manual", 3000, true, true},
        {"skip_scene reset_time", "off", -1, true, false},
        {"skip_scene 40", "off", 40, false, false},
        {"skip_scene off manual", "manual", -1, false, false},
    };
    for (const Case& c : cases) {
        // Every statement starts from no reset, mode "off" and no number.
        mApp->mSkipTimerReset = !c.reset;
        mApp->mSkipModeWord = "manual";
        mApp->mSkipMode = 77;
        mPanel->mSkipWanted = !c.shown;
        Exec(c.statement);
        EXPECT_EQ(mApp->mSkipModeWord, c.mode) << c.statement;
        EXPECT_EQ(mApp->mSkipMode, c.number) << c.statement;
        EXPECT_EQ(mApp->mSkipTimerReset, c.reset) << c.statement;
        EXPECT_EQ(mPanel->mSkipWanted, c.shown) << c.statement;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DeveloperCommandsTest, SkipSceneReportsUnknownWordsAndGoesOn)
{
    // The unknown word is reported with the whole statement, and the number after it is still
    // read.
    Exec("skip_scene manual fast 12");
    EXPECT_EQ(TakeErrors(), (Texts{"Unknown parameter 'fast' in command 'skip_scene manual fast 12'."}));
    EXPECT_EQ(mApp->mSkipModeWord, "manual");
    EXPECT_EQ(mApp->mSkipMode, 12);
    EXPECT_TRUE(mPanel->mSkipWanted);

    // The count includes the command word itself. A statement with too few or too many words
    // changes nothing, so the number stays 12 from above.
    Run({"skip_scene", "skip_scene auto 1 2 3"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting from 2 to 4 params. Found 1",
                                   "Syntax error: expecting from 2 to 4 params. Found 5"}));
    EXPECT_EQ(mApp->mSkipMode, 12);
}

// spy! and log! on a window of the game's own, which records what it is sent.
class MonitorWordsTest : public DeveloperCommandsTest {
protected:
    struct Sent {
        UINT message;
        WPARAM w;
        LPARAM l;
    };
    // Static because the window procedure is a plain callback without access to the fixture. The
    // list therefore outlives each test and is emptied in both SetUp and TearDown.
    static std::vector<Sent>& Log()
    {
        static std::vector<Sent> log;
        return log;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        // Only messages from WM_USER up are recorded. The system's own, such as those for creation
        // or a caption change, lie below it and would upset the counts.
        if (message >= WM_USER)
            Log().push_back(Sent{message, w, l});
        return DefWindowProcA(window, message, w, l);
    }

    HWND mWindow = nullptr;
    std::string mHandle;

    void SetUp() override
    {
        DeveloperCommandsTest::SetUp();
        // A top-level window opens its inbox in the runtime folder: a private one.
        const std::string runtime = mHome.Join("runtime");
        mHome.MakeDir("runtime");
        // A runtime folder is expected to be open to its owner only. The folder and the variable
        // must be in place before the window is created.
        chmod(runtime.c_str(), 0700);
        mEnv.Set("XDG_RUNTIME_DIR", runtime);
        WNDCLASSA c = {};
        c.lpfnWndProc = Proc;
        c.lpszClassName = "MonitorTest";
        ASSERT_NE(RegisterClassA(&c), 0);
        mWindow = CreateWindowExA(0, "MonitorTest", "Game", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        // Scripts name a window by its handle written as a decimal number.
        mHandle = std::to_string(reinterpret_cast<intptr_t>(mWindow));
        Log().clear();
    }
    void TearDown() override
    {
        // The window goes first, since a class cannot be unregistered while a window of it exists.
        DestroyWindow(mWindow);
        UnregisterClassA("MonitorTest", nullptr);
        Log().clear();
        DeveloperCommandsTest::TearDown();
    }
    std::string Caption()
    {
        char text[64] = {};
        GetWindowTextA(mWindow, text, sizeof(text));
        return text;
    }
};

TEST_F(MonitorWordsTest, SpySendsTheFirstUserMessageToTheWindow)
{
    // With one number, 5 arrives as 15 and 100. With two, the first is passed on unchanged and the
    // second is multiplied by 100 and cut towards zero: 0.257 gives 25 and -1.999 gives -199.
    Run({"spy! " + mHandle + " 5", "spy! " + mHandle + " 5 0.257", "spy! " + mHandle + " 2 -1.999"});
    ASSERT_EQ(Log().size(), 3u);
    for (const Sent& s : Log())
        EXPECT_EQ(s.message, 1024u);
    EXPECT_EQ(Log()[0].w, WPARAM(15));
    EXPECT_EQ(Log()[0].l, LPARAM(100));
    EXPECT_EQ(Log()[1].w, WPARAM(5));
    EXPECT_EQ(Log()[1].l, LPARAM(25));
    EXPECT_EQ(Log()[2].w, WPARAM(2));
    EXPECT_EQ(Log()[2].l, LPARAM(-199));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MonitorWordsTest, LogSetsTheWindowsCaption)
{
    Exec("log! " + mHandle + " Watching");
    EXPECT_EQ(Caption(), "Watching");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MonitorWordsTest, NumbersThatAreNoWindowOfTheGamesReachNothing)
{
    // One above the real handle, a number that belongs to no window of the game.
    const std::string other = std::to_string(reinterpret_cast<intptr_t>(mWindow) + 1);
    // Numbers that match no window are passed over silently: nothing is sent, the caption stays,
    // and no error is reported.
    Run({"spy! " + other + " 5", "spy! 0 5 1", "spy! -1 5", "log! " + other + " Elsewhere", "log! 0 Elsewhere"});
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Caption(), "Game");
    EXPECT_TRUE(TakeErrors().empty());

    // Too few words, in contrast, are reported even when the handle is right.
    Run({"spy! " + mHandle, "spy!", "log! " + mHandle});
    EXPECT_EQ(TakeErrors(), (Texts{"Not enough parameters to give 'spion'", "Not enough parameters to give 'spion'",
                                   "Not enough parameters to give 'logger'"}));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Caption(), "Game");
}

} // namespace
