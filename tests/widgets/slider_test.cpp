/*
 * Tests a slider whose value runs from 0 to 1: presses and drags along either axis, the limits,
 * sizes that leave no way to move, and drawing. A script goes through the manager to the slider,
 * whose reports are read from the listener's log. A drag reports when the value changes, a release
 * reports in any case, and a press beside the thumb stays silent until the release. SetValue does
 * not report, so no log has to be cleared after the setup.
 */
#include <gtest/gtest.h>

#include "WidgetScript.h"
#include "widgets/Slider.h"

namespace Lumo {
namespace {

// A 110x20 horizontal slider at (0, 0) with a 10x10 thumb: the thumb moves over 100 pixels.
struct SliderCase {
    const char* name;
    double start;
    const char* script;
    const char* expected;
    double end;
};

TEST(Slider, InputScripts)
{
    // Two scales are at work. A press beside the thumb divides by the full width: 55 / 110 = 0.5.
    // A drag keeps the grabbed point of the thumb under the pointer and divides by the free way:
    // grabbed at 5 and moved to 30, it gives (30 - 5) / 100 = 0.25. Past an end the second drag
    // changes nothing, so only the release adds an entry.
    const SliderCase cases[] = {
        {"click on the track reports on release", 0, "move 55 5; down 55 5", "", 0.5},
        {"click then release", 0, "move 55 5; down 55 5; up 55 5", "slider 4 0.5", 0.5},
        {"drag the thumb", 0, "move 5 5; down 5 5; drag 30 5; drag 55 5; up 55 5",
         "slider 4 0.25 | slider 4 0.5 | slider 4 0.5", 0.5},
        {"drag past the right end", 0, "move 5 5; down 5 5; drag 300 5; drag 400 9; up 400 9",
         "slider 4 1 | slider 4 1", 1},
        {"drag past the left end", 0.5, "move 55 5; down 55 5; drag -40 5; drag -90 5; up -90 5",
         "slider 4 0 | slider 4 0", 0},
        {"release without a change still reports", 0.5, "move 55 5; down 55 5; up 55 5", "slider 4 0.5", 0.5},
        {"right button acts alike", 0, "move 55 5; down 55 5 -1; up 55 5 -1", "slider 4 0.5", 0.5},
        // At 0.5 the thumb covers pixels 50 to 59: a press there grabs it, a
        // press beside it sets the value at the press and the drag does nothing.
        {"press on the thumb's first pixel", 0.5, "move 50 5; down 50 5; drag 75 5; up 75 5",
         "slider 4 0.75 | slider 4 0.75", 0.75},
        {"press on the thumb's last pixel", 0.5, "move 59 5; down 59 5; drag 84 5; up 84 5",
         "slider 4 0.75 | slider 4 0.75", 0.75},
        {"press one pixel past the thumb", 0.5, "move 60 5; down 60 5; drag 90 5; up 90 5", "slider 4 0.545455",
         60.0 / 110},
        {"press one pixel before the thumb", 0.5, "move 49 5; down 49 5; drag 20 5; up 20 5", "slider 4 0.445455",
         49.0 / 110},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingListener listener;
        MemoryImage thumb;
        FillBands(thumb, 10, 10, {0xFFFFFF});
        Slider slider(4, &listener, &thumb);
        slider.Resize(0, 0, 110, 20);
        slider.SetValue(c.start);
        ScriptManager s;
        s.manager.AddWidget(&slider);
        RunScript(s.manager, c.script);
        EXPECT_EQ(Join(listener.log), c.expected);
        // The log shows six digits, as in 0.545455; the field is checked against the full 60.0 /
        // 110.
        EXPECT_DOUBLE_EQ(slider.mValue, c.end);
    }
}

TEST(Slider, VerticalDragUsesTheHeights)
{
    LoggingListener listener;
    MemoryImage thumb;
    FillBands(thumb, 10, 10, {0xFFFFFF});
    Slider slider(1, &listener, &thumb);
    slider.mHorizontal = false;
    slider.Resize(0, 0, 20, 110);
    ScriptManager s;
    s.manager.AddWidget(&slider);
    // Here y counts: (80 - 5) / 100 = 0.75, and x 90, outside the slider, changes nothing.
    RunScript(s.manager, "move 5 5; down 5 5; drag 90 80; up 90 80");
    EXPECT_EQ(Join(listener.log), "slider 1 0.75 | slider 1 0.75");
}

TEST(Slider, SetValueLimitsAndDoesNotReport)
{
    LoggingListener listener;
    Slider slider(0, &listener);
    slider.SetValue(1.5);
    EXPECT_EQ(slider.mValue, 1.0);
    slider.SetValue(-2);
    EXPECT_EQ(slider.mValue, 0.0);
    EXPECT_TRUE(listener.log.empty());
}

TEST(Slider, DegenerateSizesNeverDivideByZero)
{
    LoggingListener listener;
    Slider slider(0, &listener); // no thumb image, no size
    ScriptManager s;
    slider.Resize(0, 0, 0, 0);
    s.manager.AddWidget(&slider);
    slider.MouseDown(0, 0, 1);
    slider.MouseDrag(5, 5);
    slider.MouseUp(5, 5);
    EXPECT_EQ(slider.mValue, 0.0);

    // A thumb as wide as the track cannot be dragged anywhere.
    MemoryImage thumb;
    FillBands(thumb, 50, 10, {0xFFFFFF});
    Slider full(0, &listener, &thumb);
    // The thumb covers the whole width, so the press grabs it, and the free way to divide by is 50
    // - 50 = 0.
    full.Resize(0, 0, 50, 10);
    full.MouseDown(10, 5, 1);
    full.MouseDrag(40, 5);
    EXPECT_EQ(full.mValue, 0.0);
}

// Gives the mask of the first channel above 0xF0, so a colour need not be exact to match. Red is
// tested first, so white comes out as 0xFF0000; 0 means that no channel is that bright.
uint32_t Channel(uint32_t p)
{
    return (p & 0xFF0000) > 0xF00000 ? 0xFF0000 : (p & 0xFF00) > 0xF000 ? 0xFF00 : (p & 0xFF) > 0xF0 ? 0xFF : 0;
}

TEST(Slider, DrawsTrackCelsAndThumb)
{
    MemoryImage track, thumb;
    FillBands(track, 30, 10, {0xFF0000, 0x00FF00, 0x0000FF}); // left, middle, right cels of 10
    FillBands(thumb, 4, 4, {0xFFFFFF});
    // The end cels keep their 10 pixels and the middle one fills the rest, 10 to 39 at width 50.
    // At width 15 the right cel keeps 5 to 14 and the left is cut to 0 to 4.
    struct {
        int width;
        bool withThumb;
        std::vector<std::pair<int, uint32_t>> probes; // x on the middle row -> channel
    } cases[] = {
        {50, false, {{0, 0xFF0000}, {9, 0xFF0000}, {10, 0xFF00}, {39, 0xFF00}, {40, 0xFF}, {49, 0xFF}}},
        {15, false, {{0, 0xFF0000}, {4, 0xFF0000}, {5, 0xFF}, {14, 0xFF}}}, // narrower than two cels
        {50, true, {{0, 0xFF0000}, {4, 0xFF0000}, {25, 0xFF00}}},
    };
    for (auto& c : cases) {
        MemoryImage screen;
        screen.Create(60, 20);
        Graphics g(&screen);
        Slider slider(0, nullptr, c.withThumb ? &thumb : nullptr);
        slider.mTrackImage = &track;
        slider.Resize(0, 0, c.width, 20);
        slider.Draw(&g);
        for (auto& [x, expected] : c.probes)
            EXPECT_EQ(Channel(PixelAt(screen, x, 10)), expected) << "width " << c.width << " x " << x;
    }
    // Only the thumb without a track: at p = (50 - 4) * 1 = 46.
    MemoryImage screen;
    screen.Create(60, 20);
    Graphics g(&screen);
    Slider slider(0, nullptr, &thumb);
    slider.Resize(0, 0, 50, 20);
    slider.SetValue(1);
    slider.Draw(&g);
    EXPECT_EQ(PixelAt(screen, 45, 9), 0u);
    EXPECT_NE(PixelAt(screen, 46, 9), 0u);
    EXPECT_NE(PixelAt(screen, 49, 9), 0u);
}

} // namespace
} // namespace Lumo
