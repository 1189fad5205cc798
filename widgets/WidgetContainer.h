// The node of the widget tree: position and size in the parent's coordinates,
// children in z-order, a dirty byte, and the update and drawing walks.
//
// The walks: UpdateTree calls Update once per manager update (each application update)
// on every node the flags allow, parent before children, back to front; a
// child removed or moved during the walk is stepped over safely. UpdateFTree
// calls UpdateF with the fraction of an update since the last, where the
// application runs such passes. DrawTree draws the node, then each visible
// child over it, back to front. Children are not owned: RemoveWidget only
// unlinks; RemoveAllWidgets(true) also deletes.
#pragma once

#include <list>

#include "graphics/Rect.h"
#include "graphics/Point.h"

namespace Lumo {

class Graphics;
class Widget;
class WidgetManager;

// What a walk does at a node; a node's mFlagModifier, and the modal layer's
// modifier below the modal base, change them for its subtree.
enum {
    WF_UPDATE = 0x01,
    WF_MARK_DIRTY = 0x02,
    WF_DRAW = 0x04,
    WF_CLIP = 0x08,
    WF_ALLOW_MOUSE = 0x10,
    WF_ALLOW_FOCUS = 0x20,
};

struct FlagModifier {
    int addFlags = 0;
    int removeFlags = 0;

    int Apply(int flags) const { return (flags | addFlags) & ~removeFlags; }
    bool IsZero() const { return addFlags == 0 && removeFlags == 0; }
};

// Carried down every walk; the flags in force depend on whether the walk has
// passed the modal base yet.
struct ModalFlags {
    int aboveModalFlags = 0;
    int belowModalFlags = 0;
    bool aboveModal = false;

    int GetFlags() const { return aboveModal ? aboveModalFlags : belowModalFlags; }
    void Modify(const FlagModifier& mod)
    {
        aboveModalFlags = mod.Apply(aboveModalFlags);
        belowModalFlags = mod.Apply(belowModalFlags);
    }
};

// Restores both flag words when a container's walk ends; leaves aboveModal alone.
class ModalFlagsGuard {
public:
    explicit ModalFlagsGuard(ModalFlags* flags)
        : mFlags(flags), mAbove(flags->aboveModalFlags), mBelow(flags->belowModalFlags)
    {
    }
    ~ModalFlagsGuard()
    {
        mFlags->aboveModalFlags = mAbove;
        mFlags->belowModalFlags = mBelow;
    }
    ModalFlagsGuard(const ModalFlagsGuard&) = delete;
    ModalFlagsGuard& operator=(const ModalFlagsGuard&) = delete;

private:
    ModalFlags* mFlags;
    int mAbove;
    int mBelow;
};

typedef std::list<Widget*> WidgetList;

class WidgetContainer {
public:
    WidgetList mChildren;               // back to front; not owned
    WidgetManager* mManager = nullptr;  // set while the node is in the manager's tree
    WidgetContainer* mParent = nullptr;
    bool mUpdateIteratorModified = false; // the walk's position was moved by a removal
    WidgetList::iterator mUpdateIterator;
    int mLastManagerFrame = 0;          // the manager update in which Update last ran
    int mUpdateCount = 0;               // Update calls so far
    bool mDirty = false;                // to be drawn again in the next draw pass
    int mX = 0;                         // in the parent's coordinates
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mSeeThrough = false;           // not opaque: marking it dirty marks what is below
    bool mClip = true;                  // its drawing is clipped to its rectangle
    FlagModifier mFlagModifier;         // applied to the walks' flags for this subtree
    int mZOrder = 0;                    // children stay sorted by it; equal ones keep their order

    WidgetContainer();
    // The children are neither deleted nor taken out of the manager; they
    // only forget this node as their parent.
    virtual ~WidgetContainer();

    virtual Rect GetRect();
    virtual bool Intersects(WidgetContainer* other);
    // Adds w at the front of its z-order; nothing when it is already a child.
    virtual void AddWidget(Widget* w);
    virtual void RemoveWidget(Widget* w);
    virtual bool HasWidget(Widget* w);
    virtual void ForgetWidget(Widget* w);
    virtual void RemoveAllWidgets(bool deleteThem = false, bool recursive = false);
    virtual void SetFocus(Widget* w);
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* w);
    virtual void SendToBack(Widget* w);
    virtual void PlaceBelow(Widget* w, Widget* ref);
    virtual void PlaceAbove(Widget* w, Widget* ref);
    virtual Point GetAbsolutePosition();
    // MarkDirty: draw this again (and what overlaps it above). With backdrop:
    // also what lies below it, for a node that moved, shrank or went.
    virtual void MarkDirty(WidgetContainer* child);
    virtual void MarkDirty();
    virtual void MarkDirtyWithBackdrop(WidgetContainer* child);
    virtual void MarkDirtyWithBackdrop();
    virtual void AttachedToManager(WidgetManager* m);
    virtual void DetachedFromManager(WidgetManager* m);
    virtual void Update();
    virtual void UpdateTree(ModalFlags* flags);
    virtual void UpdateF(float fraction);
    virtual void UpdateFTree(ModalFlags* flags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawTree(ModalFlags* flags, Graphics* g);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

protected:
    void InsertByZOrder(Widget* w, WidgetList::iterator hint);
    void UnlinkFromManager(Widget* w);
    // Moves the update iterator off `pos` before that position is unlinked.
    void StepIteratorOff(WidgetList::iterator pos);
    void Reorder(Widget* w, int where, Widget* ref);
    bool IsBelowWalk(Widget* a, Widget* b, bool& found);
    bool IsModalBase(Widget* w) const;
};

} // namespace Lumo
