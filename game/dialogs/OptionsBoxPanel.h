// What the options, pause and extras panels share: the options box, whose
// picture and title the base dialog draws; the credits roll that scrolls over
// a photograph, with the button that starts and stops it; the Escape shortcut
// held while a question runs inside a release; and the way they go: they
// close themselves once they have slid out, so the book's wait ends because
// the panel is gone, not because it reported a button.
#pragma once

#include <string>

#include "game/dialogs/SlideInPanel.h"
#include "graphics/Image.h"

namespace Lumo {

// Size of a picture that may be missing (0 then).
inline int ImageWidth(Image* image)
{
    return image ? image->GetWidth() : 0;
}

inline int ImageHeight(Image* image)
{
    return image ? image->GetHeight() : 0;
}

// The credits button and the roll beside it.
struct CreditsRoll {
    bool mOver = false;
    bool mPressed = false;
    bool mCreditsRunning = false;
    double mCreditsScroll = 0.0; // the roll's top row
    double mPhotoFade = 1.0;     // how much of the photograph shows
};

class OptionsBoxPanel : public SlideInPanel {
public:
    CreditsRoll mCredits;

    OptionsBoxPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& title, const std::string& lines);

    // Always the box picture's size, at the group's resting place plus the
    // slide offset.
    using SlideInPanel::Resize;
    void Resize(int x, int y, int width, int height) override;

protected:
    // A question or message runs modally inside a release: meanwhile the
    // Escape shortcut is off, so the panel cannot close (and be deleted)
    // under the code that waits for the answer, and an Escape pressed then
    // was the question's.
    bool mAsking = false;

    // The Escape shortcut's condition (see SlideInPanel::EscapePressed),
    // off while asking and once leaving.
    virtual bool EscapeShortcut();
    // Entering while not closing; once closing, leaving in a straight fall
    // towards bottomRow, and Gone() in the step in which it has left.
    void MoveStep(int bottomRow);
    // Closes the panel, gives the keyboard back to the book and puts the panel
    // below the screen.
    virtual void Gone();

    // One update of the roll and of the photograph's fade.
    void StepCredits();
    void TrackCredits(int x, int y);
    // The credits button's hit rectangle.
    Rect CreditsButtonArea() const;
    void PressCredits() { mCredits.mPressed = mCredits.mOver; }
    // A release after a press on the credits button starts the roll from the
    // top, or stops it while it runs.
    void ReleaseCredits();
    // The button, then the photograph and the roll, each as faded as the other shows.
    void DrawCredits(Graphics* g);
};

} // namespace Lumo
