// A one-line text entry field: blinking cursor, selection by Shift and the arrow
// keys, the mouse or a double click, Ctrl word jumps, the clipboard, one level of
// undo, an optional password character and limits on characters and pixel width.
// Every edit is offered to the EditListener first.
//
// It takes the focus when pressed; keys reach it only while it has the focus.
// Each typed or pasted character is asked of AllowChar, each key press other
// than a letter of AllowKey, and the whole text after the key of AllowText
// (false undoes the key); Return reports EditTextEntered and leaves the text.
// SetText asks nothing and applies no limit. The listener is not owned; the
// fonts are copies the field owns. Colour rows: 0 background, 1 frame, 2 text,
// 3 selection, 4 selected text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class Font;
class Graphics;
class LumoAppBase;

class EditWidget : public Widget {
public:
    int mId;
    std::string mString;              // the text
    std::string mPasswordDisplay;     // GetDisplayText's store for a password field
    Font* mFont = nullptr; // owned
    // Owned duplicates with their maximum widths (-1: mMaxPixels).
    std::vector<std::pair<Font*, int>> mWidthCheckFonts;
    EditListener* mListener;
    bool mCursorVisible = false;      // the blink's phase
    bool mWordSelectPending = false;  // a double click selects the word again on release
    int mCursorPos = 0;               // a character index, 0 to the text's length
    int mHilitePos = -1; // the selection's anchor; -1 without a selection
    int mBlinkCounter = 0;
    int mBlinkDelay = 40;             // updates per blink phase
    int mLeftPos = 0;                 // the first character shown
    int mMaxChars = -1;               // -1: no limit
    int mMaxPixels = -1;              // the widest the text may be in the font; -1: no limit
    char mPasswordChar = 0;           // 0: the text is shown as it is
    // The one level of undo: the text, cursor and anchor before the last edit.
    std::string mUndoString;
    int mUndoCursor = 0;
    int mUndoHilite = -1;
    int mLastModifyPos = 0;           // typing on from here stays in the same undo step

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;
    EditWidget(const EditWidget&) = delete;
    EditWidget& operator=(const EditWidget&) = delete;

    // (key, 0) for a key press, (0, character) for a typed character.
    virtual void ProcessKey(int keyCode, char ch);
    virtual void SelectWord();
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    virtual void SetText(const std::string& text, bool showStart = true);
    virtual bool IsWordChar(char ch);
    virtual int GetCharIndexAt(int x, int y);
    virtual void ScrollToCursor(bool bigJump);

    using Widget::MarkDirty;
    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    bool AcceptsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // The text as shown: the text itself, or one password character per character.
    const std::string& GetDisplayText();

protected:
    LumoAppBase* App();
    // The font, made the first time it is needed (drawing or measuring).
    Font* GetFont();
    bool HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }
    // Removes the selection, puts the cursor at its start and clears the anchor.
    void DeleteSelection();
    // Pixels of the display text from the first visible character up to index.
    int VisibleWidthTo(int index);
    void EnforcePixelLimit(Font* font, int maxPixels);
    void PlaceCaret();
};

} // namespace Lumo
