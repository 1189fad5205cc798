/*
 * Checks ButtonWidget from two sides. The input tests put a button in a ScriptManager, run pointer
 * scripts through the real manager and compare the joined listener log or the button's own state.
 * The drawing tests use no manager: they set the hover and press flags directly, draw the button
 * on a small image and probe single pixels. In the input tests the button is declared before the
 * manager, because the manager's destructor still has to detach it.
 */
#include <gtest/gtest.h>

#include "WidgetScript.h"
#include "graphics/Font.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {
namespace {

// One script and the whole listener log it must produce, joined with " | "; an extra call fails
// the case just as a missing one does.
struct ButtonCase {
    const char* name;
    const char* script;
    bool toggle;
    const char* expected;
};

// Listener coordinates are relative to the button, so a pointer at 20,20 is reported as 10,10. The
// code after "down" decides the count: 2 gives "press 0 2", while -1 still gives a count of 1. A
// click needs the release to happen over the button, and "held" comes once per update only while
// it is both pressed and hovered.
TEST(ButtonWidget, InputScripts)
{
    // The button covers 10..109 x 10..49.
    const ButtonCase cases[] = {
        {"click", "move 20 20; down 20 20; up 20 20", false, "enter 0 | move 0 10,10 | press 0 1 | click 0"},
        {"drag off then release", "move 20 20; down 20 20; move 200 200; up 200 200", false,
         "enter 0 | move 0 10,10 | press 0 1 | leave 0"},
        {"drag off and back", "move 20 20; down 20 20; move 200 200; move 30 30; up 30 30", false,
         "enter 0 | move 0 10,10 | press 0 1 | leave 0 | enter 0 | click 0"},
        {"right click", "move 20 20; down 20 20 -1; up 20 20 -1", false,
         "enter 0 | move 0 10,10 | press 0 1 | click 0"},
        {"double click", "move 20 20; down 20 20 2; up 20 20 2", false,
         "enter 0 | move 0 10,10 | press 0 2 | click 0"},
        {"held while pressed and hovered", "move 20 20; down 20 20; update 2; move 200 200; update; up 200 200", false,
         "enter 0 | move 0 10,10 | press 0 1 | held 0 | held 0 | leave 0"},
        {"no click without app focus", "move 20 20; down 20 20; lost; up 20 20", false,
         "enter 0 | move 0 10,10 | press 0 1"},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener, button and manager for each case, so no press or hover state carries
        // over to the next.
        LoggingListener listener;
        ButtonWidget button(0, &listener);
        button.Resize(10, 10, 100, 40);
        button.mIsToggle = c.toggle;
        ScriptManager s;
        s.manager.AddWidget(&button);
        RunScript(s.manager, c.script);
        EXPECT_EQ(Join(listener.log), c.expected);
    }
}

// The flip happens on the press, before any release. Releasing at 300,300, off the button, leaves
// it down, and a second press is what turns it off again.
TEST(ButtonWidget, ToggleFlipsOnPressAndStaysDownWhateverThePointerDoes)
{
    LoggingListener listener;
    ButtonWidget button(3, &listener);
    button.Resize(10, 10, 100, 40);
    button.mIsToggle = true;
    ScriptManager s;
    s.manager.AddWidget(&button);
    RunScript(s.manager, "move 20 20; down 20 20");
    EXPECT_TRUE(button.mToggledOn);
    EXPECT_TRUE(button.IsButtonDown());
    RunScript(s.manager, "move 300 300; up 300 300");
    EXPECT_TRUE(button.IsButtonDown());
    RunScript(s.manager, "move 20 20; down 20 20; up 20 20");
    EXPECT_FALSE(button.mToggledOn);
    EXPECT_FALSE(button.IsButtonDown());
}

TEST(ButtonWidget, SkippedDrawStillReportsInput)
{
    LoggingListener listener;
    ButtonWidget button(7, &listener);
    button.Resize(0, 0, 50, 50);
    button.mSkipDraw = true;
    ScriptManager s;
    s.manager.AddWidget(&button);
    RunScript(s.manager, "move 5 5; down 5 5; up 5 5; move 100 100");
    EXPECT_EQ(Join(listener.log), "enter 7 | move 7 5,5 | press 7 1 | click 7 | leave 7");
}

// The step is added once per update, so 0.1 takes ten updates to reach full. The checks at the end
// of each fade use exact equality because the widget has to land on 1 and 0 themselves, not near
// them.
TEST(ButtonWidget, HoverFadesInOverTenUpdatesAndVanishesAtOnceWithoutFadeOut)
{
    LoggingListener listener;
    MemoryImage hover;
    FillBands(hover, 10, 10, {0x00FF00});
    ButtonWidget button(0, &listener);
    button.Resize(0, 0, 10, 10);
    button.mHoverImage = &hover;
    button.mHoverFadeInStep = 0.1;
    ScriptManager s;
    s.manager.AddWidget(&button);
    RunScript(s.manager, "move 5 5; update 9");
    EXPECT_LT(button.mHoverAlpha, 1.0);
    RunScript(s.manager, "update");
    EXPECT_EQ(button.mHoverAlpha, 1.0); // exactly: ten steps of 0.1 do not sum to 1
    RunScript(s.manager, "update 5");
    EXPECT_EQ(button.mHoverAlpha, 1.0);
    // The fade-out step has not been set yet, so leaving drops the highlight in one go, with no
    // update needed.
    RunScript(s.manager, "move 100 100");
    EXPECT_EQ(button.mHoverAlpha, 0.0);

    // With a fade-out step the highlight fades from full after leaving.
    button.mHoverFadeOutStep = 0.25;
    // No update runs between entering and leaving, yet the fade starts at 1: leaving begins from
    // full however little had faded in.
    RunScript(s.manager, "move 5 5; move 100 100");
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 1.0);
    RunScript(s.manager, "update 2");
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 0.5);
    // Starting from 0.5, two steps of 0.25 reach 0, and the third must not take the value below
    // it.
    RunScript(s.manager, "update 3");
    EXPECT_EQ(button.mHoverAlpha, 0.0);

    // Fading out by 0.1 ends on the tenth update too.
    button.mHoverFadeOutStep = 0.1;
    // Taking 0.1 from 1 ten times in doubles leaves a tiny positive rest, so a plain "above zero"
    // test would need an eleventh update.
    RunScript(s.manager, "move 5 5; move 100 100; update 9");
    EXPECT_GT(button.mHoverAlpha, 0.0);
    RunScript(s.manager, "update");
    EXPECT_EQ(button.mHoverAlpha, 0.0);
}

