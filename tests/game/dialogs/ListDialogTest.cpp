// The player list panel: its lines, plates and answers, adding and deleting
// players, and the folders that go only when OK confirms.
#include "PanelTestSupport.h"
#include "widgets/EditWidget.h"

#include "base/Paths.h"
#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/dialogs/ListDialog.h"
#include "game/player/PlayerFiles.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/system/files.h"
#include "widgets/ListWidget.h"

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;
using namespace LumoTest;

namespace {

// The player list panel is run with a driver that waits for each expected panel in turn and clicks
// or types in it; the folder rules under it are tested directly. A list is written as an index and
// names, each closed by "|". The answer comes back in mListResult in the same form, with -1 as the
// index when the panel was cancelled. Deleting a player removes the line at once but only queues
// the folder, which goes when OK confirms. This helper returns the lines as shown, the empty
// new-player line at the end included.
std::vector<std::string> Lines(Profile::ListDialog* dialog)
{
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->LineCount(); i++)
        lines.push_back(dialog->mList->GetLine(i));
    return lines;
}

TEST(PlayerFolders, OnlyNamedDirectChildrenOfThePlayersFolderMayGo)
{
    // The data folder is global to the process, so it is put back at the end for the tests that
    // follow.
    std::string old = GetAppDataFolder();
    SetAppDataFolder("/data/Game");
    // Read back through the getter and not spelled out: the folder was set without a closing
    // slash, and the paths below need one.
    const std::string players = GetAppDataFolder() + "players/";
    // A folder may go if it is exactly one plain name below players. Refused are the players
    // folder itself, dot names, separators of either kind, control characters, and relative or
    // foreign paths. The name with a null byte is built with its length, as it would otherwise end
    // at "A".
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {players + "ANNA", true},          {players + "BOB2", true},
        {players, false},                  {players + ".", false},
        {players + "..", false},           {players + "A/B", false},
        {players + "A\\B", false},         {players + std::string("A\0B", 3), false},
        {players + "A\x01", false},        {players + "A\x7F", false},
        {"/data/Game/ANNA", false},        {"players/ANNA", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Profile::IsPlayerFolder(c.path), c.allowed) << c.path;
    SetAppDataFolder(old);
}

