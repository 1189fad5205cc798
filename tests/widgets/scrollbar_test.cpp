/*
 * Tests a scrollbar: what its arrows, track and thumb do to the value, when it is enabled or
 * shown, its thumb geometry and its drawing. Scripts go through a manager to the bar or its arrow
 * buttons, and the outcome is read from the listener's log as "scroll", id and value. The value
 * runs from 0 to the maximum less the page. SetValue reports on every call, and a clamp that
 * changes the value adds a report of its own, which is why some expected logs hold the same entry
 * twice.
 */
#include <gtest/gtest.h>

#include "WidgetScript.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/ScrollbuttonWidget.h"

namespace Lumo {
namespace {

// A vertical scrollbar at (0, 0), 20 wide and 120 high: arrows at 0..19 and 100..119,
// an 80-pixel track; maximum 100 and page 10 make the thumb 8 pixels long and place it
// at 20 + 72 * value / 90.
struct Bar {
    LoggingListener listener;
    ScrollbarWidget bar{7, &listener};
    ScriptManager s;
    Bar(double maxValue = 100, double page = 10, double value = 0)
    {
        bar.ResizeScrollbar(0, 0, 20, 120);
        // The maximum and page come before the value, which is held to their difference: set
        // first, 50 would fall back to 0 under a maximum of 0. The log is cleared last because
        // SetValue reports during the setup too.
        bar.SetMaxValue(maxValue);
        bar.SetPageSize(page);
        bar.SetValue(value);
        s.manager.AddWidget(&bar);
        listener.log.clear();
    }
};

// value is where the bar starts and end where it stops; expected is the full log between them, so
// an extra report fails the case too.
struct ScrollCase {
    const char* name;
    double value;
    const char* script;
    const char* expected;
    double end;
};

TEST(Scrollbar, InputScripts)
{
    // A dragged pixel is worth 90 / 72 of value: from y 24 to 60 is 36 pixels, which gives 45. At
    // 85 the thumb covers 88 to 95, so a press at 99 pages forward to 95 and is held to 90. The
    // arrow's first step comes with the press, its repeats with updates 25, 26 and 27, which makes
    // 4.
    const ScrollCase cases[] = {
        {"down arrow steps once at once", 0, "move 10 110; down 10 110; update 24", "scroll 7 1", 1},
        {"held arrow repeats after 25 updates, then every update", 0, "move 10 110; down 10 110; update 27",
         "scroll 7 1 | scroll 7 2 | scroll 7 3 | scroll 7 4", 4},
        // Below 0 the clamp reports its own change, then SetValue reports again.
        {"up arrow at the start", 0, "move 10 5; down 10 5; up 10 5", "scroll 7 0 | scroll 7 0", 0},
        {"arrow released stops repeating", 0, "move 10 110; down 10 110; up 10 110; update 30", "scroll 7 1", 1},
        {"arrow held but dragged off does not repeat", 0, "move 10 110; down 10 110; drag 10 300; update 30",
         "scroll 7 1", 1},
        {"track before the thumb pages back", 50, "move 10 25; down 10 25; up 10 25", "scroll 7 40", 40},
        {"paging forward stops at the maximum less the page", 85, "move 10 99; down 10 99; up 10 99",
         "scroll 7 90 | scroll 7 90", 90},
        {"thumb drag", 0, "move 10 24; down 10 24; drag 10 60; up 10 60", "scroll 7 45", 45},
        {"thumb dragged past the end", 0, "move 10 24; down 10 24; drag 10 500; drag 10 600; up 10 600",
         "scroll 7 90 | scroll 7 90 | scroll 7 90 | scroll 7 90", 90},
        {"thumb dragged past the start", 90, "move 10 95; down 10 95; drag 10 -300; up 10 -300",
         "scroll 7 0 | scroll 7 0", 0},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bar b(100, 10, c.value);
        RunScript(b.s.manager, c.script);
        EXPECT_EQ(Join(b.listener.log), c.expected);
        EXPECT_DOUBLE_EQ(b.bar.mValue, c.end);
    }
}

TEST(Scrollbar, HoldingTheTrackPagesAtOnceThenAfter25ThenEvery5UntilTheThumbArrives)
{
    Bar b;
    // The thumb starts at 20 to 27, so y 60 is past it, and each page adds 10 and moves it 8
    // pixels. At 40 it covers 52 to 59, one pixel short of the pointer, so one more page follows,
    // to 50.
    RunScript(b.s.manager, "move 10 60; down 10 60");
    EXPECT_EQ(Join(b.listener.log), "scroll 7 10");
    // mPageRepeat is 2 while paging forward and returns to 0 once the thumb arrives, even with the
    // button still down.
    EXPECT_EQ(b.bar.mPageRepeat, 2);
    RunScript(b.s.manager, "update 24");
    EXPECT_EQ(b.listener.log.size(), 1u);
    RunScript(b.s.manager, "update");
    EXPECT_EQ(b.listener.log.back(), "scroll 7 20");
    RunScript(b.s.manager, "update 4");
    EXPECT_EQ(b.listener.log.size(), 2u);
    RunScript(b.s.manager, "update");
    EXPECT_EQ(b.listener.log.back(), "scroll 7 30");
    // At 50 the thumb covers 60..67, under the pointer: paging stops there.
    RunScript(b.s.manager, "update 100");
    EXPECT_EQ(Join(b.listener.log), "scroll 7 10 | scroll 7 20 | scroll 7 30 | scroll 7 40 | scroll 7 50");
    EXPECT_EQ(b.bar.mPageRepeat, 0);
    EXPECT_EQ(b.bar.CompareToThumb(10, 60), 0);
}

TEST(Scrollbar, EnabledOnlyWithSomethingToScroll)
{
    LoggingListener listener;
    ScrollbarWidget bar(2, &listener);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_TRUE(bar.mDownButton->mDisabled);
    EXPECT_TRUE(bar.HasWidget(bar.mUpButton));
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    EXPECT_FALSE(bar.mDisabled);
    EXPECT_FALSE(bar.mUpButton->mDisabled);
    EXPECT_FALSE(bar.mDownButton->mDisabled);
    bar.SetValue(50);
    listener.log.clear();
    // A maximum of 5 under a page of 10 leaves nothing to scroll: the value drops from 50 to 0,
    // reported once, and the arrows are disabled with the bar.
    bar.SetMaxValue(5);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mDownButton->mDisabled);
    EXPECT_EQ(bar.mValue, 0.0);
    EXPECT_EQ(Join(listener.log), "scroll 2 0");

