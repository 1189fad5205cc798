// The arrow button at either end of a scrollbar: a bevelled box with a small triangle.
// The scrollbar makes, owns and places its two.
#pragma once

#include "widgets/ButtonWidget.h"

namespace Lumo {

class ScrollbuttonWidget : public ButtonWidget {
public:
    bool mHorizontal = false;

    // Id 0 is the up (or left) button, any other id the down (or right) one.
    ScrollbuttonWidget(int id, ButtonListener* listener);

    void Draw(Graphics* g) override;
};

} // namespace Lumo