TEST(PlayerFolders, TheGamesOwnFilesAreTheSaveItsKeptCopiesAndTheirCutWrites)
{
    // The accepted form is save.dat, then optionally .bad, a number after it, and a suffix of 16
    // lower-case hex digits. The number has no leading zero and is not 0. So
    // save.dat.bad.3.0123456789abcdef has all the parts, while 15 digits or capitals fail.
    struct Case {
        const char* name;
        bool own;
    } cases[] = {
        {"save.dat", true},
        {"save.dat.bad", true},
        {"save.dat.bad.1", true},
        {"save.dat.bad.12", true},
        {"save.dat.0123456789abcdef", true},
        {"save.dat.bad.0123456789abcdef", true},
        {"save.dat.bad.3.0123456789abcdef", true},
        {"SAVE.DAT", false},
        {"save.dat.bad.0", false},
        {"save.dat.bad.01", false},
        {"save.dat.bad.", false},
        {"save.dat.bad.1x", false},
        {"save.dat.old", false},
        {"save.dat.0123456789ABCDEF", false},
        {"save.dat.0123456789abcde", false},
        {"notes.txt", false},
        {"notes.txt.0123456789abcdef", false},
        {"players.lst", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlayerFolderFile(c.name), c.own) << c.name;
}

// A player's folder loses what the game wrote there; what the player put
// there stays, and a folder that is a link loses only the link.
TEST(PlayerFolders, DeletingAFolderRemovesOnlyTheGamesFiles)
{
    TempDir root;
    const std::string players = root.MakeDir("players");
    auto write = [&](const std::string& relative) { root.WriteFile("players/" + relative, "bytes"); };
    // lstat looks at the entry itself, so a link counts as there even when its target is gone, and
    // a link is told from what it points to.
    auto there = [&](const std::string& relative) {
        struct stat info;
        return lstat((players + "/" + relative).c_str(), &info) == 0;
    };

    // Only the game's files: the folder goes.
    for (const char* file : {"save.dat", "save.dat.bad", "save.dat.bad.1", "save.dat.0123456789abcdef"})
        write(std::string("ANN/") + file);
    EXPECT_TRUE(DeletePlayerFolder(players + "/ANN"));
    EXPECT_FALSE(there("ANN"));

    // The player's own files and folders stay, with the folder.
    for (const char* file : {"save.dat", "save.dat.bad", "notes.txt", "sub/photo.jpg"})
        write(std::string("BOB/") + file);
    // The link bears a name the game could have used, so the name alone does not decide; the kind
    // of entry counts too.
    ASSERT_EQ(symlink((players + "/BOB/notes.txt").c_str(), (players + "/BOB/save.dat.bad.2").c_str()), 0);
    // False means that the folder is still there, not that nothing was done: the game's own files
    // are gone from it.
    EXPECT_FALSE(DeletePlayerFolder(players + "/BOB"));
    EXPECT_FALSE(there("BOB/save.dat"));
    EXPECT_FALSE(there("BOB/save.dat.bad"));
    EXPECT_TRUE(there("BOB/save.dat.bad.2")) << "a link is not a file the game wrote";
    EXPECT_EQ(TempDir::ReadFile(players + "/BOB/notes.txt"), "bytes");
    EXPECT_EQ(TempDir::ReadFile(players + "/BOB/sub/photo.jpg"), "bytes");

    // A link in the folder's place: the link goes, its target keeps everything.
    for (const char* file : {"save.dat", "notes.txt", "sub/photo.jpg"})
        root.WriteFile(std::string("elsewhere/") + file, "bytes");
    // The relative target is resolved from the players folder, so it reaches elsewhere beside it.
    ASSERT_EQ(symlink("../elsewhere", (players + "/CID").c_str()), 0);
    EXPECT_TRUE(DeletePlayerFolder(players + "/CID"));
    EXPECT_FALSE(there("CID"));
    // Even save.dat stays here: the deletion must not go through the link and clear files behind
    // it.
    for (const char* file : {"save.dat", "notes.txt", "sub/photo.jpg"})
        EXPECT_EQ(TempDir::ReadFile(root.Join(std::string("elsewhere/") + file)), "bytes") << file;

    // A file in the folder's place is not the game's; nothing there at all is done.
    write("DAN");
    EXPECT_FALSE(DeletePlayerFolder(players + "/DAN"));
    EXPECT_TRUE(there("DAN"));
    // A missing folder counts as success, as the wanted state is already reached.
    EXPECT_TRUE(DeletePlayerFolder(players + "/EVE"));
}

// Builds list panels and player folders, and makes the actions the driver runs when an expected
// panel stands. The actions are closures that read the layout when they run, so they follow the
// configured positions. The fixture must outlive them, as they hold its pointer.
class ListDialogTest : public PanelTest {
protected:
    Profile::ListDialog* List(const std::string& players, const std::string& current)
    {
        // The panel is handed out as a bare pointer: a test either gives it to the application or
        // deletes it itself.
        return new Profile::ListDialog(mApp, mApp->mPage, "", players, current);
    }
    // The tests reach the folder with the standard library, past the game's own file functions,
    // hence the conversion to a host path.
    std::string PlayerFolder(const std::string& folder) { return HostPath(GetAppDataFolder() + "players/" + folder); }
    void MakePlayerFolder(const std::string& folder)
    {
        std::filesystem::create_directories(PlayerFolder(folder));
        std::ofstream(PlayerFolder(folder) + "/save.dat") << "save";
    }
    // This follows links, so a link is reported by its target; a test about the link itself has to
    // ask for is_symlink.
    bool Exists(const std::string& folder) { return std::filesystem::exists(PlayerFolder(folder)); }

    // Driver actions, in panel coordinates of the list panel.
    std::function<void(SlideInPanel*)> ClickLine(int line)
    {
        return [this, line](SlideInPanel* p) {
            const GameConfig& c = mApp->mConfig;
            mDriver->ClickAt(p, c.lix + 50, c.liy + 4 + 25 * line + 12);
        };
    }
    // A press on the part of a player's plate the names do not cover.
    std::function<void(SlideInPanel*)> DeleteRow(int row)
    {
        return [this, row](SlideInPanel* p) {
            const GameConfig& c = mApp->mConfig;
            // Five pixels beyond the list's right edge the list does not take the press, and the
            // row follows from y: row 1 is at LRY + 37.
            mDriver->ClickAt(p, c.lix + c.liw + 5, c.LRY + 25 * row + 12);
        };
    }
    std::function<void(SlideInPanel*)> ClickOk()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.lobx + 10, mApp->mConfig.loby + 10); };
    }
    std::function<void(SlideInPanel*)> ClickCancel()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.lcbx + 10, mApp->mConfig.lcby + 10); };
    }
    std::function<void(SlideInPanel*)> ClickYes()
    {
        return [this](SlideInPanel* p) { mDriver->ClickAt(p, mApp->mConfig.DOBX + 10, mApp->mConfig.EBY + 10); };
    }
    std::function<void(SlideInPanel*)> TypeName(const char* name)
    {
        // The pointer is captured and not the text, so the name must live until the step runs, as
        // a literal does.
        return [this, name](SlideInPanel*) { mDriver->Type(name, true); };
    }
    // Notes the message and closes it.
    std::function<void(SlideInPanel*)> NoteMessage()
    {
        return [this](SlideInPanel* p) {
            // The text is noted before the click, which closes the panel. The cast relies on the
            // step being paired with Is<Profile::WarningDialog>.
            mMessages.push_back(static_cast<Profile::WarningDialog*>(p)->mText);
            mDriver->ClickAt(p, mApp->mConfig.WBX + 10, mApp->mConfig.EBY + 10);
        };
    }
    std::function<void(SlideInPanel*)> Check(std::function<void(Profile::ListDialog*)> check,
                                             std::function<void(SlideInPanel*)> then)
    {
        // The checks come first, because the action may close the panel they look at.
        return [check, then](SlideInPanel* p) {
            check(static_cast<Profile::ListDialog*>(p));
            then(p);
        };
    }

    // The texts in the order they were shown, so a test can check the sequence as well as the
    // wording.
    std::vector<std::string> mMessages;
};

