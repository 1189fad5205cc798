// A push button: label, optional font, state images, hover fade and an
// optional toggle state; reports to a ButtonListener.
#pragma once

#include <string>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class Graphics;
class Image;

class ButtonWidget : public Widget {
public:
    int mId;
    std::string mLabel;
    int mLabelAlign = 0;
    Font* mFont = nullptr;
    Image* mNormalImage = nullptr;
    Image* mHoverImage = nullptr;
    Image* mPressedImage = nullptr;
    Image* mDisabledImage = nullptr;
    Image* mOverlayImage = nullptr;
    Rect mNormalSrc;
    Rect mHoverSrc;
    Rect mPressedSrc;
    Rect mDisabledSrc;
    bool mInvertPressed = false;
    bool mSkipDraw = false;
    bool mNoBevel = false;
    ButtonListener* mListener;
    double mHoverAlpha = 0;
    double mHoverFadeOutStep = 0;
    double mHoverFadeInStep = 0;
    bool mIsToggle = false;
    bool mToggledOn = false;

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;
    ButtonWidget(const ButtonWidget&) = delete;
    ButtonWidget& operator=(const ButtonWidget&) = delete;

    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& src, int x, int y);
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();

    void Draw(Graphics* g) override;
    bool PictureState(std::vector<double>& state) override;
    void Update() override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

protected:
    bool PressedLook();
    bool HasNormal() const { return mNormalImage != nullptr || mNormalSrc.mWidth != 0; }
    bool HasHover() const { return mHoverImage != nullptr || mHoverSrc.mWidth != 0; }
    bool HasPressed() const { return mPressedImage != nullptr || mPressedSrc.mWidth != 0; }
    bool HasDisabled() const { return mDisabledImage != nullptr || mDisabledSrc.mWidth != 0; }
};

} // namespace Lumo
