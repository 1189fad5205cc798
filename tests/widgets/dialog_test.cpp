/*
 * Tests Dialog and DialogButton: layout, colours, preferred height, dragging, the blocking wait
 * for a result, modality and drawing. ScriptedApp stands in for the running program: WaitForResult
 * calls its RunAppStep, which takes one prepared action per step, so a test decides exactly what
 * happens during the wait. Those actions mostly send input through RunScript, and button reports
 * end up in the application's log. Ownership matters throughout: dialogs on the stack are detached
 * by DetachAll before they go, while those given to the application are deleted by it, at the end
 * of the loop level that closed them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "FakeFont.h"
#include "RecordingWidget.h"
#include "WidgetScript.h"
#include "app/LumoAppBase.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace Lumo {
namespace {

// An application whose loop steps are scripted: each step runs the next action,
// then deletes what was handed to DeleteWidgetLater at that depth. It stops (a
// refused step) when the script has run out.
class ScriptedApp : public LumoAppBase {
public:
    // Each entry is used once, in order; mNextStep afterwards tells how many steps the wait really
    // took.
    std::vector<std::function<void()>> mSteps;
    size_t mNextStep = 0;
    ListenerLog mLog;

    ScriptedApp()
    {
        // Equal mouse rectangles make script coordinates the same as dialog coordinates, and the
        // size is what an unsized dialog is placed by.
        mWidth = 800;
        mHeight = 600;
        mWidgetManager->SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    }

    bool RunAppStep(bool* updated) override
    {
        if (updated != nullptr)
            *updated = false;
        // Refused before an action is taken, so mNextStep stays at the number of actions run.
        if (mLeaveNestedLoops || mNextStep >= mSteps.size())
            return false;
        // The depth is raised around both the action and the deletion, so a dialog closed by the
        // action is deleted before this step returns, while one closed by the waiting code outside
        // stays until that outer level ends.
        mStepDepth++;
        // The index moves on before the call, so an action that itself runs steps goes on with the
        // next entry instead of starting itself again.
        mSteps[mNextStep++]();
        ProcessDeferredDeletes();
        mStepDepth--;
        return true;
    }
    void Run(const std::string& script) { RunScript(*mWidgetManager, script); }
    void ButtonPress(int id) override { mLog.push_back("press " + std::to_string(id)); }
    void ButtonClicked(int id) override { mLog.push_back("click " + std::to_string(id)); }
};

// Takes every widget off the manager before the widgets declared ahead of it go.
struct DetachAll {
    WidgetManager* manager;
    ~DetachAll() { manager->RemoveAllWidgets(); }
};

// Counts its deletions.
class TrackedDialog : public Dialog {
public:
    // Borrowed, and written when the dialog is destroyed; it lets a test learn that a dialog is
    // gone without touching the dialog.
    int* mDeleted;
    TrackedDialog(int id, bool modal, int mode, int* deleted)
        : Dialog(nullptr, nullptr, id, modal, "Header", "Some lines", "Footer", mode), mDeleted(deleted)
    {
    }
    ~TrackedDialog() override { (*mDeleted)++; }
};

// A copy in the manager's own order, back to front: BringToFront moves a widget to the end.
std::vector<Widget*> Children(WidgetManager& m)
{
    return std::vector<Widget*>(m.mChildren.begin(), m.mChildren.end());
}

// A null label means that the button must not exist, and its rectangle is then not looked at.
struct LayoutCase {
    int mode;
    const char* yes;
    const char* no;
    Rect yesRect, noRect;
};

// Across, the 400 pixels lose 24 on each side, leaving 352. Two buttons share that less a gap of
// 8: (352 - 8) / 2 = 172, with the second at 124 + 172 + 8 = 304. A single footer button takes all
// 352. Mode 7 is not a known mode and must give no buttons.
TEST(Dialog, ButtonModesAndLayout)
{
    // A 400 by 200 dialog at (100, 50): the button row is 24 high at y 50 + 200 - 24 - 24.
    const LayoutCase cases[] = {
        {BUTTONS_NONE, nullptr, nullptr, Rect(), Rect()},
        {BUTTONS_YES_NO, "YES", "NO", Rect(124, 202, 172, 24), Rect(304, 202, 172, 24)},
        {BUTTONS_OK_CANCEL, "OK", "CANCEL", Rect(124, 202, 172, 24), Rect(304, 202, 172, 24)},
        {BUTTONS_FOOTER, "Footer", nullptr, Rect(124, 202, 352, 24), Rect()},
        {7, nullptr, nullptr, Rect(), Rect()},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Dialog dialog(nullptr, nullptr, 1, false, "", "", "Footer", c.mode);
        dialog.Resize(100, 50, 400, 200);
        // Fatal checks, because the lines below go through these pointers whenever a label is
        // expected.
        ASSERT_EQ(dialog.mYesButton != nullptr, c.yes != nullptr);
        ASSERT_EQ(dialog.mNoButton != nullptr, c.no != nullptr);
        if (c.yes != nullptr) {
            EXPECT_EQ(dialog.mYesButton->mId, DIALOG_YES_ID);
            EXPECT_EQ(dialog.mYesButton->mLabel, c.yes);
            EXPECT_EQ(dialog.mYesButton->GetRect(), c.yesRect);
            EXPECT_TRUE(dialog.mYesButton->mHandCursor);
        }
        if (c.no != nullptr) {
            EXPECT_EQ(dialog.mNoButton->mId, DIALOG_NO_ID);
            EXPECT_EQ(dialog.mNoButton->mLabel, c.no);
            EXPECT_EQ(dialog.mNoButton->GetRect(), c.noRect);
        }
    }

    // Side padding, gap and a button image's height.
    MemoryImage buttonImage;
    FillBands(buttonImage, 30, 30, {0x808080});
    Dialog padded(nullptr, &buttonImage, 1, false, "", "", "", BUTTONS_YES_NO);
    padded.mButtonSidePad = 10;
    padded.mButtonGap = 20;
    padded.Resize(0, 0, 400, 200);
    // The sides now take 24 + 10 = 34 each, leaving 332, and (332 - 20) / 2 = 156; the second
    // button starts at 34 + 156 + 20 = 210. The row is as high as the image, 30, so it sits at 200
    // - 24 - 30 = 146.
    EXPECT_EQ(padded.mYesButton->GetRect(), Rect(34, 146, 156, 30));
    EXPECT_EQ(padded.mNoButton->GetRect(), Rect(210, 146, 156, 30));
}

// The buttons are children of the manager, not of the dialog, so the dialog has to add, raise and
// remove them along with itself. Raising swaps the two, which is harmless as they do not overlap;
// what counts is that no other widget comes between them and the dialog.
TEST(Dialog, ButtonsAreSiblingsKeptDirectlyAboveTheDialog)
{
    ScriptedApp app;
    WidgetManager& m = *app.mWidgetManager;
    Widget other;
    other.Resize(0, 0, 10, 10);
    Dialog dialog(nullptr, nullptr, 3, false, "", "", "", BUTTONS_YES_NO);
    DetachAll detach{&m};
    m.AddWidget(&dialog);
    m.AddWidget(&other);
    EXPECT_EQ(Children(m), (std::vector<Widget*>{&dialog, dialog.mYesButton, dialog.mNoButton, &other}));
    EXPECT_EQ(dialog.mYesButton->mParent, &m);
    m.BringToFront(&dialog);
    EXPECT_EQ(Children(m), (std::vector<Widget*>{&other, &dialog, dialog.mNoButton, dialog.mYesButton}));
    m.RemoveWidget(&dialog);
    EXPECT_EQ(Children(m), (std::vector<Widget*>{&other}));
    EXPECT_EQ(dialog.mYesButton->mManager, nullptr);
}

// Dialog colours 3 and 4 become button colours 0 and 1. Without a button image they start out
// fully transparent. Colour 5 shows the limit: setting it on the dialog leaves the button's own
// colour 5 alone.
TEST(Dialog, ColoursThreeAndFourReachTheButtons)
{
    Dialog plain(nullptr, nullptr, 1, false, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(plain.GetColor(3), Color(0, 0, 0, 0)); // made without a button image
    EXPECT_EQ(plain.mYesButton->GetColor(0), Color(0, 0, 0, 0));
    EXPECT_EQ(plain.GetColor(5), Color(80, 80, 80, 220));
    MemoryImage buttonImage;
    FillBands(buttonImage, 30, 30, {0x808080});
    Dialog pictured(nullptr, &buttonImage, 1, false, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(pictured.mNoButton->GetColor(1), Color(255, 255, 255, 255));
    pictured.SetColor(3, Color(1, 2, 3));
    pictured.SetColor(4, Color(4, 5, 6));
    pictured.SetColor(5, Color(7, 8, 9));
    EXPECT_EQ(pictured.mYesButton->GetColor(0), Color(1, 2, 3));
    EXPECT_EQ(pictured.mNoButton->GetColor(1), Color(4, 5, 6));
    EXPECT_EQ(pictured.mNoButton->GetColor(5), Color(212, 212, 212)); // only 3 and 4 are passed on
    EXPECT_EQ(pictured.GetColor(5), Color(7, 8, 9));
}

TEST(Dialog, PreferredHeight)
{
    FakeFont font; // height 14, line spacing 14
    Graphics measure;
    measure.SetFont(&font);
    // The lines are wrapped in 200 - 48 - 4 pixels.
    const std::string lines = "several words that need more than one line here";
    int wrapped = measure.GetWordWrappedHeight(148, lines, 14);
    // If the text fitted on one line, the cases below would pass without any wrapping being
    // tested, so the test stops here.
    ASSERT_GT(wrapped, 14);
    // Each sum starts with 48, the 24 pixels of space above and below. The parts follow in drawing
    // order: with a header, footer and buttons it is 48 + 14 + 8 + 14 + 8 + 24 + 8 = 124, where 14
    // is a text line, 24 the button row and 8 the gaps.
    struct {
        const char* name;
        const char* header;
        const char* lines;
        const char* footer;
        int mode;
        int height;
    } cases[] = {
        {"nothing", "", "", "", BUTTONS_NONE, 48},
        {"only lines: no header gap", "", lines.c_str(), "", BUTTONS_NONE, 48 + wrapped},
        {"header and lines", "H", lines.c_str(), "", BUTTONS_NONE, 48 + 14 + 10 + wrapped},
        {"header, footer and buttons", "H", "", "F", BUTTONS_YES_NO, 48 + 14 + 8 + 14 + 8 + 24 + 8},
        {"the footer button replaces the footer line", "", "", "F", BUTTONS_FOOTER, 48 + 24 + 8},
        {"footer alone", "", "", "F", BUTTONS_NONE, 48 + 14},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(nullptr, nullptr, 1, false, c.header, c.lines, c.footer, c.mode);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        EXPECT_EQ(dialog.GetPreferredHeight(200), c.height);
    }
}

struct DragCase {
    const char* name;
    const char* script;
    Rect rect;
    // The grab point inside the dialog as it stands after the script, not the point first pressed.
    int grabX, grabY;
};

// The right limit is 800 - 200 + 8 = 608 and the lower one 600 - 100 + 8 = 508. At a limit the
// grab point is worked out anew from a pointer held inside the manager: 0 - (-8) = 8 on the left,
// 799 - 608 = 191 on the right. So after a pull to -500, dragging back to 100 puts the dialog at
// 100 - 8 = 92 rather than at 50.
TEST(Dialog, DraggingStopsEightPixelsBeyondTheEdges)
{
    // A 200 by 100 dialog at (100, 100), grabbed at (50, 20), in an 800 by 600 manager.
    const DragCase cases[] = {
        {"plain move", "move 150 120; down 150 120; drag 250 170; up 250 170", Rect(200, 150, 200, 100), 50, 20},
        {"past the top-left corner", "move 150 120; down 150 120; drag -500 -500", Rect(-8, -8, 200, 100), 8, 8},
        {"past the bottom-right corner", "move 150 120; down 150 120; drag 2000 700", Rect(608, 508, 200, 100), 191,
         91},
        {"back again after the grab point was pulled in", "move 150 120; down 150 120; drag -500 120; drag 100 120",
         Rect(92, 100, 200, 100), 8, 20},
        {"a double click does not drag", "move 150 120; down 150 120 2; drag 250 170", Rect(100, 100, 200, 100), 0,
         0},
        {"after the release nothing moves", "move 150 120; down 150 120; up 150 120; drag 250 170",
         Rect(100, 100, 200, 100), 50, 20},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedApp app;
        Dialog dialog(nullptr, nullptr, 1, false, "", "", "", BUTTONS_FOOTER);
        dialog.Resize(100, 100, 200, 100);
        DetachAll detach{app.mWidgetManager};
        app.mWidgetManager->AddWidget(&dialog);
        app.Run(c.script);
        EXPECT_EQ(dialog.GetRect(), c.rect);
        EXPECT_EQ(dialog.mDragX, c.grabX);
        EXPECT_EQ(dialog.mDragY, c.grabY);
        // The button follows the dialog.
        EXPECT_EQ(dialog.mYesButton->mX, dialog.mX + 24);
    }
}

// Dialog 7 of mode 1 at (100, 50), 400 by 200, shown by the application (modal by
// default): YES at (124, 202), NO at (304, 202), both 172 by 24.
struct WaitSetup {
    ScriptedApp app;
    int deleted = 0;
    // Not to be read once deleted is above 0; from then on only its address may be compared.
    TrackedDialog* dialog;
    explicit WaitSetup(bool modal = true) : dialog(new TrackedDialog(7, modal, BUTTONS_YES_NO, &deleted))
    {
        dialog->Resize(100, 50, 400, 200);
        app.AddDialog(dialog);
    }
    // Compares addresses only, since the dialog may already be gone. It is deleted here only when
    // it was not deleted before, the application does not hold it and it is not queued for
    // deletion.
    ~WaitSetup()
    {
        // The application deletes the dialogs it holds or was asked to delete.
        bool owned = app.GetDialog(7) == dialog;
        for (auto& entry : app.mWidgetsToDelete)
            owned = owned || entry.second == dialog;
        if (deleted == 0 && !owned) {
            // Taken off first, so that the manager is not left with a pointer to a deleted widget.
            app.mWidgetManager->RemoveWidget(dialog);
            delete dialog;
        }
    }
};

// The point 400,210 lies in NO, which covers 304..475 by 202..225. The application sees the id as
// 3007, 3000 plus the dialog's id 7. The wait must end with the step that holds the release, so
// the fourth action fails the test if it is ever run.
TEST(Dialog, WaitForResultReturnsTheClickedButtonAndClosesTheDialog)
{
    WaitSetup w;
    w.app.mSteps = {[&] { w.app.Run("move 400 210"); }, [&] { w.app.Run("down 400 210"); },
                    [&] { w.app.Run("up 400 210"); }, [] { ADD_FAILURE() << "stepped after the click"; }};
    EXPECT_EQ(w.dialog->WaitForResult(true), DIALOG_NO_ID);
    EXPECT_EQ(w.app.mNextStep, 3u);
    EXPECT_EQ(Join(w.app.mLog), "press 3007 | click 3007");
    // Closed: off the screen and its layer popped, deleted at the end of this loop level.
    EXPECT_EQ(w.app.CountDialogs(), 0);
    EXPECT_EQ(w.dialog->mManager, nullptr);
    EXPECT_EQ(w.app.mWidgetManager->mModalBase, nullptr);
    EXPECT_EQ(w.dialog->mResult, DIALOG_NO_ID);
    // The wait closed the dialog outside any step, so it is only queued, and its fields could
    // still be read above. The next call empties the queue.
    EXPECT_EQ(w.deleted, 0);
    w.app.ProcessDeferredDeletes();
    EXPECT_EQ(w.deleted, 1);
}

// INT_MAX is the answer when no button was clicked. Three steps are on offer, so a count of 1
// shows that the wait noticed the event itself; in the last case nothing ends it, and it stops
// when a fourth step is refused.
TEST(Dialog, WaitEndsWithoutAResult)
{
    struct {
        const char* name;
        std::function<void(WaitSetup&)> step;
        int steps;
        bool deleted;
    } cases[] = {
        {"the application stops", [](WaitSetup& w) { w.app.Shutdown(); }, 1, false},
        {"the dialog leaves the manager", [](WaitSetup& w) { w.app.mWidgetManager->RemoveWidget(w.dialog); }, 1,
         false},
        {"the dialog is closed and deleted during the wait", [](WaitSetup& w) { w.app.CloseDialog(7); }, 1, true},
        {"the script runs out while nothing happens", [](WaitSetup& w) { w.app.Run("update"); }, 3, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaitSetup w;
        w.app.mSteps.assign(3, [&] { c.step(w); });
        EXPECT_EQ(w.dialog->WaitForResult(false), INT_MAX);
        EXPECT_EQ((int)w.app.mNextStep, c.steps);
        // Closing happens inside a step, and the step deletes what was queued at its depth, so
        // that dialog is gone before the wait looks again.
        EXPECT_EQ(w.deleted != 0, c.deleted);
    }
}

TEST(Dialog, ADialogClosingItselfOnItsClickStillGivesItsResult)
{
    // The game's dialogs close themselves from their button handler; the wait then
    // ends on a deleted dialog and must not read it.
    class SelfClosing : public TrackedDialog {
    public:
        using TrackedDialog::TrackedDialog;
        void ButtonClicked(int id) override
        {
            // The base handler goes first so that the click is recorded while the dialog is still
            // open; closing then queues the deletion that the same step carries out.
            TrackedDialog::ButtonClicked(id);
            gAppBase->CloseDialog(mDialogId);
        }
    };
    ScriptedApp app;
    int deleted = 0;
    SelfClosing* dialog = new SelfClosing(7, true, BUTTONS_YES_NO, &deleted);
    dialog->Resize(100, 50, 400, 200);
    app.AddDialog(dialog);
    app.mSteps = {[&] { app.Run("move 200 210; down 200 210"); }, [&] { app.Run("up 200 210"); },
                  [] { ADD_FAILURE() << "stepped after the close"; }};
    // The point 200,210 lies in YES, 124..295 across. The result has to reach the waiting code by
    // some way other than the dialog's own field, as the dialog was deleted at the end of the
    // second step.
    EXPECT_EQ(dialog->WaitForResult(true), DIALOG_YES_ID);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(Join(app.mLog), "press 2007 | click 2007");
    EXPECT_EQ(app.mWidgetManager->mModalBase, nullptr);
}

TEST(Dialog, AutoKillLeavesADialogThatReplacedItUnderTheSameId)
{
    WaitSetup w;
    Dialog* replacement = nullptr;
    // Opening under an id in use pushes the old dialog out, and it is deleted within this step.
    // The wait was asked to close its dialog at the end; had it done so by id alone, it would have
    // closed the new one.
    w.app.mSteps = {[&] { replacement = w.app.OpenDialog(7, false, "Other", "", "", BUTTONS_FOOTER); }};
    EXPECT_EQ(w.dialog->WaitForResult(true), INT_MAX);
    EXPECT_EQ(w.deleted, 1);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(w.app.GetDialog(7), replacement);
    EXPECT_EQ(replacement->mManager, w.app.mWidgetManager);
}

// The result is looked at after a step and not before the first, so one of the five actions runs
// even though the answer is already there.
TEST(Dialog, ResultAlreadySetStillRunsOneStep)
{
    WaitSetup w(false);
    w.dialog->mResult = DIALOG_YES_ID;
    int steps = 0;
    w.app.mSteps.assign(5, [&] { steps++; });
    EXPECT_EQ(w.dialog->WaitForResult(false), DIALOG_YES_ID);
    EXPECT_EQ(steps, 1);
}

TEST(Dialog, ModalDialogBlocksWhatIsBelowAndGivesTheFocusBack)
{
    ScriptedApp app;
    WidgetManager& m = *app.mWidgetManager;
    std::vector<std::string> log;
    RecordingWidget field(&log, "field", 0, 0, 800, 600);
    field.mAcceptsFocus = true;
    DetachAll detach{&m};
    m.AddWidget(&field);
    // A full click gives the field the focus, which the dialog must take away and later give back.
    app.Run("move 10 10; down 10 10; up 10 10");
    ASSERT_EQ(m.mFocusWidget, &field);

    log.clear();
    Dialog* dialog = app.OpenDialog(7, true, "Quit?", "Really?", "", BUTTONS_YES_NO);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m.mFocusWidget, nullptr);
    EXPECT_EQ(Join(log), "field Leave | field LostFocus");
    // An unsized dialog is half the application wide, centred, at a fifth of its height.
    EXPECT_EQ(dialog->mX, 200);
    EXPECT_EQ(dialog->mY, 120);
    EXPECT_EQ(dialog->mWidth, 400);
    // The point to press comes from the button itself, because the test does not fix the dialog's
    // height and so cannot know the row's position.
    Rect yes = dialog->mYesButton->GetRect();
    int bx = yes.mX + 5, by = yes.mY + 5;
    std::string press = "move " + std::to_string(bx) + " " + std::to_string(by) + "; down " + std::to_string(bx) +
                        " " + std::to_string(by);
    std::string release = "up " + std::to_string(bx) + " " + std::to_string(by);
    // Emptied so that the log holds only what reaches the field from here on; if the click below
    // the dialog got through, its entries would break the exact comparison after the wait.
    log.clear();
    app.mSteps = {
        [&] { app.Run("move 10 10; down 10 10; up 10 10"); }, // below the dialog: nothing is hit
        [&] { app.Run(press); },
        [&] { app.Run(release); },
    };
    EXPECT_EQ(dialog->WaitForResult(true), DIALOG_YES_ID);
    EXPECT_EQ(app.CountDialogs(), 0);
    EXPECT_EQ(m.mFocusWidget, &field);
    // The field under the resting pointer (where Yes was) is hovered again at once.
    EXPECT_EQ(Join(log), "field GotFocus | field Enter | field Move " + std::to_string(bx) + "," + std::to_string(by));
    EXPECT_EQ(m.mOverWidget, &field);
    app.Run("move 11 11; down 11 11");
    EXPECT_EQ(log.back(), "field Down 11,11 b0 c1");
}

// Each probe is placed by arithmetic from the box at 100,50. The fill is 80 * 220 / 255 = 69, with
// 2 allowed for rounding in the blend. The header starts at x 284 with its baseline at 50 + 24 +
// 10 = 84, so its first glyph covers 284..289 by 74..83: 285 hits it and 283 is just before it.
TEST(Dialog, DrawsItsBoxAndButtons)
{
    ScriptedApp app;
    MemoryImage screen;
    FillBands(screen, 800, 600, {0x000000});
    app.mWidgetManager->mScreenImage = &screen;
    FakeFont font;
    Dialog dialog(nullptr, nullptr, 1, false, "Head", "", "", BUTTONS_YES_NO);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    dialog.SetButtonFont(&font);
    dialog.Resize(100, 50, 400, 200);
    DetachAll detach{app.mWidgetManager};
    app.mWidgetManager->AddWidget(&dialog);
    app.mWidgetManager->DrawScreen();
    EXPECT_EQ(PixelAt(screen, 101, 51), 0xFFFFFFu); // outline in colour 6
    uint32_t fill = PixelAt(screen, 110, 150);     // colour 5 at alpha 220 over black
    EXPECT_NEAR((int)(fill & 0xFF), 80 * 220 / 255, 2);
    EXPECT_EQ(PixelAt(screen, 499, 150), 0x000000u); // shadow over black stays black
    // The header is centred: four 8-pixel glyph boxes from x 100 + (400 - 32) / 2.
    EXPECT_EQ(PixelAt(screen, 285, 75), 0xFFFFFFu);
    EXPECT_NE(PixelAt(screen, 283, 75), 0xFFFFFFu);
    // A button without a box image draws as a plain light box with a dark label.
    EXPECT_EQ(PixelAt(screen, 128, 214), 0xD4D4D4u);
    EXPECT_EQ(PixelAt(screen, 124, 202), 0x000000u); // its outline
}

// The glyph is 8 wide, so it starts at 100 + (400 - 8) / 2 = 296, and its box covers 296..301 by
// 86..95, which holds the probe at 298,90. The button row starts at y 202, so a label drawn on the
// button cannot be taken for the footer line.
TEST(Dialog, TheFooterLineIsNotDrawnWhenItLabelsTheButton)
{
    for (int mode : {BUTTONS_NONE, BUTTONS_FOOTER}) {
        SCOPED_TRACE(mode);
        ScriptedApp app;
        MemoryImage screen;
        FillBands(screen, 800, 600, {0x000000});
        app.mWidgetManager->mScreenImage = &screen;
        FakeFont font;
        Dialog dialog(nullptr, nullptr, 1, false, "", "", "F", mode);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        dialog.SetButtonFont(&font);
        dialog.Resize(100, 50, 400, 200);
        DetachAll detach{app.mWidgetManager};
        app.mWidgetManager->AddWidget(&dialog);
        app.mWidgetManager->DrawScreen();
        // The footer's one glyph: centred, on the baseline 24 + 14 + 8 below the box's top.
        EXPECT_EQ(PixelAt(screen, 298, 90) == 0xFFFFFFu, mode == BUTTONS_NONE);
        EXPECT_EQ(dialog.mYesButton != nullptr, mode == BUTTONS_FOOTER);
    }
}

// At rest the 30 by 20 button ends at 29,19, so 30,20 is empty. Pressed and hovered, the picture
// moves right and down: the first corner becomes empty and 30,20 is covered. The 40 by 30 screen
// leaves room for that shift.
TEST(DialogButton, BoxImageShiftsWhilePressed)
{
    MemoryImage box;
    FillBands(box, 9, 9, {0x00FF00});
    DialogButton button(DIALOG_YES_ID, &box, nullptr);
    button.Resize(0, 0, 30, 20);
    // Draws on a new image each time, so the picture from before the shift cannot remain at 0,0;
    // true means that the green box covers the pixel.
    auto draw = [&](int x, int y) {
        MemoryImage screen;
        screen.Create(40, 30);
        Graphics g(&screen);
        button.Draw(&g);
        return (PixelAt(screen, x, y) & 0xFF00) > 0xF000;
    };
    EXPECT_TRUE(draw(0, 0));
    EXPECT_FALSE(draw(30, 20));
    button.mIsDown = true;
    button.mIsOver = true;
    EXPECT_FALSE(draw(0, 0));
    EXPECT_TRUE(draw(30, 20));
    // The pixel 5,5 is inside the box with or without the shift, so only the skipped draw can
    // leave it empty.
    button.mSkipDraw = true;
    EXPECT_FALSE(draw(5, 5));
}

} // namespace
} // namespace Lumo
