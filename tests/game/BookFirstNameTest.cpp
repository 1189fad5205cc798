// The first start: once the desk is in, the book asks for the first player's
// name, refuses names that cannot name a folder, and from the accepted name on
// the player's progress is kept (a save left in that player's folder is
// loaded, never overwritten; otherwise a fresh one is written).
#include "BookTestSupport.h"

#include "app/Paths.h"
#include "game/dialogs/ProfileDialogs.h"
#include "widgets/EditWidget.h"
#include "game/player/PlayersList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Lumo;
using namespace LumoTest;

namespace {

class BookFirstNameTest : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        StartBook();
        LocalTexts& t = mApp->mLocalTexts;
        t.list_add_name = "Enter your name";
        t.list_illegal_name = "Letters and digits only.";
        t.list_empty_name = "Type a name.";
        t.first_illegal_name = "None of these signs.";
        t.message_dialog = "Note";
        // The panels stand and leave at once.
        GameConfig& c = mApp->mConfig;
        c.EANIM = c.EDANIM = c.WANIM = c.WDANIM = 0.0;
        // The dialog opens empty: what the tests type is the whole name.
        mApp->mDefaultPlayerName = "";
        std::filesystem::remove(Folder() + "players.lst");
        std::filesystem::remove_all(Folder() + "players");
        mApp->mPlayersList.clear();
        mApp->mNoGameLoaded = true;
        mApp->mNoPlayerYet = true;
    }

    // The game's app-data folder, with "/" for the game's "\\".
    static std::string Folder()
    {
        std::string folder = GetAppDataFolder();
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return folder;
    }

    // The player types each name and presses Enter; each refused name's
    // warning is noted and closed.
    void Answer(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); i++) {
            const std::string name = names[i];
            Driver().On("name: " + name, PanelDriver::Is<Profile::FirstInputDialog>(),
                        [this, name](SlideInPanel*) { mDriver->Type(name.c_str(), true); });
            if (i + 1 < names.size())
                Driver().On("warning after " + name, PanelDriver::Is<Profile::WarningDialog>(),
                            [this](SlideInPanel* p) {
                                mWarnings.push_back(static_cast<Profile::WarningDialog*>(p)->mText);
                                mDriver->ClickAt(p, mApp->mConfig.WBX + 10, mApp->mConfig.EBY + 10);
                            });
        }
    }

    std::vector<std::string> mWarnings;
};

TEST_F(BookFirstNameTest, NamesThatCannotNameAFolderAreRefusedAndAskedAgain)
{
    // Every refused character once, inside a name, and a name of spaces only
    // ('?' is refused too, but the field does not even take it).
    std::vector<std::string> names;
    for (char c : std::string("\\/:*\"<>|@!#$%^&()_+;'.~`"))
        names.push_back(std::string("Ab") + c + "c");
    names.push_back("   ");
    // Spaces, hyphens and digits stand.
    names.push_back("Mia-Lou 2");
    Answer(names);
    Pg()->UpdateF(1.0f);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mWarnings.size(), names.size() - 1);
    EXPECT_EQ(mWarnings.front(), "None of these signs.");
    // A name of spaces only gets the note of its own: there is no name.
    EXPECT_EQ(mWarnings.back(), "Type a name.");
    EXPECT_EQ(std::count(mWarnings.begin(), mWarnings.end(), "Type a name."), 1);
    EXPECT_EQ(mApp->mPlayerName, "Mia-Lou 2");
    EXPECT_FALSE(mApp->mNoPlayerYet);
    // Asked once only.
    Pg()->UpdateF(1.0f);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

// One rule, one note: the first start's box states its own rule (the signs
// it refuses), not the players list's letters-and-digits rule, while a name
// with spaces and a hyphen stands; a text file without that note gives the
// list's note, never an empty box.
TEST_F(BookFirstNameTest, TheRefusalNoteStatesTheFirstStartsOwnRule)
{
    struct Case {
        const char* note;     // the first start's note in the texts
        const char* expected; // the note shown
    } cases[] = {{"No signs such as : or @.", "No signs such as : or @."}, {"", "Letters and digits only."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        mApp->mLocalTexts.first_illegal_name = c.note;
        mApp->mNoPlayerYet = true;
        mWarnings.clear();
        Answer({"Mia:Lou", "Mia-Lou 2"});
        Pg()->UpdateF(1.0f);
        EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
        EXPECT_EQ(mWarnings, std::vector<std::string>{c.expected});
        EXPECT_EQ(mApp->mPlayerName, "Mia-Lou 2");
    }
}

// After the note the refused name is back in the field, selected, in place of
// the default name.
TEST_F(BookFirstNameTest, ARefusedNameComesBackInTheFieldToBeCorrected)
{
    mApp->mDefaultPlayerName = "Reader";
    Answer({"Mia:Lou"});
    Driver().On("warning", PanelDriver::Is<Profile::WarningDialog>(), [this](SlideInPanel* p) {
        mDriver->ClickAt(p, mApp->mConfig.WBX + 10, mApp->mConfig.EBY + 10);
    });
    Driver().On("name kept, then corrected", PanelDriver::Is<Profile::FirstInputDialog>(), [this](SlideInPanel* p) {
        const EditWidget* edit = static_cast<Profile::FirstInputDialog*>(p)->mEdit;
        EXPECT_EQ(edit->mString, "Mia:Lou");
        EXPECT_EQ(edit->mHilitePos, 0);
        mDriver->Type("MiaLou", true);
    });
    Pg()->UpdateF(1.0f);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mPlayerName, "MiaLou");
}