TEST_F(ListDialogTest, PlayersListBecomesNameLinesAndTheNewPlayerLine)
{
    StartPanels();
    // The selection goes by the current name and not by the index in front: "1|Anna|Bob|" with
    // "Zed" selects nothing. An empty current name matches a nameless player but never the
    // new-player line.
    struct Case {
        std::string list, current;
        std::vector<std::string> lines;
        int selected;
    } cases[] = {
        {"0|Anna|", "Anna", {"Anna", ""}, 0},
        {"0|Anna|Bob", "Anna", {"Anna", ""}, 0}, // no closing "|": not a name
        {"1|Anna|Bob|", "Bob", {"Anna", "Bob", ""}, 1},
        {"1|Anna|Bob|", "Zed", {"Anna", "Bob", ""}, -1},
        {"", "", {""}, -1},                       // the new-player line is nobody's
        {"0||Anna|", "", {"", "Anna", ""}, 0},    // a nameless player is one
        {"2|A|B|C|D|E|F|", "F", {"A", "B", "C", "D", "E", "F", ""}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Profile::ListDialog* dialog = List(c.list, c.current);
        EXPECT_EQ(Lines(dialog), c.lines);
        EXPECT_EQ(dialog->mList->mSelectIndex, c.selected);
        // The answer starts out as a cancelled one, so a panel that ends without OK reports no
        // choice.
        EXPECT_EQ(dialog->mResultText.substr(0, 3), "-1|");
        // The panel starts below the 600 rows of the screen and slides in from there.
        EXPECT_EQ(dialog->mY, 600);
        // This panel was never given to the application, so the test still owns it.
        delete dialog;
    }
}

uint32_t Pixel(MemoryImage& image, int x, int y)
{
    // The mask drops the top byte, so that just the colour is compared.
    return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFF;
}

TEST_F(ListDialogTest, TheNewPlayerPlateShowsUnderAtMostFivePlayers)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    auto draw = [&](const std::string& players, MemoryImage& screen) {
        Profile::ListDialog* dialog = List(players, "");
        ShowStanding(dialog);
        screen.Create(800, 600);
        // The panel draws in its own coordinates, so the drawing is moved to where it stands on
        // the screen.
        Graphics g(&screen);
        g.Translate(dialog->mX, dialog->mY);
        dialog->Draw(&g);
        // The position is copied before closing, as the panel must not be touched afterwards.
        Point at(dialog->mX, dialog->mY);
        mApp->CloseDialog(988);
        // One update clears the closed panel away before the next one is shown under the same id.
        Updates(1);
        return at;
    };
    MemoryImage four, five, six;
    Point at = draw("0|A|B|C|D|", four);
    draw("0|A|B|C|D|E|", five);
    draw("0|A|B|C|D|E|F|", six);
    // A point of a plate right of its text, on row 5 and on row 6 (each row
    // is bare under one player less).
    int x = at.x + c.LABX + 200, row5 = at.y + c.LABY + 25 * 5 + 12, row6 = at.y + c.LABY + 25 * 6 + 12;
    // With five players row 5 holds the new-player plate, while with four that plate is on row 4
    // and row 5 is bare: the pixels differ.
    EXPECT_NE(Pixel(five, x, row5), Pixel(four, x, row5));
    // Six players fill rows 0 to 5. Row 6 must look as bare as it does under five, so no plate is
    // drawn there.
    EXPECT_EQ(Pixel(six, x, row6), Pixel(five, x, row6));
}

