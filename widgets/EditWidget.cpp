/*
 * Keeps a line of text with a cursor and a selection anchor, and turns keys and mouse presses into
 * edits and movements of the two. KeyDown and KeyChar both lead to ProcessKey, which edits mString
 * at once, applies the limits, scrolls, and then either takes the edit back at the listener's word
 * or records an undo step. Mouse positions become character indexes through GetCharIndexAt.
 * Drawing and measuring go by GetDisplayText, which has one character per character of mString, so
 * the same indexes fit both. mLeftPos, moved by ScrollToCursor, ties what Draw shows to what the
 * mouse hits.
 */
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "platform/video/gdi.h"
#include "platform/user/win32_user.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {
const int kEditColors[][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

enum {
    KEY_BACK = 8,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,
    KEY_CONTROL = 17,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_RIGHT = 39,
    KEY_DELETE = 46,
};

// Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V 22, X 24 and Z 26.
enum {
    CHAR_COPY = 3,
    CHAR_PASTE = 22,
    CHAR_CUT = 24,
    CHAR_UNDO = 26,
};
} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kEditColors, 5);
}

EditWidget::~EditWidget()
{
    delete mFont;
    for (auto& entry : mWidthCheckFonts)
        delete entry.first;
}

// Falls back to the global application, so that a field outside a manager can still make its font
// or reach the clipboard; the result may be null and callers check it.
LumoAppBase* EditWidget::App()
{
    if (mManager != nullptr && mManager->mApp != nullptr)
        return mManager->mApp;
    return gAppBase;
}

Font* EditWidget::GetFont()
{
    if (mFont == nullptr)
        mFont = new SysFont(App(), "Arial Unicode MS", 10, ANSI_CHARSET);
    return mFont;
}

// The reference is to a member, so a later edit, or for a password field a later call, changes
// what it shows.
const std::string& EditWidget::GetDisplayText()
{
    if (mPasswordChar == 0)
        return mString;
    mPasswordDisplay.assign(mString.size(), mPasswordChar);
    return mPasswordDisplay;
}

bool EditWidget::IsWordChar(char ch)
{
    unsigned char c = (unsigned char)ch;
    // Windows-1251 puts the Cyrillic letters A to ya at 0xC0 to 0xFF.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0xC0;
}

// Either end may be the anchor: in abcdefg, cursor 5 and anchor 2 remove cde and leave the cursor
// at 2. Both ends are clamped first, as erase throws on a start beyond the text.
void EditWidget::DeleteSelection()
{
    int from = std::min(mCursorPos, mHilitePos);
    int to = std::max(mCursorPos, mHilitePos);
    from = std::max(0, std::min(from, (int)mString.size()));
    to = std::max(from, std::min(to, (int)mString.size()));
    mString.erase(from, to - from);
    mCursorPos = from;
    mHilitePos = -1;
}

