// The player's mouse and keys: presses become click, use and drop messages,
// inventory items are picked up onto the pointer, and the heads-up panel and
// the tutorial tip get their share of the input. The hover pass is in
// QuestHover.cpp.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "game/scenes/UCD.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/particles/ParticleSystem.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Lumo {

namespace {

// Guards the per-button arrays, which are indexed with the button number.
bool IsButton(int button)
{
    return button >= 0 && button < 3;
}

} // namespace

// Tells whether the panel may take input while something is held: a multi-use item without a use
// group (mUseValue -1) or one that stays on the cursor. False with empty hands, so callers test
// for that separately.
bool Quest::HeldObjectAllowsHud()
{
    if (mHeldObject < 0 || mHeldObject >= kQuestObjectCapacity)
        return false;
    const QuestObject& held = mObjects[mHeldObject];
    return (held.mMultiUse && held.mUseValue == -1) || held.mStaysOnCursor;
}

bool Quest::HoldsRunning() const
{
    return mLockCountdown > 0.0 || mSwitchInCountdown > 0.0 || mSwitchOutCountdown > 0.0;
}

// Not the exact opposite of HoldsRunning: a countdown below zero makes both false. Messages wait
// for exact zero, while blocking asks for a positive value.
bool Quest::HoldsZero() const
{
    return mLockCountdown == 0.0 && mSwitchInCountdown == 0.0 && mSwitchOutCountdown == 0.0;
}

bool Quest::TutorialTipActive() const
{
    return mTutorialAnchor && mTutorialAnchor->mVisible;
}

// Without a lock zone nothing is blocked. With one, points outside it are blocked, except on the
// panel's hint board. The far edges are exclusive: for x 100 and width 50, 149 is free and 150 is
// blocked.
bool Quest::IsInputBlockedAt(int x, int y)
{
    const Rect& zone = mLockZone;
    if (zone.mX == kLockZoneOff)
        return false;
    // In 64 bits: a zone's far edge may lie past the int range.
    if (x >= zone.mX && x < (int64_t)zone.mX + zone.mWidth && y >= zone.mY && y < (int64_t)zone.mY + zone.mHeight)
        return false;
    if (mMainBoardMade && mApp->mMainPanel && mApp->mMainPanel->HitTestHintBoard(x, y))
        return false;
    return true;
}

void Quest::MoveSystemCursor(int x, int y)
{
    GameApp* app = mApp;
    WidgetManager* manager = app->mWidgetManager;
    if (!manager)
        return;
    // The inverse of the manager's mapping from window to application points.
    const Rect& source = manager->mWindowRect;
    const Rect& dest = manager->mAppRect;
    // Multiplying before dividing keeps the integer result exact enough: with both origins 0, x
    // 100 and widths 800 to 1600, it gives 100 * 1600 / 800 = 200. An application rectangle of
    // zero size leaves the coordinate unscaled and avoids a division by zero.
    POINT point;
    point.x = dest.mWidth != 0 ? (x - dest.mX) * source.mWidth / dest.mWidth + source.mX : x;
    point.y = dest.mHeight != 0 ? (y - dest.mY) * source.mHeight / dest.mHeight + source.mY : y;
    if (!app->mHWnd || !ClientToScreen(app->mHWnd, &point))
        return;
    // SetCursorPos expects screen coordinates, hence the conversion from client coordinates first.
    SetCursorPos(point.x, point.y);
}

// Offers a press in a fixed order: tutorial tip, path editor, inventory, panel, scene. The tip
// does not use the press up, but the path editor, the inventory and the panel can each keep it
// from the scene.
void Quest::MouseDown(int x, int y, int button, int clickCount)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    GameApp* app = mApp;
    if (mForbidClicking > 0.0)
        return;
    if (TutorialTipActive() && app->mTutorialDialog) {
        TutorialDialog* tip = app->mTutorialDialog;
        // The dialog works in its own coordinates, so the anchor's drawn top-left is subtracted;
        // mPressed is read afterwards because this call may set it.
        tip->MouseDown(TruncateToInt(x - mTutorialAnchor->mCorners[0].x),
                       TruncateToInt(y - mTutorialAnchor->mCorners[0].y), button, clickCount);
        if (tip->mPressed)
            AddMessage("_TUT_DLG_next_clicked");
    }
    MainPanel* panel = app->mMainPanel;
    const bool blocked = HoldsRunning() || IsInputBlockedAt(x, y);
    if (!blocked && !(panel && panel->IsOverHud(x, y)))
        AddMessage("mouse_down");
    if (PathEditMouseDown(x, y, button))
        return;
    if (!blocked && ClickInventory(x, y, button))
        return;

    bool toScene = true;
    if (mMainBoardMade && mInventoryShown) {
        // Objects drawn above the panel's place take the press before the panel.
        bool overPanelObject = false;
        const int m = FindObject("_MAIN_PANEL");
        // Searches from the top of the drawing order and stops at the first visible object hit by
        // picture; spot places never cover the panel.
        for (int place = std::min(mObjectCount, kQuestObjectCapacity) - 1; place > m && !overPanelObject; place--) {
            const QuestObject* o = mObjZBuf[place];
            overPanelObject = o && o->mVisible && o->Contains(x, y) && o->mSpecialKind != kSpotPlace && o->HitTestPixel(x, y);
        }
        // A held item that the panel does not admit leaves toScene set, so the press reaches
        // ClickScene, which drops the item over the panel. Running countdowns are not tested here,
        // so they do not stop the panel from taking a press.
        if (!overPanelObject && panel && panel->IsOverHud(x, y) && !IsInputBlockedAt(x, y) &&
            (mHeldObject == -1 || HeldObjectAllowsHud() || panel->mOverSay)) {
            panel->MouseDown(x, y, button, clickCount);
            toScene = false;
        }
    }
    if (toScene && !blocked) {
        ClickScene(x, y, button);
        if (!(TutorialTipActive() && mTutorialString) && mClickSound)
            mClickRequest = true;
    }
    // Recorded even when the point is blocked, but not when the panel, the inventory or the path
    // editor took the press.
    if (toScene && IsButton(button)) {
        mButtonWentDown[button] = true;
        mButtonHeld[button] = true;
    }
}