TEST_F(ListDialogTest, AddingANameChoosesItAndOKReportsTheNewList)
{
    StartPanels();
    Driver()
        .On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(), ClickLine(1))
        .On("name: Bob2", PanelDriver::Is<Profile::InputDialog>(), TypeName("Bob2"))
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(),
            Check(
                [](Profile::ListDialog* d) {
                    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Anna", "Bob2", ""}));
                    EXPECT_EQ(d->mList->mSelectIndex, 1);
                },
                ClickOk()));
    RunListDialog(List("0|Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    // The index in front is that of the chosen player, here the one just added.
    EXPECT_EQ(mApp->mListResult, "1|Anna|Bob2|");
}

TEST_F(ListDialogTest, RefusedNamesAreAskedAgainUntilCancelled)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    // "ANNA" clashes with Anna because names are compared without regard to case. "bob_" breaks
    // two rules, being taken and holding an underscore, so it gives two notes, the one for a taken
    // name first. After each refusal the name panel opens again, until Cancel ends it.
    Driver()
        .On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(), ClickLine(2))
        .On("name: with a space", PanelDriver::Is<Profile::InputDialog>(), TypeName("Bo b"))
        .On("message: illegal", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("name: Anna in capitals", PanelDriver::Is<Profile::InputDialog>(), TypeName("ANNA"))
        .On("message: exists", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("name: bob_ (both)", PanelDriver::Is<Profile::InputDialog>(), TypeName("bob_"))
        .On("message: exists", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("message: illegal", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("name: Cancel", PanelDriver::Is<Profile::InputDialog>(),
            [&](SlideInPanel* p) { mDriver->ClickAt(p, c.ECBX + 10, c.EBY + 10); })
        .On("list: Cancel", PanelDriver::Is<Profile::ListDialog>(),
            Check(
                [](Profile::ListDialog* d) {
                    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Anna", "bob_", ""}));
                    // The click had moved the choice to the new-player line. After the cancelled
                    // name it falls to the last player and does not go back to Anna.
                    EXPECT_EQ(d->mList->mSelectIndex, 1); // the last player
                },
                ClickCancel()));
    RunListDialog(List("0|Anna|bob_|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    const LocalTexts& t = mApp->mLocalTexts;
    EXPECT_EQ(mMessages, (std::vector<std::string>{t.list_illegal_name, t.list_exists_name, t.list_exists_name,
                                                   t.list_illegal_name}));
    // A cancelled answer still carries the names; just the index says that nothing was chosen.
    EXPECT_EQ(mApp->mListResult, "-1|Anna|bob_|");
}

// After the note the refused name is back in the field, all of it selected:
// a key corrects it, typing replaces it.
TEST_F(ListDialogTest, ARefusedNameComesBackInTheFieldToBeCorrected)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    Driver()
        .On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(), ClickLine(1))
        .On("name: with spaces", PanelDriver::Is<Profile::InputDialog>(), TypeName("Tess Fan 2"))
        .On("message: illegal", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("name: kept, then Cancel", PanelDriver::Is<Profile::InputDialog>(),
            [&](SlideInPanel* p) {
                const EditWidget* edit = static_cast<Profile::InputDialog*>(p)->mEdit;
                EXPECT_EQ(edit->mString, "Tess Fan 2");
                EXPECT_EQ(edit->mHilitePos, 0);
                // "Tess Fan 2" has 10 characters, so a selection from 0 to 10 covers all of it.
                EXPECT_EQ(edit->mCursorPos, 10);
                mDriver->ClickAt(p, c.ECBX + 10, c.EBY + 10);
            })
        .On("list: Cancel", PanelDriver::Is<Profile::ListDialog>(), ClickCancel());
    RunListDialog(List("0|Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mMessages, std::vector<std::string>{mApp->mLocalTexts.list_illegal_name});
}

// A name of spaces only is no name: its own note says so, and the name is
// asked for again.
TEST_F(ListDialogTest, ABlankNameGetsTheNoteOfItsOwn)
{
    StartPanels();
    Driver()
        .On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(), ClickLine(1))
        .On("name: three spaces", PanelDriver::Is<Profile::InputDialog>(), TypeName("   "))
        .On("message: empty", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("name: Bob", PanelDriver::Is<Profile::InputDialog>(), TypeName("Bob"))
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(), ClickOk());
    RunListDialog(List("0|Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    // One note, and not the one for illegal characters, although spaces are refused elsewhere: the
    // blank name is told apart first.
    EXPECT_EQ(mMessages, std::vector<std::string>{mApp->mLocalTexts.list_empty_name});
    EXPECT_EQ(mApp->mListResult, "1|Anna|Bob|");
}

TEST_F(ListDialogTest, SixPlayersTakeNoMoreAndTheLastLineChoosesTheLastPlayer)
{
    StartPanels();
    Profile::ListDialog* dialog = List("0|A|B|C|D|E|F|", "A");
    ShowStanding(dialog);
    dialog->ListClicked(1, 6, 1);
    EXPECT_EQ(dialog->mList->mSelectIndex, 5);
    // The panel itself is the only one, so no name panel was opened over it.
    EXPECT_EQ(mApp->CountDialogs(), 1);
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 1);
}

TEST_F(ListDialogTest, ADeletedPlayersFolderGoesOnlyWhenOKIsReleased)
{
    StartPanels();
    // The folders carry the names in capitals, while the list shows them as typed.
    for (const char* folder : {"ANNA", "BOB", "CARL"})
        MakePlayerFolder(folder);
    Driver()
        .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(1))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(),
            Check(
                [this](Profile::ListDialog* d) {
                    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Anna", "Carl", ""}));
                    // The choice moves to the deleted row, which now holds Carl. Anna, chosen at
                    // the start, is not chosen again.
                    EXPECT_EQ(d->mList->mSelectIndex, 1); // the row Bob had
                    // The line is gone already but the folder is not, so cancelling could still
                    // keep it.
                    EXPECT_TRUE(Exists("BOB"));
                },
                ClickOk()));
    RunListDialog(List("0|Anna|Bob|Carl|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mListResult, "1|Anna|Carl|");
    EXPECT_FALSE(Exists("BOB"));
    EXPECT_TRUE(Exists("ANNA"));
    EXPECT_TRUE(Exists("CARL"));
}

// Bob's folder is a link to a folder of the player's, Carl's holds a note of
// his: OK removes the link and the game's files, nothing else.
TEST_F(ListDialogTest, DeletingPlayersLeavesWhatTheGameDidNotWrite)
{
    StartPanels();
    MakePlayerFolder("ANNA");
    // It lies beside the players folder, so whatever is lost there was reached through the link.
    const std::string elsewhere = HostPath(GetAppDataFolder() + "elsewhere");
    std::filesystem::create_directories(elsewhere + "/sub");
    for (const char* file : {"/save.dat", "/notes.txt", "/sub/photo.jpg"})
        std::ofstream(elsewhere + file) << "mine";
    std::filesystem::create_directories(PlayerFolder(""));
    std::filesystem::create_directory_symlink(elsewhere, PlayerFolder("BOB"));
    MakePlayerFolder("CARL");
    std::ofstream(PlayerFolder("CARL") + "/notes.txt") << "mine";
    // Row 0 is deleted twice: once Bob is gone, Carl has moved up to it.
    Driver()
        .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(0))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: delete Carl", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(0))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(), ClickOk());
    RunListDialog(List("0|Bob|Carl|Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mListResult, "0|Anna|");
    // The link is asked for by itself, because Exists would also be false for a link whose target
    // had been removed.
    EXPECT_FALSE(std::filesystem::is_symlink(PlayerFolder("BOB")));
    EXPECT_FALSE(Exists("BOB"));
    for (const char* file : {"/save.dat", "/notes.txt", "/sub/photo.jpg"}) {
        std::ifstream in(elsewhere + file);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "mine") << file;
    }
    EXPECT_FALSE(std::filesystem::exists(PlayerFolder("CARL") + "/save.dat"));
    // The note keeps Carl's folder alive, although Carl is gone from the list.
    EXPECT_TRUE(std::filesystem::exists(PlayerFolder("CARL") + "/notes.txt"));
    EXPECT_TRUE(Exists("ANNA"));
}

TEST_F(ListDialogTest, CancelAndEscapeKeepEveryFolder)
{
    StartPanels();
    for (const char* folder : {"ANNA", "BOB"})
        MakePlayerFolder(folder);
    // One queue of steps serves two runs of the panel: the first ends with Cancel, and the second
    // starts at the repeated deletion of Bob. Between them the second deletion in the first run,
    // of the one player left, is refused with a message.
    Driver()
        .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(1))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: the last player", PanelDriver::Is<Profile::ListDialog>(),
            Check([](Profile::ListDialog* d) { EXPECT_EQ(d->mList->mSelectIndex, 0); }, DeleteRow(0)))
        .On("message: the last player stays", PanelDriver::Is<Profile::WarningDialog>(), NoteMessage())
        .On("list: Cancel", PanelDriver::Is<Profile::ListDialog>(), ClickCancel())
        .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(1))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: Escape", PanelDriver::Is<Profile::ListDialog>(),
            [this](SlideInPanel*) { InjectKey(mApp->mHWnd, SDLK_ESCAPE, true); });
    RunListDialog(List("0|Anna|Bob|", "Anna"));
    // The cancelled answer has lost Bob's line, yet his folder must still be there, as checked at
    // the end. The names in the answer thus do not tell which folders exist.
    EXPECT_EQ(mApp->mListResult, "-1|Anna|");
    RunListDialog(List("0|Anna|Bob|", "Anna"));
    // The step sent only the press, so the key is released here and not left held.
    InjectKey(mApp->mHWnd, SDLK_ESCAPE, false);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mListResult, "-1|Anna|");
    EXPECT_EQ(mMessages, std::vector<std::string>{mApp->mLocalTexts.list_lastsel});
    EXPECT_TRUE(Exists("BOB"));
    EXPECT_TRUE(Exists("ANNA"));
}

TEST_F(ListDialogTest, EscapeActsOnlyOnAStandingPanelOfAnActiveWindow)
{
    StartPanels();
    WidgetManager* keys = mApp->mWidgetManager;
    // Held from before the panel came: never its press.
    keys->KeyDown(VK_ESCAPE);
    Profile::ListDialog* dialog = List("0|Anna|Bob|", "Anna");
    // Added by hand and not run in the nested loop, so that each update can be stepped and
    // checked.
    mApp->AddDialog(988, dialog);
    while (dialog->mSlide < 1.0f) {
        dialog->Update();
        EXPECT_FALSE(dialog->mClosing);
    }
    dialog->Update();
    EXPECT_FALSE(dialog->mClosing) << "a key held from before";
    keys->KeyUp(VK_ESCAPE);
    // Pressed while a panel of this one runs: that panel's press.
    dialog->mInputEnabled = false;
    keys->KeyDown(VK_ESCAPE);
    keys->KeyUp(VK_ESCAPE);
    dialog->Update();
    dialog->mInputEnabled = true;
    // Enabling input again does not bring the press back: the update made while input was off used
    // it up.
    dialog->Update();
    EXPECT_FALSE(dialog->mClosing) << "a press meant for the panel over it";
    // Away from the window a press waits; back, it cancels.
    mApp->mActive = false;
    keys->KeyDown(VK_ESCAPE);
    keys->KeyUp(VK_ESCAPE);
    dialog->Update();
    EXPECT_FALSE(dialog->mClosing);
    mApp->mActive = true;
    // Here the press was not used up. Unlike one made under another panel, it stays pending until
    // the window is active again.
    dialog->Update();
    EXPECT_TRUE(dialog->mClosing);
    EXPECT_EQ(dialog->mResultId, 3);

    // Reported one update after the panel has left and hidden itself.
    while (dialog->mSlide != 2.0f)
        dialog->Update();
    EXPECT_FALSE(dialog->mVisible);
    // The panel is hidden but still registered, so code that looks for it by id finds it for one
    // more update.
    EXPECT_EQ(mApp->GetDialog(988), dialog);
    dialog->Update();
    EXPECT_EQ(mApp->GetDialog(988), nullptr);
    mApp->ProcessDeferredDeletes(); // closed outside any step: deleted here
    EXPECT_EQ(mApp->mListResult, "-1|Anna|Bob|");
}

TEST_F(ListDialogTest, ANamelessPlayerLineDeletesNoFolder)
{
    StartPanels();
    MakePlayerFolder("ANNA");
    // A nameless player's folder path would be the players folder itself, and removing that would
    // touch everybody's saves. The line goes, but no folder may go with it.
    Driver()
        .On("list: delete the nameless player", PanelDriver::Is<Profile::ListDialog>(), DeleteRow(0))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickYes())
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(), ClickOk());
    RunListDialog(List("1||Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mListResult, "0|Anna|");
    EXPECT_TRUE(Exists("ANNA"));
    EXPECT_TRUE(std::filesystem::exists(HostPath(GetAppDataFolder() + "players")));
}

TEST_F(ListDialogTest, OKWithNobodyChosenAsksAndComesBackWithItsQueue)
{
    StartPanels();
    MakePlayerFolder("BOB");
    // "Zed" is not in the list, so nobody is chosen when OK is clicked first.
    Profile::ListDialog* dialog = List("0|Anna|Carl|", "Zed");
    // A deletion queued earlier in this panel (Bob's row is gone already).
    dialog->mPendingDeletes.push_back(GetAppDataFolder() + "players/BOB");
    Driver()
        .On("list: OK with nobody chosen", PanelDriver::Is<Profile::ListDialog>(), ClickOk())
        .On("message: choose first", PanelDriver::Is<Profile::WarningDialog>(),
            [this](SlideInPanel* p) {
                // OK without a choice is not a confirmation, so the queued folder must still be
                // there while the message shows.
                EXPECT_TRUE(Exists("BOB"));
                NoteMessage()(p);
            })
        .On("list: Carl, then OK", PanelDriver::Is<Profile::ListDialog>(), [this](SlideInPanel* p) {
            // ClickLine returns an action, which is run at once here, so that the choice and OK
            // fall into one step.
            ClickLine(1)(p);
            ClickOk()(p);
        });
    RunListDialog(dialog);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mMessages, std::vector<std::string>{mApp->mLocalTexts.list_nosel});
    EXPECT_EQ(mApp->mListResult, "1|Anna|Carl|");
    // The queue survived the refused OK and was carried out by the second one.
    EXPECT_FALSE(Exists("BOB"));
}