// Runs in a fixed order: clamp, remember the old state, edit or move, apply the limits, clamp and
// scroll again, ask AllowText, then store the undo step. The branches may therefore leave the
// cursor one place outside the text, but must set changed when their edit starts a new undo step.
void EditWidget::ProcessKey(int keyCode, char ch)
{
    if (keyCode == KEY_SHIFT || keyCode == KEY_CONTROL)
        return;
    bool shift = mManager != nullptr && mManager->mKeyDown[KEY_SHIFT];
    bool ctrl = mManager != nullptr && mManager->mKeyDown[KEY_CONTROL];

    // The owner may have set the cursor or anchor directly; keep them inside the text.
    mCursorPos = std::max(0, std::min(mCursorPos, (int)mString.size()));
    if (mHilitePos > (int)mString.size())
        mHilitePos = (int)mString.size();
    int anchorBefore = mHilitePos;
    // Without Shift the selection is dropped at the end; copy and undo turn this off to keep it.
    bool clearSel = !shift;
    bool changed = false;
    // Shift plants the anchor before the cursor moves. If the cursor then stays put, the two are
    // equal and the anchor is cleared again below.
    if (shift && mHilitePos == -1)
        mHilitePos = mCursorPos;
    std::string oldString = mString;
    int oldCursor = mCursorPos;
    int oldHilite = mHilitePos;
    // The undo state is remembered too, because undo swaps it before AllowText has had its say.
    std::string oldUndoString = mUndoString;
    int oldUndoCursor = mUndoCursor;
    int oldUndoHilite = mUndoHilite;

    if (ch == CHAR_COPY || ch == CHAR_CUT) {
        if (HasSelection()) {
            // Taken from the displayed text, so a password field copies its password characters
            // and not the text itself.
            const std::string& shown = GetDisplayText();
            int from = std::min(mCursorPos, mHilitePos);
            int to = std::max(mCursorPos, mHilitePos);
            LumoAppBase* app = App();
            if (app != nullptr)
                app->CopyToClipboard(shown.substr(from, to - from));
            if (ch == CHAR_CUT) {
                DeleteSelection();
                changed = true;
            }
        }
        if (ch == CHAR_COPY)
            clearSel = false;
    } else if (ch == CHAR_PASTE) {
        LumoAppBase* app = App();
        std::string clip = app != nullptr ? app->GetClipboard() : std::string();
        // The field has one line, so a paste ends at the first line break.
        size_t end = clip.find_first_of("\r\n");
        if (end != std::string::npos)
            clip.erase(end);
        std::string kept;
        // Characters without a width in the font and those the listener refuses are left out one
        // by one; the rest is still pasted.
        for (char c : clip)
            if (GetFont()->CharWidth(c) != 0 && (mListener == nullptr || mListener->AllowChar(mId, c)))
                kept += c;
        if (HasSelection())
            DeleteSelection();
        mCursorPos = std::max(0, std::min(mCursorPos, (int)mString.size()));
        mString.insert(mCursorPos, kept);
        mCursorPos += (int)kept.size();
        mHilitePos = -1;
        changed = true;
    } else if (ch == CHAR_UNDO) {
        // No cursor matches -2 (typing at 0 would match -1): the next edit after an
        // undo is always a step of its own.
        mLastModifyPos = -2;
        // Swapping rather than copying makes a second undo bring back what the first one took
        // away.
        std::swap(mString, mUndoString);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilite);
        clearSel = false;
    } else {
        switch (keyCode) {
        case KEY_BACK:
            if (mString.empty())
                break;
            if (HasSelection()) {
                DeleteSelection();
                changed = true;
            } else if (mCursorPos > 0) {
                // Nothing before the cursor at 0: nothing changes, undo included.
                mString.erase(mCursorPos - 1, 1);
                // Joins a run of Backspaces into one undo step: pressed at 4 it leaves 2 in
                // mLastModifyPos and the cursor at 3, and the next press finds 3 == 2 + 1. Typing
                // uses the same test, so it can continue the step as well.
                if (oldCursor != mLastModifyPos + 1)
                    changed = true;
                mLastModifyPos = oldCursor - 2;
                mCursorPos--;
                mHilitePos = -1;
            }
            break;
        case KEY_ENTER:
            if (mListener != nullptr)
                mListener->EditTextEntered(mId, mString);
            break;
        case KEY_END:
            mCursorPos = (int)mString.size();
            break;
        case KEY_HOME:
            mCursorPos = 0;
            break;
        case KEY_LEFT:
            // Skips what is not a word, then the word itself, to land on its start: in "one two"
            // from 7 to 4.
            if (ctrl) {
                while (mCursorPos > 0 && !IsWordChar(mString[mCursorPos - 1]))
                    mCursorPos--;
                while (mCursorPos > 0 && IsWordChar(mString[mCursorPos - 1]))
                    mCursorPos--;
            } else if (shift || !HasSelection()) {
                // May give -1 at the start of the text; the clamp after the switch brings it back
                // to 0.
                mCursorPos--;
            } else {
                // Without Shift an arrow key closes a selection at the end it points to, rather
                // than moving on from the cursor.
                mCursorPos = std::min(mCursorPos, mHilitePos);
            }
            break;
        case KEY_RIGHT:
            // Both loops look one character ahead and stop just short of the next word; the plain
            // step below finishes the move. In "one two" from 0 they reach 3, and the step makes
            // it 4.
            if (ctrl) {
                int last = (int)mString.size() - 1;
                while (mCursorPos < last && IsWordChar(mString[mCursorPos + 1]))
                    mCursorPos++;
                while (mCursorPos < last && !IsWordChar(mString[mCursorPos + 1]))
                    mCursorPos++;
            }
            if (shift || !HasSelection())
                mCursorPos++;
            else
                mCursorPos = std::max(mCursorPos, mHilitePos);
            break;
        case KEY_DELETE:
            if (mString.empty())
                break;
            if (HasSelection()) {
                DeleteSelection();
                changed = true;
            } else if (mCursorPos < (int)mString.size()) {
                // At the end there is nothing to remove and nothing changes, undo included.
                mString.erase(mCursorPos, 1);
                // Delete leaves the cursor where it is, so a run of them is known by an unchanged
                // position.
                if (mCursorPos != mLastModifyPos)
                    changed = true;
                mLastModifyPos = mCursorPos;
            }
            break;
        default: {
            unsigned char c = (unsigned char)ch;
            LumoAppBase* app = App();
            // Compared as an unsigned byte, or characters above 127 would count as negative and
            // fail the lower bound. A key press without a character has ch 0 and is refused here
            // too.
            int highest = app == nullptr || app->mAllowHighChars ? 255 : 127;
            bool accepted = c >= 32 && c <= highest && GetFont()->CharWidth(ch) != 0 &&
                            (mListener == nullptr || mListener->AllowChar(mId, ch));
            if (!accepted) {
                // A key that does nothing and a refused character leave the selection alone.
                mHilitePos = anchorBefore;
                return;
            }
            if (HasSelection()) {
                DeleteSelection();
                changed = true;
            } else {
                // Typing at 3 stores 3 and moves the cursor to 4, so the next character (4 == 3 +
                // 1) stays in the same undo step. Moving the cursor away starts a new one.
                if (mCursorPos != mLastModifyPos + 1)
                    changed = true;
                mLastModifyPos = mCursorPos;
            }
            mString.insert(mString.begin() + mCursorPos, ch);
            mCursorPos++;
            mHilitePos = -1;
            ScrollToCursor(false);
            break;
        }
        }
    }

    // The cut falls at the end of the text, wherever the edit was: with a limit of 5, typing x in
    // front of abcde leaves xabcd.
    if (mMaxChars != -1 && (int)mString.size() > mMaxChars)
        mString.resize(std::max(0, mMaxChars));

    // With check fonts the text is cut until it fits in all of them, and the field's own font is
    // not asked.
    if (mWidthCheckFonts.empty()) {
        EnforcePixelLimit(GetFont(), mMaxPixels);
    } else {
        for (auto& entry : mWidthCheckFonts)
            EnforcePixelLimit(entry.first, entry.second > 0 ? entry.second : mMaxPixels);
    }

    mCursorPos = std::max(0, std::min(mCursorPos, (int)mString.size()));
    // Restarting the blink keeps the cursor visible while it is moving.
    if (mCursorPos != oldCursor) {
        mBlinkCounter = 0;
        mCursorVisible = true;
    }
    ScrollToCursor(true);

    if (clearSel || mHilitePos == mCursorPos || mHilitePos > (int)mString.size())
        mHilitePos = -1;

    // A refusal puts back text, cursor, anchor and undo state together. Otherwise the state from
    // before the key becomes the undo step, unless the key merely continued a run, moved the
    // cursor or was itself an undo.
    if (mListener != nullptr && !mListener->AllowText(mId, mString)) {
        mString = oldString;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
        mUndoString = oldUndoString;
        mUndoCursor = oldUndoCursor;
        mUndoHilite = oldUndoHilite;
    } else if (changed) {
        mUndoString = oldString;
        mUndoCursor = oldCursor;
        mUndoHilite = oldHilite;
    }
    MarkDirty();
}

