// Dialog management of the application object: ids, placement, modal layers,
// deferred deletion and the button ids a game receives.
#include "app/LumoAppBase.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Lumo;

namespace {

class ButtonLog : public LumoAppBase {
public:
    std::vector<std::pair<char, int>> mEvents; // 'P' press, 'C' click
    int mLayersOpened = 0;
    int mLayersClosed = 0;
    void ButtonPress(int id) override { mEvents.push_back({'P', id}); }
    void ButtonClicked(int id) override { mEvents.push_back({'C', id}); }
    void ModalLayerOpened() override { mLayersOpened++; }
    void ModalLayerClosed() override { mLayersClosed++; }
};

} // namespace

TEST(DialogManagementTest, DialogButtonsBecomeApplicationButtonIds)
{
    ButtonLog app;
    app.DialogButtonPress(5, 1001);
    app.DialogButtonClicked(5, 1001);
    app.DialogButtonPress(5, 1000);
    app.DialogButtonClicked(7, 1000);
    app.DialogButtonPress(5, 1002); // not a dialog button: ignored
    app.DialogButtonClicked(5, 0);
    std::vector<std::pair<char, int>> expected = {{'P', 3005}, {'C', 3005}, {'P', 2005}, {'C', 2007}};
    EXPECT_EQ(app.mEvents, expected);
}

TEST(DialogManagementTest, UnknownIdsChangeNothing)
{
    ButtonLog app;
    EXPECT_FALSE(app.CloseDialog(42));
    EXPECT_FALSE(app.CloseDialog(42, false, false));
    EXPECT_FALSE(app.CloseDialog(static_cast<Dialog*>(nullptr)));
    EXPECT_EQ(app.GetDialog(42), nullptr);
    EXPECT_EQ(app.CountDialogs(), 0);
    EXPECT_EQ(app.mLayersClosed, 0);
}

#if __has_include("widgets/Dialog.h")
#include "widgets/Dialog.h"

namespace {

// Counts its deletions so the tests see when the application lets it go.
class TrackedDialog : public Dialog {
public:
    int* mDeleted;
    TrackedDialog(int id, bool modal, int* deleted)
        : Dialog(nullptr, nullptr, id, modal, "Header", "Some lines of text", "", 2), mDeleted(deleted)
    {
    }
    ~TrackedDialog() override { (*mDeleted)++; }
};

} // namespace

TEST(DialogManagementTest, UnsizedDialogIsPlacedAtTheTopCentre)
{
    int deleted = 0; // outlives the application, which deletes the dialogs
    ButtonLog app;
    app.mWidth = 800;
    app.mHeight = 600;
    TrackedDialog* dialog = new TrackedDialog(3, false, &deleted);
    int preferred = dialog->GetPreferredHeight(400);
    app.AddDialog(dialog);
    EXPECT_EQ(dialog->mX, 200);
    EXPECT_EQ(dialog->mY, 120);
    EXPECT_EQ(dialog->mWidth, 400);
    EXPECT_EQ(dialog->mHeight, preferred);
    EXPECT_EQ(app.GetDialog(3), dialog);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_EQ(dialog->mManager, app.mWidgetManager);

    // A dialog that already has a size keeps it.
    TrackedDialog* sized = new TrackedDialog(4, false, &deleted);
    sized->Resize(10, 20, 300, 100);
    app.AddDialog(sized);
    EXPECT_EQ(sized->GetRect(), Rect(10, 20, 300, 100));
}

TEST(DialogManagementTest, ModalDialogPushesAndPopsItsLayer)
{
    int deleted = 0; // outlives the application, which deletes the dialogs
    ButtonLog app;
    TrackedDialog* dialog = new TrackedDialog(9, true, &deleted);
    app.AddDialog(9, dialog);
    EXPECT_EQ(app.mWidgetManager->mModalBase, dialog);
    EXPECT_EQ(app.mLayersOpened, 1);

    EXPECT_TRUE(app.CloseDialog(9));
    EXPECT_EQ(app.mWidgetManager->mModalBase, nullptr);
    EXPECT_EQ(app.mLayersClosed, 1);
    EXPECT_EQ(dialog->mManager, nullptr);
    EXPECT_EQ(app.CountDialogs(), 0);
    // Deleted later, at the end of the loop step, not inside the close.
    EXPECT_EQ(deleted, 0);
    app.ProcessDeferredDeletes();
    EXPECT_EQ(deleted, 1);
}

TEST(DialogManagementTest, OpeningAnIdAgainReplacesTheFirstDialog)
{
    ButtonLog app;
    app.mWidth = 800;
    app.mHeight = 600;
    Dialog* first = app.OpenDialog(5, false, "One", "", "", 2);
    ASSERT_NE(first, nullptr);
    Dialog* second = app.OpenDialog(5, false, "Two", "", "", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_EQ(app.GetDialog(5), second);
    EXPECT_EQ(first->mManager, nullptr);
    ASSERT_EQ(app.mWidgetsToDelete.size(), 1u);
    EXPECT_EQ(app.mWidgetsToDelete.front().second, first);
    // Adding the open dialog again under its own id keeps it.
    app.AddDialog(5, second);
    EXPECT_EQ(app.GetDialog(5), second);
    EXPECT_EQ(app.mWidgetsToDelete.size(), 1u);
    // The destructor deletes what is left (ASan would report a leak otherwise).
}

TEST(DialogManagementTest, CloseWithoutRemovalForgetsButLeavesItOnScreen)
{
    int deleted = 0; // outlives the application, which deletes the dialogs
    ButtonLog app;
    TrackedDialog dialog(6, false, &deleted);
    app.AddDialog(&dialog);
    EXPECT_TRUE(app.CloseDialog(6, false, false));
    EXPECT_EQ(app.GetDialog(6), nullptr);
    EXPECT_EQ(dialog.mManager, app.mWidgetManager);
    EXPECT_TRUE(app.mWidgetsToDelete.empty());
    app.mWidgetManager->RemoveWidget(&dialog);
}

TEST(DialogManagementTest, ClickOnADialogButtonReachesTheGame)
{
    ButtonLog app;
    Dialog* dialog = app.OpenDialog(5, true, "Quit?", "Really?", "", 1);
    ASSERT_NE(dialog, nullptr);
    dialog->ButtonClicked(1001);
    ASSERT_FALSE(app.mEvents.empty());
    EXPECT_EQ(app.mEvents.back(), std::make_pair('C', 3005));
}

#endif