TEST_F(ListDialogTest, CancellingTheNameEndsTheAskingEvenBesideANamelessPlayer)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    Driver()
        .On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(), ClickLine(2))
        .On("name: Cancel", PanelDriver::Is<Profile::InputDialog>(),
            [&](SlideInPanel* p) { mDriver->ClickAt(p, c.ECBX + 10, c.EBY + 10); })
        .On("list: OK", PanelDriver::Is<Profile::ListDialog>(), ClickOk());
    RunListDialog(List("1||Anna|", "Anna"));
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mMessages.empty());
    // The last player, index 1, is chosen after the cancelled name, so OK has an answer to report.
    EXPECT_EQ(mApp->mListResult, "1||Anna|");
}

TEST_F(ListDialogTest, AnApplicationThatStopsLeavesTheCancelledAnswer)
{
    StartPanels();
    // The step gives no answer; it makes the waiting loop itself stop.
    Driver().On("list: the application stops", PanelDriver::Is<Profile::ListDialog>(),
                [this](SlideInPanel*) { mApp->mLeaveNestedLoops = true; });
    // An older answer is in place, so the check shows that it is replaced and cannot be mistaken
    // for the new one.
    mApp->mListResult = "0|Old|";
    RunListDialog(List("1|Anna|Bob|", "Bob"));
    EXPECT_EQ(mApp->mListResult, "-1|Anna|Bob|");
    // Lowered again so that the updates below run as usual.
    mApp->mLeaveNestedLoops = false;
    // Closed by the wait, deleted later: it no longer writes into the game object.
    mApp->mListResult = "unchanged";
    Updates(1);
    // Carries out the pending deletion, the last moment at which the panel could write its answer.
    mApp->ProcessDeferredDeletes();
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_EQ(mApp->mListResult, "unchanged");
}

} // namespace
