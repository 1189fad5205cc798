/*
 * Feeds simulated pointer, key, focus and modal events into a WidgetManager and compares what the
 * widgets received with an expected log. The fixture's widgets write to one shared log, so the
 * order between two widgets is checked as well as the content. Run turns short text lines into
 * manager calls, which keeps the main input paths in a table. The tests after that table cover key
 * repeats and press watches, input dispatched from inside a handler, hit testing, coordinate
 * mapping, and the colour, digit, tab and listener defaults. Table cases build their scene or
 * manager afresh, so hover, capture and held keys do not carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "RecordingWidget.h"
#include "widgets/KeyPressWatch.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

using Log = std::vector<std::string>;

// Two side-by-side buttons A (0..99) and B (100..199), each 100x100, on an 800x600 root.
struct InputFixture {
    // Declared first, so it is destroyed last: the widgets are given its address and must not
    // outlive it.
    Log log;
    WidgetManager manager{nullptr};
    // Owns the widgets, while the manager is handed raw pointers. Holding them through unique_ptr
    // keeps those pointers valid when the vector grows.
    std::vector<std::unique_ptr<RecordingWidget>> owned;
    RecordingWidget* a;
    RecordingWidget* b;

    InputFixture()
    {
        manager.SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        a = Add("A", 0, 0, 100, 100);
        b = Add("B", 100, 0, 100, 100);
    }
    // Detaches the widgets while they are still alive. Members are destroyed in reverse order, so
    // without this the widgets would be freed while still in the manager's tree.
    ~InputFixture() { manager.RemoveAllWidgets(false, true); }

    // Creates a widget that is owned and logged but not in the tree, for tests that attach it
    // elsewhere, such as under A.
    RecordingWidget* Make(const std::string& name, int x, int y, int w, int h)
    {
        owned.push_back(std::make_unique<RecordingWidget>(&log, name, x, y, w, h));
        return owned.back().get();
    }
    RecordingWidget* Add(const std::string& name, int x, int y, int w, int h)
    {
        RecordingWidget* r = Make(name, x, y, w, h);
        manager.AddWidget(r);
        return r;
    }
    // Returns null for a name that was never made; a linear search is enough for a handful of
    // widgets. Removed widgets are still found, since removal from the tree does not touch the
    // owned list.
    RecordingWidget* Find(const std::string& name)
    {
        for (auto& w : owned)
            if (w->mName == name)
                return w.get();
        return nullptr;
    }

    // One event per line: move x y | down x y code | up x y code | exit | key N | keyup N |
    // char C | wheel N | hide W | show W | remove W | disable W | focus W | push W | pop W |
    // lost | got | release | dialog   (dialog adds a modal widget D over 50..249)
    void Run(const std::vector<std::string>& script)
    {
        for (const std::string& line : script) {
            std::istringstream in(line);
            std::string op;
            in >> op;
            // A number left out of a line does not keep a value from the line before, because
            // these are declared anew for each step.
            int x = 0, y = 0, code = 0;
            std::string name;
            if (op == "move") {
                in >> x >> y;
                manager.MouseMove(x, y);
            } else if (op == "down") {
                in >> x >> y >> code;
                manager.MouseDown(x, y, code);
            } else if (op == "up") {
                in >> x >> y >> code;
                manager.MouseUp(x, y, code);
            } else if (op == "exit") {
                manager.MouseExit();
            } else if (op == "key") {
                in >> code;
                manager.KeyDown(code);
            } else if (op == "keyup") {
                in >> code;
                manager.KeyUp(code);
            } else if (op == "char") {
                in >> code;
                manager.KeyChar(static_cast<char>(code));
            } else if (op == "wheel") {
                in >> code;
                manager.MouseWheel(code);
            } else if (op == "lost") {
                manager.AppLostFocus();
            } else if (op == "got") {
                manager.AppGotFocus();
            } else if (op == "release") {
                manager.ReleaseMouseCapture();
            } else if (op == "dialog") {
                // The layer lies at y 200 to 299, clear of A and B, so a point on either button is
                // outside D. It joins the tree before it becomes the modal layer.
                RecordingWidget* d = Add("D", 50, 200, 200, 100);
                d->mAcceptsFocus = true;
                manager.PushModalLayer(d);
            } else {
                in >> name;
                // The steps left all name a widget. An unknown name stops the script here, so the
                // unknown-step failure below is reached only when the name is known. Both failures
                // return from Run alone; the calling test goes on to its own checks.
                RecordingWidget* w = Find(name);
                ASSERT_NE(w, nullptr) << line;
                if (op == "hide")
                    w->SetVisible(false);
                else if (op == "show")
                    w->SetVisible(true);
                else if (op == "remove")
                    manager.RemoveWidget(w);
                else if (op == "disable")
                    w->SetDisabled(true);
                else if (op == "focus")
                    manager.SetFocus(w);
                else if (op == "push")
                    manager.PushModalLayer(w);
                else if (op == "pop")
                    manager.PopModalLayer(w);
                else
                    FAIL() << "unknown step " << line;
            }
        }
    }
};

// One row of the table: the steps go to Run and expected is the whole log they must leave, with
// nothing extra allowed.
struct Script {
    const char* name;
    std::vector<std::string> steps;
    Log expected;
};

// Rules worth knowing before changing a row: a press with no earlier move still sends Enter and
// Move first, held keys are released in ascending order on deactivation (16 before 65, though 65
// went down first), and a second "lost" or "got" in a row adds nothing.
TEST(WidgetManagerInput, Scripts)
{
    // Logged coordinates are local to the widget: B starts at x = 100, so "move 150 10" gives "B
    // Move 50,10". The b number is the button and c the click count, so code -2 logs b1 c2. While
    // a button is held, the widget that took the press gets the moves as Drag even outside its
    // bounds, which is why A logs "Drag 150,10". A release logs Up2 before Up.
    const Script scripts[] = {
        {"hover enter, move, leave to the other widget",
         {"move 10 10", "move 20 10", "move 150 10", "exit"},
         {"A Enter", "A Move 10,10", "A Move 20,10", "A Leave", "B Enter", "B Move 50,10", "B Leave"}},
        {"press and release on a widget",
         {"move 10 10", "down 10 10 1", "up 10 10 1"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b0 c1", "A Up2 10,10", "A Up 10,10 b0 c1"}},
        {"double and right double clicks decode",
         {"down 10 10 2", "up 10 10 1", "down 10 10 -2", "up 10 10 -1", "down 10 10 3", "up 10 10 3"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b0 c2", "A Up2 10,10", "A Up 10,10 b0 c1",
          "A Down 10,10 b1 c2", "A Up2 10,10", "A Up 10,10 b1 c1", "A Down 10,10 b2 c1", "A Up2 10,10",
          "A Up 10,10 b2 c1"}},
        {"capture: drag out to B and back, release outside",
         {"move 10 10", "down 10 10 1", "move 150 10", "move 20 10", "move 300 10", "up 300 10 1"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b0 c1", "A Drag 150,10", "A Leave", "A Drag 20,10",
          "A Enter", "A Drag 300,10", "A Leave", "A Up2 300,10", "A Up 300,10 b0 c1"}},
        {"right press while left held on A goes to A with A's coordinates",
         {"down 10 10 1", "move 150 10", "down 150 10 -1", "up 150 10 1", "up 150 10 -1"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b0 c1", "A Drag 150,10", "A Leave", "B Enter",
          "B Move 50,10", "A Down 150,10 b1 c1", "A Up2 150,10", "A Up 150,10 b0 c1", "A Up2 150,10",
          "A Up 150,10 b1 c1"}},
        {"press on empty space: no capture, release only refreshes hover",
         {"down 500 500 1", "move 510 500", "up 10 10 1"},
         {"A Enter", "A Move 10,10"}},
        {"hiding the hovered widget sends leave",
         {"move 10 10", "hide A"},
         {"A Enter", "A Move 10,10", "A Leave"}},
        {"removing the captured widget sends the releases first",
         {"move 10 10", "down 10 10 1", "down 10 10 -1", "remove A", "up 10 10 1"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b0 c1", "A Down 10,10 b1 c1", "A Leave", "A Up2 10,10",
          "A Up 10,10 b0 c1", "A Up2 10,10", "A Up 10,10 b1 c1"}},
        {"disabling the hovered widget drops it; it is not hit again",
         {"move 10 10", "disable A", "move 11 10", "down 11 10 1"},
         {"A Enter", "A Move 10,10", "A Leave"}},
        {"keys, chars and wheel go to the focus widget; Ctrl+Tab is swallowed",
         {"focus B", "key 65", "char 97", "wheel 120", "key 17", "char 9", "keyup 9", "keyup 17"},
         {"B GotFocus", "B KeyDown 65", "B Char a", "B Wheel 120", "B KeyDown 17", "B KeyUp 17"}},
        {"deactivation releases held keys, then the focus; reactivation restores it",
         {"focus B", "key 65", "key 16", "lost", "lost", "got", "got"},
         {"B GotFocus", "B KeyDown 65", "B KeyDown 16", "B KeyUp 16", "B KeyUp 65", "B LostFocus",
          "B GotFocus"}},
        {"modal layer: widgets below are not hit, focus returns on pop",
         {"focus A", "dialog", "down 10 10 1", "up 10 10 1", "move 60 210", "pop D"},
         {"A GotFocus", "A LostFocus", "D Enter", "D Move 10,10", "A GotFocus"}},
        {"a popped layer gives the hover back to the widget under the resting pointer",
         {"move 10 10", "dialog", "pop D"},
         {"A Enter", "A Move 10,10", "A Leave", "A Enter", "A Move 10,10"}},
        {"popping a layer that is not the newest changes nothing",
         {"push A", "push B", "pop A", "down 150 10 1"},
         {"B Enter", "B Move 50,10", "B Down 50,10 b0 c1"}},
        {"release capture sends ups in bit order with codes 1, -1, 3",
         {"move 10 10", "down 10 10 3", "down 10 10 -1", "down 10 10 1", "release", "up 10 10 1"},
         {"A Enter", "A Move 10,10", "A Down 10,10 b2 c1", "A Down 10,10 b1 c1", "A Down 10,10 b0 c1",
          "A Up2 10,10", "A Up 10,10 b0 c1", "A Up2 10,10", "A Up 10,10 b1 c1", "A Up2 10,10",
          "A Up 10,10 b2 c1"}},
    };
    for (const Script& s : scripts) {
        // A new scene per row, so a script that ends with a button down or a layer pushed cannot
        // affect the next one.
        InputFixture f;
        // Drops anything logged while the scene was built, leaving the script's own events to
        // compare.
        f.log.clear();
        f.Run(s.steps);
        EXPECT_EQ(f.log, s.expected) << s.name;
    }
}

// A key held down sends its auto-repeats to the focus widget, but counts as
// one press until it is released and pressed again.
TEST(WidgetManagerInput, AKeyHeldDownCountsOnePressWhateverItsRepeats)
{
    InputFixture f;
    f.Run({"focus B", "key 13"});
    // The first down is a press and not a repeat, so the flag stays clear until a second down
    // arrives without a release.
    EXPECT_FALSE(f.manager.mKeyRepeating[13]);
    f.Run({"key 13", "key 13"});
    EXPECT_TRUE(f.manager.mKeyRepeating[13]) << "a down while held is the key's repeat";
    // Three downs so far, yet one press: the two repeats set the flag and leave the counter alone.
    EXPECT_EQ(f.manager.mKeyPresses[13], 1u);
    f.Run({"keyup 13"});
    // The release has to clear the flag, or the next real press would still read as a repeat.
    EXPECT_FALSE(f.manager.mKeyRepeating[13]);
    f.Run({"key 13"});
    EXPECT_EQ(f.manager.mKeyPresses[13], 2u);
    EXPECT_FALSE(f.manager.mKeyRepeating[13]);
    // Counting does not filter delivery: the focus widget receives all four downs, repeats
    // included.
    EXPECT_EQ(f.log, (Log{"B GotFocus", "B KeyDown 13", "B KeyDown 13", "B KeyDown 13", "B KeyUp 13", "B KeyDown 13"}));
}

// A watch of presses begun while a key is held sees no press in its repeats,
// one in each later press (taken once), and none in presses it let go.
TEST(WidgetManagerInput, AWatchSeesOnlyPressesMadeSinceItBegan)
{
    InputFixture f;
    f.Run({"focus B", "key 27"});
    // Begins while 27 is already down, so that press belongs to the time before the watch and must
    // not be reported.
    KeyPressWatch watch(&f.manager, {13, 27});
    f.Run({"key 27", "key 27"});
    EXPECT_FALSE(watch.Pending()) << "a key held from before";
    EXPECT_FALSE(watch.Take());
    // Makes two new presses, one of each watched key, and leaves 13 held down for the steps below.
    f.Run({"keyup 27", "key 27", "keyup 27", "key 13"});
    EXPECT_TRUE(watch.Pending());
    // Pending looks without consuming, so Take still finds the presses. One Take uses up both of
    // them, which is why the next returns false.
    EXPECT_TRUE(watch.Take()) << "presses since";
    EXPECT_FALSE(watch.Take()) << "taken once";
    // 13 has been down since the earlier steps, so this is a repeat and adds no press.
    f.Run({"key 13"});
    EXPECT_FALSE(watch.Take()) << "Return still held";
    f.Run({"keyup 13", "key 13"});
    // Skip discards the press just made without reporting it, so the Take that follows finds
    // nothing.
    watch.Skip();
    EXPECT_FALSE(watch.Take()) << "a press let go";
    // A watch may be built without a manager; it then reports no press.
    KeyPressWatch none(nullptr, {27});
    EXPECT_FALSE(none.Take());
}

TEST(WidgetManagerInput, ModalLayerRestoresHoverAndUnwindsDeadLayers)
{
    InputFixture f;
    RecordingWidget* d1 = f.Add("D1", 300, 0, 50, 50);
    RecordingWidget* d2 = f.Add("D2", 400, 0, 50, 50);
    f.manager.PushModalLayer(d1);
    f.manager.PushModalLayer(d2);
    EXPECT_EQ(f.manager.mModalBase, d2);
    // Leaves the record made by the second push naming a widget that is no longer in the tree,
    // which is the state the pop has to cope with.
    f.manager.RemoveWidget(d1); // the older layer's widget leaves the tree
    f.manager.PopModalLayer(d2);
    // The record below pointed back at d1, now gone: unwinding continues to the bottom.
    EXPECT_EQ(f.manager.mModalBase, nullptr);
    EXPECT_TRUE(f.manager.mModalLayers.empty());
    f.log.clear();
    // With no modal base left, A can be hit again although it belongs to neither layer.
    f.manager.MouseMove(10, 10);
    EXPECT_EQ(f.log, (Log{"A Enter", "A Move 10,10"}));
}

// A release whose handler waits in a nested loop (a modal dialog opened by a
// click) that dispatches the pointer's later moves: the hover stays where the
// pointer went, not where the release happened.
TEST(WidgetManagerInput, HoverAfterAReleaseFollowsInputTheHandlerDispatched)
{
    // One way the handler of a release can dispatch more input, and the state expected once the
    // outer MouseUp has returned.
    struct Case {
        const char* name;
        std::function<void(WidgetManager&)> nested;
        // The pointer x the manager must remember. Leaving the window does not change it, so that
        // case still expects 10.
        int lastX;
        // What is logged after A's own release. It is empty when nothing nested happens, because
        // the pointer never left A and no second Enter is due.
        Log afterRelease;
        // Name of the widget that must end up hovered, or null when the pointer has left the
        // window.
        const char* over;
    };
    const Case cases[] = {
        {"the pointer moved onto B", [](WidgetManager& m) { m.MouseMove(150, 10); }, 150,
         {"A Leave", "B Enter", "B Move 50,10"}, "B"},
        {"the pointer moved within A", [](WidgetManager& m) { m.MouseMove(30, 10); }, 30, {"A Move 30,10"}, "A"},
        {"the pointer left the window", [](WidgetManager& m) { m.MouseExit(); }, 10, {"A Leave"}, nullptr},
        {"a click on B", [](WidgetManager& m) { m.MouseDown(150, 10, 1), m.MouseUp(150, 10, 1); }, 150,
         {"A Leave", "B Enter", "B Move 50,10", "B Down 50,10 b0 c1", "B Up2 50,10", "B Up 50,10 b0 c1"}, "B"},
        {"no pointer input", [](WidgetManager&) {}, 10, {}, "A"},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.Run({"move 10 10", "down 10 10 1"});
        f.a->mOnMouseUp = [&] {
            f.a->mOnMouseUp = nullptr;
            c.nested(f.manager);
        };
        f.log.clear();
        // The handler runs inside this call, so the nested input is dispatched before the outer
        // release has finished. If the outer call then refreshed the hover from its own 10,10, it
        // would undo a nested move to B.
        f.manager.MouseUp(10, 10, 1);
        // The first two entries are A's Up2 and Up. Their presence is asserted because the next
        // line steps past them with begin() + 2.
        ASSERT_GE(f.log.size(), 2u) << c.name;
        EXPECT_EQ(Log(f.log.begin() + 2, f.log.end()), c.afterRelease) << c.name;
        EXPECT_EQ(f.manager.mLastMouseX, c.lastX) << c.name;
        EXPECT_EQ(f.manager.mOverWidget, c.over ? f.Find(c.over) : nullptr) << c.name;
        // Holds in the nested click case too, where B takes a press and gives it up while A's
        // release is still being handled.
        EXPECT_EQ(f.manager.mCaptureWidget, nullptr) << c.name;
    }
}

TEST(WidgetManagerInput, ChildrenAreHitBeforeParentsEvenOutsideThem)
{
    InputFixture f;
    // A's origin is 0,0, so the child covers 150 to 169 both ways. That lies outside A and also
    // below B, so a hit there can come from no other widget.
    RecordingWidget* child = f.Make("c", 150, 150, 20, 20); // outside A's 100x100
    f.a->AddWidget(child);
    int lx = -1, ly = -1;
    // The local point is relative to the child: 155 - 150 = 5 and 160 - 150 = 10.
    EXPECT_EQ(f.manager.GetWidgetAt(155, 160, &lx, &ly), child);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 10);
    // Insets shrink the hit area; a disabled hit is null but the local point is written.
    f.b->mInsets = Insets(10, 0, 0, 0);
    // B starts at 100 and the left inset is 10, so hits begin at 110: 105 misses and 115 lands.
    EXPECT_EQ(f.manager.GetWidgetAt(105, 10), nullptr);
    EXPECT_EQ(f.manager.GetWidgetAt(115, 10), f.b);
    f.b->SetDisabled(true);
    EXPECT_EQ(f.manager.GetWidgetAt(115, 10, &lx, &ly), nullptr);
    // 115 - 100 = 15: the inset narrows the hit area but does not move the local origin.
    EXPECT_EQ(lx, 15);
}

TEST(WidgetManagerInput, RemapMouse)
{
    struct Case {
        Rect window, app;
        int x, y, ex, ey;
    };
    // The expected points fit (x - window.x) * app.width / window.width + app.x in integer
    // arithmetic, and the same for y. With the window at x = 100 and 1066 wide, 50 gives -50 * 800
    // / 1066 = -37.5, cut to -37. Rounding down would give -38 and shift points left of the window
    // by one.
    const Case cases[] = {
        {Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), 10, 20, 10, 20},
        {Rect(0, 0, 1600, 1200), Rect(0, 0, 800, 600), 801, 3, 400, 1},
        {Rect(100, 0, 1066, 800), Rect(0, 0, 800, 600), 99, 799, 0, 599},   // truncates toward zero
        {Rect(100, 0, 1066, 800), Rect(0, 0, 800, 600), 50, -3, -37, -2},   // negative too
        {Rect(0, 0, 800, 600), Rect(10, 20, 800, 600), 0, 0, 10, 20},
    };
    for (const Case& c : cases) {
        WidgetManager m(nullptr);
        m.SetMouseRects(c.window, c.app);
        int x = c.x, y = c.y;
        m.RemapMouse(x, y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        // The root keeps the application rectangle's margin on both sides: an offset of 10,20 with
        // 800x600 gives 820x640.
        EXPECT_EQ(m.mWidth, c.app.mWidth + 2 * c.app.mX);
        EXPECT_EQ(m.mHeight, c.app.mHeight + 2 * c.app.mY);
    }
}

TEST(WidgetBase, ColorsAndClickCodesAndDigits)
{
    Log log;
    RecordingWidget w(&log, "W");
    const int rows[][3] = {{1, 2, 3}, {4, 5, 6}};
    w.SetColorsRGB(rows, 2);
    // Indices count from zero, so colour 1 is the second row, and three-part rows come out fully
    // opaque.
    EXPECT_EQ(w.GetColor(1).mGreen, 5);
    EXPECT_EQ(w.GetColor(1).mAlpha, 255);
    // A count of zero empties the list even though the row pointer is valid.
    w.SetColorsRGB(rows, 0);
    EXPECT_TRUE(w.mColors.empty());
    // An index past the end is allowed and yields opaque black, or the caller's fallback when one
    // is passed, as two lines below.
    EXPECT_EQ(w.GetColor(5).mAlpha, 255);
    EXPECT_EQ(w.GetColor(5).mRed, 0);
    EXPECT_EQ(w.GetColor(5, Color(9, 9, 9, 9)).mRed, 9);
    // Setting index 3 in an empty list grows it to four entries, so 0 to 2 are filled in as well.
    w.SetColor(3, Color(7, 7, 7, 7));
    ASSERT_EQ(w.mColors.size(), 4u);
    EXPECT_EQ(w.mColors[1].mAlpha, 255); // grown entries are opaque black

    struct Code {
        int code, button, count;
    };
    // The sign picks the left or right button and the magnitude gives the click count, except for
    // 3, which is a single click of button 2 and not a triple click.
    for (Code c : {Code{1, 0, 1}, Code{2, 0, 2}, Code{-1, 1, 1}, Code{-2, 1, 2}, Code{3, 2, 1}}) {
        int button = -9, count = -9;
        Widget::DecodeClickCode(c.code, button, count);
        EXPECT_EQ(button, c.button) << c.code;
        EXPECT_EQ(count, c.count) << c.code;
    }

    struct Digits {
        int n, expected;
    };
    // Zero still takes one digit, the minus sign is not counted, and the largest 32-bit int must
    // give 10, which a loop comparing against growing powers of ten could overflow on.
    for (Digits d : {Digits{0, 1}, Digits{9, 1}, Digits{10, 2}, Digits{-5, 1}, Digits{1000000, 7},
                     Digits{2147483647, 10}})
        EXPECT_EQ(w.CountDigits(d.n), d.expected) << d.n;
}

TEST(WidgetBase, ResizeToSameRectDoesNothingAndTabFollowsLinks)
{
    InputFixture f;
    // Clears the flags left from building the scene, so the checks below see the effect of Resize
    // alone.
    for (Widget* w : f.manager.mChildren)
        w->mDirty = false;
    f.a->Resize(0, 0, 100, 100);
    EXPECT_FALSE(f.a->mDirty);
    f.a->Resize(0, 0, 90, 100);
    EXPECT_TRUE(f.a->mDirty);

    f.manager.SetFocus(f.a);
    f.manager.KeyDown(9); // no links: nothing
    EXPECT_EQ(f.manager.mFocusWidget, f.a);
    // The links are set one way at a time: Tab follows mTabNext from A, and going back needs
    // mTabPrev on B.
    f.a->mTabNext = f.b;
    f.b->mTabPrev = f.a;
    f.manager.KeyDown(9);
    EXPECT_EQ(f.manager.mFocusWidget, f.b);
    // Shift (16) goes down and is not released, so the Tab (9) that follows runs backwards from B
    // to A.
    f.manager.KeyDown(16);
    f.manager.KeyDown(9);
    EXPECT_EQ(f.manager.mFocusWidget, f.a);
}

TEST(WidgetListeners, DefaultsForwardAndAllow)
{
    // Overrides the plain press alone, so the call with a click count passes through the base
    // class, which drops the count and forwards the id.
    struct Counting : ButtonListener {
        int pressed = -1;
        void ButtonPress(int id) override { pressed = id; }
    } listener;
    listener.ButtonPressCount(42, 2);
    EXPECT_EQ(listener.pressed, 42);
    // Used as it stands, without a subclass: the base answers must allow input, so a listener need
    // override just the checks it cares about.
    EditListener edit;
    EXPECT_TRUE(edit.AllowKey(1, 65));
    EXPECT_TRUE(edit.AllowChar(1, 'a'));
    EXPECT_TRUE(edit.AllowText(1, "x"));
}

} // namespace
} // namespace Lumo
