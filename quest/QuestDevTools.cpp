// The scene builders' tools, in debug mode only: object frames, MOVE mode
// (an object taken on the pointer and nudged by keys), PATH mode (an object's
// motion path edited as a curve), the lock overlay and the popups they ask
// with. The popups wait for their answer while the application keeps
// stepping, so frames of this quest run inside them: whatever they read
// before a popup is read again after it.
#include "quest/Quest.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/seams/PathCurve.h"
#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "platform/user/win32_user.h"
#include "quest/QuestPaths.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Turns debug-mode keys, mouse presses and pointer moves into edits of one picked object or its
// path curve, and paints the result over the scene. mDevMode decides which input counts: 0 is off,
// 1 moves the object, 2 edits the curve. Clicked slots pile up in mDevSelection until
// PickObjectPopup settles on mDevPicked, which is then taken by the script or read into
// mPathCurve. The mouse methods keep mPathPoint and mPathSpan, where -1 means nothing chosen, and
// the keys and the overlay work from those. Curve edits reach the object when key 2 or 3 writes
// them back.
constexpr int kListDialogId = 4567;
constexpr int kListId = 4568;
constexpr int kListScrollbarId = 4569;
constexpr int kInputDialogId = 4894;
constexpr int kInputEditId = 4895;

bool AltDown(GameApp* app)
{
    // VK_MENU is the Windows name of the Alt key.
    return app->IsKeyDown(VK_MENU);
}

// Moves the dialog back over the quest when it passes its right or bottom edge.
void KeepInside(Dialog* dialog, int questWidth, int questHeight)
{
    int x = dialog->mX;
    int y = dialog->mY;
    // The shift is the dialog's full width, so a corner opened at the pointer changes sides: at x
    // 700, 200 wide in a quest of 800, 900 passes the edge and x becomes 500, with the right edge
    // where the left one was. The height works the same way.
    if (x + dialog->mWidth > questWidth)
        x -= dialog->mWidth;
    if (y + dialog->mHeight > questHeight)
        y -= dialog->mHeight;
    dialog->Resize(x, y, dialog->mWidth, dialog->mHeight);
}

} // namespace

void Quest::ResetDevTools()
{
    mDevMode = 0;
    mDevPicked = nullptr;
    mShowFrames = false;
    mShowLocks = false;
    // The curve object is made on the first reset and emptied on later ones, so a reset does not
    // pile up curves. The indices below must go back to -1 with it, as they point into its old
    // points and spans.
    if (!mPathCurve)
        mPathCurve = mApp->CreatePathCurve();
    else
        mPathCurve->Clear();
    mPathPoint = -1;
    mPathSpan = -1;
    mPathPointLabels = true;
    mPathLengthLabel = false;
}

// Frees what Alt+C set aside. The pictures must no longer be drawn by then, since objects may go
// on using them after the key was pressed. Clearing the list at the end keeps a second call from
// deleting them twice.
void Quest::ReleaseForgottenPictures()
{
    for (Image* picture : mForgottenPictures) {
        // A MemoryImage gives up its 3D data before it is deleted; other kinds of image are just
        // deleted.
        if (MemoryImage* memory = dynamic_cast<MemoryImage*>(picture))
            memory->Delete3DData();
        delete picture;
    }
    mForgottenPictures.clear();
}

