/*
 * Supplies the default behaviour behind the drawing slots, so a destination overrides just what it
 * can do, and works out cel rectangles for sources. Because the slots are virtual, a class that
 * overrides FillRect alone gets outlines and plain scan lines through it. Each image owns its
 * animation record: copying clones the record and the destructor deletes it.
 */
#include "graphics/Image.h"

namespace Lumo {

Image gEmptyImage;

Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mRows(other.mRows), mCols(other.mCols),
      mAnim(other.mAnim ? new ImageAnimation(*other.mAnim) : nullptr)
{
}

Image::~Image()
{
    delete mAnim;
}

bool Image::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int, int)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// Two full rows and two shorter columns, so that no corner pixel is blended or added twice. A
// rectangle at (10, 10) of 4 by 3 gives rows 10 and 13, each 5 wide, and columns 10 and 14 over
// rows 11 and 12.
void Image::DrawRect(const Rect& r, const Color& color, int mode)
{
    FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, mode);
    FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, mode);
    FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, mode);
    FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, mode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const ScanLineSpan* spans, int count, const Color& color, int mode)
{
    for (int i = 0; i < count; i++)
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, mode);
}

void Image::FillScanLinesWithCoverage(const ScanLineSpan*, int, const Color&, int, const uint8_t*, int, int, int, int)
{
}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BltTrianglesTexAlt(Image*, const TriVertexZ (*)[3], int, const Rect&, const Color&, int, float, float,
                               bool)
{
}
void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

Rect Image::GetCelRect(int cel) const
{
    int cw = GetCelWidth();
    int ch = GetCelHeight();
    // A column count of 0 is read as 1 to keep the divisions below defined. With 100 by 60 pixels
    // in 5 columns and 3 rows, cel 7 is column 2 of row 1: (40, 20), 20 by 20.
    int cols = mCols != 0 ? mCols : 1;
    return Rect(cw * (cel % cols), ch * (cel / cols), cw, ch);
}

int Image::GetAnimCel() const
{
    return mAnim ? mAnim->GetCel(0) : 0;
}

Rect Image::GetAnimCelRect() const
{
    int c = GetAnimCel();
    // More than one column means a horizontal strip: the cel takes the full height, whatever mRows
    // says.
    if (mCols > 1)
        return Rect(GetCelWidth() * c, 0, GetCelWidth(), mHeight);
    return Rect(0, GetCelHeight() * c, mWidth, GetCelHeight());
}

void Image::CopyAttributes(const Image* other)
{
    mRows = other->mRows;
    mCols = other->mCols;
    delete mAnim;
    mAnim = other->mAnim ? new ImageAnimation(*other->mAnim) : nullptr;
}

} // namespace Lumo
