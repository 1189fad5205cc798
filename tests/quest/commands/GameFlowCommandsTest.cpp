// The words of game flow: pages, switches and restarts, running another
// script, the endings with their page flags and times, links, and the scene
// player's scenes and dialogues.
#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"

#include <fstream>
#include <sstream>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Puts a page of a five-page book under the statements and checks what they leave in the quest,
// the page and the application. RunScript() serves where it matters whether the rest of the run
// still happens; Exec() serves for single statements, whose result also tells whether the run may
// go on. Scene and dialogue tests add their own scene player.
class GameFlowCommandsTest : public QuestFixture {
protected:
    Page* mPage = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        // The two switch times add up to the countdown of 50 that the switch test expects;
        // def_pause is the countdown of an ending that gives no time.
        mApp->mConfig.SW_IN_P = 10;
        mApp->mConfig.SW_IN_F = 40;
        mApp->mConfig.def_pause = 150;
        mPage = new Page(mApp);
        mApp->mPage = mPage;
        mApp->mPageCount = 5;
        // Pages count from 0, so with five pages the last is 4 and this one is not the last.
        mPage->mCurPage = 3;
    }
};

TEST_F(GameFlowCommandsTest, SwitchesSetTheRequestAndCountdownAndBackAndRestartEmptyTheFramesMessages)
{
    struct Case {
        const char* statement;
        const char* request;
        bool emptiesMessages;
    } cases[] = {
        {"switch quests/other/", "quests/other/", false},
        {"switch_back", "SWITCH_BACK", true},
        {"restart now", "RESTART", true},
    };
    // A location holds a scene's scripts.
    mWork.WriteFile("quests/other/init.scr", "");
    mWork.WriteFile("quests/other/game.scr", "");
    for (const Case& c : cases) {
        mQuest->mSwitchRequest.clear();
        mQuest->mSwitchInCountdown = 0.0;
        // The message "earlier" is posted before the statement and tested after it. After a plain
        // switch it is still there and the block posts still_there; after switch_back and restart
        // it is not.
        RunScript(std::string("[post earlier]\n[") + c.statement + "]\n[if earlier]\n[post still_there]\n[endif]\n");
        EXPECT_EQ(mQuest->mSwitchRequest, c.request) << c.statement;
        EXPECT_EQ(mQuest->mSwitchInCountdown, 50.0) << c.statement;
        EXPECT_EQ(mQuest->CheckCondition("still_there"), !c.emptiesMessages) << c.statement;
        // Drops this case's messages. Otherwise the still_there of the switch case would be found
        // by the next case, which expects none.
        mQuest->mMessageCount = 0;
    }
    Exec("switch");
    // The extra word is an error here, although "restart now" above was accepted.
    Exec("switch_back now");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Syntax error: expecting 2 params. Found 1",
                                                      "Syntax error: expecting 1 params. Found 2"}));
}

