// Pause: the pause panel Escape opens over the book or a scene: the toolkit's
// modal dialog under the panel's id, with the title and one OK button that
// closes it.
#pragma once

#include <string>

#include "widgets/Dialog.h"

namespace Lumo {

class GameApp;

class Pause : public Dialog {
public:
    static constexpr int kDialogId = 900;

    GameApp* mApp;

    Pause(GameApp* app, const std::string& title);
};

} // namespace Lumo