void EditWidget::EnforcePixelLimit(Font* font, int maxPixels)
{
    if (font == nullptr || maxPixels <= 0)
        return;
    auto width = [&](size_t n) {
        return font->StringWidth(mPasswordChar == 0 ? mString.substr(0, n) : std::string(n, mPasswordChar));
    };
    if (mString.empty() || width(mString.size()) <= maxPixels)
        return;
    // The longest prefix that fits, found by halving (widths grow with the text),
    // so that a long paste costs a few measures rather than one per character.
    size_t fits = 0, tooWide = mString.size();
    // The prefix of length fits is taken to fit and the one of length tooWide does not, until they
    // are neighbours. With 10 characters of which 6 fit, it tries 5, 7 and 6 and keeps 6.
    while (tooWide - fits > 1) {
        size_t mid = fits + (tooWide - fits) / 2;
        if (width(mid) <= maxPixels)
            fits = mid;
        else
            tooWide = mid;
    }
    mString.resize(fits);
}

// Puts the anchor at the word's start and the cursor just past its end: in "one two" from 5,
// anchor 4 and cursor 7. It reads the displayed text, so word breaks inside a password do not
// show. With the cursor at the end of the text nothing is selected.
void EditWidget::SelectWord()
{
    const std::string& shown = GetDisplayText();
    int length = (int)shown.size();
    if (mCursorPos < 0 || mCursorPos >= length)
        return;
    mHilitePos = mCursorPos;
    while (mHilitePos > 0 && IsWordChar(shown[mHilitePos - 1]))
        mHilitePos--;
    while (mCursorPos < length - 1 && IsWordChar(shown[mCursorPos + 1]))
        mCursorPos++;
    if (mCursorPos < length)
        mCursorPos++;
}

