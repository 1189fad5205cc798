// Quitting: when the game asks, what it does on yes and on no, and the link
// files it opens.
#include "BookTestSupport.h"

#include <csignal>
#include <cstdio>

#include "base/Paths.h"
#include "platform/system/session.h"
#include "support/TempDir.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class QuitTest : public BookTest {
protected:
    void WriteFile(const std::string& name, const std::string& text)
    {
        FILE* file = fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    // A loaded game at rest on the desk.
    void StartLoaded()
    {
        StartBook();
        mApp->mNoGameLoaded = false;
    }
};

TEST_F(QuitTest, LinkFileOpensEveryLineFromItsAddressOn)
{
    StartBook();
    WriteFile("links.url", "[InternetShortcut]\r\nURL=http://example.org/survey?x=1\r\nno address here\r\n"
                           "https://example.org/secure\nhttp://example.org/two\nhttp://example.org/three");
    mApp->OpenUrlFile("links.url");
    EXPECT_EQ(Book()->mUrls, (std::vector<std::string>{"http://example.org/survey?x=1", "http://example.org/two",
                                                       "http://example.org/three"}));
    Book()->mUrls.clear();
    mApp->OpenUrlFile("missing.url");
    WriteFile("empty.url", "");
    mApp->OpenUrlFile("empty.url");
    EXPECT_TRUE(Book()->mUrls.empty());
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(QuitTest, QuitsWithoutAskingBeforeAnyGameIsLoaded)
{
    StartBook();
    WriteFile("survey.url", "http://example.org/survey\n");
    mApp->Shutdown();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_TRUE(Book()->mUrls.empty());
}

TEST_F(QuitTest, QuitsWithoutAskingWhenMinimized)
{
    StartLoaded();
    mApp->mMinimized = true;
    mApp->Shutdown();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

// A close while minimised asks nothing, but a scene's progress is saved first.
TEST_F(QuitTest, AClosingWhileMinimizedInASceneSavesFirst)
{
    StartLoaded();
    mApp->mPlayerName = "Anna";
    const std::string list = GetAppDataFolder() + "players.lst";
    mApp->EraseFile(list);
    mApp->Quest(0)->SetVisible(true);
    mApp->mMinimized = true;
    mApp->Shutdown();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_TRUE(mApp->FileExists(list));
}

// SIGTERM (a logout), SIGINT (Ctrl+C) and SIGHUP (the terminal closed) end
// the game without a question, keeping what a quit keeps: the progress of a
// scene in play, also with the quit question up; at the book's menu nothing
// is in play and nothing is saved.
struct SignalCase {
    const char* name;
    int signal;
    bool scene;
    bool question;
};

class QuitSignalTest : public QuitTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    void SetUp() override
    {
        QuitTest::SetUp();
        InstallTerminationSignals();
    }
    void TearDown() override
    {
        UninstallTerminationSignals();
        QuitTest::TearDown();
    }
};

const SignalCase kSignalCases[] = {
    {"TermInAScene", SIGTERM, true, false},      {"IntInAScene", SIGINT, true, false},
    {"HupInAScene", SIGHUP, true, false},        {"TermWithTheQuestionUp", SIGTERM, true, true},
    {"HupWithTheQuestionUp", SIGHUP, true, true}, {"HupAtTheMenu", SIGHUP, false, false},
};

TEST_P(QuitSignalTest, ASignalToEndSavesWhatAQuitSaves)
{
    const SignalCase& c = GetParam();
    StartLoaded();
    mApp->mPlayerName = "Anna";
    const std::string save = HostPath(GetAppDataFolder() + "players/ANNA/save.dat");
    mApp->Quest(0)->SetVisible(c.scene);
    // A find made since the last save.
    mApp->mSaveCount = 1;
    mApp->mSaves[0] = "MARKER_FOUND_SINCE";
    if (c.question) {
        Driver().On("exit: the signal comes", PanelDriver::Is<Profile::ExitDialog>(),
                    [&c](SlideInPanel*) { raise(c.signal); });
        mApp->Shutdown();
        EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    } else {
        raise(c.signal);
        EXPECT_FALSE(mApp->RunAppStep(nullptr));
    }
    EXPECT_TRUE(mApp->mShutdown);
    if (c.scene)
        EXPECT_NE(TempDir::ReadFile(save).find("MARKER_FOUND_SINCE"), std::string::npos);
    else
        EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_TRUE(Book()->mUrls.empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(QuitTest, NothingHappensOnceTheWidgetsAreDetached)
{
    StartLoaded();
    mApp->mWidgetsDetached = true;
    mApp->Shutdown();
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_FALSE(mApp->mQuitAsked);
    mApp->mWidgetsDetached = false;
}

TEST_F(QuitTest, ABusyBookDefersTheRequest)
{
    StartLoaded();
    Pg()->mTurnDir = -1;
    mApp->Shutdown();
    EXPECT_TRUE(Pg()->mDeferredQuit);
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_FALSE(mApp->mQuitAsked);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

TEST_F(QuitTest, NoKeepsPlayingAndASecondRequestWhileAskingIsIgnored)
{
    StartLoaded();
    int openDuringSecond = -1;
    AnswerExit(false, [&](SlideInPanel*) {
        mApp->Shutdown();
        openDuringSecond = mApp->CountDialogs();
    });
    mApp->Shutdown();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(openDuringSecond, 1);
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_FALSE(mApp->mQuitAsked);
    EXPECT_FALSE(Pg()->mPauseOpen);
    EXPECT_TRUE(Book()->mUrls.empty());
    EXPECT_EQ(mApp->mPages[0].mType, "Title");
}

// The window of a replaying game closed by the one watching it ends the replay
// at once: live clicks do not reach a replaying game, so its question could
// never be answered.
TEST_F(QuitTest, ClosingTheWindowOfAReplayEndsItWithoutAQuestion)
{
    StartLoaded();
    mApp->mDemoPlaying = true;
    // No update runs here without a replay's records: a question would wait
    // for ever, so nested waits end at once and a question shows as a failure.
    mApp->mLeaveNestedLoops = true;
    int asked = 0;
    AnswerExit(true, [&](SlideInPanel*) { asked++; });
    mApp->mCloseRequested = true;
    mApp->Shutdown();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    mApp->mDemoPlaying = false;
}

TEST_F(QuitTest, YesOpensTheSurveyAndQuits)
{
    StartLoaded();
    WriteFile("survey.url", "[InternetShortcut]\nURL=http://example.org/survey\n");
    std::string asked;
    AnswerExit(true, [&](SlideInPanel* panel) { asked = *static_cast<Profile::ExitDialog*>(panel)->mText; });
    Pg()->mCurPage = 2;
    mApp->Shutdown();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(asked, "Leave the game?");
    EXPECT_EQ(Book()->mUrls, std::vector<std::string>{"http://example.org/survey"});
    EXPECT_EQ(mApp->mPages[2].mType, "none");
    EXPECT_TRUE(mApp->mShutdown);
}

TEST_F(QuitTest, YesSavesOnlyWithAScene)
{
    StartLoaded();
    mApp->mPlayerName = "Anna";
    const std::string list = GetAppDataFolder() + "players.lst";
    mApp->EraseFile(list);
    AnswerExit(true);
    mApp->Shutdown();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_FALSE(mApp->FileExists(list));
}

TEST_F(QuitTest, YesInASceneSavesBeforeQuitting)
{
    StartLoaded();
    mApp->mPlayerName = "Anna";
    const std::string list = GetAppDataFolder() + "players.lst";
    mApp->EraseFile(list);
    mApp->Quest(0)->SetVisible(true);
    AnswerExit(true);
    mApp->Shutdown();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_TRUE(mApp->FileExists(list));
}

TEST_F(QuitTest, InAScenePastTheDeskTheQuestionIsAboutTheStory)
{
    StartLoaded();
    QuestDouble* first = mApp->Quest(0);
    std::vector<std::string> asked;
    auto note = [&](SlideInPanel* panel) { asked.push_back(*static_cast<Profile::ExitDialog*>(panel)->mText); };
    AnswerExit(false, note);
    AnswerExit(false, note);
    AnswerExit(false, note);
    // A scene over the desk page is no story yet.
    first->SetVisible(true);
    mApp->Shutdown();
    Pg()->mCurPage = 3;
    mApp->Shutdown();
    first->SetVisible(false);
    mApp->Shutdown();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(asked, (std::vector<std::string>{"Leave the game?", "Leave the story?", "Leave the game?"}));
}

} // namespace
