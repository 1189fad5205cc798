// Cursor rescaling, the two sound groups, the window overrides, the command
// line option, the log file and the recorded pointer and keys.
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Image.h"
#include "platform/user/input_inject.h"
#include "support/GameShell.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace Lumo;
using namespace LumoTest;

namespace {

// Reads the log in binary, so the carriage returns stay in and are stripped here by hand. Blank
// lines are kept as empty strings, and a file that does not open gives an empty list.
std::vector<std::string> LogLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Adds nothing to the shell fixture; it gives these tests a suite name of their own.
class GameAppWindowTest : public GameShellTest {};

TEST_F(GameAppWindowTest, CursorsFollowTheDisplaysOutputHeight)
{
    StartGame();
    ASSERT_EQ(IMAGE_CUR_LOUPE->GetWidth(), 32);
    // The size is 32 * outputHeight / 600 with the fraction dropped: 768 gives 40.96 and so 40,
    // 1024 gives 54.6 and so 54, 300 gives 16.
    struct Case {
        int outputHeight;
        int size;
    } cases[] = {{600, 32}, {768, 40}, {1024, 54}, {300, 16}};
    for (const Case& c : cases) {
        // The output height is written straight into the display, so no real screen change is
        // needed before the rebuild.
        mApp->mDDInterface->mOutputRect.mHeight = c.outputHeight;
        // Set before the rebuild, to check below that the rebuild hands the same cursor back.
        mApp->SetCursor(CURSOR_WAIT);
        mApp->RebuildCursors();
        for (int id : {CURSOR_POINTER, CURSOR_HAND, CURSOR_WAIT, CURSOR_DRAGGING}) {
            EXPECT_EQ(mApp->mCursorImages[id]->GetWidth(), c.size) << c.outputHeight << " cursor " << id;
            EXPECT_EQ(mApp->mCursorImages[id]->GetHeight(), c.size) << c.outputHeight << " cursor " << id;
        }
        EXPECT_EQ(IMAGE_CUR_LOUPE_REAL->GetWidth(), 32); // the text cursor keeps its size
        EXPECT_EQ(mApp->GetCursor(), CURSOR_WAIT);
    }
    // Always drawn from the pristine copies, never from an earlier rescale.
    for (DDImage* copy : mApp->mCursorCopies)
        EXPECT_EQ(copy->GetWidth(), 32);
}

TEST_F(GameAppWindowTest, CursorRebuildLogsItsStagesAndFailsBeforeTheCopiesExist)
{
    // Log appends to a file that exists and does not create one, so an empty file has to be there
    // first.
    std::ofstream(mWork.Join("log.txt")) << "";
    MakeApp(); // its constructor logs "Creating widgets"
    std::filesystem::resize_file(mWork.Join("log.txt"), 0);
    mApp->SetCursor(CURSOR_HAND);
    mApp->RebuildCursors();
    // The failed rebuild leaves no cursor at all: the hand set above is not put back.
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    EXPECT_EQ(LogLines(mWork.Join("log.txt")),
              (std::vector<std::string>{"Cursor change started", "Cursor change failed"}));

    // The start makes the cursor copies, so the same call now runs through all its stages.
    ASSERT_TRUE(InitApp());
    // The start rebuilds the cursors and logs that as well; emptying the file leaves the lines of
    // the next call alone.
    std::filesystem::resize_file(mWork.Join("log.txt"), 0);
    mApp->RebuildCursors();
    EXPECT_EQ(LogLines(mWork.Join("log.txt")),
              (std::vector<std::string>{"Cursor change started", "  Cursor change: stage 1",
                                        "  Cursor change: stage 2", "  Cursor change: stage 3",
                                        "  Cursor change: stage 4", "  Cursor change: stage 5",
                                        "  Cursor change: stage 6", "  Cursor change: stage 7",
                                        "Cursor change finished"}));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(GameAppWindowTest, ScreenModeChangeRebuildsTheCursors)
{
    StartGame();
    // Made after the start, so the first line in it belongs to the mode change.
    std::ofstream(mWork.Join("log.txt")) << "";
    mApp->ChangeScreenMode(true, mApp->Is3DEnabled(), true);
    std::vector<std::string> lines = LogLines(mWork.Join("log.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Switch screen");
    EXPECT_EQ(lines.back(), "Cursor change finished");
}

TEST_F(GameAppWindowTest, BothSoundGroupsAreSilentWhileMuted)
{
    // Put in place before the start, so that the volumes set during the start are recorded too.
    RecordingSoundManager* sound = new RecordingSoundManager();
    MakeApp()->mSoundManager = sound; // the application deletes it
    StartGame();
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[0], 0.5);
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[1], 0.85);
    EXPECT_DOUBLE_EQ(sound->mVolume, 1.0); // set once; the effect volumes live in the groups

    // From here on the setters must reach the groups and leave the overall volume at 1.0.
    mApp->SetSfxVolume(0.3);
    mApp->SetGroup1Volume(0.6);
    EXPECT_DOUBLE_EQ(sound->mVolume, 1.0);
    mApp->Mute(false);
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[0], 0.0);
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[1], 0.0);
    mApp->SetGroup1Volume(0.7); // stored while muted
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[1], 0.0);
    mApp->Mute(true);
    // Two mutes are in force and this lifts one of them, so the groups stay at zero until the
    // second Unmute.
    mApp->Unmute(true);
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[0], 0.0);
    mApp->Unmute(false);
    // Group 0 returns to the 0.3 set before the mute, group 1 to the 0.7 stored during it.
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[0], 0.3);
    EXPECT_DOUBLE_EQ(sound->mGroupVolumes[1], 0.7);
    EXPECT_DOUBLE_EQ(mApp->mSfxVolume, 0.3);
    EXPECT_DOUBLE_EQ(mApp->mGroup1Volume, 0.7);
}

