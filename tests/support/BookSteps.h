// Steps shared by the recorded sessions that play the game from its book:
// the quest whose messages go to the run's log, and the player's clicks on
// the book's menu buttons and on a standing panel's buttons.
#pragma once

#include "game/GameApp.h"
#include "game/config/GameConfig.h"
#include "quest/Quest.h"
#include "support/DemoHarness.h"

#include <string>

namespace LumoTest {

// The real quest; every message it is given goes to the run's log.
class LoggingQuest : public Lumo::Quest {
public:
    using Lumo::Quest::Quest;
    void AddMessage(const std::string& message) override;
};

// A click on the middle of a button of a standing panel: the panel's place
// and the button's box, panel-relative, from the book's layout. A pointer
// resting where the panel stopped is not seen to move onto its buttons: it
// moves there first, as a player's does.
typedef int Lumo::GameConfig::*ConfigInt;
Lumo::DemoScript::Event ClickPanel(ConfigInt panelX, ConfigInt panelY, ConfigInt x, ConfigInt y, ConfigInt w, ConfigInt h);
// "Yes" on a question panel (the pause panel's main menu, the exit).
Lumo::DemoScript::Event ClickYes();
// The pointer onto a menu button's picture on the book (where it is opaque)
// at the update, and a click there ten updates later: the button animates
// once the pointer has rested on it a moment.
Lumo::DemoScript& PointAndClick(Lumo::DemoScript& script, int32_t update, ConfigInt buttonX, ConfigInt buttonY);

} // namespace LumoTest
