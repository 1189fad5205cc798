// Pause: the settings panel Escape opens over a scene (key group P), with
// continue (close and resume), main menu (save the scene and go back to the
// book) and exit (the game's quit question).
#pragma once

#include <string>

#include "game/config/GameScreen.h"
#include "game/dialogs/SettingsPanel.h"

namespace Lumo {

class Pause : public SettingsPanel {
public:
    static constexpr int kDialogId = 900;

    PanelButton mContinue;
    PanelButton mExit;
    PanelButton mMainMenu;

    // The parent is not used; the book passes no lines.
    Pause(GameApp* app, Widget* parent, const std::string& title, const std::string& lines);

protected:
    // Also off while the quit question runs (the exit button's slide above 1).
    bool EscapeShortcut() override;
    CursorBoxPlace CursorPlace() const override;
    void TrackButtons(int x, int y) override;
    void PressEscapeButton() override;
    bool ReleaseButtons(int x, int y, bool real) override;
    void DrawButtons(Graphics* g) override;
    int BottomRow() const override { return kGameHeight; }
    // The heads-up panel forgets its hover as the panel starts to come in.
    void BeforeEntering() override;
    // Once out: the options written, closed by its id, the heads-up panel's
    // hover taken afresh and the scene's sounds resumed.
    void Gone() override;
    // Dragging towards the exit button moves no knob.
    bool DragHeld() const override { return mExit.mOver; }
    bool CursorBoxHeld() const override { return mMainMenu.mPressed; }

private:
    // Main menu was confirmed: an Escape pressed meanwhile is not the book's.
    bool mLeftToMenu = false;

    // The scene state is kept for the book to resume, the game saved and the
    // book turned back to its first page (or the running page ended).
    void LeaveToMenu();
};

} // namespace Lumo