// Works in three passes over one key press: the general switches, then the curve keys of mode 2,
// then the nudges of mode 1. Alt has to be held for all of them, arrows included.
void Quest::DevKeyDown(int keyCode)
{
    if (!mApp->mDebugMode || !AltDown(mApp))
        return;
    const int letter = std::toupper((unsigned char)keyCode);
    if (letter == 'C') {
        // Later loads no longer share with these; the list keeps them until Unload.
        for (int i = 0; i < mBitmapCount && i < kQuestBitmapCapacity; i++)
            if (mBitmaps[i].mImage)
                mForgottenPictures.push_back(mBitmaps[i].mImage);
        mBitmapCount = 0;
        MessageBoxA(mApp->mHWnd, "The number of loaded images was set to 0.\nBut there is a memory leak.", "Done",
                    MB_ICONINFORMATION);
    } else if (letter == 'B') {
        mShowFrames = !mShowFrames;
    } else if (letter == 'T') {
        if (mDevMode == 0 || mDevMode == 1) {
            // Flips 0 to 1 and 1 to 0. In mode 2 the key does nothing, so one mode has to be left
            // before the other can start.
            mDevMode = 1 - mDevMode;
            mDevPicked = nullptr;
        }
    } else if (letter == 'P') {
        if (mDevMode == 0 || mDevMode == 2) {
            // Flips 0 to 2 and 2 to 0. Entering and leaving both drop the curve, its chosen point
            // and span and the picked object, so no index or pointer carries over into the next
            // session.
            mDevMode = 2 - mDevMode;
            mPathSpan = -1;
            mPathPoint = -1;
            if (mPathCurve)
                mPathCurve->Clear();
            mDevPicked = nullptr;
        }
    } else if (letter == 'L') {
        mShowLocks = !mShowLocks;
    } else if (letter == 'R') {
        mApp->LoadConfig();
    }

    if (mDevMode == 2 && mPathCurve) {
        PathCurve& curve = *mPathCurve;
        // Writing or copying a path needs both a curve with points and the object it belongs to;
        // the remaining curve keys do without the object.
        const bool pathReady = curve.GetPointCount() > 0 && mDevPicked != nullptr;
        if (letter == 'A' && mPathSpan != -1) {
            curve.InsertPoint(mPathSpan);
        } else if (letter == 'D' && mPathPoint != -1) {
            curve.RemovePoint(mPathPoint);
            // After the removal this index would name a different point or lie past the end.
            mPathPoint = -1;
        } else if (letter == '1') {
            mPathPointLabels = !mPathPointLabels;
        } else if ((letter == '2' || letter == '3') && pathReady) {
            // Keys 2 and 3 both store the curve in the object and have its segments built from it.
            // Key 3 also sets the path clock to zero and starts the crawl, which previews the
            // motion from its beginning.
            curve.WriteObjectPath(mDevPicked);
            QuestObject* object = FindObjRecord(mDevPicked->mName);
            BuildPathSegments(*object, false);
            if (letter == '3') {
                mDevPicked->mPathClock = 0.0;
                mDevPicked->mCrawling = true;
            }
        } else if ((letter == '4' || letter == '5') && pathReady) {
            curve.CopyPathToClipboard(mDevPicked->mName, letter == '5');
        } else if (letter == '6') {
            curve.SetClosed(!curve.IsClosed());
        } else if (letter == '7') {
            mPathLengthLabel = !mPathLengthLabel;
        }
    }

    if (mDevMode == 1 && mDevPicked) {
        QuestObject& o = *mDevPicked;
        // Switches on the raw key code, because these are virtual keys and not letters. Y grows
        // downwards, so up subtracts. On a US keyboard the brackets turn the object by 1 and comma
        // and period by 10.
        switch (keyCode) {
        case VK_UP: o.mY -= 1; break;
        case VK_DOWN: o.mY += 1; break;
        case VK_LEFT: o.mX -= 1; break;
        case VK_RIGHT: o.mX += 1; break;
        case VK_OEM_4: o.mRotation += 1; o.mRotating = true; break;
        case VK_OEM_6: o.mRotation -= 1; o.mRotating = true; break;
        case VK_OEM_COMMA: o.mRotation += 10; o.mRotating = true; break;
        case VK_OEM_PERIOD: o.mRotation -= 10; o.mRotating = true; break;
        default: break;
        }
    }
}

// Gathers the slot and leaves the choice to PickObjectPopup, so several objects can be collected
// before one is chosen. True means the tools took the object; false means neither mode is on.
bool Quest::SelectForMove(int object)
{
    if (!mApp->mDebugMode || (mDevMode != 1 && mDevMode != 2))
        return false;
    mDevSelection.push_back(object);
    return true;
}

void Quest::PickObjectPopup()
{
    if (mDevSelection.empty())
        return;
    if (!mApp->mDebugMode) {
        mDevSelection.clear();
        return;
    }
    // Swapped out before the popup opens: frames run inside it, and a nested call must find the
    // list empty and not open a second popup for the same slots.
    std::vector<int> selection;
    selection.swap(mDevSelection);
    QuestObject* chosen = nullptr;
    if (selection.front() >= 0 && selection.front() < kQuestObjectCapacity)
        chosen = &mObjects[selection.front()];
    if (selection.size() >= 2) {
        std::vector<std::string> names;
        // A slot out of range still adds an empty name, which keeps the names in step with the
        // selection.
        for (int slot : selection)
            names.push_back(slot >= 0 && slot < kQuestObjectCapacity ? mObjects[slot].mName : std::string());
        const int index = ChooseFromListPopup(mMouseX, mMouseY, "", names);
        // Frames ran meanwhile: the name is looked up anew.
        chosen = index >= 0 ? FindObjRecord(names[index]) : nullptr;
    }
    // Tested after the popup, since keys pressed while it was open may have switched the mode off.
    if (!chosen || (mDevMode != 1 && mDevMode != 2))
        return;
    mDevPicked = chosen;
    if (mDevMode == 1)
        Execute(FormatString("take %s", chosen->mName.c_str()));
    else if (mPathCurve)
        mPathCurve->ReadObjectPath(chosen);
}

