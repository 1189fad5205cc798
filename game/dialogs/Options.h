// Options: the settings panel the book's options button opens (key group O),
// with one button, back, that closes it.
#pragma once

#include <string>

#include "game/dialogs/SettingsPanel.h"

namespace Lumo {

class Options : public SettingsPanel {
public:
    static constexpr int kDialogId = 7;

    PanelButton mBack;

    // The parent is not used; the book passes no lines.
    Options(GameApp* app, Widget* parent, const std::string& title, const std::string& lines);

protected:
    CursorBoxPlace CursorPlace() const override;
    void TrackButtons(int x, int y) override;
    void PressEscapeButton() override;
    bool ReleaseButtons(int x, int y, bool real) override;
    void DrawButtons(Graphics* g) override;
    // Leaving, it falls 50 rows further than the screen's bottom, where it
    // started: it is gone a little sooner than it came.
    int BottomRow() const override { return 650; }
};

} // namespace Lumo
