// A push button: label, optional font, state images, hover fade and an
// optional toggle state; reports to a ButtonListener.
//
// It reports the press at once (ButtonPressCount, any button), ButtonHeld at
// every update while held with the pointer over it, and ButtonClicked on a
// release over it while the window has the focus; a release elsewhere clicks
// nothing. The owner places it (Resize) and adds it to the tree. The pictures
// are not owned; the font is a copy the button owns. Without a normal or
// pressed picture it draws a bevelled box. Colour rows: 0 label, 1 label
// hovered or pressed, 2 outline, 3 light edge, 4 dark edge, 5 face, 6 face
// hovered, 7 face pressed.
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
    int mId;                          // passed to every listener call
    std::string mLabel;
    int mLabelAlign = 0;              // 0 centred, 1 right, else left
    Font* mFont = nullptr;            // owned (SetFont copies); a system font when a label needs one
    // The state pictures, not owned. A state without its picture falls back
    // (pressed: hover, then normal, shifted by a pixel; hover: normal).
    Image* mNormalImage = nullptr;
    Image* mHoverImage = nullptr;
    Image* mPressedImage = nullptr;
    Image* mDisabledImage = nullptr;
    Image* mOverlayImage = nullptr;   // drawn centred over the rest; not owned
    // Cels of mNormalImage for each state, used instead of the pictures
    // above when set (a width other than 0).
    Rect mNormalSrc;
    Rect mHoverSrc;
    Rect mPressedSrc;
    Rect mDisabledSrc;
    bool mInvertPressed = false;      // look pressed when not held and not pressed when held
    bool mSkipDraw = false;           // draws nothing; it still takes input
    bool mNoBevel = false;            // the bevelled look without its box: the label alone
    ButtonListener* mListener;        // not owned; may be null
    double mHoverAlpha = 0;           // how far the hover picture is faded in, 0 to 1
    double mHoverFadeOutStep = 0;     // per update; 0 switches at once
    double mHoverFadeInStep = 0;
    bool mIsToggle = false;           // each press flips mToggledOn, which is the pressed look
    bool mToggledOn = false;

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;
    ButtonWidget(const ButtonWidget&) = delete;
    ButtonWidget& operator=(const ButtonWidget&) = delete;

    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& src, int x, int y);
    virtual void SetFont(Font* font);
    // Held with the pointer over it (a toggle: switched on).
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
