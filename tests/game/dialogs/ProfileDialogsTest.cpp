// The question, message, delete and name panels run modally through their show
// functions, answered by a scripted player.
#include "PanelTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "platform/user/win32_user.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class ProfileDialogsTest : public PanelTest {
protected:
    // Clicks a button of the standing panel, at a point inside its rectangle.
    std::function<void(SlideInPanel*)> ClickButton(int x)
    {
        return [this, x](SlideInPanel* panel) { mDriver->ClickAt(panel, x + 10, mApp->mConfig.EBY + 10); };
    }
    std::function<void(SlideInPanel*)> Type(const char* text, bool enter)
    {
        return [this, text, enter](SlideInPanel*) { mDriver->Type(text, enter); };
    }
};

TEST_F(ProfileDialogsTest, WithoutAGameObjectNothingIsShown)
{
    StartPanels();
    EXPECT_FALSE(ShowYesNoDialog(nullptr, nullptr, "Quit?"));
    EXPECT_FALSE(ShowDeleteDialog(nullptr, nullptr, "Delete?"));
    ShowWarningDialog(nullptr, nullptr, "Note");
    EXPECT_EQ(ShowInputDialog(nullptr, nullptr, "Name"), "");
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_TRUE(App()->mSounds.empty());
}

TEST_F(ProfileDialogsTest, QuestionsAnswerWithTheButtonReleased)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    Driver()
        .On("question: yes", PanelDriver::Is<Profile::ExitDialog>(), ClickButton(c.DOBX))
        .On("question: no", PanelDriver::Is<Profile::ExitDialog>(), ClickButton(c.DCBX))
        .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(), ClickButton(c.DOBX))
        .On("delete: no", PanelDriver::Is<Profile::DeleteDialog>(), ClickButton(c.DCBX))
        .On("message: OK", PanelDriver::Is<Profile::WarningDialog>(), ClickButton(c.WBX));
    EXPECT_TRUE(ShowYesNoDialog(mApp, mApp->mPage, "Quit?"));
    EXPECT_FALSE(mApp->mPage->mDialogShown);
    EXPECT_FALSE(ShowYesNoDialog(mApp, nullptr, "Quit?"));
    EXPECT_TRUE(ShowDeleteDialog(mApp, nullptr, "Delete?"));
    EXPECT_FALSE(ShowDeleteDialog(mApp, nullptr, "Delete?"));
    ShowWarningDialog(mApp, nullptr, "Saved.");
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(App()->mSounds, (std::vector<int>{SOUND_CLICK, SOUND_CLICK, SOUND_CLICK, SOUND_CLICK, SOUND_WARNING,
                                                 SOUND_CLICK}));
    Updates(1);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

// The message panel takes Return and Escape as its OK, silently, once it
// stands and the window is active; a key still held from before (the Return
// that entered a refused name) must be let go first.
TEST_F(ProfileDialogsTest, TheMessageAnswersReturnAndEscapeOnceItStands)
{
    StartPanels();
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        App()->mSounds.clear();
        mApp->mWidgetManager->KeyDown(key);
        auto* panel = new Profile::WarningDialog(mApp, nullptr, "Please type a name.");
        mApp->AddDialog(987, panel);
        while (panel->mSlide < 1.0f) {
            panel->Update();
            EXPECT_FALSE(panel->mClosing) << panel->mSlide;
        }
        panel->Update();
        EXPECT_FALSE(panel->mClosing) << "a key held from before";
        mApp->mWidgetManager->KeyUp(key);
        panel->Update();
        mApp->mActive = false;
        mApp->mWidgetManager->KeyDown(key);
        panel->Update();
        EXPECT_FALSE(panel->mClosing) << "away from the window";
        mApp->mActive = true;
        panel->Update();
        mApp->mWidgetManager->KeyUp(key);
        EXPECT_TRUE(panel->mClosing);
        EXPECT_EQ(panel->mResultId, DIALOG_YES_ID);
        EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_WARNING});
        for (int i = 0; i < 1000 && panel->mSlide > 0.0f; i++)
            panel->Update();
        EXPECT_EQ(panel->mResult, DIALOG_YES_ID);
        mApp->CloseDialog(987);
        Updates(1);
    }
}