TEST_F(GameAppWindowTest, VolumesAreOnlyStoredWithoutASoundManager)
{
    // This object is not initialised, so the setters and both mute calls have to work with no
    // manager to pass a volume to.
    GameApp app;
    app.SetSfxVolume(0.2);
    app.SetGroup1Volume(0.4);
    app.Mute(false);
    app.Unmute(false);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.2);
    EXPECT_DOUBLE_EQ(app.mGroup1Volume, 0.4);
}

TEST_F(GameAppWindowTest, CursorsOption)
{
    // The value must match "custom" exactly, case included; an empty or different value selects
    // the system cursors.
    struct Case {
        const char* value;
        bool custom;
    } cases[] = {{"custom", true}, {"system", false}, {"", false}, {"Custom", false}};
    GameApp app;
    for (const Case& c : cases) {
        // Starts from the opposite setting, so an option that did nothing would fail.
        app.mCustomCursors = !c.custom;
        app.ApplyCommandLineOption("-cursors", c.value);
        EXPECT_EQ(app.mCustomCursors, c.custom) << c.value;
    }
    // Other options still reach the framework.
    app.ApplyCommandLineOption("-play", "recorded.dmo");
    EXPECT_TRUE(app.mDemoPlaying);
}

TEST_F(GameAppWindowTest, LogAppendsOnlyToAnExistingFile)
{
    MakeApp();
    mApp->Log("nothing");
    EXPECT_FALSE(std::filesystem::exists(mWork.Join("log.txt")));
    std::ofstream(mWork.Join("log.txt")) << "first\r\n";
    mApp->Log("second");
    // An empty text still adds a line end, which is the last \r\n expected below.
    mApp->Log("");
    std::ifstream in(mWork.Join("log.txt"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "first\r\nsecond\r\n\r\n");
}

TEST_F(GameAppWindowTest, OpeningADialogClearsTheQuestsHover)
{
    StartGame();
    QuestBase* quest = mApp->mQuest;
    quest->mHoverObject = 5;
    quest->mPressedObject = 6;
    Dialog* dialog = new Dialog(nullptr, nullptr, 40, false, "Header", "Lines", "OK", BUTTONS_FOOTER);
    mApp->AddDialog(40, dialog);
    EXPECT_EQ(quest->mHoverObject, -1);
    EXPECT_EQ(quest->mPressedObject, -1);
    // Hover is set again while the first dialog is still open, to check the AddDialog overload
    // that takes the id from the dialog itself, here 41.
    quest->mHoverObject = 7;
    Dialog* second = new Dialog(nullptr, nullptr, 41, false, "Header", "Lines", "OK", BUTTONS_FOOTER);
    mApp->AddDialog(second);
    EXPECT_EQ(quest->mHoverObject, -1);
    EXPECT_EQ(mApp->GetDialog(41), second);
}

TEST_F(GameAppWindowTest, DetachingRemovesEveryWidgetWithoutDeletingIt)
{
    StartGame();
    // Kept aside because the manager's list is empty after the detach and the widget must still be
    // readable.
    Widget* page = mApp->mPage;
    mApp->DetachAllWidgets("anything");
    EXPECT_TRUE(mApp->mWidgetsDetached);
    EXPECT_TRUE(mApp->mWidgetManager->mChildren.empty());
    EXPECT_EQ(page->mManager, nullptr); // still alive: the game deletes it at the end
}

TEST_F(GameAppWindowTest, FullScreenFocusTakesTheSystemMenuAwayAndBack)
{
    StartGame();
    HWND window = mApp->mHWnd;
    // The system menu bit is set by hand, so the test does not depend on the style the window was
    // created with.
    LONG style = GetWindowLongA(window, GWL_STYLE) | (LONG)WS_SYSMENU;
    SetWindowLongA(window, GWL_STYLE, style);
    mApp->mWindowed = true; // a first start has gone full screen
    mApp->GotFocus(); // windowed: nothing
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & (LONG)WS_SYSMENU, 0);
    mApp->mWindowed = false;
    mApp->GotFocus();
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (LONG)WS_SYSMENU, 0);
    // The menu comes back on losing focus although the game is still full screen.
    mApp->LostFocus();
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & (LONG)WS_SYSMENU, 0);
    mApp->mWindowed = true;
}

