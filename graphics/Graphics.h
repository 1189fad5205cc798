// The drawing context: a destination image with translation, scale, clip rectangle,
// colour, font, draw mode and switches, and a stack of saved states. Each operation
// translates, clips, chooses the colour and calls one drawing slot of the destination.
#pragma once

#include "graphics/Color.h"
#include "graphics/ImagePiece.h"
#include "graphics/Matrix3.h"
#include "graphics/Rect.h"
#include "graphics/Transform.h"
#include "graphics/TriVertex.h"

#include <list>
#include <string>

namespace Lumo {

class Font;
class Image;

class GraphicsState {
public:
    Image* mDestImage = nullptr; // not owned
    float mTransX = 0, mTransY = 0;
    float mScaleX = 1, mScaleY = 1;
    float mScaleOriginX = 0, mScaleOriginY = 0;
    Rect mClipRect;
    Color mColor;
    Font* mFont = nullptr; // not owned
    int mDrawMode = 0;     // 0 normal, 1 additive
    bool mTintImages = false;
    bool mFastStretch = false;
    bool mColorCodesEnabled = true;
    bool mLinearFilter = false;
    bool mIs3DTarget = false;
};

class Graphics : public GraphicsState {
public:
    enum { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

    std::list<GraphicsState> mStateStack; // newest at the back

    // Without an image it draws into gEmptyImage (clip 0 by 0): only measuring works.
    explicit Graphics(Image* destImage = nullptr);
    // Copies the state; the copy starts with an empty stack.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics() = default;

    // A heap copy; the caller owns it.
    Graphics* Create() const;
    void PushState();
    void PopState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetTintImages(bool tint) { mTintImages = tint; }
    bool GetTintImages() const { return mTintImages; }
    void SetFastStretch(bool fast) { mFastStretch = fast; }
    void SetLinearFilter(bool linear) { mLinearFilter = linear; }
    void Translate(int dx, int dy);
    void ClipRect(int x, int y, int width, int height);

    void ClearRect(int x, int y, int width, int height);
    void ClearRect(const Rect& rect) { ClearRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // Outline covering width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    // Clips a translated segment to the clip rectangle (inclusive last row and column);
    // false when nothing is left.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
    void DrawString(const std::string& text, int x, int y);

    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    // Pieces of one picture, each drawn as DrawImage
    // draws it with the piece's colour as the colour, one after another; onto
    // the 3D render target they go to the renderer together.
    void DrawImagePieces(Image* image, const ImagePiece* pieces, int count);
    void DrawImageMirror(Image* image, int x, int y);
    void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    // The centre is relative to the unrotated top-left corner; null srcRect: whole image.
    void DrawImageRotated(Image* image, float x, float y, float centerX, float centerY, const Rect* srcRect,
                          double angle);
    void DrawImageRotated(Image* image, int x, int y, double angle);
    void DrawImageRotated(Image* image, float x, float y, double angle);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY, const Rect& srcRect);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y);
    // The image's centre goes to (x, y) through the transform.
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y, const Rect& srcRect);
    void DrawImageTransformF(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, float x, float y, const Rect& srcRect);
    void DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3);
    // Nine-part box: corners as they are, edges and centre tiled.
    void DrawImageBox(Image* image, const Rect& destRect);
    void DrawImageBox(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageCel(Image* image, const Rect& destRect, int column, int row);

    // Draws (or only measures) text with "^RRGGBB^" colour codes; returns the width.
    // startColor is 0xAARRGGBB, -1 meaning the current colour.
    int DrawStringColored(const std::string& text, int x, int y, int width = 0, int justification = -1,
                          bool draw = true, int offset = 0, int length = -1, int startColor = -1);
    // Wraps at spaces and newlines; returns the height from rect.y to the last line's bottom.
    int DrawStringWordWrapped(const std::string& text, const Rect& rect, int lineSpacing = -1,
                              int justification = -1, int* maxWidth = nullptr);
    // The same with the first baseline at y.
    int DrawStringWordWrapped(const std::string& text, int x, int y, int width, int lineSpacing = -1,
                              int justification = -1);
    int GetWordWrappedHeight(int width, const std::string& text, int lineSpacing = -1, int* maxWidth = nullptr);

private:
    const Color& ImageColor() const;
    int TransX(int x) const { return ToPixel((float)x + mTransX); }
    int TransY(int y) const { return ToPixel((float)y + mTransY); }
    // A translated place as a whole pixel; places far off every picture are held
    // at a billion pixels, where adding a picture's size cannot overflow.
    static int ToPixel(float place)
    {
        const float kFar = 1073741824.0f;
        if (place >= -kFar && place <= kFar)
            return (int)place;
        return place > 0 ? (int)kFar : -(int)kFar;
    }
    bool SourceFits(Image* image, const Rect& srcRect) const;
    void DrawImageTransformImpl(Image* image, const Transform& transform, float x, float y, const Rect& srcRect,
                                bool floatForm);
};

} // namespace Lumo