// Returns true when the press belongs to the curve, which takes a curve with at least one point in
// mode 2. Button 0 chooses a point or a span; button 1 asks for the time of the point already
// chosen.
bool Quest::PathEditMouseDown(int x, int y, int button)
{
    if (!mApp->mDebugMode || mDevMode != 2 || !mPathCurve || mPathCurve->GetPointCount() < 1)
        return false;
    if (button == 0) {
        // A point wins over the span beneath it, and the span is searched just when no point was
        // hit, so a press leaves at most one of the two set.
        mPathPoint = mPathCurve->FindPoint(x, y);
        mPathSpan = -1;
        if (mPathPoint == -1)
            mPathSpan = mPathCurve->FindSpan(x, y);
    } else if (button == 1 && mPathPoint != -1) {
        // Read before the popup, as Alt may be released long before the answer comes.
        const bool alt = AltDown(mApp);
        const int point = mPathPoint;
        // On a closed curve the first point has two times, its own and the closing one kept under
        // index -1. The box then shows both, as in "0,4000".
        const bool closingPair = point == 0 && mPathCurve->IsClosed();
        std::string text = FormatString("%d", mPathCurve->GetTime(point));
        if (closingPair)
            text += FormatString(",%d", mPathCurve->GetTime(-1));
        const Point at = mPathCurve->GetPoint(point);
        text = InputPopup(at.x, at.y, 200, "Time", text);
        // The popup let frames and input run: the point must still be the one edited.
        if (mDevMode == 2 && mPathCurve && mPathPoint == point && point < mPathCurve->GetPointCount()) {
            const size_t comma = text.find(',');
            // Splits "0,4000" into 0 for the first point and 4000 for the closing time. Without a
            // comma the answer sets one time, also on a closed curve.
            if (point == 0 && mPathCurve->IsClosed() && comma != std::string::npos) {
                int first = 0;
                int closing = 0;
                GetIntParam(text.substr(0, comma), first);
                GetIntParam(text.substr(comma + 1), closing);
                mPathCurve->SetTime(0, first);
                mPathCurve->SetTime(-1, closing);
            } else {
                int value = 0;
                GetIntParam(text, value);
                if (alt)
                    mPathCurve->SetTimesByLength(point, value);
                else
                    mPathCurve->SetTime(point, value);
            }
        }
    }
    // PathEditDrag reads entry 0 to tell a drag from a plain move. The range test guards the
    // array's index.
    if (button >= 0 && button < 3)
        mButtonHeld[button] = true;
    return true;
}

// With button 0 up, the point under the pointer becomes the chosen one, so keys and button 1 act
// on it without a click. With it down, the choice is frozen: a press that hit no point drags
// nothing, even across other points.
void Quest::PathEditDrag(int x, int y)
{
    if (!mApp->mDebugMode || mDevMode != 2 || !mPathCurve || mPathCurve->GetPointCount() < 1)
        return;
    if (!mButtonHeld[0])
        mPathPoint = mPathCurve->FindPoint(x, y);
    else if (mPathPoint != -1)
        mPathCurve->MovePoint(mPathPoint, x, y);
}

