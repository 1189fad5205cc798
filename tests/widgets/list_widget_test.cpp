/*
 * Tests a list of text lines: the line the pointer finds, press reports, sorting, linked columns,
 * removal, the scrollbar link and drawing. Several tests send a script of pointer or wheel steps
 * through a manager, then compare the listener's joined log and the list's fields with expected
 * values; others call the list directly. A hover entry holds the list's id, the old line and the
 * new one, with -1 for no line. The manager gets widgets by pointer, so the tests declare them
 * before it.
 */
#include <gtest/gtest.h>

#include "FakeFont.h"
#include "WidgetScript.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"

namespace Lumo {
namespace {

std::vector<std::string> Lines(ListWidget& list)
{
    return list.mLines;
}

// A list at (0, 0), 100 by 78: lines of 14 pixels from y 4, five to a page.
struct ListSetup {
    // Members are destroyed in reverse order: the manager goes first, then the list it points to,
    // then the listener and font the list was given. Keep this order when adding members.
    FakeFont font;
    LoggingListener listener;
    ListWidget list;
    ScriptManager s;
    explicit ListSetup(bool withListener = true) : list(5, &font, withListener ? &listener : nullptr)
    {
        list.Resize(0, 0, 100, 78);
        for (const char* line : {"zero", "one", "two", "three"})
            list.AddLine(line, false);
        s.manager.AddWidget(&list);
    }
};

// One script run on a fresh ListSetup. expected is the whole log, empty when nothing may be
// reported; hover and select are the indices left at the end, -1 for none.
struct ListCase {
    const char* name;
    bool withListener;
    const char* script;
    const char* expected;
    int hover, select;
};

TEST(ListWidget, InputScripts)
{
    const ListCase cases[] = {
        {"hover follows the pointer", true, "move 50 20; move 50 33; move 50 40", "hover 5 -1 1 | hover 5 1 2", 2, -1},
        {"the top margin hovers line 0", true, "move 50 1", "hover 5 -1 0", 0, -1},
        {"below the last line hovers nothing", true, "move 50 60; move 50 70", "", -1, -1},
        {"leaving clears the hover", true, "move 50 20; move 300 300", "hover 5 -1 1 | hover 5 1 -1", -1, -1},
        {"a press is reported with the line and count", true, "move 50 20; down 50 20 2; up 50 20 2",
         "hover 5 -1 1 | list 5 1 2", 1, -1},
        {"any button reports", true, "move 50 20; down 50 20 -1", "hover 5 -1 1 | list 5 1 1", 1, -1},
        {"a press on no line does nothing", true, "move 50 70; down 50 70; up 50 70", "", -1, -1},
        {"without a listener a press selects", false, "move 50 20; down 50 20; up 50 20", "", 1, 1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListSetup l(c.withListener);
        RunScript(l.s.manager, c.script);
        EXPECT_EQ(Join(l.listener.log), c.expected);
        EXPECT_EQ(l.list.mHoverIndex, c.hover);
        EXPECT_EQ(l.list.mSelectIndex, c.select);
    }
}

// The places a test presses are the lines the pointer finds: each place's
// middle hovers its own line, scrolled or not, and lines out of the box have none.
TEST(ListWidget, PressPlacesAreTheLinesThePointerFinds)
{
    ListSetup l;
    for (int i = 0; i < 4; i++)
        l.list.AddLine("more", false);
    for (double position : {0.0, 2.0}) {
        SCOPED_TRACE(position);
        l.list.mPosition = position;
        std::vector<Rect> places;
        l.list.ListPressPlaces(places);
        ASSERT_EQ(places.size(), 5u); // a 78-pixel box shows five lines of 14
        for (size_t i = 0; i < places.size(); i++) {
            l.list.MouseMove(50, places[i].mY + places[i].mHeight / 2);
            EXPECT_EQ(l.list.mHoverIndex, (int)(i + position));
        }
    }
}

TEST(ListWidget, SortedAddingAndSorting)
{
    FakeFont font;
    ListWidget list(1, &font, nullptr);
    EXPECT_EQ(list.AddLine("b", true), 0);
    // AddLine returns the index where the line went in, not a running count: "a" goes before "b"
    // and gives 0 again.
    EXPECT_EQ(list.AddLine("a", true), 0);
    EXPECT_EQ(list.AddLine("c", true), 2);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
    // Byte order: a high Windows-1251 byte sorts after ASCII.
    EXPECT_EQ(list.AddLine("\xC0", true), 3);
    EXPECT_EQ(list.AddLine("B", true), 0);

    ListWidget numbers(2, &font, nullptr);
    for (const char* n : {"5", "40", "100"})
        numbers.AddLine(n, false);
    numbers.SetLineColor(0, Color(1, 2, 3));
    // Keys padded to three characters compare like numbers, so descending gives 100, 40, 5. As
    // plain text "100" comes before "40" and "40" before "5", because the first characters decide.
    numbers.mSortPadWidth = 3;
    numbers.Sort(false);
    EXPECT_EQ(Lines(numbers), (std::vector<std::string>{"100", "40", "5"}));
    EXPECT_EQ(numbers.mLineColors[2], Color(1, 2, 3)); // colours move with their lines
    numbers.mSortPadWidth = 0;
    // Without padding, descending text order is 5, 40, 100, and the ascending sort after it turns
    // that round to 100, 40, 5.
    numbers.Sort(false);
    numbers.Sort(true);
    EXPECT_EQ(Lines(numbers), (std::vector<std::string>{"100", "40", "5"}));
}

TEST(ListWidget, ColumnsActAsOneTable)
{
    FakeFont font;
    LoggingListener listener;
    ListWidget first(1, &font, &listener), second(2, &font, &listener);
    first.mNextColumn = &second;
    second.mPrevColumn = &first;
    first.AddLine("b", false);
    second.AddLine("y", false);
    // Adding to one column gives the other a "-" in the same row, so the row counts stay equal:
    // "b" and "y" land in rows 0 and 1.
    EXPECT_EQ(Lines(first), (std::vector<std::string>{"b", "-"}));
    EXPECT_EQ(Lines(second), (std::vector<std::string>{"-", "y"}));
    second.SetLine(0, "x");
    first.SetLine(1, "a");
    // The sort key of a line takes the next column's key behind it: "a" + "y" before "b" + "x".
    first.Sort(true);
    EXPECT_EQ(Lines(first), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Lines(second), (std::vector<std::string>{"y", "x"}));

    second.SetSelect(1);
    EXPECT_EQ(first.mSelectIndex, 1);
    first.SetLineColor("b", Color(9, 9, 9));
    EXPECT_EQ(second.mLineColors[1], Color(9, 9, 9));

    // Hover in one column reaches every column, each reporting with its own id.
    first.Resize(0, 0, 50, 78);
    second.Resize(50, 0, 50, 78);
    ScriptManager s;
    s.manager.AddWidget(&first);
    s.manager.AddWidget(&second);
    RunScript(s.manager, "move 70 20");
    EXPECT_EQ(Join(listener.log), "hover 1 -1 1 | hover 2 -1 1");
    listener.log.clear();
    // Emptying one column empties the other and drops hover and selection in both. Each reports
    // its lost hover, but the cleared selection leaves no entry.
    first.RemoveAll();
    EXPECT_EQ(first.mHoverIndex, -1);
    EXPECT_EQ(second.mHoverIndex, -1);
    EXPECT_EQ(second.mSelectIndex, -1);
    EXPECT_EQ(second.GetLineCount(), 0);
    EXPECT_EQ(Join(listener.log), "hover 1 1 -1 | hover 2 1 -1");
}

TEST(ListWidget, RemovingLinesKeepsHoverAndSelectionOnTheirLines)
{
    struct {
        const char* name;
        int remove;
        int hover, select;     // before
        int hoverAfter, selectAfter;
        int count;
    } cases[] = {
        {"line above both", 0, 2, 3, 1, 2, 3},
        {"the selected line", 3, 1, 3, 1, -1, 3},
        {"the hovered line", 1, 1, 3, -1, 2, 3},
        {"a line below both", 3, 0, 1, 0, 1, 3},
        {"-1 removes nothing", -1, 2, 3, 2, 3, 4},
        {"past the end removes nothing", 4, 2, 3, 2, 3, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFont font;
        ListWidget list(1, &font, nullptr);
        for (const char* line : {"zero", "one", "two", "three"})
            list.AddLine(line, false);
        list.mHoverIndex = c.hover;
        list.mSelectIndex = c.select;
        list.RemoveLine(c.remove);
        EXPECT_EQ(list.GetLineCount(), c.count);
        EXPECT_EQ(list.mHoverIndex, c.hoverAfter);
        EXPECT_EQ(list.mSelectIndex, c.selectAfter);
    }
}

TEST(ListWidget, ScrollbarFollowsTheLinesAndTheWheelScrollsEveryColumn)
{
    FakeFont font;
    LoggingListener listener;
    ListWidget list(1, &font, &listener), column(2, &font, nullptr);
    list.mNextColumn = &column;
    column.mPrevColumn = &list;
    ScrollbarWidget bar(3, &list);
    // The bar must be linked before the list is resized, since the resize hands it the page size.
    // 78 pixels less 8 for the margins give 70, or 5 lines of 14.
    list.mScrollbar = &bar;
    bar.ResizeScrollbar(100, 0, 16, 78);
    list.Resize(0, 0, 100, 78);
    EXPECT_DOUBLE_EQ(list.mPageSize, 5.0);
    EXPECT_DOUBLE_EQ(bar.mPageSize, 5.0);
    for (int i = 0; i < 20; i++)
        list.AddLine("line " + std::to_string(i), false);
    EXPECT_DOUBLE_EQ(bar.mMaxValue, 20.0);
    EXPECT_FALSE(bar.mDisabled);

    ScriptManager s;
    s.manager.AddWidget(&list);
    s.manager.AddWidget(&bar);
    s.manager.AddWidget(&column);
    // The list keeps its companions directly above itself.
    s.manager.BringToFront(&list);
    EXPECT_EQ(std::vector<Widget*>(s.manager.mChildren.begin(), s.manager.mChildren.end()),
              (std::vector<Widget*>{&list, &bar, &column}));

    s.manager.SetFocus(&list);
    RunScript(s.manager, "wheel -120");
    EXPECT_DOUBLE_EQ(list.mPosition, 5.0);
    EXPECT_DOUBLE_EQ(column.mPosition, 5.0);
    RunScript(s.manager, "move 50 5");
    EXPECT_EQ(list.mHoverIndex, 5);
    // The first step back already reaches 0, and the second must not go below it.
    RunScript(s.manager, "wheel 120; wheel 120");
    EXPECT_DOUBLE_EQ(list.mPosition, 0.0);
    list.RemoveLine(0);
    EXPECT_DOUBLE_EQ(bar.mMaxValue, 19.0);
    list.RemoveAll();
    EXPECT_DOUBLE_EQ(bar.mMaxValue, 0.0);
    EXPECT_TRUE(bar.mDisabled);
}

TEST(ListWidget, ReportsClosedOnceWhenLeavingTheManager)
{
    FakeFont font;
    LoggingListener listener;
    ListWidget list(4, &font, &listener);
    Widget holder;
    holder.AddWidget(&list);
    ScriptManager s;
    s.manager.AddWidget(&holder);
    s.manager.RemoveWidget(&holder); // the nested list is detached twice
    EXPECT_EQ(Join(listener.log), "closed 4");
    holder.RemoveWidget(&list);
}

TEST(ListWidget, DegenerateLineHeightsAndNoFont)
{
    FakeFont font;
    ListWidget list(1, &font, nullptr);
    // Set before the resize, which works out the page: a height of 0 counts as 1, so 40 less 8
    // gives 32 lines.
    list.mItemHeight = 0;
    list.Resize(0, 0, 50, 40);
    EXPECT_DOUBLE_EQ(list.mPageSize, 32.0); // one-pixel lines
    list.AddLine("a", false);
    list.MouseMove(10, 4);
    EXPECT_EQ(list.mHoverIndex, 0);
    EXPECT_EQ(list.GetOptimalHeight(), 9);

    ListWidget bare(2, nullptr, nullptr);
    EXPECT_EQ(bare.mItemHeight, -1);
    bare.Resize(0, 0, 50, 40);
    bare.AddLine("a", false);
    bare.MouseMove(10, 30);
    EXPECT_EQ(bare.GetOptimalWidth(), 16);
    MemoryImage screen;
    screen.Create(50, 40);
    Graphics g(&screen);
    bare.Draw(&g);
    EXPECT_EQ(PixelAt(screen, 20, 20), 0xFFFFFFu);
}

TEST(ListWidget, DrawsSelectionHoverAndLineColours)
{
    ListSetup l;
    l.list.SetLineColor(2, Color(255, 0, 0));
    // Selection, hover and own colour each get a different line, so that no colour hides another.
    // The selection is set by a call because a press would only be reported to the listener.
    l.list.SetSelect(1);
    RunScript(l.s.manager, "move 50 5"); // hovers line 0
    MemoryImage screen;
    screen.Create(100, 78);
    l.s.manager.mScreenImage = &screen;
    l.s.manager.DrawScreen();
    // Line i spans y 4 + 14 i; a glyph box covers x 4..9 and the 10 pixels above the baseline.
    EXPECT_EQ(PixelAt(screen, 5, 10), 0x00C000u);  // hovered text
    EXPECT_EQ(PixelAt(screen, 5, 24), 0xFFFFFFu);  // selected text
    EXPECT_EQ(PixelAt(screen, 60, 24), 0x000080u); // selected background
    EXPECT_EQ(PixelAt(screen, 5, 38), 0xFF0000u);  // the line's own colour
    EXPECT_EQ(PixelAt(screen, 5, 52), 0x000000u);  // colour 2 of a new line
    EXPECT_EQ(PixelAt(screen, 60, 52), 0xFFFFFFu); // background
    EXPECT_EQ(PixelAt(screen, 0, 0), 0xFFFFFFu);   // outline in colour 1
}

} // namespace
} // namespace Lumo
