// The node of the widget tree: position and size in the parent's coordinates,
// children in z-order, a dirty byte, and the update and drawing walks.
#pragma once

#include <list>

#include "graphics/Rect.h"
#include "graphics/Point.h"

namespace Lumo {

class Graphics;
class Widget;
class WidgetManager;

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
    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateIteratorModified = false;
    WidgetList::iterator mUpdateIterator;
    int mLastManagerFrame = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mSeeThrough = false;
    bool mClip = true;
    FlagModifier mFlagModifier;
    int mZOrder = 0;

    WidgetContainer();
    virtual ~WidgetContainer();

    virtual Rect GetRect();
    virtual bool Intersects(WidgetContainer* other);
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
