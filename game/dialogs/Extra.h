// Extra: the extras panel the book's mini-games button opens (key group O, the
// options box). A logo, a background and three picture buttons that rise a
// little while the pointer rests on them: the first two open a link file each
// in the player's browser, the third closes the panel and asks the book to
// start page 0's scene (Page::mStartFirstPage). It also carries the credits
// roll and a back button.
#pragma once

#include <string>

#include "game/dialogs/OptionsBoxPanel.h"
#include "graphics/Rect.h"

namespace Lumo {

// A picture button of the extras: its hit rectangle rises with its hover;
// the part its foreground picture covers does not count as the button.
struct PictureButton : PanelButton {
    Rect mButtonRect;
    Rect mCoverRect;
};

class Extra : public OptionsBoxPanel {
public:
    static constexpr int kDialogId = 1;
    static constexpr int kPictureButtons = 3;

    PanelButton mBack;
    PictureButton mPictureButtons[kPictureButtons];

    Extra(GameApp* app, const std::string& title, const std::string& lines);

    void Update() override;
    void Draw(Graphics* g) override;
    using Dialog::MouseDown;
    using Dialog::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    // A picture button stays pressed after its release, so it acts on the
    // release that follows a press on it wherever the pointer is then.
    void MouseUp(int x, int y, int clickCode) override;
    // Back, the credits button and the part of each picture button that
    // its foreground picture leaves free.
    void ListPressPlaces(std::vector<Rect>& places) override;

private:
    // Where picture button i rests and its foreground picture stands.
    Point RestOf(int i) const;
    Point ForegroundOf(int i) const;
    // Inside its rectangle and outside its cover.
    bool OverPicture(int i, int x, int y) const;
};

} // namespace Lumo