TEST_F(GameFlowCommandsTest, EndingsSetThePageFlagsAndTheEndCountdownAndStopTheRun)
{
    // No time means def_pause. A time of 0 or less becomes 0.01, so the countdown is still above
    // zero and the end comes through it like the others.
    struct Case {
        const char* statement;
        double countdown;
        bool bad;
        int sound;
    } cases[] = {
        {"happy_end", 150.0, false, SOUND_WIN},
        {"happy_end 0", 0.01, false, SOUND_WIN},
        {"happy_end 20", 20.0, false, SOUND_WIN},
        {"bad_end -3", 0.01, true, SOUND_LOSE},
    };
    for (const Case& c : cases) {
        // Puts back what the previous case set, so that each flag below is the work of this case.
        mPage->mEnded = mPage->mBadEnd = false;
        mApp->mPages[3].mDone = false;
        mApp->mSamples.clear();
        // Set beforehand because the two endings differ here: a happy end clears it, a bad end
        // leaves it.
        mApp->mLiveSceneState = true;
        RunScript(std::string("[") + c.statement + "]\n[post after]\n");
        EXPECT_DOUBLE_EQ(mQuest->mEndCountdown, c.countdown) << c.statement;
        EXPECT_FALSE(mQuest->CheckCondition("after")) << c.statement;
        EXPECT_TRUE(mPage->mEnded) << c.statement;
        EXPECT_EQ(mPage->mBadEnd, c.bad) << c.statement;
        // A happy end marks the record of the current page as done; a bad end does not.
        EXPECT_EQ(mApp->mPages[3].mDone, !c.bad) << c.statement;
        EXPECT_EQ(mApp->mLiveSceneState, c.bad) << c.statement;
        EXPECT_EQ(mApp->mSamples, std::vector<int>{c.sound}) << c.statement;
    }
    // False here reports that the run stops, not that the statement failed, so no error goes with
    // it.
    EXPECT_FALSE(Exec("happy_end"));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(GameFlowCommandsTest, TheEndOnTheLastPageCompletesTheBookAndResetsTheProgress)
{
    for (int page : {3, 4}) {
        mPage->mCurPage = page;
        mPage->mEnded = mPage->mCompleted = false;
        mApp->mCounterCount = 3;
        EXPECT_TRUE(Exec("the_end"));
        EXPECT_TRUE(mPage->mEnded) << page;
        // Page 3 of 5 is ended but the book is not completed; page 4, the last, does both.
        EXPECT_EQ(mPage->mCompleted, page == 4) << page;
        // A count of 1 means no counters, since index 0 is not used for one. The progress is reset
        // on the last page alone.
        EXPECT_EQ(mApp->mCounterCount, page == 4 ? 1 : 3) << page;
    }
}

TEST_F(GameFlowCommandsTest, OpenPageOpensARecordOfTheBookOnly)
{
    Exec("open_page 4");
    EXPECT_TRUE(mApp->mPages[4].mOpen);
    // The range in the error is 0 to 127, not the five pages this book has.
    Exec("open_page 128");
    Exec("open_page -1");
    Exec("open_page");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Page number 128 is outside 0 to 127",
                                                      "Page number -1 is outside 0 to 127",
                                                      "Page number not given for opening"}));
}

TEST_F(GameFlowCommandsTest, OpenUrlOpensAnAddressAtOnceAndAnyOtherWordAsALinkFile)
{
    mWork.WriteFile("links.url", "[InternetShortcut]\nURL=http://example.org/a\n");
    Exec("open_url see:http://example.org/b");
    Exec("open_url links.url");
    Exec("open_url missing.url");
    // The word that holds an address is passed on whole, its prefix included, while links.url
    // gives the value of its URL line. The missing file adds no address and, as the error list
    // below shows, no error.
    EXPECT_EQ(mApp->mUrls, (std::vector<std::string>{"see:http://example.org/b", "http://example.org/a"}));
    Exec("open_url");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No url or .url given to start"});
}

TEST_F(GameFlowCommandsTest, RunLoadsTheFoldersScriptAndEndsTheRun)
{
    WriteQuestFile("next.scr", "[post next_ran]\n");
    RunScript("[run next.scr]\n[post after_run]\n");
    // The run command replaces the script at once, as the new path shows, but the new text waits
    // for the next Process(). The rest of the old script is not run.
    EXPECT_FALSE(mQuest->CheckCondition("after_run"));
    EXPECT_EQ(mQuest->mScriptPath, std::string(kFolder) + "next.scr");
    mQuest->Process();
    EXPECT_TRUE(mQuest->CheckCondition("next_ran"));
    Exec("run");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No name for running script"});
}