// A press released before the next update (scripted, remote and on-screen
// keyboards send such presses) answers too: while the panel enters or once it
// stands, it is answered as soon as it stands.
TEST_F(ProfileDialogsTest, TheMessageAnswersAPressReleasedWithinOneUpdate)
{
    StartPanels();
    for (int key : {VK_RETURN, VK_ESCAPE})
        for (bool whileEntering : {false, true}) {
            SCOPED_TRACE(std::to_string(key) + (whileEntering ? " while entering" : " once standing"));
            auto* panel = new Profile::WarningDialog(mApp, nullptr, "Please type a name.");
            mApp->AddDialog(987, panel);
            panel->Update();
            if (!whileEntering)
                while (panel->mSlide < 1.0f)
                    panel->Update();
            mApp->mWidgetManager->KeyDown(key);
            mApp->mWidgetManager->KeyUp(key);
            for (int i = 0; i < 1000 && panel->mSlide < 1.0f; i++)
                panel->Update();
            EXPECT_FALSE(panel->mClosing);
            panel->Update();
            EXPECT_TRUE(panel->mClosing);
            EXPECT_EQ(panel->mResultId, DIALOG_YES_ID);
            mApp->CloseDialog(987);
            Updates(1);
        }
}

// A letter the game's code page has no byte for arrives as '?': no name may
// hold one, so the fields do not take it rather than show it.
TEST_F(ProfileDialogsTest, TheNameFieldsTakeNoLetterTheyCannotHold)
{
    StartPanels();
    Driver()
        .On("first name", PanelDriver::Is<Profile::FirstInputDialog>(), [&](SlideInPanel*) {
            mDriver->Type("Zo\xc3\xab-\xc3\x85sa?", true);
        })
        .On("new name", PanelDriver::Is<Profile::InputDialog>(), [&](SlideInPanel*) {
            mDriver->Type("Zo\xc3\xab-\xc3\x85sa?", true);
        });
    EXPECT_EQ(RunNameEntryDialog(new Profile::FirstInputDialog(mApp, nullptr, "Name")), "Zo-sa");
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name"), "Zo-sa");
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
}

TEST_F(ProfileDialogsTest, FirstNamePanelOpensWithTheDefaultNameSelected)
{
    StartPanels();
    Profile::FirstInputDialog* first = new Profile::FirstInputDialog(mApp, nullptr, "Name");
    EXPECT_EQ(first->mEdit->mString, "Player");
    EXPECT_EQ(first->mEdit->mHilitePos, 0);
    EXPECT_EQ(first->mEdit->mCursorPos, 6);
    EXPECT_EQ(first->mEdit->mMaxChars, 16);
    Profile::InputDialog* other = new Profile::InputDialog(mApp, nullptr, "Name");
    EXPECT_EQ(other->mEdit->mString, "");
    delete first;
    delete other;
}