// Stores duplicates, so the caller keeps its own fonts. The -1 makes the check font use mMaxPixels
// as it stands at the time of each edit.
void EditWidget::SetFont(Font* font, Font* widthCheckFont)
{
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
    for (auto& entry : mWidthCheckFonts)
        delete entry.first;
    mWidthCheckFonts.clear();
    if (widthCheckFont != nullptr)
        mWidthCheckFonts.push_back(std::make_pair(widthCheckFont->Duplicate(), -1));
}

void EditWidget::SetText(const std::string& text, bool showStart)
{
    mString = text;
    mCursorPos = (int)mString.size();
    // Anchor at 0 and cursor at the end select the whole text, so the next typed character
    // replaces it.
    mHilitePos = 0;
    if (showStart)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

int EditWidget::GetCharIndexAt(int x, int)
{
    const std::string& shown = GetDisplayText();
    int length = (int)shown.size();
    if (mLeftPos >= length)
        return 0;
    Font* font = GetFont();
    int result = mLeftPos;
    for (int i = mLeftPos; i < length; i++) {
        // The border between two indexes lies at the middle of a character, moved right by 5 as
        // the text is drawn from x 4. With characters 10 wide and nothing scrolled, x 9 gives 0
        // and x 10 gives 1.
        int w1 = font->StringWidth(shown.substr(mLeftPos, i - mLeftPos));
        int w2 = font->StringWidth(shown.substr(mLeftPos, i + 1 - mLeftPos));
        if (x >= (w1 + w2) / 2 + 5)
            result = i + 1;
    }
    return result;
}

// Negative for an index left of the first visible character; Draw clamps that to the text area.
int EditWidget::VisibleWidthTo(int index)
{
    const std::string& shown = GetDisplayText();
    int length = (int)shown.size();
    int left = std::max(0, std::min(mLeftPos, length));
    index = std::max(0, std::min(index, length));
    Font* font = GetFont();
    return font->StringWidth(shown.substr(0, index)) - font->StringWidth(shown.substr(0, left));
}

void EditWidget::ScrollToCursor(bool bigJump)
{
    // A big jump moves ten characters at a time, so that the cursor does not stick to the edge:
    // from mLeftPos 12 with the cursor at 5 it goes to 2.
    int step = bigJump ? 10 : 1;
    while (mCursorPos < mLeftPos) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    // Without a font or room for text there is nothing to measure against. The font is not made
    // here, so a field that has not needed one yet scrolls to the left at most.
    if (mFont == nullptr || mWidth < 9)
        return;
    int lastStart = (int)mString.size() - 1;
    // The 8 is Draw's margin of 4 on both sides. Stopping at the last character ends the loop even
    // when the field is too narrow for it.
    while (mLeftPos < lastStart && VisibleWidthTo(mCursorPos) >= mWidth - 8) {
        mLeftPos = std::min(lastStart, mLeftPos + step);
        MarkDirty();
    }
}

void EditWidget::MarkDirty()
{
    // A background that is not opaque lets the previous picture through, so what lies behind must
    // be drawn again as well.
    if (GetColor(0).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        MarkDirtyWithBackdrop();
}

// Places the system caret at the field's corner, not at the text cursor, kept 10 pixels inside the
// application's area.
void EditWidget::PlaceCaret()
{
    LumoAppBase* app = App();
    if (app == nullptr)
        return;
    Point p = GetAbsolutePosition();
    int x = std::max(10, std::min(p.x, app->mWidth - 10));
    int y = std::max(10, std::min(p.y, app->mHeight - 10));
    SetCaretPos(x, y);
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    LumoAppBase* app = App();
    if (app != nullptr && app->mTabletPC)
        PlaceCaret();
    // The count must exceed the delay, so a delay of 40 changes the phase on the 41st update.
    if (++mBlinkCounter > mBlinkDelay) {
        mCursorVisible = !mCursorVisible;
        mBlinkCounter = 0;
        MarkDirty();
    }
}

void EditWidget::Draw(Graphics* g)
{
    Font* font = GetFont();
    const std::string& shown = GetDisplayText();
    int left = std::max(0, std::min(mLeftPos, (int)shown.size()));
    std::string visible = shown.substr(left);
    int fontHeight = font->GetHeight();
    int top = (mHeight - fontHeight) / 2;
    int baseline = top + font->GetAscent();

    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);

    std::unique_ptr<Graphics> text(g->Create());
    text->SetFont(font);
    text->ClipRect(4, 0, mWidth - 8, mHeight);
    text->SetColor(GetColor(2));
    text->DrawString(visible, 4, baseline);

    if (mHasFocus) {
        // Cursor and selection are one block: the text is drawn again in other colours, clipped to
        // the span from c to e. Without a selection the block is 2 wide, and the hidden phase
        // moves c onto e, which leaves it empty. With one, the blink shifts the block's edge at
        // the cursor by 2.
        int c = VisibleWidthTo(mCursorPos);
        int e = HasSelection() ? VisibleWidthTo(mHilitePos) : c + 2;
        if (!mCursorVisible)
            c += 2;
        int limit = mWidth - 8;
        c = std::max(0, std::min(c, limit));
        e = std::max(0, std::min(e, limit));
        std::unique_ptr<Graphics> sel(g->Create());
        sel->SetFont(font);
        sel->ClipRect(std::min(c, e) + 4, top, std::abs(e - c), fontHeight);
        sel->SetColor(GetColor(3));
        sel->FillRect(0, 0, mWidth, mHeight);
        sel->SetColor(GetColor(4));
        sel->DrawString(visible, 4, baseline);
    }

    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    ScrollToCursor(false);
}

bool EditWidget::AcceptsFocus()
{
    return true;
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    mCursorVisible = true;
    mBlinkCounter = 0;
    MarkDirty();
    LumoAppBase* app = App();
    if (mManager != nullptr && app != nullptr && app->mTabletPC) {
        // The system caret has no size of its own here; the visible cursor is the one Draw paints.
        // LostFocus destroys it again.
        CreateCaret(app->mHWnd, nullptr, 0, 0);
        ShowCaret(app->mHWnd);
        PlaceCaret();
    }
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    mCursorVisible = false;
    MarkDirty();
    LumoAppBase* app = App();
    if (app != nullptr && app->mTabletPC) {
        HideCaret(app->mHWnd);
        DestroyCaret();
    }
}

// Passes key code 0, so control characters without a case of their own, such as Backspace's 8, end
// up refused and do not repeat what KeyDown did.
void EditWidget::KeyChar(char ch)
{
    ProcessKey(0, ch);
}

void EditWidget::KeyDown(int keyCode)
{
    // Letters arrive again as characters.
    if (keyCode < 'A' || keyCode > 'Z') {
        if (mListener == nullptr || mListener->AllowKey(mId, keyCode))
            ProcessKey(keyCode, 0);
    }
    Widget::KeyDown(keyCode);
}

void EditWidget::MouseEnter()
{
    LumoAppBase* app = App();
    if (app != nullptr)
        app->SetCursor(CURSOR_TEXT);
}

void EditWidget::MouseLeave()
{
    LumoAppBase* app = App();
    if (app != nullptr)
        app->SetCursor(CURSOR_HAND);
}

void EditWidget::MouseDown(int x, int y, int, int clickCount)
{
    mHilitePos = -1;
    mCursorPos = GetCharIndexAt(x, y);
    if (clickCount > 1) {
        mWordSelectPending = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y)
{
    // The first movement fixes the anchor where the press put the cursor; later ones move just the
    // cursor.
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = GetCharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int, int)
{
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
    // A drag during the double click may have moved the cursor, so the word is chosen afresh from
    // the place of release.
    if (mWordSelectPending) {
        mHilitePos = -1;
        mCursorPos = GetCharIndexAt(x, y);
        mWordSelectPending = false;
        SelectWord();
    }
    MarkDirty();
}

} // namespace Lumo
