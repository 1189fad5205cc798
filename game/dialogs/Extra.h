// Extra: the extras panel the book's mini-games button opens: the toolkit's
// modal dialog under the panel's id, with the title and one OK button that
// closes it.
#pragma once

#include <string>

#include "widgets/Dialog.h"

namespace Lumo {

class GameApp;

class Extra : public Dialog {
public:
    static constexpr int kDialogId = 1;

    GameApp* mApp;

    Extra(GameApp* app, const std::string& title);
};

} // namespace Lumo