void Quest::DrawDevOverlay(Graphics* g)
{
    // A configuration reloaded without debug mode leaves the switches as they
    // were; nothing of the tools acts or shows until it is back.
    if (!mApp->mDebugMode)
        return;
    if (mShowFrames) {
        for (int z = 0; z < mObjectCount && z < kQuestObjectCapacity; z++) {
            const QuestObject* o = mObjZBuf[z];
            if (!o || !o->mVisible)
                continue;
            const QuadCorner* c = o->mCorners;
            g->SetColor(Color::White);
            // The modulo joins corner 3 back to corner 0 and closes the frame.
            for (int i = 0; i < 4; i++)
                g->DrawLine((int)c[i].x, (int)c[i].y, (int)c[(i + 1) % 4].x, (int)c[(i + 1) % 4].y);
            g->DrawRect((int)o->mEffX - 3, (int)o->mEffY - 3, 6, 6);
            g->SetFont(FONT_EDT_S);
            const int x = (int)c[0].x;
            const int y = (int)c[0].y;
            // Four white copies, one pixel left, right, below and above of (8, -2), outline the
            // coloured name drawn there next.
            for (const Point& d : {Point(7, -2), Point(9, -2), Point(8, -1), Point(8, -3)})
                g->DrawString(o->mDisplayName, x + d.x, y + d.y);
            // Black marks a display name that differs from the object's name, dark red one that is
            // the same.
            g->SetColor(o->mDisplayName != o->mName ? Color::Black : Color(128, 0, 0));
            g->DrawString(o->mDisplayName, x + 8, y - 2);
        }
    }
    // Taken after the frames, which may have set another font, so the spacing below fits the font
    // now in use.
    Font* font = g->GetFont();
    const int fontHeight = font ? font->GetHeight() : 0;
    if (mDevMode == 1 && mDevPicked) {
        const QuestObject& o = *mDevPicked;
        g->SetColor(Color::White);
        g->DrawString(FormatString("%d,%d,%.2f", (int)std::lround(o.mX), (int)std::lround(o.mY), o.mRotation),
                      (int)std::lround(o.mEffX), (int)std::lround(o.mEffY));
        g->DrawString(o.mName, (int)std::lround(o.mEffX), (int)std::lround(o.mEffY) + fontHeight + o.mHeight);
    }
    if (mDevMode == 2 && mPathCurve && mPathCurve->GetPointCount() > 0) {
        PathCurve& curve = *mPathCurve;
        // Spans go first so that the points are painted over their ends.
        for (int k = 0; k < curve.GetSpanCount(); k++) {
            g->SetColor(k == mPathSpan ? Color(255, 170, 170) : Color(170, 170, 255));
            curve.DrawSpan(g, k);
        }
        const int n = curve.GetPointCount();
        for (int i = 0; i < n; i++) {
            g->SetColor(i == mPathPoint ? Color(255, 255, 170) : Color(170, 255, 170));
            curve.DrawPoint(g, i, i == mPathPoint ? 8 : 4, mPathPointLabels);
        }
        if (mPathLengthLabel) {
            const int h = mHeight;
            // INT_MIN stands for a label not placed yet; it starts at the bottom.
            if (mPathLabelY == INT_MIN)
                mPathLabelY = h - 5;
            // The label dodges the pointer by jumping to the other end. With a height of 600 and a
            // font height of 12 it starts at 595; a pointer below 578 sends it to 17, and one
            // above 22 sends it back.
            if (mMouseY > mPathLabelY - fontHeight - 5 && mPathLabelY > h / 2)
                mPathLabelY = fontHeight + 5;
            if (mMouseY < mPathLabelY + 5 && mPathLabelY < h / 2)
                mPathLabelY = h - 5;
            const int k = mPathPoint;
            std::string text;
            // An inner point shows the lengths before and after it: with k at 2, from 1 to 2 and
            // from 2 to 3. The first point shows just the length after it.
            if (k > 0 && k < n - 1)
                text = FormatString("%.2f,%.2f", curve.GetSpansLength(k - 1, k), curve.GetSpansLength(k, k + 1));
            else if (k == 0)
                text = FormatString("%.2f", curve.GetSpansLength(0, 1));
            else
                text = FormatString("%.2f", curve.GetSpansLength(k - 1, k));
            g->DrawStringWordWrapped(text, 0, mPathLabelY, mWidth, -1, 0);
        }
    }
    if (mShowLocks) {
        g->SetColor(Color(255, 0, 0));
        if (mLockZone.mX != kLockZoneOff)
            g->DrawRect(mLockZone);
        // Any one of the three countdowns still running frames the whole quest area.
        if (mLockCountdown > 0.0 || mSwitchInCountdown > 0.0 || mSwitchOutCountdown > 0.0)
            g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
    g->SetColor(Color::White);
    // The status lines stack upwards: y rises by a font height before each one, so the lock line
    // sits above the mode line, or at the bottom when no mode is on.
    int y = mApp->mHeight;
    if (mDevMode == 1) {
        y -= fontHeight;
        g->DrawString(FormatString("MOVE MODE \t\t\t%d %d", mMouseX, mMouseY), 10, y);
    } else if (mDevMode == 2) {
        y -= fontHeight;
        g->DrawString("PATH MODE", 10, y);
    }
    if (mShowLocks) {
        y -= fontHeight;
        g->DrawString("DRAW LOCKS", 10, y);
    }
}

// Returns an index into names, or -1 when there are none. A single name is answered at once
// without a dialog.
int Quest::ChooseFromListPopup(int x, int y, const std::string& title, const std::vector<std::string>& names)
{
    if (names.empty())
        return -1;
    if (names.size() == 1)
        return 0;
    SysFont* font = new SysFont(mApp, "Arial Unicode MS", 12, ANSI_CHARSET);
    Dialog* dialog = mApp->OpenDialog(kListDialogId, true, title, "", "OK", 3);
    // Sets the position alone; the size follows once the list has been measured.
    dialog->Resize(x, y, 0, 0);
    dialog->mClip = false;
    ListWidget* list = new ListWidget(kListId, font, nullptr);
    ScrollbarWidget* scrollbar = new ScrollbarWidget(kListScrollbarId, list);
    dialog->AddWidget(list);
    dialog->AddWidget(scrollbar);
    list->mScrollbar = scrollbar;
    for (const std::string& name : names)
        list->AddLine(name, false);
    list->SetSelect(0);
    const Insets& b = dialog->mBackgroundInsets;
    const Insets& c = dialog->mContentInsets;
    // The list takes the size its lines ask for, up to 700 by 500; longer lists rely on the
    // scrollbar.
    list->Resize(b.left + c.left, b.top + c.top, std::min(list->GetOptimalWidth(), 700),
                 std::min(list->GetOptimalHeight(), 500));
    scrollbar->HideWhenNoScroll(true);
    scrollbar->ResizeScrollbar(list->mX + list->mWidth, list->mY, 10, list->mHeight);
    dialog->Resize(dialog->mX, dialog->mY, list->mX + list->mWidth + c.right + b.right,
                   list->mY + list->mHeight + c.bottom + b.bottom + dialog->mButtonHeight + 10);
    // Has to follow the final Resize, because it tests the right and bottom edges.
    KeepInside(dialog, mWidth, mHeight);
    dialog->WaitForResult(false);
    // Read while the list still exists. The clamp turns "nothing selected" into the first line,
    // and the way the dialog was ended is not looked at, so closing it also yields a choice.
    const int index = std::clamp(list->mSelectIndex, 0, (int)names.size() - 1);
    // The dialog may have been closed while the game ran; the list is ours.
    if (mApp->GetDialog(kListDialogId) == dialog) {
        dialog->RemoveWidget(list);
        dialog->RemoveWidget(scrollbar);
        mApp->CloseDialog(kListDialogId);
    }
    delete list;
    delete scrollbar;
    // The font goes after the list that was built with it.
    delete font;
    return index;
}

// Returns whatever the edit field holds when the wait ends. As in ChooseFromListPopup, a dismissed
// dialog is not told apart from OK, so an untouched field gives back the text passed in.
std::string Quest::InputPopup(int x, int y, int width, const std::string& title, const std::string& text)
{
    SysFont* font = new SysFont(mApp, "Arial Unicode MS", 12, ANSI_CHARSET);
    Dialog* dialog = mApp->OpenDialog(kInputDialogId, true, title, "", "OK", 3);
    dialog->Resize(x, y, 0, 0);
    dialog->mClip = false;
    EditWidget* edit = new EditWidget(kInputEditId, &mEditListener);
    dialog->AddWidget(edit);
    edit->SetFont(font);
    const Insets& b = dialog->mBackgroundInsets;
    const Insets& c = dialog->mContentInsets;
    // The given width is that of the whole dialog: with 200 and insets of 20 on both sides, the
    // field gets 160.
    edit->Resize(b.left + c.left, b.top + c.top, width - b.left - c.left - c.right - b.right,
                 font->GetHeight() + 8);
    edit->SetText(text);
    dialog->Resize(dialog->mX, dialog->mY, width,
                   edit->mY + edit->mHeight + c.bottom + b.bottom + dialog->mButtonHeight + 10);
    KeepInside(dialog, mWidth, mHeight);
    // Puts the keyboard into the field, so typing works without a click.
    mApp->mWidgetManager->SetFocus(edit);
    dialog->WaitForResult(false);
    // Copied out before the field is deleted.
    std::string result = edit->mString;
    if (mApp->GetDialog(kInputDialogId) == dialog) {
        dialog->RemoveWidget(edit);
        mApp->CloseDialog(kInputDialogId);
    }
    delete edit;
    delete font;
    return result;
}

} // namespace Lumo
