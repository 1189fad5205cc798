// The book's profile button: the player list, the player chosen there and
// the loading of that player's progress.
#include "BookTestSupport.h"

#include "base/Paths.h"
#include "game/dialogs/ListDialog.h"
#include "game/dialogs/ProfileDialogs.h"
#include "game/player/PlayersList.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class BookProfileTest : public BookTest {
protected:
    void StartLog()
    {
        FILE* log = fopen("log.txt", "wb");
        ASSERT_NE(log, nullptr);
        fclose(log);
    }
    std::string LogText()
    {
        Buffer log;
        mApp->ReadBufferFromFile("log.txt", &log, true);
        return std::string((const char*)log.GetDataPtr(), log.GetDataLen());
    }
    void StartProfiles()
    {
        StartBook();
        Lumo::LocalTexts& t = mApp->mLocalTexts;
        t.list_ok = "OK", t.list_cancel = "Cancel", t.list_title = "Players", t.list_new = "New player...";
        t.menu_list_dialog = "Choose a player.", t.loading = "Loading...";
        Pg()->mProfileFrame = 1.0f;
    }
    std::function<void(SlideInPanel*)> ClickLine(int line)
    {
        return [this, line](SlideInPanel* p) {
            const GameConfig& c = mApp->mConfig;
            mDriver->ClickAt(p, c.lix + 50, c.liy + 4 + 25 * line + 12);
        };
    }
    std::function<void(SlideInPanel*)> ClickOk()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.lobx + 10, mApp->mConfig.loby + 10); };
    }
    // A press on the part of a player's plate the names do not cover, then Yes.
    std::function<void(SlideInPanel*)> DeleteRow(int row)
    {
        return [this, row](SlideInPanel* p) {
            const GameConfig& c = mApp->mConfig;
            mDriver->ClickAt(p, c.lix + c.liw + 5, c.LRY + 25 * row + 12);
        };
    }
    std::function<void(SlideInPanel*)> ClickYes()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.DOBX + 10, mApp->mConfig.EBY + 10); };
    }
    // Anna and Bob each with a save of the book's pages, Anna playing: no
    // load made by the test writes the list by the way.
    void TwoPlayersWithSaves()
    {
        for (const char* name : {"Bob", "Anna"}) {
            mApp->mPlayerName = name;
            mApp->mPlayersList = "0|Anna|Bob|";
            mApp->SaveGame();
        }
    }
    // A scripted player of its own for the next run of the panel.
    void NewDriver()
    {
        mApp->mWidgetManager->RemoveWidget(mDriver.get());
        mDriver.reset();
    }
    // The last player and the list as the next start reads them.
    std::string StoredList()
    {
        Buffer data;
        std::string last;
        std::string list;
        if (!mApp->ReadBufferFromFile(GetAppDataFolder() + "players.lst", &data, true) ||
            !ReadPlayersList(data, &last, &list))
            return "(no list)";
        return last + " " + list;
    }
    std::function<void(SlideInPanel*)> ClickCancel()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.lcbx + 10, mApp->mConfig.lcby + 10); };
    }
};

TEST_F(BookProfileTest, ChoosingAPlayerLoadsThatPlayersProgress)
{
    StartProfiles();
    mApp->mPlayerName = "Anna";
    mApp->mPlayersList = "0|Anna|Bob|";
    std::string header;
    Driver().On("list: Bob, then OK", PanelDriver::Is<Profile::ListDialog>(), [&](SlideInPanel* p) {
        header = p->mHeader;
        ClickLine(1)(p);
        ClickOk()(p);
    });
    // The loading panel loads the player once it stands; the log shows it.
    StartLog();
    Pg()->ButtonClicked(4);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(header, "Choose a player.");
    EXPECT_EQ(mApp->mListResult, "1|Anna|Bob|");
    EXPECT_EQ(mApp->mPlayerName, "Bob");
    EXPECT_EQ(mApp->mPlayersList, "1|Anna|Bob|");
    EXPECT_NE(LogText().find("Loading game"), std::string::npos);
}

// The list the panel's OK leaves is the one the next start reads: a deleted
// player stays deleted, a chosen one stays chosen, though nobody saved since.
// Cancel writes nothing.
TEST_F(BookProfileTest, OKWritesThePlayersListAtOnce)
{
    StartProfiles();
    UseSampleBook();
    TwoPlayersWithSaves();
    ASSERT_EQ(StoredList(), "Anna 0|Anna|Bob|");
    Driver()
        .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(1))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(), ClickOk());
    Pg()->ButtonClicked(4);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mPlayersList, "0|Anna|");
    EXPECT_EQ(StoredList(), "Anna 0|Anna|");

    TwoPlayersWithSaves();
    NewDriver();
    Pg()->mProfileFrame = 1.0f; // the pointer on the button again
    Driver().On("list: Bob, then OK", PanelDriver::Is<Profile::ListDialog>(), [&](SlideInPanel* p) {
        ClickLine(1)(p);
        ClickOk()(p);
    });
    Pg()->ButtonClicked(4);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mPlayerName, "Bob");
    EXPECT_EQ(StoredList(), "Bob 1|Anna|Bob|");

    NewDriver();
    Pg()->mProfileFrame = 1.0f; // the pointer on the button again
    Driver().On("list: Anna, then Cancel", PanelDriver::Is<Profile::ListDialog>(), [&](SlideInPanel* p) {
        ClickLine(0)(p);
        ClickCancel()(p);
    });
    Pg()->ButtonClicked(4);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(StoredList(), "Bob 1|Anna|Bob|");
}

TEST_F(BookProfileTest, AnEmptyListStartsWithTheCurrentPlayerAndCancelChangesNothing)
{
    StartProfiles();
    mApp->mPlayerName = "Anna";
    mApp->mPlayersList = "";
    std::vector<std::string> lines;
    Driver().On("list: Cancel", PanelDriver::Is<Profile::ListDialog>(), [&](SlideInPanel* p) {
        auto* list = static_cast<Profile::ListDialog*>(p);
        lines.push_back(list->PlayerNames());
        ClickCancel()(p);
    });
    StartLog();
    Pg()->ButtonClicked(4);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(lines, std::vector<std::string>{"Anna|"});
    EXPECT_EQ(mApp->mPlayersList, "0|Anna|");
    EXPECT_EQ(mApp->mListResult.substr(0, 3), "-1|");
    EXPECT_EQ(mApp->mPlayerName, "Anna");
    EXPECT_EQ(LogText().find("Loading game"), std::string::npos);
    Updates(2);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

} // namespace
