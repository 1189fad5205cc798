// A list of text lines, one colour per line, with a hovered and a selected line.
// Lists can be linked side by side as the columns of one table; an optional
// scrollbar scrolls the lines.
//
// A press on a line reports ListClicked and selects nothing: the listener
// calls SetSelect (without a listener the press selects). The hovered line
// and the selection are shared by the linked columns, adding or removing a
// line does it in every column, and a scroll moves the columns after the one it
// reaches. The owner adds the scrollbar and the other columns to the manager
// itself; the list puts them back just above it when its own place in the
// order changes. Colour rows: 0 background, 1 outline, 2 a line's first
// colour, 3 hovered text, 4 selection, 5 selected text.
#pragma once

#include <string>
#include <vector>

#include "graphics/Color.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class Graphics;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    int mId;
    Font* mFont;                         // not owned
    ScrollbarWidget* mScrollbar = nullptr; // not owned; a sibling in the manager
    int mJustify = 0;                    // 0 left, 1 centred, else right
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0;                // the first line shown (the scrollbar's value)
    double mPageSize = 0;                // lines that fit
    int mHoverIndex = -1;                // -1: none
    int mSelectIndex = -1;               // -1: none
    ListListener* mListener;             // not owned; may be null
    ListWidget* mPrevColumn = nullptr;   // the linked columns, not owned
    ListWidget* mNextColumn = nullptr;
    bool mDrawOutline = true;
    int mSortPadWidth = 0;               // sort keys padded with '0' to this width (numbers sort)
    int mItemHeight;                     // -1: the font height
    bool mHoverFill = false;             // the hovered line also gets the selection background

    ListWidget(int id, Font* font, ListListener* listener);

    virtual std::string GetSortKey(int index);
    virtual void Sort(bool ascending);
    virtual std::string GetLine(int index);
    virtual int AddLine(const std::string& line, bool sorted);
    virtual void AddLines(const std::string* lines, int count, bool sorted);
    virtual void SetLine(int index, const std::string& line);
    virtual int GetLineCount();
    virtual int FindLine(const std::string& line);
    virtual void SetLineColor(const std::string& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    void DetachedFromManager(WidgetManager* m) override;
    void ZOrderChanged() override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseWheel(int delta) override;
    // Each line shown, where the pointer finds it.
    void ListPressPlaces(std::vector<Rect>& places) override;

    void ScrollPositionChanged(int id, double position) override;

protected:
    // Every column of the table, first to last.
    std::vector<ListWidget*> Chain();
    // The line height used for layout and the pointer, never below 1.
    int LineHeight();
    void SetHoverIndex(int index);
    bool ValidIndex(int index) const { return index >= 0 && index < (int)mLines.size(); }
    static bool KeyLess(const std::string& a, const std::string& b);
};

} // namespace Lumo