// Posts click messages for the items hit, then may put one in hand. True means the held object
// changed, and MouseDown then goes no further, so the press that picks an item up does not also
// use it in the scene.
bool Quest::ClickInventory(int x, int y, int button)
{
    const int heldBefore = mHeldObject;
    const int count = std::min(mObjectCount, kQuestObjectCapacity);
    for (int i = 0; i < count; i++) {
        QuestObject& o = mObjects[i];
        if (!o.mInInventory || !HitTestObject(i, x, y, -1))
            continue;
        if (button == 0) {
            if (mHintObject >= 0 && mHintObject < count) {
                QuestObject& hinted = mObjects[mHintObject];
                if (hinted.mHasParticles && hinted.mParticles)
                    hinted.mParticles->SetEmitting(false);
            }
            AddMessage(o.mName + "_is_clicked");
        } else if (button == 1) {
            AddMessage(o.mName + "_is_rclicked");
        }
    }
    // mHeldAtPress still tells what was in hand after the previous press, so a second item is not
    // taken while one is carried.
    if (button == 0 && mHeldAtPress == -1) {
        for (int i = 0; i < count; i++) {
            QuestObject& o = mObjects[i];
            if (o.mIgnoresClicks || o.mPickCountdown > 0.0 || !o.mInInventory || !o.mVisible || !o.mImage ||
                !o.Contains(x, y) || !o.HitTestPixel(x, y))
                continue;
            MoveSystemCursor(TruncateToInt(o.mX), TruncateToInt(o.mY));
            // The hover pass places the item at the pointer minus this offset: a pointer x of 300
            // gives an item x of 295.
            mGrabX = 5;
            mGrabY = 5;
            // The loop goes on after a pick, so where items overlap the one with the highest index
            // ends up in hand.
            mHeldObject = i;
            mHeldAtPress = i;
            // Motion left from a slide or flight is cleared, because from now on the hover pass
            // sets the position.
            o.mVelX = o.mVelY = 0.0;
            o.mSlideCountdown = 0.0;
            o.mPickCountdown = 0.0;
            // With no hovered object recorded, the next hover pass does not see the pointer
            // leaving one and starts no label fade.
            mHoverObject = -1;
            mHoverLabel.clear();
            mApp->SetCursor(CURSOR_DRAGGING);
        }
    }
    return mHeldObject != heldBefore;
}