TEST_F(ProfileDialogsTest, EnterGivesTheTextAtOnceAndOKAfterTheSlideOut)
{
    StartPanels();
    const GameConfig& c = mApp->mConfig;
    // A slide-out would take a hundred updates.
    mApp->mConfig.EDANIM = 0.01;
    int32_t enterAt = 0;
    Driver()
        .On("first name: Enter", PanelDriver::Is<Profile::FirstInputDialog>(),
            [&](SlideInPanel*) {
                enterAt = mApp->mUpdateCount;
                mDriver->Type("", true);
            })
        .On("new name: Bob, Enter", PanelDriver::Is<Profile::InputDialog>(), Type("Bob", true))
        .On("new name: Enter on nothing", PanelDriver::Is<Profile::InputDialog>(), Type("", true));
    EXPECT_EQ(RunNameEntryDialog(new Profile::FirstInputDialog(mApp, nullptr, "Name")), "Player");
    EXPECT_LT(mApp->mUpdateCount - enterAt, 20);
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name"), "Bob");
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name"), "");
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 0);

    mApp->mConfig.EDANIM = 0.25;
    Driver()
        .On("new name: Anna, then OK", PanelDriver::Is<Profile::InputDialog>(),
            [&](SlideInPanel* panel) {
                mDriver->Type("Anna", false);
                mDriver->ClickAt(panel, c.EOBX + 10, c.EBY + 10);
            })
        .On("new name: Cancel", PanelDriver::Is<Profile::InputDialog>(), ClickButton(c.ECBX))
        .On("first name: OK", PanelDriver::Is<Profile::FirstInputDialog>(), ClickButton(c.EO1BX));
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name"), "Anna");
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name"), "");
    EXPECT_EQ(RunNameEntryDialog(new Profile::FirstInputDialog(mApp, nullptr, "Name")), "Player");
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 3);
    Updates(1);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

// A Return still held as the name box comes (the one that closed the note
// about a refused name), with its automatic repeats, enters nothing; the
// next press enters the name.
TEST_F(ProfileDialogsTest, AReturnHeldFromBeforeTheNameBoxEntersNothing)
{
    StartPanels();
    HWND window = mApp->mHWnd;
    InjectKey(window, SDLK_RETURN, true);
    Updates(1);
    bool openWhileHeld = false;
    Driver().On("new name: Return held, then pressed again", PanelDriver::Is<Profile::InputDialog>(),
                [&](SlideInPanel* panel) {
                    for (int i = 0; i < 10; i++) {
                        InjectKey(window, SDLK_RETURN, true, true);
                        Updates(3);
                    }
                    openWhileHeld = mApp->GetDialog(987) == panel;
                    InjectKey(window, SDLK_RETURN, false);
                    Updates(1);
                    InjectKey(window, SDLK_RETURN, true);
                    InjectKey(window, SDLK_RETURN, false);
                });
    EXPECT_EQ(ShowInputDialog(mApp, nullptr, "Name", "Anna"), "Anna");
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(openWhileHeld) << "the held Return entered the name";
}

TEST_F(ProfileDialogsTest, LoadingPanelLoadsOnceInTheStepItStandsAndAnswersYes)
{
    StartPanels();
    Profile::LoadDialog* panel = new Profile::LoadDialog(mApp, mApp->mPage, "Loading");
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    mApp->AddDialog(987, panel);
    // Ten entering steps of 0.1; the tenth loads (the wait cursor shows) and
    // already leaves.
    for (int i = 0; i < 9; i++) {
        panel->UpdateF(1.0f);
        EXPECT_FALSE(panel->mDone);
    }
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    panel->UpdateF(3.5f); // a catch-up frame moves nothing
    EXPECT_FALSE(panel->mDone);
    panel->UpdateF(1.0f);
    EXPECT_TRUE(panel->mDone);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_WAIT);
    EXPECT_EQ(panel->mSlide, 0.75f);
    EXPECT_EQ(panel->mSlideOffset, LeavingOffset(0.75f, mApp->mConfig.XY_));
    mApp->SetCursor(CURSOR_POINTER);
    for (int i = 0; i < 3; i++)
        panel->UpdateF(1.0f);
    EXPECT_EQ(panel->mResult, DIALOG_YES_ID);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_POINTER); // no second load
    mApp->CloseDialog(987);
    mApp->ProcessDeferredDeletes();

    // Modally, with no input at all; an entering step of 0 loads at once.
    mApp->mConfig.XANIM = 0;
    EXPECT_TRUE((new Profile::LoadDialog(mApp, mApp->mPage, "Loading"))->DoModalYesNo(mApp));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_WAIT);
}

} // namespace
