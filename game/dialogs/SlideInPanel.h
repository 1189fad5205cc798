// The slide-in panel every game dialog is built on: a sheet that rises from
// below the 800 by 600 screen, overshoots its resting row a little, settles,
// and on leaving sinks back below the screen before it reports the button
// that closed it. Positions and timings come from one key group of the
// configuration section "Graphics", read at the moment of use, so that a
// configuration reload takes effect at once.
//
// The base Dialog supplies the id, the modal flag, the result and the modal
// wait; its own buttons are hidden and its drawing is replaced by the panels.
// The helpers below (hover, press and release of drawn buttons, the backdrop,
// the button pictures with their caps, the dialog-shown flag) are shared by
// the question, message, name and list panels and the settings panels.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/config/GameScreen.h"
#include "game/dialogs/PanelButton.h"
#include "graphics/Color.h"
#include "widgets/Dialog.h"
#include "widgets/KeyPressWatch.h"

namespace Lumo {

class GameApp;
class Graphics;
class Image;
class LumoAppBase;
struct GameConfig;

// The key groups: X questions and loading, W messages, D delete question,
// E name entry, L player list, O options and extras, P pause.
enum SlideGroup { SLIDE_X, SLIDE_W, SLIDE_D, SLIDE_E, SLIDE_L, SLIDE_O, SLIDE_P };

struct SlideKeys {
    int mRestX = 0;
    int mRestY = 0;
    int mJump = 0;           // overshoot amplitude J, pixels
    double mEnterStep = 0.0; // added to the slide value per update
    double mLeaveStep = 0.0; // taken from it per update
};

SlideKeys GetSlideKeys(const GameConfig& config, SlideGroup group);

// Truncation to int that saturates: a configuration value out of all
// proportion must not make the conversion undefined.
int SaturatingTrunc(double value);

// A picture's size; 0 for one that did not load.
int WidthOf(Image* image);
int HeightOf(Image* image);

// Offset from the resting row while entering at slide value s (0 < s < 1):
// a straight rise that passes the row, reflected and eased by a sine so the
// panel overshoots by at most J / (pi/2) pixels. Single precision throughout.
int EnteringOffset(float slide, int restY, int jump);
// Offset while leaving at slide value s: a straight fall towards bottomRow
// (row 600, the screen's bottom, unless a panel falls further).
int LeavingOffset(float slide, int restY, int bottomRow = kGameHeight);

// Sets the book page's dialog-shown byte (through GameApp::mPage).
void SetDialogShown(GameApp* app, bool shown);

class SlideInPanel : public Dialog {
public:
    using Dialog::WaitState;

    GameApp* mApp;
    SlideGroup mGroup;
    float mSlide = 0.0f;   // 0 off screen below, 1 fully shown
    int mSlideOffset = 0;  // from the resting row
    bool mClosing = false; // told to leave
    int mResultId = 0;     // reported once the panel has left
    KeyPressWatch mEscapePresses;

    SlideInPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& header, int buttonMode);

    SlideKeys Keys() const;
    // Adds the panel as the modal layer and waits until it has been answered
    // and closed; the answer (INT_MAX when the application stopped first).
    int RunModal(LumoAppBase* app);
    // Lets a runner learn, after the modal wait, whether the panel still exists.
    std::shared_ptr<const WaitState> GetWaitState() const { return mWaitState; }

    // The place is always the group's resting place plus the slide offset;
    // x and y are ignored.
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    // Panels do not move by dragging: a drag is a move.
    void MouseDrag(int x, int y) override;
    // The backdrop may cover the whole screen, around the panel.
    Rect PictureArea() override;

protected:
    // Sized to the box picture and placed below the screen, ready to enter.
    void StartBelowScreen(Image* box);
    // One entering step; true in the step in which the panel arrives.
    bool EnterStep();
    // One leaving step; reports mResultId in the step in which it has left.
    void LeaveStep();
    // Entering while not closing, leaving once closing.
    void SlideStep();
    virtual void Report(int id);

    // The hover of the given buttons for one update (none is over while the
    // pointer is off the panel).
    void StepHover(std::initializer_list<PanelButton*> buttons);
    // The areas of the given buttons that the pointer was tracked against.
    static void AddButtonPlaces(std::vector<Rect>& places, std::initializer_list<const PanelButton*> buttons);
    // Mouse down: every button under the pointer is pressed.
    void PressHovered(std::initializer_list<PanelButton*> buttons);
    // Mouse up: every pressed button clicks, becomes the answer and closes
    // the panel. The press stays, so a later release may change the answer.
    void ReleasePressed(std::initializer_list<PanelButton*> buttons);
    // The Escape shortcut's condition: a press of Escape counted after the
    // panel was made (the press that opened it, or a key held on with its
    // repeats, is none), taken once the panel stands fully shown in the
    // active window; until then it waits. While a panel of this one runs over
    // it (nested), the presses are that panel's and are let go.
    bool EscapePressed(bool nested = false);
    // An Escape pressed and not taken yet.
    bool EscapePending() const { return mEscapePresses.Pending(); }

    int HoverShift(const PanelButton& button) const;
    Color TextColor() const;
    Color LabelColor() const;
    Color TitleColor() const;
    Color RedColor() const;
    // Black over the whole screen, as opaque as the panel is far in.
    void DrawBackdrop(Graphics* g);
    // A left-hand button: picture slid left by the hover, its label with it,
    // the cap over its inner (right) end standing still. A right-hand one
    // slides right and has its cap at its left end. Labels are drawn in
    // FONT_MAIN22 and the label colour, on the baseline y + labelY.
    void DrawLeftButton(Graphics* g, Image* picture, bool firstCel, int x, int y, const PanelButton& button,
                        const std::string& label, int labelX, int labelY);
    void DrawRightButton(Graphics* g, Image* picture, bool firstCel, int x, int y, const PanelButton& button,
                         const std::string& label, int labelX, int labelY);
    // Text broken into centred lines at most width pixels wide, first baseline at y.
    static void DrawWrapped(Graphics* g, const std::string& text, int x, int y, int width);
    // A string with colour codes centred on x, baseline at y.
    static void DrawCentredTitle(Graphics* g, const std::string& text, int x, int y);
};

} // namespace Lumo
