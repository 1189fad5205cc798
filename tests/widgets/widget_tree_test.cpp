/*
 * Checks how the widget tree is ordered, walked, marked for redraw and taken apart. Tree supplies
 * a manager, widgets that write to a shared log, and a string of child names that makes list order
 * easy to compare. That order runs from back to front, and the insertion, update and redraw tests
 * all rest on it. The redraw tests clear the dirty flags first and then see how far one change
 * spreads. The last tests remove or destroy widgets and managers in different orders and check
 * which links are cut and which remain.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

using Log = std::vector<std::string>;

// Holds one test's tree. The log comes first so that it outlives the widgets writing to it, and
// the widgets are owned here and not by the manager.
struct Tree {
    Log log;
    WidgetManager manager{nullptr};
    std::vector<std::unique_ptr<RecordingWidget>> widgets;

    Tree()
    {
        // Gives the root a size without any mouse mapping; a test that sends pointer input calls
        // SetMouseRects itself.
        manager.mWidth = 800;
        manager.mHeight = 600;
    }
    // Empties the tree before the members go, since the widgets are destroyed ahead of the manager
    // that points at them.
    ~Tree() { manager.RemoveAllWidgets(false, true); }

    RecordingWidget* Make(const std::string& name, int x = 0, int y = 0, int w = 10, int h = 10)
    {
        widgets.push_back(std::make_unique<RecordingWidget>(&log, name, x, y, w, h));
        return widgets.back().get();
    }
    RecordingWidget* Add(const std::string& name, int x = 0, int y = 0, int w = 10, int h = 10)
    {
        RecordingWidget* r = Make(name, x, y, w, h);
        manager.AddWidget(r);
        return r;
    }
    // Joins the direct children's names in list order, back to front. The cast holds because the
    // tests here put nothing but RecordingWidgets in the tree.
    std::string Order(WidgetContainer* c)
    {
        std::string s;
        for (Widget* w : c->mChildren)
            s += static_cast<RecordingWidget*>(w)->mName;
        return s;
    }
};

// Manager is a WidgetContainer; Resize comes from Widget only, so give the root a size by hand.
void SizeRoot(WidgetManager& m, int w, int h)
{
    m.mWidth = w;
    m.mHeight = h;
}

// Each case lets one widget's update change the list that is being walked. The walk must neither
// touch a removed widget nor skip or repeat one that is still there.
TEST(WidgetTree, UpdateWalkSurvivesChangesDuringTheWalk)
{
    struct Case {
        const char* name;
        // Called before the frame with the tree and its widgets A, B and C; it installs the
        // callback that makes the change while the walk is running.
        std::function<void(Tree&, RecordingWidget*, RecordingWidget*, RecordingWidget*)> setup;
        Log expected;
    };
    const Case cases[] = {
        {"remove later sibling",
         [](Tree& t, RecordingWidget* a, RecordingWidget* b, RecordingWidget*) {
             // B is gone before its turn, so it logs nothing, and the walk still has to reach C.
             a->mOnUpdate = [&t, b] { t.manager.RemoveWidget(b); };
         },
         {"A Update", "C Update"}},
        {"remove self",
         [](Tree& t, RecordingWidget*, RecordingWidget* b, RecordingWidget*) {
             // B has already logged when it removes itself, so it appears in the log and C must
             // follow.
             b->mOnUpdate = [&t, b] { t.manager.RemoveWidget(b); };
         },
         {"A Update", "B Update", "C Update"}},
        {"remove earlier sibling",
         [](Tree& t, RecordingWidget* a, RecordingWidget* b, RecordingWidget*) {
             // Taking out A shifts B and C down one place in the list. A walk that merely stepped
             // an index would then pass over C.
             b->mOnUpdate = [&t, a] { t.manager.RemoveWidget(a); };
         },
         {"A Update", "B Update", "C Update"}},
        {"add a child during the walk",
         [](Tree& t, RecordingWidget* a, RecordingWidget*, RecordingWidget*) {
             RecordingWidget* d = t.Make("D");
             // D goes to the end of the list, ahead of where the walk has got to, so it is updated
             // in this same frame.
             a->mOnUpdate = [&t, d] { t.manager.AddWidget(d); };
         },
         {"A Update", "B Update", "C Update", "D Update"}},
        {"bring self to front",
         [](Tree& t, RecordingWidget* a, RecordingWidget*, RecordingWidget*) {
             // A moves to the end and is met a second time, but Update has already run for it this
             // frame, so it is not logged twice.
             a->mOnUpdate = [&t, a] { t.manager.BringToFront(a); };
         },
         {"A Update", "B Update", "C Update"}},
    };
    for (const Case& c : cases) {
        Tree t;
        SizeRoot(t.manager, 800, 600);
        RecordingWidget* a = t.Add("A");
        RecordingWidget* b = t.Add("B");
        RecordingWidget* cc = t.Add("C");
        c.setup(t, a, b, cc);
        t.log.clear();
        t.manager.UpdateFrame();
        EXPECT_EQ(t.log, c.expected) << c.name;
    }
}

// UpdateF has no once-per-frame guard like Update's: a widget that moves ahead of the walk is
// visited again.
TEST(WidgetTree, BringingSelfToFrontRunsUpdateFTwiceButUpdateOnce)
{
    Tree t;
    RecordingWidget* a = t.Add("A");
    t.Add("B");
    bool moved = false;
    a->mOnUpdateF = [&] {
        // Limits the move to the first visit; without it the second visit would bring A to the
        // front again.
        if (!moved) {
            moved = true;
            t.manager.BringToFront(a);
        }
    };
    t.manager.UpdateFrameF(0.5f);
    EXPECT_EQ(t.log, (Log{"A UpdateF", "B UpdateF", "A UpdateF"}));
    EXPECT_EQ(t.Order(&t.manager), "BA");
}

TEST(WidgetTree, UpdateRunsOncePerFrameAndVisitsHiddenChildren)
{
    Tree t;
    RecordingWidget* a = t.Add("A");
    a->SetVisible(false);
    t.manager.UpdateFrame();
    t.manager.UpdateFrame();
    EXPECT_EQ(t.log, (Log{"A Update", "A Update"}));
    // Two frames give exactly two updates, and being hidden does not hold them back.
    EXPECT_EQ(a->mUpdateCount, 2);
}

TEST(WidgetTree, ZOrderInsertion)
{
    // Equal z-orders: add and front go last, back first, below/above next to the reference.
    Tree t;
    RecordingWidget* a = t.Add("A");
    RecordingWidget* b = t.Add("B");
    RecordingWidget* c = t.Add("C");
    EXPECT_EQ(t.Order(&t.manager), "ABC");
    t.manager.BringToFront(a);
    EXPECT_EQ(t.Order(&t.manager), "BCA");
    // From BCA, C goes to the very front of the list, which is the back of the drawing order.
    t.manager.SendToBack(c);
    EXPECT_EQ(t.Order(&t.manager), "CBA");
    // The moved widget comes first and the reference second: from CBA, A is placed just before B,
    // giving CAB.
    t.manager.PlaceBelow(a, b);
    EXPECT_EQ(t.Order(&t.manager), "CAB");
    t.manager.PlaceAbove(c, b);
    EXPECT_EQ(t.Order(&t.manager), "ABC");
    RecordingWidget* stranger = t.Make("X");
    t.manager.PlaceBelow(stranger, a); // not a child: nothing happens
    EXPECT_EQ(t.Order(&t.manager), "ABC");
    t.manager.PlaceBelow(a, stranger); // reference not a child: hint is the end
    EXPECT_EQ(t.Order(&t.manager), "BCA");
}

TEST(WidgetTree, ZOrderAlwaysWinsOverTheHint)
{
    Tree t;
    RecordingWidget* lo1 = t.Add("a");
    RecordingWidget* hi = t.Make("H");
    hi->mZOrder = 5;
    t.manager.AddWidget(hi);
    RecordingWidget* lo2 = t.Add("b");
    // b was added last but has z 0, so it goes after its equal a and before H with z 5.
    EXPECT_EQ(t.Order(&t.manager), "abH");
    // z 5 placed below a z 0 reference still lands after every child with z up to 5.
    t.manager.PlaceBelow(hi, lo1);
    EXPECT_EQ(t.Order(&t.manager), "abH");
    RecordingWidget* mid = t.Make("M");
    mid->mZOrder = 3;
    t.manager.AddWidget(mid);
    // z 3 falls between the two groups: after a and b, before H.
    EXPECT_EQ(t.Order(&t.manager), "abMH");
    // H is already the lowest widget with z 5, so sending it to the back changes nothing; it
    // cannot pass M.
    t.manager.SendToBack(hi);
    EXPECT_EQ(t.Order(&t.manager), "abMH");
    // b moves to the start of the z 0 group alone, so ab becomes ba and MH stays put.
    t.manager.SendToBack(lo2);
    EXPECT_EQ(t.Order(&t.manager), "baMH");
}

TEST(WidgetTree, MarkingDeepWidgetMarksEveryAncestor)
{
    Tree t;
    RecordingWidget* top = t.Add("T", 0, 0, 100, 100);
    RecordingWidget* mid = t.Make("M", 0, 0, 50, 50);
    RecordingWidget* leaf = t.Make("L", 0, 0, 10, 10);
    RecordingWidget* deep = t.Make("D", 0, 0, 5, 5);
    top->AddWidget(mid);
    mid->AddWidget(leaf);
    leaf->AddWidget(deep);
    // Flags are cleared on the whole chain, the manager included, so that each one found set below
    // comes from marking the deepest widget.
    for (WidgetContainer* c : std::vector<WidgetContainer*>{&t.manager, top, mid, leaf, deep})
        c->mDirty = false;
    deep->MarkDirty();
    EXPECT_TRUE(deep->mDirty);
    EXPECT_TRUE(leaf->mDirty);
    EXPECT_TRUE(mid->mDirty);
    EXPECT_TRUE(top->mDirty);
    EXPECT_TRUE(t.manager.mDirty);
    EXPECT_EQ(deep->GetAbsolutePosition(), Point(0, 0));
    leaf->Move(3, 4);
    deep->Move(1, 1);
    // Positions add up along the parents: 3 + 1 and 4 + 1, with the two outer widgets at 0,0.
    EXPECT_EQ(deep->GetAbsolutePosition(), Point(4, 5));
}

TEST(WidgetTree, MarkDirtyAtRootSpreadsToOverlappingWidgetsAbove)
{
    Tree t;
    RecordingWidget* a = t.Add("A", 0, 0, 100, 100);
    RecordingWidget* b = t.Add("B", 50, 50, 100, 100);  // overlaps A
    RecordingWidget* c = t.Add("C", 140, 140, 20, 20); // overlaps B only
    RecordingWidget* d = t.Add("D", 100, 0, 10, 10);   // touches A's edge: no overlap
    for (Widget* w : t.manager.mChildren)
        w->mDirty = false;
    // A covers 0 to 99, B 50 to 149 and C 140 to 159. Marking A reaches B, and B in turn reaches
    // C, though A and C never meet. D starts at x = 100, one past A's last column.
    a->MarkDirty();
    EXPECT_TRUE(a->mDirty);
    EXPECT_TRUE(b->mDirty);
    EXPECT_TRUE(c->mDirty); // through B
    EXPECT_FALSE(d->mDirty);
}

TEST(WidgetTree, BackdropStopsAtFirstOpaqueWidgetCoveringTheChild)
{
    Tree t;
    SizeRoot(t.manager, 800, 600);
    RecordingWidget* bottom = t.Add("A", 0, 0, 800, 600);
    RecordingWidget* cover = t.Add("B", 0, 0, 400, 400);
    RecordingWidget* partial = t.Add("C", 100, 100, 50, 50);
    RecordingWidget* top = t.Add("D", 90, 90, 30, 30);
    for (Widget* w : t.manager.mChildren)
        w->mDirty = false;
    // Hiding D exposes what is under 90 to 119. The pass goes down from D: C overlaps just part of
    // that area, so it is marked without ending the pass, and B covers all of it and ends it
    // before A.
    top->SetVisible(false);
    EXPECT_TRUE(top->mDirty);
    EXPECT_TRUE(partial->mDirty);
    EXPECT_TRUE(cover->mDirty);
    EXPECT_FALSE(bottom->mDirty) << "the covering opaque widget ends the downward pass";

    // A see-through cover does not stop it.
    for (Widget* w : t.manager.mChildren)
        w->mDirty = false;
    cover->mSeeThrough = true;
    // D is still hidden from the first half, so it is shown again before it can be hidden a second
    // time.
    top->SetVisible(true);
    top->SetVisible(false);
    EXPECT_TRUE(bottom->mDirty);
}

// A see-through widget shows what lies below it: marking it marks the widgets
// below it that it overlaps (the backdrop) and those above that overlap it.
TEST(WidgetTree, MarkingASeeThroughWidgetMarksItsBackdropAndWhatLiesOnIt)
{
    Tree t;
    SizeRoot(t.manager, 800, 600);
    // A and D overlap C but not each other, so neither can mark the other.
    RecordingWidget* below = t.Add("A", 0, 0, 30, 30);
    RecordingWidget* apart = t.Add("B", 300, 300, 10, 10);
    RecordingWidget* glass = t.Add("C", 20, 20, 30, 30);
    RecordingWidget* above = t.Add("D", 45, 45, 30, 30);
    glass->mSeeThrough = true;
    for (Widget* w : t.manager.mChildren)
        w->mDirty = false;
    // A shares 20 to 29 with C, and D shares 45 to 49 with it, so the mark has to travel both down
    // and up the list from C.
    glass->MarkDirty();
    EXPECT_TRUE(glass->mDirty);
    EXPECT_TRUE(below->mDirty) << "the backdrop must be redrawn under a see-through widget";
    EXPECT_TRUE(above->mDirty) << "what lies on it is redrawn over it";
    EXPECT_FALSE(apart->mDirty);

    // An opaque widget marked the same way leaves what is below it alone.
    glass->mSeeThrough = false;
    // Cleared again, or the flags from the first half would hide whether this pass reaches A.
    for (Widget* w : t.manager.mChildren)
        w->mDirty = false;
    glass->MarkDirty();
    EXPECT_FALSE(below->mDirty);
    EXPECT_TRUE(above->mDirty);
}

TEST(WidgetTree, IsBelowFollowsDepthFirstListOrder)
{
    Tree t;
    RecordingWidget* a = t.Add("A");
    RecordingWidget* a1 = t.Make("a1");
    a->AddWidget(a1);
    RecordingWidget* b = t.Add("B");
    RecordingWidget* outsider = t.Make("X");
    // The order compared is a, a1, b: a parent comes before its children, and both come before the
    // next sibling.
    EXPECT_TRUE(t.manager.IsBelow(a, b));
    EXPECT_TRUE(t.manager.IsBelow(a1, b));
    EXPECT_FALSE(t.manager.IsBelow(b, a1));
    // With null as the second widget the answer is simply whether the first is in the tree, which
    // is why the outsider gives false.
    EXPECT_TRUE(t.manager.IsBelow(a1, nullptr));
    EXPECT_TRUE(t.manager.IsBelow(b, nullptr));
    EXPECT_FALSE(t.manager.IsBelow(outsider, nullptr));
}

TEST(WidgetTree, RemovingDetachesTheWholeSubtree)
{
    Tree t;
    RecordingWidget* a = t.Add("A");
    RecordingWidget* child = t.Make("c");
    a->AddWidget(child);
    EXPECT_EQ(child->mManager, &t.manager);
    t.manager.RemoveWidget(a);
    EXPECT_EQ(a->mManager, nullptr);
    EXPECT_EQ(a->mParent, nullptr);
    EXPECT_EQ(child->mManager, nullptr);
    // Only the removed widget loses its parent link. The subtree below it stays joined, so adding
    // the top one back restores the manager for the child too, as checked at the end.
    EXPECT_EQ(child->mParent, a);
    t.manager.RemoveWidget(a); // second removal does nothing
    t.manager.AddWidget(a);
    t.manager.AddWidget(a); // already a child: nothing
    EXPECT_EQ(t.manager.mChildren.size(), 1u);
    EXPECT_EQ(child->mManager, &t.manager);
}

// A widget deleted while still in the tree takes itself out first, with
// everything the manager held of it: no walk, draw pass or input meets it
// afterwards (the sanitizer build tells), and its children forget it.
TEST(WidgetTree, AWidgetDeletedInTheTreeLeavesItFirst)
{
    Tree t;
    t.manager.SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    RecordingWidget* below = t.Add("B", 0, 0, 200, 200);
    // Made with plain new and kept out of the owning list, because the test deletes it itself.
    auto* gone = new RecordingWidget(&t.log, "G", 10, 10, 100, 100);
    // Owned by the tree fixture, so it survives its parent and can be inspected afterwards.
    RecordingWidget* child = t.Make("c", 5, 5, 20, 20);
    t.manager.AddWidget(gone);
    gone->AddWidget(child);
    t.manager.PushModalLayer(gone);
    // The point 50,50 is inside G but outside its child, which covers 15 to 34. G thus becomes
    // hover and capture widget, on top of being the modal layer and, next, the focus.
    t.manager.MouseMove(50, 50);
    t.manager.MouseDown(50, 50, 1);
    t.manager.SetFocus(gone);
    // Asserted so that the null checks after the delete cannot pass merely because nothing was
    // ever set.
    ASSERT_EQ(t.manager.mCaptureWidget, gone);
    ASSERT_EQ(t.manager.mFocusWidget, gone);

    delete gone;
    EXPECT_EQ(t.Order(&t.manager), "B");
    EXPECT_EQ(t.manager.mOverWidget, nullptr);
    EXPECT_EQ(t.manager.mCaptureWidget, nullptr);
    EXPECT_EQ(t.manager.mFocusWidget, nullptr);
    EXPECT_EQ(t.manager.mModalBase, nullptr);
    EXPECT_EQ(child->mParent, nullptr);
    EXPECT_EQ(child->mManager, nullptr);
    // Sends the release of the press G had captured, then a move, a frame and a pop, each of which
    // would run into G if any link to it were left.
    t.manager.MouseUp(50, 50, 1);
    t.manager.MouseMove(60, 60);
    t.manager.UpdateFrame();
    t.manager.PopModalLayer(below);
    // B is hit again, which also shows that the modal layer no longer blocks what was below it.
    EXPECT_EQ(t.manager.mOverWidget, below);
}

// Widgets that outlive their manager forget it: deleting them later touches
// nothing that has gone.
TEST(WidgetTree, WidgetsOutlivingTheirManagerForgetIt)
{
    Log log;
    // Declared outside the inner block, so both widgets are still alive when the manager is
    // destroyed.
    RecordingWidget top(&log, "T", 0, 0, 10, 10), inner(&log, "i", 0, 0, 5, 5);
    {
        WidgetManager manager(nullptr);
        // No explicit removal follows: the manager's own destruction has to do the detaching.
        manager.AddWidget(&top);
        top.AddWidget(&inner);
    }
    EXPECT_EQ(top.mParent, nullptr);
    EXPECT_EQ(top.mManager, nullptr);
    EXPECT_EQ(inner.mManager, nullptr);
    // As with a normal removal, the link between the two widgets is kept; the manager pointer is
    // what must go, at every depth.
    EXPECT_EQ(inner.mParent, &top);
}

} // namespace
} // namespace Lumo
