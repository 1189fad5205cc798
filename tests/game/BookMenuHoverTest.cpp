// The book menu's hover once a panel over it has gone: the button the panel
// was opened from lets go of its highlight where the pointer now rests, and
// the button under the pointer lights, without a move of the pointer.
#include "BookTestSupport.h"

#include "game/dialogs/ListDialog.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/ProfileDialogs.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// What the menu shows of one button: its hover frame running, the button
// widget's over state, the widget manager's over widget.
struct Lit {
    bool mFrame;
    bool mOver;
    bool mManagerOver;
    bool operator==(const Lit& o) const
    {
        return mFrame == o.mFrame && mOver == o.mOver && mManagerOver == o.mManagerOver;
    }
};

std::ostream& operator<<(std::ostream& out, const Lit& lit)
{
    return out << "{frame " << lit.mFrame << ", over " << lit.mOver << ", manager's over " << lit.mManagerOver << "}";
}

class BookMenuHoverTest : public BookTest {
protected:
    static std::pair<int, int> XY(Point p) { return {p.x, p.y}; }

    // A screen point on an opaque pixel of a menu button's first cel.
    Point OnPicture(Image* image, ButtonWidget* button)
    {
        for (int y = image->GetCelHeight() / 2; y < image->GetCelHeight(); y++)
            for (int x = image->GetCelWidth() / 2; x < image->GetCelWidth(); x++)
                if (Page::HitsOpaquePixel(image, x, y))
                    return Point(button->mX + x, button->mY + y);
        ADD_FAILURE() << "no opaque pixel on the button";
        return Point(button->mX, button->mY);
    }

    // A screen point strictly inside the rectangle of a menu button's first
    // cel, on a pixel its picture leaves see-through.
    Point OffPicture(Image* image, ButtonWidget* button)
    {
        for (int y = 1; y < image->GetCelHeight() - 1; y++)
            for (int x = 1; x < image->GetCelWidth() - 1; x++)
                if (!Page::HitsOpaquePixel(image, x, y))
                    return Point(button->mX + x, button->mY + y);
        ADD_FAILURE() << "no see-through pixel on the button";
        return Point(button->mX, button->mY);
    }

    // Points at the button, lets the menu light it and clicks it through the
    // widget manager; returns once the panel it opens has been answered.
    void OpenFrom(Image* image, ButtonWidget* button, const float& frame)
    {
        const Point at = OnPicture(image, button);
        Move(at.x, at.y);
        // The menu reads the pointer one update late.
        for (int i = 0; i < 10 && frame == 0.0f; i++)
            Updates(1);
        ASSERT_GT(frame, 0.0f) << "the pointer lights the button";
        ASSERT_TRUE(button->mIsOver);
        Click(at.x, at.y);
        EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
        EXPECT_EQ(mApp->CountDialogs(), 0);
    }

    Lit LitOf(ButtonWidget* button, float frame)
    {
        return {frame > 0.0f, button->mIsOver, mApp->mWidgetManager->mOverWidget == button};
    }
};

// Options, then Back, which lies off the Options button: after one update,
// with no move of the pointer, the Options button is dark (its frame 0), not
// hovered, and the manager's over widget is not it.
TEST_F(BookMenuHoverTest, OptionsLetsGoOfItsHighlightAfterBack)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    ButtonWidget* options = page->mOptionsButton;
    Point back;
    Driver().On("options: Back", PanelDriver::Is<Options>(), [&](SlideInPanel* p) {
        back = Point(p->mX + c.BX + 10, p->mY + c.BY + 10);
        mDriver->ClickAt(p, c.BX + 10, c.BY + 10);
    });
    OpenFrom(IMAGE_BUT_OPTIONS, options, page->mOptionsFrame);
    ASSERT_FALSE(options->GetRect().Contains(back)) << "Back lies off the Options button";

    Updates(1);
    EXPECT_EQ(LitOf(options, page->mOptionsFrame), (Lit{false, false, false}));
    EXPECT_EQ(XY(mApp->GetMousePos()), XY(back)) << "the pointer rests where Back was";
}