    // The clamp reports only its own change; SetValue always reports.
    listener.log.clear();
    bar.SetMaxValue(6);
    EXPECT_TRUE(listener.log.empty());
    bar.SetValue(0);
    EXPECT_EQ(Join(listener.log), "scroll 2 0");

    // Hidden while there is nothing to scroll.
    bar.HideWhenNoScroll(true);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mUpButton->mVisible);
    bar.SetMaxValue(100);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_TRUE(bar.mDownButton->mVisible);
}

TEST(Scrollbar, ThumbSizePositionAndEnds)
{
    Bar b(1000, 1);
    EXPECT_EQ(b.bar.GetThumbSize(), 8); // 80 * 1 / 1000 rounds to 0; never below 8
    Bar half(100, 50, 50);
    // 80 * 50 / 100 = 40 pixels of thumb leave 40 to move in; at the last value, 50, it starts at
    // 20 + 40 = 60 and ends at 99, just before the arrow.
    EXPECT_EQ(half.bar.GetThumbSize(), 40);
    EXPECT_EQ(half.bar.GetThumbPosition(), 60); // at the end of the track
    EXPECT_TRUE(half.bar.AtBottom());
    half.bar.SetValue(49);
    EXPECT_TRUE(half.bar.AtBottom()); // within 1 of the end
    half.bar.SetValue(48.5);
    EXPECT_FALSE(half.bar.AtBottom());
    half.listener.log.clear();
    half.bar.GoToBottom();
    EXPECT_EQ(half.bar.mValue, 50.0);
    EXPECT_EQ(Join(half.listener.log), "scroll 7 50");
}