TEST_F(BookFirstNameTest, ABlankNameTakesTheDefaultNameAndABlankDefaultGivesPlayer)
{
    struct Case {
        const char* defaultName;
        const char* typed;
        const char* name;
    };
    const Case cases[] = {{"Reader", "", "Reader"}, {"", "", "Player"}, {"  ", "", "Player"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("default '") + c.defaultName + "'");
        mApp->mDefaultPlayerName = c.defaultName;
        mApp->mNoPlayerYet = true;
        // The dialog opens with the default name: the player clears it.
        Driver().On("name cleared", PanelDriver::Is<Profile::FirstInputDialog>(), [this](SlideInPanel* p) {
            static_cast<Profile::FirstInputDialog*>(p)->mEdit->SetText("");
            mDriver->Type("", true);
        });
        Pg()->UpdateF(1.0f);
        EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
        EXPECT_EQ(mApp->mPlayerName, c.name);
        EXPECT_TRUE(std::filesystem::exists(Folder() + "players/" + GameApp::ProfileFolderName(c.name) + "/save.dat"));
    }
}

TEST_F(BookFirstNameTest, TheAcceptedNameStartsItsProgressAndThePlayersList)
{
    // Not before the desk intro is over, nor over a scene.
    Pg()->mItemProgress[0] = 0.0f;
    mApp->mDesktopTimes[1] = 5.0;
    Pg()->mItemProgress[0] = 1.0f;
    Pg()->UpdateF(1.0f);
    EXPECT_TRUE(mApp->mNoPlayerYet);
    EXPECT_TRUE(mApp->mNoGameLoaded);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "players.lst"));
    Pg()->mItemProgress[0] = 1000.0f;

    Answer({"Anna"});
    Pg()->UpdateF(1.0f);
    EXPECT_EQ(mApp->mPlayerName, "Anna");
    // From now on quitting asks and saves.
    EXPECT_FALSE(mApp->mNoGameLoaded);
    const std::string save = Folder() + "players/" + GameApp::ProfileFolderName("Anna") + "/save.dat";
    EXPECT_TRUE(std::filesystem::exists(save));
    std::string lastPlayer;
    std::string list;
    {
        Buffer data;
        ASSERT_TRUE(mApp->ReadBufferFromFile(Folder() + "players.lst", &data, false));
        EXPECT_TRUE(ReadPlayersList(data, &lastPlayer, &list));
    }
    EXPECT_EQ(lastPlayer, "Anna");
}

TEST_F(BookFirstNameTest, ASaveLeftInThePlayersFolderIsLoadedNotOverwritten)
{
    // Anna's save, with the comic done, outlives a lost players list.
    UseSampleBook();
    mApp->mPlayerName = "Anna";
    mApp->mPages[2].mDone = true;
    mApp->mPages[3].mOpen = true;
    mApp->mSaveCount = 3;
    mApp->SaveGame();
    const std::string save = Folder() + "players/" + GameApp::ProfileFolderName("Anna") + "/save.dat";
    const std::string bytes = TempDir::ReadFile(save);
    ASSERT_FALSE(bytes.empty());
    mApp->ResetProgress();
    std::filesystem::remove(Folder() + "players.lst");
    std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
    mApp->mPlayerName = "";
    mApp->mNoGameLoaded = true;
    mApp->mNoPlayerYet = true;
    ASSERT_FALSE(mApp->mPages[2].mDone);

    Answer({"Anna"});
    Pg()->UpdateF(1.0f);
    EXPECT_TRUE(mApp->mPages[2].mDone);
    EXPECT_TRUE(mApp->mPages[3].mOpen);
    EXPECT_EQ(mApp->mSaveCount, 3);
    EXPECT_EQ(TempDir::ReadFile(save), bytes);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "players.lst"));
}

} // namespace
