// The layout the options and the pause panels share: six captions, three
// volume sliders (music, sound effects and sound group 1), the full-screen
// and custom-cursors check boxes, the credits roll and the panel's own
// buttons. Every change takes effect at once through the application's
// volume, screen-mode and cursor operations; the options file keeps them.
//
// The slider widgets lie above the panel and draw only their thumbs; under
// them the panel draws the tracks and a knob that leans while its value
// moves. A drag that starts on the panel and runs along a row moves that
// row's value too; the music follows at once, while the effects and the third
// volume are told once the drag ends or leaves the panel, so the effects test
// click plays once.
#pragma once

#include <string>
#include <vector>

#include "game/dialogs/OptionsBoxPanel.h"
#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class Slider;

class SettingsPanel : public OptionsBoxPanel, public SliderListener {
public:
    Slider* mMusicSlider;   // owned; id 0
    Slider* mEffectsSlider; // owned; id 1
    Slider* mGroup1Slider;  // owned; id 2
    double mPrevMusic;      // each slider's value as the previous update saw it
    double mPrevEffects;
    double mPrevGroup1;
    double mThumbAngle[3] = {}; // the tilt of each drawn knob, radians
    char mPendingSlider = ' ';  // 'm', 's' or 'a': the row a drag through the panel moved; ' ' none
    bool mKnobHeld = false;     // the pointer is on a knob while dragging through the panel
    Rect mCursorBoxRect;        // the custom-cursors box and its caption
    Font* mCaptionFont;         // not owned
    PanelButton mCursorBox;     // press and over of the custom-cursors box

    ~SettingsPanel() override;

    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;
    void Update() override;
    void Draw(Graphics* g) override;
    using OptionsBoxPanel::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Dialog::MouseDown;
    using Dialog::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void SliderValueChanged(int id, double value) override;
    // The own buttons, the two check boxes and the credits button (the
    // sliders are widgets of their own).
    void ListPressPlaces(std::vector<Rect>& places) override;

protected:
    // The custom-cursors box at (boxX, boxY) and its caption at (textX, textY)
    // wrapped into textWidth (keys C3*/TEXT_C3* or C4*/TEXT_C4*).
    struct CursorBoxPlace {
        int boxX, boxY, textX, textY, textWidth;
    };

    SettingsPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& title, const std::string& lines);
    // Called by the constructors, once the own buttons are listed.
    void Build();

    std::vector<PanelButton*> mOwnButtons; // hover, press and the pointer leaving the panel

    virtual CursorBoxPlace CursorPlace() const = 0;
    // The own buttons' hit rectangles.
    virtual void TrackButtons(int x, int y) = 0;
    // Escape: the button that closes the panel counts as pressed on it.
    virtual void PressEscapeButton() = 0;
    // Steps 2 to 4 of a release: the own buttons. False when the release ends
    // there (a question answered no, or the panel gone meanwhile).
    virtual bool ReleaseButtons(int x, int y, bool real) = 0;
    // The own buttons and the two check boxes.
    virtual void DrawButtons(Graphics* g) = 0;
    // The row towards which the panel falls while leaving.
    virtual int BottomRow() const = 0;
    // Before an entering step.
    virtual void BeforeEntering() {}
    // A drag through the panel moves no knob (besides the left half).
    virtual bool DragHeld() const { return false; }
    // A release does not toggle the custom cursors.
    virtual bool CursorBoxHeld() const { return false; }

    void DrawCheckBoxes(Graphics* g);
    // Once out, what the panel changed is written to the options file, so
    // that a crash or a kill later in the run does not lose it.
    void Gone() override;

private:
    Slider* SliderOf(int row) const;
    // A pending effects or third-volume report reaches the application now.
    void DeliverPending();
    // A row's knob moved by the panel's own drag; another row's pending
    // report is delivered first, so that no moved value goes unreported.
    void SetPending(char row);
    // The full-screen box's hit rectangle.
    Rect FullScreenBoxArea() const;
    // The full-screen box; false when the panel went while its message ran.
    bool ReleaseFullScreenBox(int x, int y);
    void StepKnobs();
    void DrawSliderRows(Graphics* g);
};

} // namespace Lumo
