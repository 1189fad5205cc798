// A dialog's button: a button drawn from a stretchable box image (or, without
// one, as a plain button) whose image and label shift while it is pressed.
#pragma once

#include "widgets/ButtonWidget.h"

namespace Lumo {

class DialogButton : public ButtonWidget {
public:
    Image* mBoxImage; // not owned
    int mPressOffsetX = 1;
    int mPressOffsetY = 1;
    int mLabelOffsetX = 0;
    int mLabelOffsetY = 0;

    DialogButton(int id, Image* boxImage, ButtonListener* listener);

    void Draw(Graphics* g) override;
};

} // namespace Lumo