// Handles the press by what was in hand when it began: with empty hands it clicks objects, with a
// held item it uses or drops it.
void Quest::ClickScene(int x, int y, int button)
{
    if (!HoldsZero())
        return;
    const int count = std::min(mObjectCount, kQuestObjectCapacity);
    if (mHeldAtPress == -1) {
        // Runs from the topmost object down, and a hit does not end it by itself: objects
        // underneath get their click messages as well.
        for (int place = count - 1; place >= 0; place--) {
            const QuestObject* o = mObjZBuf[place];
            if (!o || o->mIgnoresClicks || o->mInInventory)
                continue;
            const int k = o->mIndex;
            if (!HitTestObject(k, x, y, -1))
                continue;
            if (button == 0) {
                // An object taken by SelectForMove posts no click, and the search goes on below
                // it.
                if (SelectForMove(k))
                    continue;
                AddMessage(o->mName + "_is_clicked");
                // When this is set, a left click stops here and objects further down get no
                // message.
                if (o->mClickThrough)
                    break;
            } else if (button == 1) {
                AddMessage(o->mName + "_is_rclicked");
            }
        }
    } else if (mHeldObject >= 0 && mHeldObject < count) {
        const int held = mHeldObject;
        const QuestObject& h = mObjects[held];
        if (button == 1) {
            if (!h.mStaysOnCursor) {
                AddMessage(h.mName + "_is_dropped");
                mHeldObject = -1;
            }
        } else if (button == 0) {
            const bool hasUseGroup = h.mMultiUse && h.mUseValue != -1;
            // mUseValue is the index of an object whose members are the group; an index out of
            // range gives no group, and then groupHit stays false.
            const QuestObject* useGroup =
                hasUseGroup && h.mUseValue >= 0 && h.mUseValue < count ? &mObjects[h.mUseValue] : nullptr;
            bool groupHit = false;
            for (int i = 0; i < count; i++) {
                const QuestObject& target = mObjects[i];
                if (target.mIgnoresClicks || !HitTestObject(i, x, y, held))
                    continue;
                if (useGroup)
                    for (int j = 0; j < useGroup->mMemberCount && j < kGroupMemberCapacity && !groupHit; j++)
                        groupHit = useGroup->mMembers[j] == &target;
                // Posted for each object hit, so one press over a key hole on a door can use the
                // item on both.
                AddMessage(h.mName + "_on_" + target.mName);
                AddMessage(h.mName + "_on");
                AddMessage("on_" + target.mName);
            }
            // One group member among the hits is enough to keep the item in hand.
            const bool stays = groupHit || (h.mMultiUse && h.mUseValue == -1) || h.mStaysOnCursor;
            MainPanel* panel = mApp->mMainPanel;
            // A left press drops the item over the panel only; elsewhere it just posts the use
            // messages and the item stays held.
            if (!stays && panel && panel->IsOverHud(x, y)) {
                AddMessage(h.mName + "_is_dropped");
                AddMessage(h.mName + "something_is_dropped");
                mHeldObject = -1;
            }
        }
    }
    // Brings the two in step for the next press: after a drop it is -1, so an item can be picked
    // up again. This also settles the case where the held object was released between presses and
    // neither branch ran.
    mHeldAtPress = mHeldObject;
}

void Quest::MouseUp(int x, int y, int button, int clickCount)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    if (mForbidClicking > 0.0)
        return;
    if (HoldsZero())
        AddMessage("mouse_up");
    if (mMainBoardMade && mInventoryShown && mApp->mMainPanel)
        mApp->mMainPanel->MouseUp(x, y, button, clickCount);
    if (IsButton(button))
        mButtonHeld[button] = false;
    // A release restarts the search hint's wait and forgets its target.
    mSearchCountdown = float(mApp->mConfig.Time_hints_ispy_time);
    mSearchTarget = nullptr;
    if (mSearchPointer) {
        // The name is copied first because the pointer is cleared before the command runs.
        const std::string name = mSearchPointer->mName;
        mSearchPointer = nullptr;
        Execute("stop_ps_emit " + name);
    }
}

void Quest::MouseMove(int x, int y)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    GameApp* app = mApp;
    if (TutorialTipActive() && mTutorialString && app->mTutorialDialog)
        app->mTutorialDialog->MouseMove(TruncateToInt(x - mTutorialAnchor->mCorners[0].x),
                                        TruncateToInt(y - mTutorialAnchor->mCorners[0].y));
    // As MouseDrag is called at the end, a move with all countdowns at zero posts both
    // "mouse_move" and "mouse_drag".
    if (HoldsZero())
        AddMessage("mouse_move");
    if (mMainBoardMade && mInventoryShown && app->mMainPanel && !IsInputBlockedAt(x, y))
        app->mMainPanel->MouseMove(x, y);
    // Every move is a drag as well.
    MouseDrag(x, y);
}

void Quest::MouseDrag(int x, int y)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    GameApp* app = mApp;
    if (HoldsZero())
        AddMessage("mouse_drag");
    if (mMainBoardMade && mInventoryShown && app->mMainPanel && (mHeldObject == -1 || HeldObjectAllowsHud()) &&
        !IsInputBlockedAt(x, y))
        app->mMainPanel->MouseDrag(x, y);
    // The drag position follows each call, while mMouseX and mMouseY below stay frozen when the
    // quest is hidden, a scene plays or a page fades.
    mDragX = x;
    mDragY = y;
    const UCD* ucd = app->mUCD;
    const Page* page = app->mPage;
    // No UCD or an empty state counts as not playing.
    const bool scenePlays = ucd && !ucd->mState.empty() && ucd->mState != "Playtime";
    const bool transition = page && page->mFadeCL > 0.0f && page->mFadeCL <= 1.0f;
    if (mVisible && !scenePlays && !transition) {
        mMouseX = x;
        mMouseY = y;
        PathEditDrag(x, y);
    }
}

void Quest::KeyChar(char ch)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    if (!HoldsZero())
        return;
    // The cast matters: toupper is undefined for negative values other than EOF, which a signed
    // char above 127 would give.
    const int upper = std::toupper((unsigned char)ch);
    AddMessage(FormatString("%c_pressed", upper));
    // The number keeps the character's case and sign: 'a' posts "A_pressed" and "#97_pressed", and
    // the byte 0xE9 gives "#-23_pressed".
    AddMessage(FormatString("#%d_pressed", (int)(signed char)ch));
}

void Quest::KeyDown(int keyCode)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the input pass");
    // VK_MENU is the Alt key; without it the key press is ignored here.
    if (mApp->IsKeyDown(VK_MENU))
        DevKeyDown(keyCode);
}

} // namespace Lumo
