// A dialog's button: a button drawn from a stretchable box image (or, without
// one, as a plain button) whose image and label shift while it is pressed.
// With mNormalSrc set, the state rectangles are cels of the box image, each
// stretched as a box. Colour rows as ButtonWidget's; 0 and 1 are the label.
#pragma once

#include "widgets/ButtonWidget.h"

namespace Lumo {

class DialogButton : public ButtonWidget {
public:
    Image* mBoxImage; // not owned
    int mPressOffsetX = 1;    // the shift while held
    int mPressOffsetY = 1;
    int mLabelOffsetX = 0;    // the label's place from the centre
    int mLabelOffsetY = 0;

    DialogButton(int id, Image* boxImage, ButtonListener* listener);

    void Draw(Graphics* g) override;
};

} // namespace Lumo
