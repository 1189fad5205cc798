// The hover pass, once per frame: the held object follows the pointer, the
// hover messages are posted, the hovered object and its label are chosen, the
// inventory slot under the pointer zooms and its neighbours step aside, and
// the wanted cursor is picked.
#include "quest/Quest.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Image.h"
#include "game/panel/MainPanel.h"
#include "quest/commands/CommandHelpers.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>

namespace Lumo {

namespace {

bool AnyMiniGameVisible(const GameApp* app)
{
    // Entries of mMiniGames may be null, so the pointer is tested before mVisible is read.
    for (const MiniGameWidget* game : app->mMiniGames)
        if (game && game->mVisible)
            return true;
    return false;
}

// A visible inventory item at full opacity.
bool ShownItem(const QuestObject& o)
{
    // The opacity comparison is exact: an item still fading, say at 0.99, does not count, so it is
    // neither zoomed nor moved aside.
    return o.mInInventory && o.mVisible && o.mOpacity == 1.0;
}

// The item rests on its slot: it neither slides nor flies there.
bool RestsOnSlot(const QuestObject& o)
{
    return o.mSlideCountdown == 0.0 && o.mPickCountdown == 0.0 && o.mX == o.mSlotX && o.mY == o.mSlotY;
}

// Sends a zoomed axis back to 1.0 at the speed that belongs to the size it holds. The comparison
// is exact, so an axis still between sizes keeps its present target and rate.
void ZoomBack(double scale, double& target, double& rate, const GameConfig& config)
{
    if (scale == config.IPROP) {
        target = 1.0;
        rate = -config.IDSCALE;
    } else if (scale == config.IPROPN) {
        target = 1.0;
        rate = -config.IDSCALEN;
    }
}

} // namespace

// Later steps overwrite mWantedCursor, so their order is the priority: default, hint area, hovered
// object, hidden at the top, dragging, waiting. The zoom reset has to run before the hovered item
// and its neighbours get their targets, because those replace what it set.
void Quest::UpdateHover(int x, int y)
{
    GameApp* app = mApp;
    const GameConfig& config = app->mConfig;
    MainPanel* panel = app->mMainPanel;
    const int count = std::min(mObjectCount, kQuestObjectCapacity);

    const Point pointer = app->GetMousePos();
    if (mAnimatedCursor && IMAGE_CUR_LOUPE_ANI && IMAGE_CUR_LOUPE_ANI->mCols > 0) {
        const int cels = IMAGE_CUR_LOUPE_ANI->mCols;
        // With 8 cels the animation ends when the whole part of mCursorAngle is 7, 15 and so on.
        // If the pointer is still on a loupe object, the hover step below restarts it from 0.
        if ((int)mCursorAngle % cels == cels - 1)
            mAnimatedCursor = false;
    }
    if (mHeldObject >= 0 && mHeldObject < count) {
        mObjects[mHeldObject].mX = pointer.x - mGrabX;
        mObjects[mHeldObject].mY = pointer.y - mGrabY;
    }
    const bool blocked = HoldsRunning() || IsInputBlockedAt(x, y);
    const bool miniGameShown = AnyMiniGameVisible(app);
    // While the loupe runs or a mini-game is visible, the cursor wanted earlier is kept.
    if (!mAnimatedCursor && !miniGameShown)
        mWantedCursor = mCursorLetter == 'l' ? CURSOR_POINTER : mCursorLetter == 'n' ? CURSOR_NONE : CURSOR_HAND;
    const bool panelInput = mMainBoardMade && mInventoryShown && panel;
    if (panelInput && mHintAreaHover && panel->IsOverHintArea(x, y) && !IsInputBlockedAt(x, y))
        mWantedCursor = CURSOR_HAND;
    const bool overHud = panelInput && panel->mMouseOverHud;
    if (!blocked)
        PostHoverEvents(x, y, overHud);

    // Kept so that the end of the pass can tell that the pointer has just left an object.
    const int previous = mHoverObject;
    mHoverObject = -1;
    mHoverInventory = -1;
    // The value is -2 and not -1 because neighbours are found by a distance of 1: with -1, slot 0
    // would count as the neighbour of no slot at all.
    mHoverSlot = -2;
    mHoverSlotLeft = -2;
    mHoverSlotRight = -2;

    for (int i = 0; i < count; i++) {
        QuestObject& o = mObjects[i];
        // While an item is held, the zoom of the other items is left alone.
        if (!ShownItem(o) || (mHeldObject != -1 && i != mHeldObject))
            continue;
        ZoomBack(o.mScaleX, o.mScaleTargetX, o.mScaleSpeedX, config);
        ZoomBack(o.mScaleY, o.mScaleTargetY, o.mScaleSpeedY, config);
    }

    // The hovered object: the first hit from the top.
    for (int place = count - 1; place >= 0; place--) {
        // The list must hold pointers into the first count records; anything else ends the pass
        // here, with the hover fields already reset.
        const QuestObject* record = mObjZBuf[place];
        if (!record || record < mObjects || record >= mObjects + count) {
            FatalError("WTF error: object is not in mObjZBuf");
            return;
        }
        const QuestObject& o = *record;
        const int index = int(record - mObjects);
        if (!o.Contains(x, y))
            continue;
        // Two kinds qualify: a highlightable scene object while the pointer is off the panel, or
        // an inventory item that is not held and rests on its slot.
        const bool candidate =
            !blocked && ((o.mHighlightKind > 0 && !o.mInInventory && !overHud) ||
                         (o.mInInventory && index != mHeldObject && RestsOnSlot(o)));
        if (candidate && o.mVisible && o.HitTestPixel(x, y)) {
            mHoverObject = index;
            break;
        }
        // Such an object ends the search once its quad contains the point, even when it is hidden
        // or no candidate itself, so nothing beneath it is hovered.
        if (o.mHighlightThrough)
            break;
    }

    bool loupeStarted = false;
    if (mHoverObject >= 0) {
        QuestObject& h = mObjects[mHoverObject];
        if (ShownItem(h) && mHeldObject == -1) {
            for (int k = 0; k < kInventorySlotCount; k++) {
                // The slot is recognised by its x alone, and an item still flying in has none yet.
                if (h.mX != mInventorySlots[k].x || h.mPickCountdown != 0.0)
                    continue;
                mHoverInventory = mHoverObject;
                mHoverSlot = k;
                h.mScaleTargetX = h.mScaleTargetY = config.IPROP;
                h.mScaleSpeedX = h.mScaleSpeedY = config.IDSCALE;
            }
        }
        if (h.mHighlightKind > 0 && !h.mInInventory && h.IsReady() && !miniGameShown) {
            if (mCursorLetter == 'f') {
                mWantedCursor = CURSOR_HAND;
            } else if (h.mHighlightKind == 1 && mHeldObject == -1) {
                if (h.mHighlightLetter == 'l') {
                    mWantedCursor = app->mCustomCursors ? CURSOR_NONE : CURSOR_HAND;
                    // The angle is reset only when the animation starts; doing it each frame would
                    // hold it on the first cel.
                    if (!mAnimatedCursor)
                        mCursorAngle = 0.0;
                    mAnimatedCursor = true;
                    loupeStarted = true;
                } else {
                    mWantedCursor = CURSOR_HAND;
                }
            }
        }
        // A different label cancels the old timing, which makes the test below start a new reveal
        // in the same frame.
        if (mHoverLabel != h.mDisplayName) {
            mLabelReveal = 0.0;
            mLabelFade = 0.0;
        }
        mHoverLabel = h.mDisplayName;
        if (mLabelReveal == 0.0) {
            mLabelReveal = config.HIN;
            mLabelFade = 0.0;
            // The side is chosen when the reveal starts, so the label does not jump when the
            // pointer later crosses H_LR.
            mLabelSide = x <= config.H_LR;
        }
    }
    if (!loupeStarted)
        mAnimatedCursor = false;

    // Slot items beside the hovered one step aside; the others come back.
    for (int i = 0; i < count; i++) {
        QuestObject& o = mObjects[i];
        if (!ShownItem(o))
            continue;
        for (int k = 0; k < kInventorySlotCount && k < kSlotShiftCount; k++) {
            if (o.mX != app->mInvSlots[k].x)
                continue;
            double& shift = app->mSlotShifts[k];
            // The hovered slot itself has distance 0 and falls through to the branches that bring
            // a shift back to 0.
            if (std::abs(k - mHoverSlot) == 1) {
                if (k == mHoverSlot - 1) {
                    mHoverSlotLeft = k;
                    // The limit is tested before the step, so the shift may pass it by less than
                    // one step: with IDX 10 and IVDX 4 it runs 0, -4, -8, -12 and stops.
                    if (shift > -config.IDX)
                        shift -= config.IVDX;
                } else {
                    mHoverSlotRight = k;
                    if (shift < config.IDX)
                        shift += config.IVDX;
                }
                o.mScaleTargetX = o.mScaleTargetY = config.IPROPN;
                // The sign points toward IPROPN: a larger item shrinks to it, a smaller one grows.
                o.mScaleSpeedX = o.mScaleX > config.IPROPN ? -config.IDSCALEN : config.IDSCALEN;
                o.mScaleSpeedY = o.mScaleY > config.IPROPN ? -config.IDSCALEN : config.IDSCALEN;
            } else if (shift > 0.0) {
                shift -= config.IVDX;
            } else if (shift < 0.0) {
                shift += config.IVDX;
            }
        }
    }

    if (mHoverObject == -1 && previous != -1) {
        // A label left early in its reveal gets no fade-out. With HIN 1.0 and HN 0.3, a remaining
        // 0.8 is above 0.7 and gives 0; a remaining 0.5 gives HOUT.
        mLabelFade = config.HIN - config.HN < mLabelReveal ? 0.0 : config.HOUT;
        mLabelReveal = 0.0;
    }

    const WidgetManager* manager = app->mWidgetManager;
    const bool overQuest = manager ? manager->mOverWidget == this : Contains(x, y);
    if (!overHud && mHideTopCursor && y < config.MGy && overQuest)
        mWantedCursor = CURSOR_NONE;
    if (mHeldObject != -1)
        mWantedCursor = CURSOR_DRAGGING;
    if (mForbidClicking > 0.0)
        mWantedCursor = CURSOR_WAIT;
}

// With an object in hand the messages tell what it overlaps and what lies under its centre;
// otherwise they name what the pointer is on.
void Quest::PostHoverEvents(int x, int y, bool overHud)
{
    if (!HoldsZero())
        return;
    const int count = std::min(mObjectCount, kQuestObjectCapacity);
    if (mHeldObject >= 0 && mHeldObject < count) {
        const int held = mHeldObject;
        const QuestObject& h = mObjects[held];
        const int cx = RoundToInt(h.mCorners[0].x + h.mWidth / 2);
        const int cy = RoundToInt(h.mCorners[0].y + h.mHeight / 2);
        for (int i = 0; i < count; i++) {
            const QuestObject& o = mObjects[i];
            if (overHud && !o.mInInventory)
                continue;
            // Visibility is not tested here, so hidden objects are reported as overlapped too,
            // while HitTestObject below accepts visible ones only. A key over a door posts
            // "key_is_over_door", "key_is_over" and "is_over_door", so a script can listen for the
            // pair or for either side.
            if (i != held && QuestObject::RectsOverlap(h, o)) {
                AddMessage(h.mName + "_is_over_" + o.mName);
                AddMessage(h.mName + "_is_over");
                AddMessage("is_over_" + o.mName);
            }
            if (HitTestObject(i, cx, cy, held)) {
                AddMessage(h.mName + "_is_in_" + o.mName);
                AddMessage(h.mName + "_is_in");
                AddMessage("is_in_" + o.mName);
            }
        }
        return;
    }
    // All visible objects hit at the point are reported, not just the topmost one.
    for (int i = 0; i < count; i++)
        if (HitTestObject(i, x, y, -1))
            AddMessage(mObjects[i].mName + "_is_focused");
}

} // namespace Lumo
