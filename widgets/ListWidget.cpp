/*
 * Shows lines of text in one column or several linked ones that share their rows. Adding,
 * removing, sorting, colouring and hovering run over Chain, so that row i stays the same row
 * across the columns, while SetLine changes one column's text. MouseMove turns a height into a row
 * and stores it as the hover index, which MouseDown then acts on. mPosition counts lines and may
 * be fractional; Draw, MouseMove and ListPressPlaces must agree on how it maps to pixels,
 * including the margin of 4 at the top.
 */
#include "widgets/ListWidget.h"

#include <cmath>
#include <memory>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {
const int kListColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};
} // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font != nullptr ? font->GetHeight() : -1)
{
    SetColorsRGB(kListColors, 6);
}

// Goes back to the first column before collecting, so the result is the same from whichever column
// it is called. The links must end in null at both ends, or the walk would not stop.
std::vector<ListWidget*> ListWidget::Chain()
{
    ListWidget* first = this;
    while (first->mPrevColumn != nullptr)
        first = first->mPrevColumn;
    std::vector<ListWidget*> chain;
    for (ListWidget* c = first; c != nullptr; c = c->mNextColumn)
        chain.push_back(c);
    return chain;
}

int ListWidget::LineHeight()
{
    int h = mItemHeight != -1 ? mItemHeight : (mFont != nullptr ? mFont->GetHeight() : 0);
    // An item height of 0 (or no font) would divide by zero in the pointer and page maths.
    return h < 1 ? 1 : h;
}

// Compares bytes as unsigned, so those from 0x80 up sort after ASCII; where one text begins the
// other, the shorter comes first.
bool ListWidget::KeyLess(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// Zeros in front make numbers sort by value: with a pad width of 3, 7 and 12 become 007 and 012,
// while unpadded 12 would come before 7. The following columns are appended and decide between
// equal lines; columns before this one have no say.
std::string ListWidget::GetSortKey(int index)
{
    std::string key = ValidIndex(index) ? mLines[index] : std::string();
    if ((int)key.size() < mSortPadWidth)
        key.insert(0, mSortPadWidth - key.size(), '0');
    if (mNextColumn != nullptr)
        key += mNextColumn->GetSortKey(index);
    return key;
}

void ListWidget::Sort(bool ascending)
{
    int count = (int)mLines.size();
    std::vector<std::string> keys;
    std::vector<int> order;
    for (int i = 0; i < count; i++) {
        keys.push_back(GetSortKey(i));
        order.push_back(i);
    }
    // Swaps strictly misplaced neighbours only, so rows with equal keys keep their order in both
    // directions. Afterwards order[i] holds the old index of the row that belongs at i.
    for (int pass = count - 1; pass >= 1; pass--) {
        for (int i = 0; i < pass; i++) {
            bool swap = ascending ? KeyLess(keys[i + 1], keys[i]) : KeyLess(keys[i], keys[i + 1]);
            if (swap) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(order[i], order[i + 1]);
            }
        }
    }
    // The same order is applied to the whole chain, or the rows would come apart. A column short
    // of lines gets "-" and its default colour in the gaps.
    for (ListWidget* c : Chain()) {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (int from : order) {
            lines.push_back(from < (int)c->mLines.size() ? c->mLines[from] : std::string("-"));
            colors.push_back(from < (int)c->mLineColors.size() ? c->mLineColors[from] : c->GetColor(2));
        }
        c->mLines.swap(lines);
        c->mLineColors.swap(colors);
        c->MarkDirty();
    }
}

std::string ListWidget::GetLine(int index)
{
    return ValidIndex(index) ? mLines[index] : std::string();
}