TEST(Scrollbar, DegenerateSizesGiveAThumbFillingTheTrackFromItsStart)
{
    struct {
        const char* name;
        double maxValue, page;
        int width, height;
        int size, position;
    } cases[] = {
        {"new scrollbar: maximum and page 0", 0, 0, 20, 120, 80, 20},
        {"maximum equal to the page", 30, 30, 20, 120, 80, 20},
        {"maximum below the page: no thumb", 10, 30, 20, 120, 0, 20},
        {"no size at all", 100, 10, 0, 0, 8, 0},
        {"shorter than its two arrows", 100, 10, 20, 30, 8, 20},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingListener listener;
        ScrollbarWidget bar(1, &listener);
        bar.ResizeScrollbar(0, 0, c.width, c.height);
        bar.SetMaxValue(c.maxValue);
        bar.SetPageSize(c.page);
        EXPECT_EQ(bar.GetThumbSize(), c.size);
        EXPECT_EQ(bar.GetThumbPosition(), c.position);
        // Placing a thumb that cannot move changes nothing.
        listener.log.clear();
        bar.SetThumbPosition(c.position + 30);
        EXPECT_EQ(bar.mValue, 0.0);
        // Only with the maximum below the page is the track, 80, longer than the thumb, 0; there a
        // report is allowed as long as the value stays 0.
        if (bar.GetTrackSize() <= bar.GetThumbSize()) {
            EXPECT_TRUE(listener.log.empty());
        }
        MemoryImage screen;
        screen.Create(30, 130);
        Graphics g(&screen);
        bar.Draw(&g);
    }
}

TEST(Scrollbar, HorizontalLayoutAndDrag)
{
    LoggingListener listener;
    ScrollbarWidget bar(3, &listener);
    // Turned before the resize, so that the arrows are laid out along x.
    bar.SetHorizontal(true);
    bar.ResizeScrollbar(0, 0, 120, 20);
    EXPECT_TRUE(bar.mUpButton->mHorizontal);
    EXPECT_EQ(bar.mUpButton->GetRect(), Rect(0, 0, 20, 20));
    EXPECT_EQ(bar.mDownButton->GetRect(), Rect(100, 0, 20, 20));
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    ScriptManager s;
    s.manager.AddWidget(&bar);
    listener.log.clear();
    // Only x counts: 36 pixels from 24 to 60 give 45, and the pointer leaving the bar at y 40 does
    // not end the drag.
    RunScript(s.manager, "move 24 10; down 24 10; drag 60 40; up 60 40");
    EXPECT_EQ(Join(listener.log), "scroll 3 45");
}

TEST(Scrollbar, DrawsTrackThumbAndPagedSide)
{
    Bar b; // thumb at 20..27
    MemoryImage screen;
    screen.Create(20, 120);
    b.s.manager.mScreenImage = &screen;
    b.s.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 10, 24), 0xD4D4D4u); // thumb face
    EXPECT_EQ(PixelAt(screen, 10, 27), 0x000000u); // thumb's bottom edge
    EXPECT_EQ(PixelAt(screen, 10, 60), 0xE8E8E8u); // track
    EXPECT_EQ(PixelAt(screen, 10, 1), 0xFFFFFFu);  // the up arrow's light edge over the end
    RunScript(b.s.manager, "move 10 90; down 10 90");
    b.s.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 10, 31), 0xD4D4D4u); // the thumb moved a page, to 28..35
    // The thumb's old place must show track again, so the second pass has to redraw it.
    EXPECT_EQ(PixelAt(screen, 10, 24), 0xE8E8E8u);
    EXPECT_EQ(PixelAt(screen, 10, 60), 0x303030u); // the side being paged is dark
    RunScript(b.s.manager, "up 10 90");
    b.s.manager.DrawScreen();
    EXPECT_EQ(PixelAt(screen, 10, 60), 0xE8E8E8u);
}

} // namespace
} // namespace Lumo