// Draws the button alone on a 40x20 image.
uint32_t DrawAt(ButtonWidget& button, int x, int y)
{
    // A new image for each probe, so nothing drawn in an earlier state can show through.
    MemoryImage screen;
    screen.Create(40, 20);
    Graphics g(&screen);
    button.Draw(&g);
    return PixelAt(screen, x, y);
}

// On 40 by 20 pixels the outline takes column 39 and row 19, so 38,18 is the last pixel inside it.
// The flags add up from line to line: the inverted case is still hovered and pressed, and shows
// the hovered face. No label is set, so after all these draws the font must still be null.
TEST(ButtonWidget, BoxLookFollowsTheColourTableAndAnEmptyLabelMakesNoFont)
{
    ButtonWidget button(0, nullptr);
    button.Resize(0, 0, 40, 20);
    EXPECT_EQ(DrawAt(button, 0, 0), 0x000000u);    // outline
    EXPECT_EQ(DrawAt(button, 1, 1), 0xCEDBEBu);    // light edge
    EXPECT_EQ(DrawAt(button, 38, 18), 0x8F9CACu);  // dark edge
    EXPECT_EQ(DrawAt(button, 20, 10), 0xA2AFBFu);  // face
    button.mIsOver = true;
    EXPECT_EQ(DrawAt(button, 20, 10), 0xB2BFCFu);  // hovered face
    button.mIsDown = true;
    EXPECT_EQ(DrawAt(button, 20, 10), 0xFFFFFFu);  // pressed face
    button.mInvertPressed = true;
    EXPECT_EQ(DrawAt(button, 20, 10), 0xB2BFCFu);
    EXPECT_EQ(button.mFont, nullptr);
}

// The strip is 120 wide, so its three bands are 40 each and start at 0, 40 and 80, matching the
// normal, hover and pressed rectangles. Only the normal image is set, so a green or blue result
// proves that the rectangle was chosen by state.
TEST(ButtonWidget, SourceRectanglesDrawEveryStateFromTheNormalImage)
{
    MemoryImage strip;
    FillBands(strip, 120, 20, {0xFF0000, 0x00FF00, 0x0000FF});
    ButtonWidget button(0, nullptr);
    button.Resize(0, 0, 40, 20);
    button.mNormalImage = &strip;
    button.mNormalSrc = Rect(0, 0, 40, 20);
    button.mHoverSrc = Rect(40, 0, 40, 20);
    button.mPressedSrc = Rect(80, 0, 40, 20);
    // Image blits may round a channel down by one.
    auto strongest = [&]() {
        uint32_t p = DrawAt(button, 5, 5);
        // Gives the index of the band that was drawn: 0 red, 1 green, 2 blue, or -1 when no
        // channel is near full. A red rounded down to 0xFE0000 still passes the 0xF00000 limit.
        return (p & 0xFF0000) > 0xF00000 ? 0 : (p & 0xFF00) > 0xF000 ? 1 : (p & 0xFF) > 0xF0 ? 2 : -1;
    };
    EXPECT_EQ(strongest(), 0);
    button.mIsOver = true;
    EXPECT_EQ(strongest(), 1);
    button.mIsDown = true;
    EXPECT_EQ(strongest(), 2);
    button.mIsToggle = true; // a toggle button that is off looks hovered, not pressed
    EXPECT_EQ(strongest(), 1);
}

// The pixel is ignored; the draw is made for its side effect, as the font is created while drawing
// and not when the label is set.
TEST(ButtonWidget, LabelCreatesTheDefaultFontOnFirstDraw)
{
    ButtonWidget button(0, nullptr);
    button.Resize(0, 0, 40, 20);
    button.mLabel = "OK";
    DrawAt(button, 0, 0);
    ASSERT_NE(button.mFont, nullptr);
    EXPECT_GT(button.mFont->GetAscent(), 0);
}

} // namespace
} // namespace Lumo