// The reader's button, then Cancel in the players panel: the same.
TEST_F(BookMenuHoverTest, ReaderButtonLetsGoOfItsHighlightAfterThePlayersPanel)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    Lumo::LocalTexts& t = mApp->mLocalTexts;
    t.list_ok = "OK", t.list_cancel = "Cancel", t.list_title = "Players", t.list_new = "New player...";
    t.menu_list_dialog = "Choose a player.";
    mApp->mPlayerName = "Anna";
    mApp->mPlayersList = "0|Anna|";
    ButtonWidget* profile = page->mProfileButton;
    Point cancel;
    Driver().On("list: Cancel", PanelDriver::Is<Profile::ListDialog>(), [&](SlideInPanel* p) {
        cancel = Point(p->mX + c.lcbx + 10, p->mY + c.lcby + 10);
        mDriver->ClickAt(p, c.lcbx + 10, c.lcby + 10);
    });
    OpenFrom(IMAGE_BUT_PROFILE, profile, page->mProfileFrame);
    EXPECT_EQ(mApp->mPlayerName, "Anna");
    ASSERT_FALSE(profile->GetRect().Contains(cancel)) << "Cancel lies off the reader's button";

    Updates(1);
    EXPECT_EQ(LitOf(profile, page->mProfileFrame), (Lit{false, false, false}));
    EXPECT_EQ(XY(mApp->GetMousePos()), XY(cancel));
}

// The pointer comes to rest on Play while the options panel leaves: once it
// has gone, Play lights after one update and Options stays dark.
TEST_F(BookMenuHoverTest, TheButtonUnderThePointerLightsWhenAPanelGoes)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    ButtonWidget* options = page->mOptionsButton;
    ButtonWidget* play = page->mPlayButton;
    const Point onPlay = OnPicture(IMAGE_BUT_PLAY, play);
    Driver().On("options: Back, then the pointer onto Play", PanelDriver::Is<Options>(), [&](SlideInPanel* p) {
        mDriver->ClickAt(p, c.BX + 10, c.BY + 10);
        InjectMouseMove(mApp->mHWnd, onPlay.x, onPlay.y);
    });
    OpenFrom(IMAGE_BUT_OPTIONS, options, page->mOptionsFrame);

    Updates(1);
    EXPECT_EQ(LitOf(options, page->mOptionsFrame), (Lit{false, false, false}));
    EXPECT_EQ(LitOf(play, page->mPlayFrame), (Lit{true, true, true}));
    EXPECT_EQ(XY(mApp->GetMousePos()), XY(onPlay));
}

// A pointer on a see-through pixel inside a menu button's rectangle does not
// light it; on the picture it does.
TEST_F(BookMenuHoverTest, ASeeThroughCornerOfAMenuButtonIsNotTheButton)
{
    StartBook();
    Page* page = Pg();
    ButtonWidget* play = page->mPlayButton;
    const Point off = OffPicture(IMAGE_BUT_PLAY, play);
    Move(off.x, off.y);
    Updates(10);
    EXPECT_EQ(page->mPlayFrame, 0.0f);

    const Point on = OnPicture(IMAGE_BUT_PLAY, play);
    Move(on.x, on.y);
    Updates(10);
    EXPECT_GT(page->mPlayFrame, 0.0f);
}

// A panel opened by a key, not by a click: Escape's quit question, answered
// No, with the pointer then resting on Play. The button widget under the
// pointer is hovered again as soon as the panel has gone.
TEST_F(BookMenuHoverTest, TheButtonUnderThePointerIsHoveredAfterTheQuitQuestion)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    mApp->mNoGameLoaded = false;
    ButtonWidget* play = page->mPlayButton;
    const Point onPlay = OnPicture(IMAGE_BUT_PLAY, play);
    Move(onPlay.x, onPlay.y);
    for (int i = 0; i < 10 && page->mPlayFrame == 0.0f; i++)
        Updates(1);
    ASSERT_TRUE(play->mIsOver);
    Driver().On("exit: No, then the pointer back onto Play", PanelDriver::Is<Profile::ExitDialog>(),
                [&](SlideInPanel* p) {
                    mDriver->ClickAt(p, c.DCBX + 10, c.EBY + 10);
                    InjectMouseMove(mApp->mHWnd, onPlay.x, onPlay.y);
                });
    mApp->mWidgetManager->SetFocus(page);
    mApp->mWidgetManager->KeyChar(27);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_EQ(mApp->CountDialogs(), 0);

    Updates(1);
    EXPECT_EQ(LitOf(play, page->mPlayFrame), (Lit{true, true, true}));
}

} // namespace
