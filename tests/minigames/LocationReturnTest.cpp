// A location opened from a page, left and opened again, as the authors'
// guide shows it (docs/authoring.md, its page and location examples, with the
// real duel): a location left with switch_back is kept as it was, its game
// stopped; with the guide's restart it starts anew on every visit; and what
// comes back to the page after a win, a loss and a give-up (the location's
// notes; not its messages; not the page's hint, which the page sets again).
#include "MiniGameFixture.h"

#include "support/DocExamples.h"
#include "support/GameShell.h"

#include "quest/expr/KeLoEvaluator.h"

#include <filesystem>
#include <fstream>

using namespace Lumo;

namespace MiniGameTest {
namespace {

class LocationReturnTest : public MiniGameFixture {
protected:
    // The study: a table that opens the duel, a door, a hint set over one
    // thing, a line; its main script the guide's page example (or the text
    // given).
    void MakeStudy(const std::string& game)
    {
        const std::string folder = mWork.Join("quests/study/");
        std::filesystem::create_directories(folder);
        for (const char* picture : {"glow", "find01"})
            std::filesystem::copy_file(LumoTest::SampleFolder() + "/quests/room1/" + picture + ".png",
                                       folder + picture + ".png");
        std::ofstream(folder + "init.scr") << "[make table] [make door] [make door_open] [hide door_open]\n"
                                              "[load find01] [tport find01 100 100]\n"
                                              "[load_hint glow as hints] [set_hint find01 hints] [let_it_be hints]\n"
                                              "[hint hints any 300 150]\n"
                                              "[$line \"\"]\n";
        std::ofstream(folder + "game.scr") << game;
    }
    // The duel's location: the arcade's pictures and start-up without its
    // arcade guard, the guide's lines at the end of init.scr, and the main
    // script given.
    void MakeDuel(const std::string& folderName, const std::string& game)
    {
        const std::string folder = mWork.Join("quests/" + folderName + "/");
        std::filesystem::create_directories(folder);
        for (const auto& file : std::filesystem::directory_iterator(LumoTest::SampleFolder() + "/quests/mg_pong"))
            std::filesystem::copy(file.path(), folder + file.path().filename().string());
        std::string init = TempDir::ReadFile(folder + "init.scr");
        const std::string guarded = "[if in_arcade] [start_mg_pong] [endif]";
        ASSERT_NE(init.find(guarded), std::string::npos);
        init.replace(init.find(guarded), guarded.size(), "");
        std::ofstream(folder + "init.scr", std::ios::trunc) << init << LumoTest::AuthoringExample("location init.scr");
        std::ofstream(folder + "game.scr", std::ios::trunc) << game;
    }
    Lumo::Quest* Current() { return static_cast<Lumo::Quest*>(mApp->mQuest); }
    // Updates until the current quest is the folder's (and its cover is out).
    void UntilIn(const std::string& folder)
    {
        for (int i = 0; i < 400 && Current()->mFolder != folder; i++)
            Updates(1);
        ASSERT_EQ(Current()->mFolder, folder);
        Updates(60);
    }
    bool PongPlays() { return mApp->mMGPong->mVisible; }
    std::string Line() { return Quest()->mStrings[Quest()->FindString("$line")].mText; }
    bool Hinted() { return Quest()->mHintObject == Quest()->FindObjSilent("hints") && Quest()->mHintObject > 0; }
};

// Without a restart, the location opened again is the one left: the same
// quest, its game stopped, nothing restarted.
TEST_F(LocationReturnTest, ALocationOpenedAgainIsKeptAsLeftItsGameStopped)
{
    MakeStudy("[if table_is_clicked] [switch quests\\duel\\] [endif]\n");
    MakeDuel("duel", "[if #8_pressed] [stop_mg_pong] [switch_back] [endif]\n");
    StartGame();
    OpenLocation("quests\\study\\");
    Quest()->AddMessage("table_is_clicked");
    UntilIn("quests\\duel\\");
    Lumo::Quest* duel = Current();
    EXPECT_TRUE(PongPlays());
    duel->mEvaluator->SetVariable("moved", 1.0);
    duel->AddMessage("#8_pressed");
    UntilIn("quests\\study\\");
    EXPECT_FALSE(PongPlays());

    Quest()->AddMessage("table_is_clicked");
    UntilIn("quests\\duel\\");
    EXPECT_EQ(Current(), duel) << "the same location, not loaded again";
    EXPECT_EQ(duel->mEvaluator->Evaluate("moved"), 1.0f) << "its init.scr did not run again";
    Updates(100);
    EXPECT_FALSE(PongPlays()) << "the game stopped before leaving stays stopped";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// The guide's page and location: a give-up, a loss and a win each bring the
// player back with the location's note, the page sets its hint again, and
// each visit after the first restarts the location and its game.
TEST_F(LocationReturnTest, TheGuidesLocationRestartsOnEveryVisitAndTellsThePageHowItWent)
{
    MakeStudy(LumoTest::AuthoringExample("page game.scr"));
    MakeDuel("study_pong", LumoTest::AuthoringExample("location game.scr"));
    StartGame();
    OpenLocation("quests\\study\\");
    ASSERT_TRUE(Hinted());
    ASSERT_EQ(TakeErrors(), std::vector<std::string>{});

    const struct {
        const char* way; // what the player does in the duel
        const char* line; // what the page says after it
    } visits[] = {
        {"#8_pressed", "The duel is still to be won."},
        {"mg_pong_fail", "The ball got past you. Try again."},
        {"mg_pong_win", ""},
    };
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.way);
        Quest()->Execute("$line \"\"");
        Quest()->AddMessage("table_is_clicked");
        UntilIn("quests\\study_pong\\");
        Lumo::Quest* duel = Current();
        EXPECT_TRUE(PongPlays()) << "every visit plays the duel anew";
        EXPECT_EQ(duel->mEvaluator->Evaluate("pong_left"), 0.0f);
        duel->AddMessage(visit.way);
        duel->AddMessage("a_message_of_the_location");
        UntilIn("quests\\study\\");
        EXPECT_FALSE(PongPlays());
        EXPECT_FALSE(Quest()->CheckCondition("at_pong")) << "forgotten by the location, gone from the page";
        EXPECT_FALSE(Quest()->CheckCondition("a_message_of_the_location"));
        EXPECT_FALSE(Quest()->CheckCondition("pong_back")) << "the page took it";
        EXPECT_TRUE(Hinted()) << "the page set its hint again";
        EXPECT_EQ(Line(), visit.line);
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    }
    EXPECT_TRUE(Quest()->CheckCondition("study_pong_won"));
    EXPECT_TRUE(Quest()->CheckCondition("door_opened"));
    EXPECT_FALSE(Quest()->mObjects[Quest()->FindObjSilent("door")].mVisible);
    // Won, the table leads nowhere any more.
    Quest()->AddMessage("table_is_clicked");
    Updates(200);
    EXPECT_EQ(Current()->mFolder, "quests\\study\\");
}

// The hint the page set before it opened the location does not come back
// by itself: without the guide's line that sets it again, the hint button
// has nothing to show after the return.
TEST_F(LocationReturnTest, ThePagesHintDoesNotComeBackByItself)
{
    std::string page = LumoTest::AuthoringExample("page game.scr");
    const std::string rehint = "[if pong_back] [forget pong_back] [hint hints any 300 150] [endif]\n";
    ASSERT_NE(page.find(rehint), std::string::npos);
    page.replace(page.find(rehint), rehint.size(), "");
    MakeStudy(page);
    MakeDuel("study_pong", LumoTest::AuthoringExample("location game.scr"));
    StartGame();
    OpenLocation("quests\\study\\");
    ASSERT_TRUE(Hinted());
    Quest()->AddMessage("table_is_clicked");
    UntilIn("quests\\study_pong\\");
    Current()->AddMessage("#8_pressed");
    UntilIn("quests\\study\\");
    EXPECT_FALSE(Hinted());
    EXPECT_TRUE(Quest()->CheckCondition("pong_back")) << "the location's note is there to set it again";
}

} // namespace
} // namespace MiniGameTest
