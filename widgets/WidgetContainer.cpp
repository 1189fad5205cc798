/*
 * Keeps an ordered list of children at each tree node and carries updates, drawing and redraw
 * marks through it. Walks go down from the root with one shared set of flags, which switches once
 * the modal base is reached; redraw marks go up through mParent, and overlap between siblings is
 * worked out only at the root. Adding, removing and reordering go through the same z-order
 * insertion and iterator bookkeeping, so handlers may change the tree while UpdateTree or
 * UpdateFTree is running over it. Links to parent and manager must be in place before a node is
 * marked and may be cleared only afterwards.
 */
#include "widgets/WidgetContainer.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Between walks the iterator rests at end(), which matches no child, so StepIteratorOff does
// nothing then.
WidgetContainer::WidgetContainer() : mUpdateIterator(mChildren.end()) {}

WidgetContainer::~WidgetContainer()
{
    for (Widget* child : mChildren)
        if (child->mParent == this)
            child->mParent = nullptr;
}

Rect WidgetContainer::GetRect()
{
    return Rect(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* other)
{
    // Both rectangles must be in the same parent's coordinates. Touching edges do not count: x 0
    // with width 10 and x 10 fail on 10 < 10.
    Rect a = GetRect();
    Rect b = other->GetRect();
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight &&
           b.mY < a.mY + a.mHeight;
}

bool WidgetContainer::IsModalBase(Widget* w) const
{
    return mManager != nullptr && w == mManager->mModalBase;
}

// The hint is only a wish; z-order wins. Walking forward from it passes smaller values, and
// stopping at an equal one inserts there. Otherwise the backward walk finds the last child not
// above w. With z-orders 0, 0, 5 and a new 0 hinted at the end, w lands after the second 0, before
// the 5.
void WidgetContainer::InsertByZOrder(Widget* w, WidgetList::iterator hint)
{
    WidgetList::iterator pos = hint;
    while (pos != mChildren.end() && (*pos)->mZOrder < w->mZOrder)
        ++pos;
    if (pos != mChildren.end()) {
        if (pos == mChildren.begin() || (*pos)->mZOrder == w->mZOrder) {
            mChildren.insert(pos, w);
            return;
        }
    }
    // Backward from the end or from the child of greater z-order.
    while (pos != mChildren.begin()) {
        --pos;
        if ((*pos)->mZOrder <= w->mZOrder) {
            mChildren.insert(std::next(pos), w);
            return;
        }
    }
    // Reached when the list is empty or every child has a greater z-order.
    mChildren.push_front(w);
}

void WidgetContainer::AddWidget(Widget* w)
{
    // Only this list is checked and mParent is overwritten below, so take w out of any other
    // parent first.
    if (HasWidget(w))
        return;
    InsertByZOrder(w, mChildren.end());
    w->mManager = mManager;
    w->mParent = this;
    if (mManager != nullptr) {
        w->AttachedToManager(mManager);
        w->MarkDirtyWithBackdrop();
        mManager->RefreshMouseOver();
    }
    MarkDirty();
}

void WidgetContainer::StepIteratorOff(WidgetList::iterator pos)
{
    if (pos == mUpdateIterator) {
        // Erasing a list element invalidates iterators to it. With children A, B, C, when B
        // removes itself during its update the iterator moves to C, and the flag stops the walk
        // from advancing again and skipping C.
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
}

void WidgetContainer::RemoveWidget(Widget* w)
{
    WidgetList::iterator pos = std::find(mChildren.begin(), mChildren.end(), w);
    if (pos == mChildren.end())
        return;
    // Done while w is still listed and has its parent: marking the backdrop climbs through mParent
    // and looks up the position in the root's list.
    if (w->mManager != nullptr)
        UnlinkFromManager(w);
    w->mParent = nullptr;
    StepIteratorOff(pos);
    mChildren.erase(pos);
}

void WidgetContainer::UnlinkFromManager(Widget* w)
{
    WidgetManager* manager = w->mManager;
    if (manager == nullptr)
        return;
    // Descendants go first, from a copy, because detach handlers may change the list.
    for (Widget* child : std::vector<Widget*>(w->mChildren.begin(), w->mChildren.end()))
        UnlinkFromManager(child);
    manager->ForgetWidget(w);
    // Saved modal layers must not keep a pointer to a widget that may be deleted next.
    for (ModalLayerRecord& rec : manager->mModalLayers) {
        if (rec.prevModalBase == w)
            rec.prevModalBase = nullptr;
        if (rec.prevFocus == w)
            rec.prevFocus = nullptr;
    }
    w->DetachedFromManager(manager);
    w->MarkDirtyWithBackdrop(w);
    w->mManager = nullptr;
}

bool WidgetContainer::HasWidget(Widget* w)
{
    return std::find(mChildren.begin(), mChildren.end(), w) != mChildren.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool deleteThem, bool recursive)
{
    // Takes the front anew each time, so handlers may change the list; an override of RemoveWidget
    // must really take the child out or the loop does not end.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveWidget(child);
        if (recursive)
            child->RemoveAllWidgets(deleteThem, recursive);
        if (deleteThem)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// Visits nodes in drawing order, parent before children, and the first of a and b met is the lower
// one; an ancestor is thus below its descendants. found separates "b came first" from "neither is
// in this subtree", as both return false.
bool WidgetContainer::IsBelowWalk(Widget* a, Widget* b, bool& found)
{
    for (Widget* child : mChildren) {
        if (child == a) {
            found = true;
            return true;
        }
        if (child == b) {
            found = true;
            return false;
        }
        bool result = child->IsBelowWalk(a, b, found);
        if (found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b)
{
    bool found = false;
    return IsBelowWalk(a, b, found);
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mChildren) {
        // Set directly so that the child's own MarkDirty stops at once in MarkDirty(child),
        // without climbing or searching overlaps again.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

// where: 0 front, 1 back, 2 below ref, 3 above ref
void WidgetContainer::Reorder(Widget* w, int where, Widget* ref)
{
    WidgetList::iterator pos = std::find(mChildren.begin(), mChildren.end(), w);
    if (pos == mChildren.end())
        return;
    StepIteratorOff(pos);
    mChildren.erase(pos);
    WidgetList::iterator hint = mChildren.end();
    if (where == 1) {
        hint = mChildren.begin();
    } else if (where == 2 || where == 3) {
        WidgetList::iterator refPos = std::find(mChildren.begin(), mChildren.end(), ref);
        // A ref that is not a child, or is w itself (already erased), leaves the hint at the end,
        // as for BringToFront. Placing a z-order 0 widget above a ref of 5 still leaves it below
        // ref.
        if (refPos != mChildren.end())
            hint = where == 2 ? refPos : std::next(refPos);
    }
    InsertByZOrder(w, hint);
    // Where it overlaps others the picture changes with the order.
    w->MarkDirty();
    w->ZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* w)
{
    Reorder(w, 0, nullptr);
}

void WidgetContainer::SendToBack(Widget* w)
{
    Reorder(w, 1, nullptr);
}

void WidgetContainer::PlaceBelow(Widget* w, Widget* ref)
{
    Reorder(w, 2, ref);
}

void WidgetContainer::PlaceAbove(Widget* w, Widget* ref)
{
    Reorder(w, 3, ref);
}

Point WidgetContainer::GetAbsolutePosition()
{
    if (mParent == nullptr)
        return Point(mX, mY);
    Point p = mParent->GetAbsolutePosition();
    return Point(mX + p.x, mY + p.y);
}

void WidgetContainer::MarkDirty()
{
    if (mParent != nullptr)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirty(WidgetContainer* child)
{
    // Also ends the recursion between overlapping siblings, which is why mDirty is set before any
    // of them is marked.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    if (child->mSeeThrough) {
        MarkDirtyWithBackdrop(child);
        return;
    }
    WidgetList::iterator pos =
        std::find(mChildren.begin(), mChildren.end(), static_cast<Widget*>(child));
    if (pos == mChildren.end())
        return;
    // Copy: marking may not change the list, but a copy keeps the walk safe.
    std::vector<Widget*> above(std::next(pos), mChildren.end());
    for (Widget* o : above)
        if (o->mVisible && o->Intersects(child))
            MarkDirty(o);
}

void WidgetContainer::MarkDirtyWithBackdrop()
{
    if (mParent != nullptr)
        mParent->MarkDirtyWithBackdrop(this);
    else
        mDirty = true;
}

// Unlike MarkDirty, does not stop at a child already dirty: that earlier mark may not have reached
// what lies below it.
void WidgetContainer::MarkDirtyWithBackdrop(WidgetContainer* child)
{
    MarkDirtyWithBackdrop();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    WidgetList::iterator pos =
        std::find(mChildren.begin(), mChildren.end(), static_cast<Widget*>(child));
    if (pos == mChildren.end())
        return;
    std::vector<Widget*> below(mChildren.begin(), pos);
    std::vector<Widget*> upward(pos, mChildren.end());
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        Widget* s = *it;
        if (!s->mVisible)
            continue;
        // An opaque widget covering the child's visible part hides everything deeper, so the walk
        // ends there. For a child at x 90, width 20, in a root 100 wide, the part is 10 wide and
        // its last column is 90 + 10 - 1 = 99.
        if (!s->mSeeThrough && !s->mHasTransparentParts) {
            Rect r = Rect::Intersection(Rect(0, 0, mWidth, mHeight), child->GetRect());
            if (s->Contains(r.mX, r.mY) && s->Contains(r.mX + r.mWidth - 1, r.mY + r.mHeight - 1)) {
                s->MarkDirty();
                break;
            }
        }
        if (s->Intersects(child))
            MarkDirty(s);
    }
    // Begins with the child itself, which is already dirty and so returns at once.
    for (Widget* s : upward)
        if (s->mVisible && s->Intersects(child))
            MarkDirty(s);
}

void WidgetContainer::AttachedToManager(WidgetManager* m)
{
    for (Widget* child : std::vector<Widget*>(mChildren.begin(), mChildren.end())) {
        child->mManager = m;
        child->AttachedToManager(m);
        MarkDirty();
    }
}

// mManager stays set until the child's handler has returned, so the handler can still use it.
void WidgetContainer::DetachedFromManager(WidgetManager* m)
{
    for (Widget* child : std::vector<Widget*>(mChildren.begin(), mChildren.end())) {
        m->ForgetWidget(child);
        child->DetachedFromManager(m);
        child->mManager = nullptr;
    }
}

void WidgetContainer::Update()
{
    mUpdateCount++;
}

void WidgetContainer::UpdateTree(ModalFlags* flags)
{
    ModalFlagsGuard guard(flags);
    flags->Modify(mFlagModifier);
    if (flags->GetFlags() & WF_MARK_DIRTY)
        MarkDirty();
    if (mManager == nullptr)
        return;
    // The frame check keeps Update from running twice when a child moved forward during the walk
    // is met again.
    if ((flags->GetFlags() & WF_UPDATE) && mLastManagerFrame != mManager->mUpdateCount) {
        mLastManagerFrame = mManager->mUpdateCount;
        Update();
    }
    mUpdateIterator = mChildren.begin();
    while (mUpdateIterator != mChildren.end()) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        // Stays set after the child returns: with children A, M, C and M the modal base, A runs on
        // the below flags, M and C on the above flags.
        if (IsModalBase(child))
            flags->aboveModal = true;
        child->UpdateTree(flags);
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    // If a handler walks this same container again, the iterator is left at end(); the flag keeps
    // the outer loop from advancing past it.
    mUpdateIteratorModified = true;
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateFTree(ModalFlags* flags, float fraction)
{
    ModalFlagsGuard guard(flags);
    flags->Modify(mFlagModifier);
    // No frame check here: UpdateF runs at each visit the flags allow.
    if (flags->GetFlags() & WF_UPDATE)
        UpdateF(fraction);
    mUpdateIterator = mChildren.begin();
    while (mUpdateIterator != mChildren.end()) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        if (IsModalBase(child))
            flags->aboveModal = true;
        child->UpdateFTree(flags, fraction);
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawTree(ModalFlags* flags, Graphics* g)
{
    ModalFlagsGuard guard(flags);
    flags->Modify(mFlagModifier);
    if (mClip && (flags->GetFlags() & WF_CLIP))
        g->ClipRect(0, 0, mWidth, mHeight);
    if (mChildren.empty()) {
        if (flags->GetFlags() & WF_DRAW)
            Draw(g);
        return;
    }
    if (flags->GetFlags() & WF_DRAW) {
        // Keeps state changed by Draw from reaching the children, which start from copies of g.
        // The childless case above needs no such care.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    for (Widget* child : std::vector<Widget*>(mChildren.begin(), mChildren.end())) {
        // Skipped before the modal check, so a hidden modal base does not switch the flags in this
        // walk.
        if (!child->mVisible)
            continue;
        if (IsModalBase(child))
            flags->aboveModal = true;
        Graphics copy(*g);
        copy.Translate(child->mX, child->mY);
        child->DrawTree(flags, &copy);
        // Must be cleared, since MarkDirty ignores a child already dirty. A mark the child puts on
        // itself during its own Draw is cleared here too.
        child->mDirty = false;
    }
}

void WidgetContainer::SystemColorsChangedTree()
{
    SystemColorsChanged();
    for (Widget* child : std::vector<Widget*>(mChildren.begin(), mChildren.end()))
        child->SystemColorsChangedTree();
}

void WidgetContainer::SystemColorsChanged() {}

} // namespace Lumo