// A sorted insert goes before the first greater line, hence after equal ones: b into a, b, c gets
// index 2. It relies on the lines being in ascending order already and compares the bare text,
// without GetSortKey's padding. The other columns get "-" in the new row, to be filled through
// their SetLine with the index returned.
int ListWidget::AddLine(const std::string& line, bool sorted)
{
    int index = (int)mLines.size();
    if (sorted) {
        for (int i = 0; i < (int)mLines.size(); i++) {
            if (KeyLess(line, mLines[i])) {
                index = i;
                break;
            }
        }
    }
    Color color = GetColor(2);
    for (ListWidget* c : Chain()) {
        // A column that is short of lines gets the new one at its end.
        int at = index < (int)c->mLines.size() ? index : (int)c->mLines.size();
        c->mLines.insert(c->mLines.begin() + at, c == this ? line : std::string("-"));
        int colorAt = index < (int)c->mLineColors.size() ? index : (int)c->mLineColors.size();
        c->mLineColors.insert(c->mLineColors.begin() + colorAt, color);
        c->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(mLines.size());
    return index;
}

void ListWidget::AddLines(const std::string* lines, int count, bool sorted)
{
    for (int i = 0; i < count; i++)
        AddLine(lines[i], sorted);
}

void ListWidget::SetLine(int index, const std::string& line)
{
    if (!ValidIndex(index))
        return;
    mLines[index] = line;
    MarkDirty();
}

int ListWidget::GetLineCount()
{
    return (int)mLines.size();
}

int ListWidget::FindLine(const std::string& line)
{
    for (int i = 0; i < (int)mLines.size(); i++)
        if (mLines[i] == line)
            return i;
    return -1;
}

void ListWidget::SetLineColor(const std::string& line, const Color& color)
{
    // Colours the first of several equal lines; a text not found gives -1, which the other
    // overload ignores.
    SetLineColor(FindLine(line), color);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (!ValidIndex(index))
        return;
    for (ListWidget* c : Chain()) {
        if (index < (int)c->mLineColors.size())
            c->mLineColors[index] = color;
        c->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index)
{
    // -1 and any other index outside the lines remove nothing.
    if (!ValidIndex(index))
        return;
    for (ListWidget* c : Chain()) {
        if (index < (int)c->mLines.size())
            c->mLines.erase(c->mLines.begin() + index);
        if (index < (int)c->mLineColors.size())
            c->mLineColors.erase(c->mLineColors.begin() + index);
        // Hover and selection keep pointing at the same lines, or at none.
        if (c->mSelectIndex == index)
            c->mSelectIndex = -1;
        else if (c->mSelectIndex > index)
            c->mSelectIndex--;
        if (c->mHoverIndex == index)
            c->SetHoverIndex(-1);
        else if (c->mHoverIndex > index)
            c->SetHoverIndex(c->mHoverIndex - 1);
        c->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(mLines.size());
}

void ListWidget::RemoveAll()
{
    for (ListWidget* c : Chain()) {
        c->mLines.clear();
        c->mLineColors.clear();
        c->SetHoverIndex(-1);
        c->mSelectIndex = -1;
        c->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (mFont != nullptr)
        for (const std::string& line : mLines) {
            int w = mFont->StringWidth(line);
            if (w > widest)
                widest = w;
        }
    return widest + 16;
}

int ListWidget::GetOptimalHeight()
{
    // The 8 covers the margins of 4 above and below the lines: five lines of 12 need 68.
    return LineHeight() * (int)mLines.size() + 8;
}

void ListWidget::SetSelect(int index)
{
    for (ListWidget* c : Chain()) {
        c->mSelectIndex = index;
        c->MarkDirty();
    }
}

// Stores the new index before telling the listener, which may therefore read it back. It does not
// ask for a redraw; callers that need one do so themselves.
void ListWidget::SetHoverIndex(int index)
{
    if (index == mHoverIndex)
        return;
    int old = mHoverIndex;
    mHoverIndex = index;
    if (mListener != nullptr)
        mListener->ListHoverChanged(mId, old, index);
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);

    std::unique_ptr<Graphics> text(g->Create());
    text->ClipRect(4, 4, mWidth - 8, mHeight - 8);
    text->SetFont(mFont);
    std::unique_ptr<Graphics> back(g->Create());
    // The row background reaches the full width, but like the text it stays out of the top and
    // bottom margins, where half-scrolled rows would spill over.
    back->ClipRect(0, 4, mWidth, mHeight - 8);

    int lh = LineHeight();
    int lower = 0;
    if (mItemHeight != -1 && mFont != nullptr)
        lower = (mItemHeight - mFont->GetHeight()) / 2;
    int ascent = mFont != nullptr ? mFont->GetAscent() : 0;

    int first = (int)mPosition;
    if (first < 0)
        first = 0;
    // Goes past the page so that rows cut at both edges are drawn: position 2.5 and a page of 4
    // give rows 2 to 7. With rows 10 high, row 2 starts at y -1 and is clipped.
    int last = (int)mPageSize + first + 1;
    if (last > (int)mLines.size() - 1)
        last = (int)mLines.size() - 1;
    for (int i = first; i <= last; i++) {
        int y = (int)((i - mPosition) * lh) + 4;
        bool selected = i == mSelectIndex;
        bool hovered = i == mHoverIndex;
        if (selected || (hovered && mHoverFill)) {
            back->SetColor(GetColor(4));
            back->FillRect(0, y, mWidth, lh);
        }
        if (mFont == nullptr)
            continue;
        // Hover wins over selection, and selection over the line's own colour; with fewer than six
        // colour rows a selected line keeps its own.
        if (hovered)
            text->SetColor(GetColor(3));
        else if (selected && mColors.size() >= 6)
            text->SetColor(GetColor(5));
        else
            text->SetColor(i < (int)mLineColors.size() ? mLineColors[i] : GetColor(2));
        int x = 4;
        if (mJustify == 1)
            x = (mWidth - mFont->StringWidth(mLines[i])) / 2;
        else if (mJustify != 0)
            x = mWidth - mFont->StringWidth(mLines[i]) - 4;
        text->DrawString(mLines[i], x, y + ascent + lower);
    }

    if (mDrawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    int lh = LineHeight();
    // Measured in lines and possibly fractional: height 98 and rows of 20 give 4.5. A list too low
    // for more than one row counts as a page of 1.
    mPageSize = lh + 8 < mHeight ? (double)(mHeight - 8) / lh : 1;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::DetachedFromManager(WidgetManager* m)
{
    // A nested list is detached twice when an ancestor leaves; it reports once.
    bool attached = mManager != nullptr;
    Widget::DetachedFromManager(m);
    if (attached && mListener != nullptr)
        mListener->ListClosed(mId);
}

void ListWidget::ZOrderChanged()
{
    if (mManager == nullptr)
        return;
    if (mNextColumn != nullptr)
        mManager->PlaceAbove(mNextColumn, this);
    if (mScrollbar != nullptr)
        mManager->PlaceAbove(mScrollbar, this);
}

void ListWidget::MouseMove(int, int y)
{
    // Undoes Draw's placing: with rows of 20 and position 2.5, y 34 gives 30 / 20 + 2.5 = 4.
    int index = (int)((double)(y - 4) / LineHeight() + mPosition);
    if (index < 0 || index >= (int)mLines.size())
        index = -1;
    if (index == mHoverIndex)
        return;
    for (ListWidget* c : Chain()) {
        c->SetHoverIndex(index);
        c->MarkDirty();
    }
}

void ListWidget::ListPressPlaces(std::vector<Rect>& places)
{
    // The inverse of MouseMove's line: line i spans the rows whose index it is.
    const int lh = LineHeight();
    for (int i = 0; i < (int)mLines.size(); i++) {
        const double top = 4 + (i - mPosition) * lh;
        const double middle = top + lh / 2.0;
        if (middle < 0 || middle >= mHeight)
            continue;
        places.push_back(Rect(0, (int)std::ceil(top), mWidth, lh));
    }
}

void ListWidget::MouseLeave()
{
    for (ListWidget* c : Chain()) {
        c->SetHoverIndex(-1);
        c->MarkDirty();
    }
}

void ListWidget::MouseDown(int, int, int, int clickCount)
{
    // Relies on the hover index from the last MouseMove, not on the press's own coordinates. With
    // a listener the selection stays as it is until someone calls SetSelect.
    if (!ValidIndex(mHoverIndex))
        return;
    if (mListener != nullptr)
        mListener->ListClicked(mId, mHoverIndex, clickCount);
    else
        SetSelect(mHoverIndex);
}

void ListWidget::MouseWheel(int delta)
{
    if (mScrollbar == nullptr || delta == 0)
        return;
    // The step is 5 whatever the size of delta, whose sign alone decides the direction; positive
    // scrolls towards the first line.
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -5 : 5));
}

void ListWidget::ScrollPositionChanged(int id, double position)
{
    // Passes the position on to later columns but not to earlier ones, so it has to enter at the
    // first column to move them all together.
    if (mNextColumn != nullptr)
        mNextColumn->ScrollPositionChanged(id, position);
    mPosition = position;
    MarkDirty();
}

} // namespace Lumo
