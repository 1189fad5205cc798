// Options: the settings panel the book's options button opens: the toolkit's
// modal dialog under the panel's id, with the title and one OK button that
// closes it.
#pragma once

#include <string>

#include "widgets/Dialog.h"

namespace Lumo {

class GameApp;

class Options : public Dialog {
public:
    static constexpr int kDialogId = 7;

    GameApp* mApp;

    Options(GameApp* app, const std::string& title);
};

} // namespace Lumo