TEST_F(GameAppWindowTest, PointerAndKeysAreTheDispatchedOnes)
{
    StartGame();
    InjectMouseMove(mApp->mHWnd, 123, 456);
    // Injected input does not change the game's state by itself; it has to be dispatched during
    // updates before the queries see it.
    Updates(2);
    EXPECT_EQ(mApp->GetMousePos(), Point(123, 456));
    EXPECT_FALSE(mApp->IsKeyDown(VK_ESCAPE));
    InjectKey(mApp->mHWnd, SDLK_ESCAPE, true);
    Updates(2);
    EXPECT_TRUE(mApp->IsKeyDown(VK_ESCAPE));
    InjectKey(mApp->mHWnd, SDLK_ESCAPE, false);
    Updates(2);
    EXPECT_FALSE(mApp->IsKeyDown(VK_ESCAPE));
    // Codes below zero or far too large must answer false like a key that is up.
    for (int key : {-1, 255, 100000})
        EXPECT_FALSE(mApp->IsKeyDown(key)) << key;
}

TEST_F(GameAppWindowTest, HoldsAskWhetherThePlayerIsAwayNotWhetherMuted)
{
    StartGame();
    // Both flags are set by hand, so the answers do not hang on the real window's state. Either
    // one, inactive or minimised, is enough for true.
    mApp->mActive = true;
    mApp->mMinimized = false;
    mApp->Mute(false); // a mute from the options or a demo fast-forward
    EXPECT_FALSE(mApp->IsInactiveOrMinimized());
    mApp->mActive = false;
    EXPECT_TRUE(mApp->IsInactiveOrMinimized());
    mApp->mActive = true;
    mApp->mMinimized = true;
    EXPECT_TRUE(mApp->IsInactiveOrMinimized());
    mApp->mMinimized = false;
}