TEST_F(GameFlowCommandsTest, ScenesAndDialoguesGoToTheScenePlayer)
{
    UCD* ucd = new UCD(mApp);
    mApp->mUCD = ucd;
    // Put straight into the map, so no dialogs.info has to be read.
    mQuest->mDialogTexts["hello"] = QuestDialog{"hello", "[say \"Hi\"]"};
    // The name and the pause are set even though no such scene file exists; the error this causes
    // is the first in the list at the end of the test.
    Exec("play_scene talk1 wait");
    EXPECT_EQ(ucd->mSceneName, "talk1");
    EXPECT_TRUE(ucd->mPauseQuest);

    // Reset so that the check after play_dialog, given without "wait", shows that it does not
    // pause the quest.
    ucd->mPauseQuest = false;
    Exec("play_dialog hello");
    EXPECT_EQ(ucd->mSceneName, "string");
    // Its errors name the dialog and the file it came from.
    EXPECT_EQ(ucd->mSourceName, "dialog 'hello' of quests/test/dialogs.info");
    // The dialogue's text is the script itself.
    EXPECT_EQ(ucd->mScript, "[say \"Hi\"]");
    EXPECT_EQ(ucd->mState, "Reading");
    EXPECT_TRUE(ucd->mVisible);
    EXPECT_FALSE(ucd->mPauseQuest);

    // Nothing starts while the book turns.
    ucd->mSceneName.clear();
    // The turn blocks the start silently: this play_dialog has no entry in the error list.
    mPage->mTurnDir = -1;
    Exec("play_dialog hello");
    EXPECT_TRUE(ucd->mSceneName.empty());
    mPage->mTurnDir = 0;

    Exec("play_scene");
    Exec("play_scene talk1 later");
    Exec("play_dialog");
    Exec("play_dialog nobody wait");
    EXPECT_TRUE(ucd->mPauseQuest);
    // "play_scene talk1 later" gives two errors, first for the missing file and then for the
    // second word.
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{"There's no such dialog: talk1 (there is no file scenes\\talk1.scr)",
                                        "Scene not set",
                                        "There's no such dialog: talk1 (there is no file scenes\\talk1.scr)",
                                        "Second parameter for 'play_scene' may only be 'wait'",
                                        "Dialog not set",
                                        "Dialog nobody was not found. Please check the dialogs.info file."}));
}

// A scene name that names no file is a script error of its statement: the
// box names the line and file and goes to the log, and the scene player ends
// the scene it could not play as any scene ends, with its done message.
TEST_F(GameFlowCommandsTest, AMistypedSceneNameIsAScriptErrorOfItsLine)
{
    UCD* ucd = new UCD(mApp);
    mApp->mUCD = ucd;
    // Starts with an empty log, so the lines found below were written by this test.
    std::ofstream("log.txt").close();
    mWork.MakeDir("scenes");
    // The correctly spelled scene exists, so the first statement passes and the single box belongs
    // to the second.
    mWork.WriteFile("scenes/talk_attic.scr", "[new]\n");
    LoadScript("[play_scene talk_attic]\n[play_scene talk_atic]\n");
    mQuest->Process();
    ASSERT_EQ(mBoxes.size(), 1u);
    const std::string file = std::string(kFolder) + "test.scr";
    // The caption goes on with a part that starts at " (t:", which is cut off before comparing.
    EXPECT_EQ(mBoxes[0].caption.substr(0, mBoxes[0].caption.find(" (t:")), "Error on line 2 in " + file);
    EXPECT_EQ(mBoxes[0].text, "There's no such dialog: talk_atic (there is no file scenes\\talk_atic.scr)\n\n"
                              "Continue?");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OKCANCEL | MB_ICONHAND));
    std::stringstream log;
    log << std::ifstream("log.txt").rdbuf();
    EXPECT_NE(log.str().find("Error on line 2 in " + file), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("There's no such dialog: talk_atic"), std::string::npos) << log.str();
    EXPECT_EQ(ucd->mSceneName, "talk_atic");
    EXPECT_EQ(ucd->mState, "Done");
    mQuest->SetVisible(true);
    // Clears the earlier messages, because the done message is posted by the next update and not
    // by the failing statement.
    TakePosted();
    ucd->UpdateF(1.0f);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"dialog_talk_atic_done"});
}

} // namespace
