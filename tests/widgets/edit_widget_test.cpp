/*
 * Drives an edit field as a window would: key, character and mouse events go into the widget
 * manager, which hands them on to the field. Small script languages describe the input, and the
 * checks then read the field's text, cursor, selection anchor, scroll position, blink state, the
 * clipboard and drawn pixels. Most tests build a new EditFixture, change limits, fonts or the
 * listener's refusals first, run a script and compare. The order matters, since those settings are
 * consulted while the input is handled.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeFont.h"
#include "WidgetScript.h"
#include "app/LumoAppBase.h"
#include "platform/user/input_inject.h"
#include "widgets/EditWidget.h"

namespace Lumo {
namespace {

// An edit field at (10, 10), 200 by 20, focused, in the widget manager of an
// application object (which owns the clipboard). Characters are 8 pixels wide.
struct EditFixture {
    // The order of the members matters: manager refers into app, and edit takes the listener's
    // address, so app and listener must be built first. Destruction runs the other way, so the
    // field goes before the application and its manager.
    LumoAppBase app;
    WidgetManager& manager;
    FakeFont font;
    LoggingListener listener;
    EditWidget edit{0, &listener};
    EditFixture() : manager(*app.mWidgetManager)
    {
        // Reset here and again in the destructor, so that a case neither starts with another's
        // user state nor leaves its own behind.
        ResetUserStateForTests();
        manager.SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        edit.SetFont(&font);
        edit.Resize(10, 10, 200, 20);
        manager.AddWidget(&edit);
        // Key events go to the focus widget; without this line the key scripts would not reach the
        // field.
        manager.SetFocus(&edit);
    }
    ~EditFixture()
    {
        // The manager holds a plain pointer to the field, so the field is taken out here, while it
        // is still alive; the members are destroyed only after this body.
        manager.RemoveAllWidgets();
        ResetUserStateForTests();
    }
};

// Presses a named key: its key press and, for Backspace, Enter and Tab, its character.
void PressNamed(WidgetManager& m, const std::string& name)
{
    // The key numbers are Windows virtual-key codes. A ch of 0 means that no character follows,
    // which matters because some codes are also printable: 46 is Del as a key but a full stop as a
    // character.
    struct {
        const char* name;
        int key;
        int ch;
    } keys[] = {{"Home", 36, 0}, {"End", 35, 0},  {"Left", 37, 0},  {"Right", 39, 0},
                {"Del", 46, 0},  {"Back", 8, 8}, {"Enter", 13, 13}, {"Tab", 9, 9}};
    for (auto& k : keys) {
        if (name == k.name) {
            m.KeyDown(k.key);
            if (k.ch != 0)
                m.KeyChar((char)k.ch);
            m.KeyUp(k.key);
            return;
        }
    }
    // Does not stop the test: the failure is recorded and the rest of the script still runs.
    ADD_FAILURE() << "unknown key " << name;
}

// Types text as the window delivers it: a letter's key press is followed by its
// character; digits and space have key presses of their own; other bytes come only
// as characters.
void Type(WidgetManager& m, const std::string& text)
{
    for (char c : text) {
        // 0 stands for no key press. Letters use the code of their capital, so 'a' and 'A' both
        // press 65, and no Shift is sent for a capital. A byte such as '~' or 0xE0 keeps the 0 and
        // arrives as a character alone.
        int key = 0;
        if (c >= 'a' && c <= 'z')
            key = c - 'a' + 'A';
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            key = c;
        if (key != 0)
            m.KeyDown(key);
        m.KeyChar(c);
        if (key != 0)
            m.KeyUp(key);
    }
}

// Commands separated by '|': "type:TEXT", a key name, "S-" or "C-" before a key name
// for Shift or Ctrl held, and "C-" before a letter for a Ctrl character (C-X: 24).
void Keys(WidgetManager& m, const std::string& commands)
{
    // For "Home|type:x", 11 characters long, the first turn finds the bar at 4, takes "Home" and
    // sets start to 5. The second finds no bar, takes "type:x" up to 11 and sets start to 12,
    // which ends the loop. Empty commands are skipped, and since '|' always separates, it cannot
    // be typed by a script.
    size_t start = 0;
    while (start <= commands.size()) {
        size_t end = commands.find('|', start);
        if (end == std::string::npos)
            end = commands.size();
        std::string cmd = commands.substr(start, end - start);
        start = end + 1;
        if (cmd.empty())
            continue;
        // Tested first, so that text which itself begins with "C-" or "S-" is typed and not taken
        // for a modifier.
        if (cmd.compare(0, 5, "type:") == 0) {
            Type(m, cmd.substr(5));
        } else if (cmd.size() == 3 && cmd[0] == 'C' && cmd[1] == '-') {
            // Ctrl stays down round the whole letter. The letter must be a capital: 'C' gives
            // character 3, 'V' 22, 'X' 24 and 'Z' 26. The length of three tells these commands
            // from Ctrl with a named key, such as "C-Left".
            m.KeyDown(17);
            m.KeyDown(cmd[2]);
            m.KeyChar((char)(cmd[2] - 'A' + 1));
            m.KeyUp(cmd[2]);
            m.KeyUp(17);
        } else if (cmd.compare(0, 2, "C-") == 0 || cmd.compare(0, 2, "S-") == 0) {
            // 17 is Ctrl and 16 is Shift. The modifier is released only after the named key, so
            // the field sees it held for the whole press.
            int modifier = cmd[0] == 'C' ? 17 : 16;
            m.KeyDown(modifier);
            PressNamed(m, cmd.substr(2));
            m.KeyUp(modifier);
        } else {
            PressNamed(m, cmd);
        }
    }
}

// One key script and the state it must leave. The anchor is the fixed end of the selection and the
// cursor the moving one, so either may be the larger; -1 means no selection. After
// "type:abc|S-Left" the cursor is 2 and the anchor 3.
struct EditCase {
    const char* name;
    const char* keys;
    const char* text;
    int cursor;
    int anchor;
    const char* clipboard; // null: not checked
    // Runs on the new fixture before the first key; null when the defaults will do.
    std::function<void(EditFixture&)> setup;
};

// Undo swaps between two states. After "type:abc|Home|S-Right|S-Right" the anchor is 0 and the
// cursor 2; C-X leaves "c" and puts "ab" on the clipboard. The first C-Z restores "abc" with the
// same selection, the second takes "ab" out again. The cases where Back or Del has nothing to
// remove end in C-Z to show that such a key records no step: the undo still takes back the typing.
TEST(EditWidget, KeyScripts)
{
    // "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0" is Cyrillic "privet mir" in Windows-1251.
    const EditCase cases[] = {
        {"cut two selected letters", "type:abc|Home|S-Right|S-Right|C-X", "c", 0, -1, "ab", nullptr},
        {"undo brings the cut back selected", "type:abc|Home|S-Right|S-Right|C-X|C-Z", "abc", 2, 0, "ab", nullptr},
        {"undo again redoes the cut", "type:abc|Home|S-Right|S-Right|C-X|C-Z|C-Z", "c", 0, -1, nullptr, nullptr},
        {"a run of typing is one undo step", "type:hello|C-Z", "", 0, -1, nullptr, nullptr},
        {"typing and deleting backwards stay one step", "type:abcd|Back|Back|C-Z", "", 0, -1, nullptr, nullptr},
        {"typing after moving is a new step", "type:ab|Home|type:x|C-Z", "ab", 0, -1, nullptr, nullptr},
        {"typing at 0 after an undo is a new step", "type:abc|C-Z|type:x|C-Z", "", 0, -1, nullptr, nullptr},
        {"paste into a five-character limit", "C-V", "12345", 5, -1, nullptr,
         [](EditFixture& f) {
             // The paste is cut to fit, not refused as a whole: the first five of the nine
             // characters go in.
             f.edit.mMaxChars = 5;
             f.app.CopyToClipboard("123456789");
         }},
        {"paste stops at a line break and keeps only characters with a width", "type:abc|Home|S-Right|C-V", "xybc",
         2, -1, nullptr, [](EditFixture& f) { f.app.CopyToClipboard("x~y\r\nzz"); }},
        {"pasted characters are offered to the listener", "C-V", "xz", 2, -1, nullptr,
         [](EditFixture& f) {
             // Only the refused character is dropped and the paste goes on behind it, unlike a
             // line break, which ends the paste.
             f.listener.refusedChars = "y";
             f.app.CopyToClipboard("xyz");
         }},
        {"a password field copies password characters", "type:abc|Home|S-End|C-C", "abc", 3, 0, "***",
         [](EditFixture& f) { f.edit.mPasswordChar = '*'; }},
        {"copy keeps the selection", "type:abc|S-Left|C-C", "abc", 2, 3, "c", nullptr},
        {"cut without a selection leaves the clipboard", "type:abc|C-X", "abc", 3, -1, "keep",
         [](EditFixture& f) { f.app.CopyToClipboard("keep"); }},
        {"ctrl right moves to the next word", "type:abc def|Home|C-Right", "abc def", 4, -1, nullptr, nullptr},
        {"ctrl left moves to the word start", "type:abc def|C-Left", "abc def", 4, -1, nullptr, nullptr},
        {"ctrl left over Cyrillic words", "type:\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0|C-Left",
         "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0", 7, -1, nullptr, nullptr},
        {"ctrl right over Cyrillic words", "type:\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0|Home|C-Right",
         "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0", 7, -1, nullptr, nullptr},
        {"shift and ctrl select a word", "type:ab cd|Home|C-Right|S-End", "ab cd", 5, 3, nullptr, nullptr},
        {"backspace at 0 changes nothing, not even the undo", "type:abc|Home|Back|C-Z", "", 0, -1, nullptr, nullptr},
        {"delete at the end changes nothing, not even the undo", "type:abc|Del|C-Z", "", 0, -1, nullptr, nullptr},
        {"delete removes the character at the cursor", "type:abc|Home|Del", "bc", 0, -1, nullptr, nullptr},
        {"backspace removes the selection", "type:abcd|S-Left|S-Left|Back", "ab", 2, -1, nullptr, nullptr},
        {"enter reports the text and keeps it", "type:abc|Enter", "abc", 3, -1, nullptr, nullptr},
        {"a refused character leaves the selection", "type:abc|Home|S-Right|type:x", "abc", 1, 0, nullptr,
         [](EditFixture& f) { f.listener.refusedChars = "x"; }},
        {"a digit typed over a selection replaces it", "type:abc|Home|S-End|type:7", "7", 1, -1, nullptr, nullptr},
        {"typing over a selection is its own undo step", "type:abc|S-Left|S-Left|type:z|C-Z", "abc", 1, 3, nullptr,
         nullptr},
        {"left ends a selection at its left end", "type:abc|S-Left|S-Left|Left", "abc", 1, -1, nullptr, nullptr},
        {"right ends a selection at its right end", "type:abc|S-Left|S-Left|Right", "abc", 3, -1, nullptr, nullptr},
        {"shift home selects back to the start", "type:abc|S-Home", "abc", 0, 3, nullptr, nullptr},
        {"a refused text is rolled back", "type:abcd", "abc", 3, -1, nullptr,
         [](EditFixture& f) { f.listener.maxTextLength = 3; }},
        {"a refused key does nothing", "type:abc|Home", "abc", 3, -1, nullptr,
         [](EditFixture& f) { f.listener.refusedKeys = {36}; }},
        {"the pixel limit drops characters from the end", "type:abcd", "ab", 2, -1, nullptr,
         [](EditFixture& f) { f.edit.mMaxPixels = 20; }},
        {"a width-check font measures against the limit", "type:abcd", "ab", 2, -1, nullptr,
         [](EditFixture& f) {
             // This font is gone when the setup returns, before any key is typed, so the case
             // depends on the field keeping its own duplicate. At 16 pixels a character, two take
             // 32 of the 40 allowed and a third would need 48; in the 8-pixel drawing font all
             // four would fit.
             FakeFont wide(16);
             f.edit.SetFont(&f.font, &wide);
             f.edit.mMaxPixels = 40;
         }},
        {"a width-check font with its own maximum", "type:abcd", "a", 1, -1, nullptr,
         [](EditFixture& f) {
             FakeFont wide(16);
             f.edit.SetFont(&f.font, &wide);
             // The font's own maximum of 20 counts here instead of the field's 40: one character
             // of 16 pixels fits, two need 32.
             f.edit.mWidthCheckFonts[0].second = 20;
             f.edit.mMaxPixels = 40;
         }},
        {"high characters refused when the application allows none", "type:\xE0z", "z", 1, -1, nullptr,
         [](EditFixture& f) { f.app.mAllowHighChars = false; }},
        {"a character the font cannot show is refused", "type:a~b", "ab", 2, -1, nullptr, nullptr},
        {"control characters are never inserted", "type:a\x01\x1F", "a", 1, -1, nullptr, nullptr},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that text, undo state, limits and clipboard do not carry
        // over.
        EditFixture f;
        if (c.setup)
            c.setup(f);
        Keys(f.manager, c.keys);
        EXPECT_EQ(f.edit.mString, c.text);
        EXPECT_EQ(f.edit.mCursorPos, c.cursor);
        EXPECT_EQ(f.edit.mHilitePos, c.anchor);
        if (c.clipboard != nullptr) {
            EXPECT_EQ(f.app.GetClipboard(), c.clipboard);
        }
    }
}

// A font that counts how often a width is measured (shared by its duplicates).
class CountingFont : public FakeFont {
public:
    // Belongs to the test. Copying the font copies the pointer, so the original and its duplicates
    // add to one count.
    int* mMeasures;
    explicit CountingFont(int* measures) : mMeasures(measures) {}
    int StringWidth(const std::string& text) override
    {
        ++*mMeasures;
        return FakeFont::StringWidth(text);
    }
    // Keeps the counting type; measures made through a plain FakeFont duplicate would go
    // uncounted.
    Font* Duplicate() override { return new CountingFont(*this); }
};

// A long paste is cut to the pixel limit with a few measures, not one per character.
TEST(EditWidget, APasteCutToThePixelLimitTakesFewMeasures)
{
    // The password field measures its password characters instead of the text; both are 8 pixels
    // wide here, so the same twelve must remain.
    for (bool password : {false, true}) {
        EditFixture f;
        int measures = 0;
        CountingFont counting(&measures);
        f.edit.SetFont(&counting);
        f.edit.mMaxPixels = 100;
        if (password)
            f.edit.mPasswordChar = '*';
        f.app.CopyToClipboard(std::string(32000, 'w'));
        // Setting up the font and the limits may measure too; only the paste is to be counted.
        measures = 0;
        Keys(f.manager, "C-V");
        EXPECT_EQ(f.edit.mString, std::string(12, 'w')); // 12 x 8 pixels fit in 100
        // Halving 32000 comes down to one in about 15 steps, so a search by halving stays well
        // below 40, while dropping characters singly from the end would take nearly 32000
        // measures.
        EXPECT_LT(measures, 40) << (password ? "password field" : "plain field");
    }
}

TEST(EditWidget, EnterReportsTheWholeText)
{
    EditFixture f;
    // Home puts the cursor at 0 first, which shows that Enter reports the whole text and not just
    // the part before the cursor. The log must hold this one entry alone, so the typing before it
    // logs nothing.
    Keys(f.manager, "type:abc|Home|Enter");
    EXPECT_EQ(Join(f.listener.log), "entered 0 abc");
    EXPECT_EQ(f.edit.mString, "abc");
}

TEST(EditWidget, PasswordFieldShowsOneCharacterPerCharacter)
{
    EditFixture f;
    f.edit.mPasswordChar = '#';
    Keys(f.manager, "type:secret");
    // Only the displayed text is replaced; mString keeps what was typed.
    EXPECT_EQ(f.edit.GetDisplayText(), "######");
    EXPECT_EQ(f.edit.mString, "secret");
}

// One mouse script, in the manager's coordinates, and the cursor and anchor it must leave; -1
// again means no selection.
struct MouseCase {
    const char* name;
    const char* text;
    const char* script;
    int cursor;
    int anchor;
};

// A click at 30 is 20 pixels into the field: past 17 (i = 1) but short of 25 (i = 2), so the
// cursor is 2. A drag on to 60 is 50 pixels in, past 49 (i = 5), so the cursor is 6 and the anchor
// stays at 2. The double click at 55 falls at position 5, inside "def", and selects 4 to 7.
TEST(EditWidget, MouseScripts)
{
    // The text starts 10 pixels into the manager; a point x pixels into the field lands
    // behind character i once x >= 8 i + 9 (the middle of the character plus 5).
    const MouseCase cases[] = {
        {"a click places the cursor", "abc def", "move 30 15; down 30 15; up 30 15", 2, -1},
        {"a click before the text goes to its start", "abc def", "move 11 15; down 11 15; up 11 15", 0, -1},
        {"a click past the text goes to its end", "abc def", "move 200 15; down 200 15; up 200 15", 7, -1},
        {"dragging selects", "abc def", "move 30 15; down 30 15; drag 60 15; up 60 15", 6, 2},
        {"dragging back before the start", "abc def", "move 60 15; down 60 15; drag 0 15; up 0 15", 0, 6},
        {"a double click selects the word and the release keeps it", "abc def",
         "move 55 15; down 55 15; up 55 15; down 55 15 2; up 55 15 2", 7, 4},
        {"a double click on a Cyrillic word", "\xEF\xF0\xE8 \xEC\xE8\xF0",
         "move 30 15; down 30 15; up 30 15; down 30 15 2; up 30 15 2", 3, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        f.edit.SetText(c.text, true);
        RunScript(f.manager, c.script);
        EXPECT_EQ(f.edit.mCursorPos, c.cursor);
        EXPECT_EQ(f.edit.mHilitePos, c.anchor);
    }
}

TEST(EditWidget, DoubleClickedWordCopiesAndAPressTakesTheFocus)
{
    EditFixture f;
    // The fixture has already given the field the focus; it is taken away so that only the press
    // can bring it back.
    f.manager.SetFocus(nullptr);
    EXPECT_FALSE(f.edit.mHasFocus);
    f.edit.SetText("abc def", true);
    RunScript(f.manager, "move 55 15; down 55 15; up 55 15; down 55 15 2; up 55 15 2");
    EXPECT_EQ(f.manager.mFocusWidget, &f.edit);
    EXPECT_TRUE(f.edit.mHasFocus);
    // Reaches the field only because the press made it the manager's focus widget.
    Keys(f.manager, "C-C");
    EXPECT_EQ(f.app.GetClipboard(), "def");
    // The pointer over the field shows the text cursor, and the hand when it leaves.
    EXPECT_EQ(f.app.GetCursor(), CURSOR_TEXT);
    // Still inside the manager's 800 by 600 but outside the field, so the pointer leaves the field
    // and not the window.
    RunScript(f.manager, "move 500 500");
    EXPECT_EQ(f.app.GetCursor(), CURSOR_HAND);
}

TEST(EditWidget, SetTextSelectsAllAndTheViewFollowsTheCursor)
{
    EditFixture f;
    f.edit.Resize(10, 10, 50, 20); // 42 pixels of text: five characters
    // With false the whole text is selected, anchor at 0 and cursor at the end.
    f.edit.SetText("abcdefghijklmnop", false);
    EXPECT_EQ(f.edit.mHilitePos, 0);
    EXPECT_EQ(f.edit.mCursorPos, 16);
    // From 10 the six characters up to the cursor need 48 pixels, more than the 42 there are, so a
    // second jump follows; 20 is past the text and is held at 15.
    EXPECT_EQ(f.edit.mLeftPos, 15); // jumps of 10, at most to the last character
    // Indexes count in the whole text, not from the left edge of the view: a point at the edge
    // gives the first character shown.
    EXPECT_EQ(f.edit.GetCharIndexAt(0, 5), 15);
    Keys(f.manager, "Home");
    EXPECT_EQ(f.edit.mLeftPos, 0);
    Keys(f.manager, "type:x");
    // The cursor at 1 is still in view, so typing does not scroll.
    EXPECT_EQ(f.edit.mLeftPos, 0);
    Keys(f.manager, "End");
    EXPECT_EQ(f.edit.mLeftPos, 16); // 0, 10, then the last character
    f.edit.SetText("short", true);
    // The old position 16 lies beyond the five new characters, so the view must return to the
    // start.
    EXPECT_EQ(f.edit.mLeftPos, 0);
}

TEST(EditWidget, CursorBlinksOnlyWhileFocused)
{
    EditFixture f;
    EXPECT_TRUE(f.edit.mCursorVisible);
    // The cursor changes on the 41st update: 40 leave it visible, one more hides it, and another
    // 41 show it again.
    RunScript(f.manager, "update 40");
    EXPECT_TRUE(f.edit.mCursorVisible);
    RunScript(f.manager, "update");
    EXPECT_FALSE(f.edit.mCursorVisible);
    RunScript(f.manager, "update 41");
    EXPECT_TRUE(f.edit.mCursorVisible);
    Keys(f.manager, "type:a"); // a moving cursor restarts the blink
    EXPECT_EQ(f.edit.mBlinkCounter, 0);
    // Losing the focus hides the cursor at once, whatever the counter holds, and the 100 updates
    // below would have changed it twice if it still blinked. Getting the focus back shows it at
    // once.
    RunScript(f.manager, "lost");
    EXPECT_FALSE(f.edit.mCursorVisible);
    EXPECT_FALSE(f.edit.mHasFocus);
    RunScript(f.manager, "update 100");
    EXPECT_FALSE(f.edit.mCursorVisible);
    RunScript(f.manager, "got");
    EXPECT_TRUE(f.edit.mCursorVisible);
}

TEST(EditWidget, DrawsTextSelectionAndCursor)
{
    EditFixture f;
    // Moved to the corner so that field and screen coordinates are the same.
    f.edit.Resize(0, 0, 100, 20);
    MemoryImage screen;
    screen.Create(100, 20);
    f.manager.mScreenImage = &screen;
    // Character i is a box at x 4 + 8 i .. 9 + 8 i, y 3..12; the selection band is y 3..16.
    Keys(f.manager, "type:abcd|Left|S-Left|S-Left");
    // The keys leave the cursor at 1 and the anchor at 3, so b and c are selected. Their boxes are
    // x 12..17 and 20..25: 13 lies in b, while 18 is the gap between them, where only the fill
    // shows.
    f.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 5, 8), 0x000000u);  // text
    EXPECT_EQ(PixelAt(screen, 10, 8), 0xFFFFFFu); // background
    EXPECT_EQ(PixelAt(screen, 13, 8), 0xFFFFFFu); // selected text
    EXPECT_EQ(PixelAt(screen, 18, 8), 0x000000u); // selection fill
    EXPECT_EQ(PixelAt(screen, 28, 8), 0x000000u); // text after the selection
    EXPECT_EQ(PixelAt(screen, 0, 0), 0x000000u);  // outline

    // Without a selection the cursor is a 2-pixel bar that blinks.
    Keys(f.manager, "Right");
    // Right ends the selection at 3, which puts the bar at 4 + 8 x 3 = 28. It is checked at y 15,
    // below the character boxes, since d also begins at x 28.
    f.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 13, 8), 0x000000u);
    EXPECT_EQ(PixelAt(screen, 28, 15), 0x000000u); // bar at x 28..29
    EXPECT_EQ(PixelAt(screen, 30, 15), 0xFFFFFFu);
    RunScript(f.manager, "update 41");
    f.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 28, 15), 0xFFFFFFu);

    // Without the focus no cursor and no selection are drawn.
    Keys(f.manager, "S-Home");
    // S-Home has just selected the first three characters; the selection still exists but must not
    // show, so b is black on white again.
    f.manager.SetFocus(nullptr);
    f.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 13, 8), 0x000000u);
    EXPECT_EQ(PixelAt(screen, 18, 8), 0xFFFFFFu);
}

TEST(EditWidget, DefaultFontComesFromTheSystemFonts)
{
    LoggingListener listener;
    // No SetFont and no manager: the first draw has to find a font by itself.
    EditWidget edit(1, &listener);
    edit.Resize(0, 0, 100, 20);
    MemoryImage screen;
    screen.Create(100, 20);
    Graphics g(&screen);
    edit.Draw(&g);
    ASSERT_NE(edit.mFont, nullptr);
    EXPECT_GT(edit.mFont->GetHeight(), 0);
    // Typing before the first draw makes the font too.
    EditWidget early(2, &listener);
    // A character is accepted only if the font can show it, so the font is needed here before
    // anything is drawn.
    early.ProcessKey(0, 'a');
    EXPECT_EQ(early.mString, "a");
}

} // namespace
} // namespace Lumo
